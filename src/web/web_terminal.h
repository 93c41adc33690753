#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "devices/terminal.h"
#include "terminal/screen_writer.h"
#include "terminal/typed_keys.h"
#include "web/browser_page.h"

namespace hr {

// The page's terminal (xterm.js, 80x25): drawn by the same ScreenWriter as
// the real terminal, on xterm.js's capabilities, and read by the same
// KeyDecoder. Each key xterm.js reports arrives whole, so nothing waits for
// the rest of a sequence; Pause/Break comes as Ctrl+\.
class WebTerminal final : public Terminal {
public:
    WebTerminal();

    void show(const ScreenImage& image) override;
    std::optional<KeyEvent> nextKey(bool wait) override;
    bool takeHeldBreak() override;
    void beep() override;
    void pause(std::chrono::milliseconds length) override;
    void showKeyLabels(const KeyLabels& labels) override;
    void entryKindChanged(EntryKind kind) override;

private:
    void takeTypedKeys();
    void letPageBreathe();

    ScreenWriter writer_;
    TypedKeys typed_;  // typed and taken in, not yet handed out
    std::string out_;
    std::optional<int> border_;
    // When the page last had its thread: a breath or a wait.
    double lastBreath_ = page::millisecondsNow();
};

}  // namespace hr
