#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/terminal.h"

namespace hr {

// The real screen and keyboard: a text terminal driven through ncursesw.
// Construction takes over the terminal (raw keys, no echo, no alternate
// screen, SIGTERM/SIGHUP/SIGINT/SIGWINCH held back for reading); restore()
// or the destructor gives it back with the last screen left standing and the
// cursor where the program had it. A signal that arrives while waiting for a
// key or pausing throws ProgramEnd{128 + signal number}.
class NcursesTerminal final : public Terminal {
public:
    // True when both stdin and stdout are terminals; the program cannot run otherwise.
    static bool stdioIsTerminal();

    // Throws std::runtime_error when the terminal cannot be set up (unknown TERM).
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void show(const ScreenImage& image) override;
    std::optional<KeyEvent> nextKey(bool wait) override;
    void beep() override;
    void pause(std::chrono::milliseconds length) override;

    // Gives the terminal back; later calls do nothing. Safe to call twice.
    void restore() noexcept;

private:
    class Session;
    std::unique_ptr<Session> session_;
};

}  // namespace hr
