#pragma once

#include <chrono>
#include <optional>

#include "devices/terminal.h"
#include "terminal/held_keys.h"
#include "web/browser_page.h"

namespace hr {

// The page as the program's terminal: the page draws the screen image itself,
// from the rows that changed, and hands over the keys and text typed as the
// program's own keys, each whole.
class WebTerminal final : public Terminal {
public:
    WebTerminal();

    void show(const ScreenImage& image) override;
    std::optional<KeyEvent> nextKey(bool wait) override;
    bool takeHeldBreak() override;
    void beep() override;
    void pause(std::chrono::milliseconds length) override;
    void showKeyLabels(const KeyLabels& labels) override;
    void nameKeys(const KeyNames& names) override;
    void waitChanged(const Wait& wait) override;

private:
    void takeTypedKeys();
    void letPageBreathe();

    HeldKeys held_;  // typed and taken in, not yet handed out
    std::optional<ScreenImage> shown_;
    // When the page last had its thread: a breath or a wait.
    double lastBreath_ = page::millisecondsNow();
};

}  // namespace hr
