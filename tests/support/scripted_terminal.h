#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace hr::test {

// Thrown when the program waits for a key and the script has none left.
struct ScriptEnded {};

// A terminal that plays a queue of keys and records what the program showed.
class ScriptedTerminal : public Terminal {
public:
    // Keys in order: text types its characters ("\r" is Enter).
    ScriptedTerminal& type(std::string_view text);
    ScriptedTerminal& key(KeyEvent event);
    ScriptedTerminal& functionKey(int n) {
        return key(KeyEvent::extended(static_cast<std::uint8_t>(scan::f1 + n - 1)));
    }
    ScriptedTerminal& ctrlBreak() { return key(KeyEvent::breakKey()); }
    // Keys typed together while the program was busy: all of them are in the
    // terminal the next time the program looks, so a break among them comes
    // first. Every other key arrives only when the program takes one.
    ScriptedTerminal& typeAhead(std::vector<KeyEvent> keys);

    void show(const ScreenImage& image) override { last_ = image; }
    std::optional<KeyEvent> nextKey(bool wait) override;
    bool takeHeldBreak() override;
    void beep() override { ++beeps_; }
    void pause(std::chrono::milliseconds length) override {
        pauses_.push_back(length);
        pausedScreens_.push_back(last_);
    }

    const ScreenImage& screen() const { return last_; }
    // Row r (1-25) as shown when the program last waited for a key.
    std::string row(int r) const;
    // The screen each time the program blocked for a key, in order.
    const std::vector<ScreenImage>& snapshots() const { return snapshots_; }
    int beeps() const { return beeps_; }
    const std::vector<std::chrono::milliseconds>& pauses() const { return pauses_; }
    // The screen during each pause.
    const std::vector<ScreenImage>& pausedScreens() const { return pausedScreens_; }
    bool keysLeft() const { return !script_.empty() || !held_.empty(); }

private:
    struct Arrival {
        std::vector<KeyEvent> keys;
        bool typedAhead = false;
    };
    void arrive();

    std::deque<Arrival> script_;
    std::deque<KeyEvent> held_;  // arrived, not yet taken
    ScreenImage last_;
    std::vector<ScreenImage> snapshots_;
    std::vector<std::chrono::milliseconds> pauses_;
    std::vector<ScreenImage> pausedScreens_;
    int beeps_ = 0;
};

}  // namespace hr::test
