#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>

#include "devices/terminal.h"
#include "devices/wait_watch.h"
#include "host/signal_watch.h"
#include "tty/terminfo_entry.h"

namespace hr {

// The real screen and keyboard: a text terminal driven by its terminfo entry,
// drawn by ScreenWriter and read by KeyDecoder. Construction takes over the
// terminal (raw keys, no echo, the main screen, never the alternate one);
// restore() or the destructor gives it back with the last screen left
// standing and the cursor where the program had it. The signals are the
// watch's: an ending signal that arrives while waiting for a key, pausing or
// waiting for the printer throws ProgramEnd{128 + signal number}; a resize
// redraws; the stop signal hands the terminal back until the program goes on.
//
// While the terminal is smaller than 80x25 a notice stands in for the screen
// and every key but a break is dropped with the error tone. As the printer's
// watch it also ends a wait on Ctrl+C or Ctrl+Break (BreakDuringWait).
class TtyTerminal final : public Terminal, public WaitWatch {
public:
    // Throws UnusableTerminal, before anything is sent to the terminal, when
    // TERM is unset or unknown or names a terminal without cursor addressing.
    explicit TtyTerminal(SignalWatch& signals);
    ~TtyTerminal() override;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    void show(const ScreenImage& image) override;
    std::optional<KeyEvent> nextKey(bool wait) override;
    bool takeHeldBreak() override;
    void beep() override;
    void pause(std::chrono::milliseconds length) override;

    // Nothing to watch once the terminal is given back.
    std::span<const int> descriptors() const override;
    void check() override;

    // From now on a printer wait runs its course: the run is over and the port
    // only finishes what it holds.
    void stopWatching() noexcept { watching_ = false; }

    // Gives the terminal back; later calls do nothing. Safe to call twice.
    void restore() noexcept;
    // The same, with the rows from the cursor down cleared for lines the
    // program writes after its last screen.
    void restoreClearingBelow() noexcept;

private:
    class Session;
    std::unique_ptr<Session> session_;
    bool watching_ = true;
};

}  // namespace hr
