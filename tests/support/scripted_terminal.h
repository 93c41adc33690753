#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <ostream>
#include <vector>

#include "devices/terminal.h"

namespace hr::test {

// Trailing blanks removed: for comparing rows with the texts they hold.
std::string trimmed(std::string s);
// Row r of a screen, trimmed; rows from to to (both included), trimmed.
std::string line(const ScreenImage& screen, int r);
std::vector<std::string> lines(const ScreenImage& screen, int from, int to);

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
    // The keys after this are not there for a poll until the program next waits for a key,
    // as if typed only once it asked: polls during a printout see none of them.
    ScriptedTerminal& whenWaited();

    void show(const ScreenImage& image) override;
    std::optional<KeyEvent> nextKey(bool wait) override;
    bool takeHeldBreak() override;
    void beep() override { ++beeps_; }
    void showKeyLabels(const KeyLabels& labels) override {
        if (keepSnapshots_) keyLabels_.push_back(labels);
    }
    void nameKeys(const KeyNames& names) override {
        if (keepSnapshots_) keyNames_.push_back(names);
    }
    void waitChanged(const Wait& wait) override {
        if (keepSnapshots_) waits_.push_back(wait);
    }
    void pause(std::chrono::milliseconds length) override {
        if (!keepSnapshots_) return;
        pauses_.push_back(length);
        pausedScreens_.push_back(last_);
    }

    const ScreenImage& screen() const { return last_; }
    // Row r (1-25) as shown when the program last waited for a key.
    std::string row(int r) const;
    // The screen each time the program blocked for a key, in order.
    const std::vector<ScreenImage>& snapshots() const { return snapshots_; }
    // The snapshot stepsBack waits before the last (0: the last).
    const ScreenImage& snapshotBack(size_t stepsBack) const { return snapshots_.at(snapshots_.size() - 1 - stepsBack); }
    int beeps() const { return beeps_; }
    // What the host was told, in order (unless no snapshots are kept).
    const std::vector<KeyLabels>& keyLabels() const { return keyLabels_; }
    const std::vector<Wait>& waits() const { return waits_; }
    const std::vector<KeyNames>& keyNames() const { return keyNames_; }
    const std::vector<std::chrono::milliseconds>& pauses() const { return pauses_; }
    // The screen during each pause (no pause is kept either, unless snapshots are).
    const std::vector<ScreenImage>& pausedScreens() const { return pausedScreens_; }
    bool keysLeft() const;
    // The keys the program has not read yet, taken out of the script.
    std::deque<KeyEvent> takeKeysLeft();

    // For long runs: called when the program waits and the script is empty; it may
    // type more keys, and answers false to end the script.
    void onKeysRunOut(std::function<bool(ScriptedTerminal&)> refill) { refill_ = std::move(refill); }
    // For long runs: no snapshot kept at each wait, nor at each pause.
    void keepSnapshots(bool keep) { keepSnapshots_ = keep; }
    // Times the program showed a cursor outside the 80x25 screen.
    int cursorsOffScreen() const { return cursorsOffScreen_; }
    // How far the stack reached below the first key read, in bytes: a dispatch
    // that nested would make this grow with every visit to a function.
    std::ptrdiff_t deepestStack() const { return deepestStack_; }

private:
    struct Arrival {
        std::vector<KeyEvent> keys;
        bool typedAhead = false;
        bool untilWaited = false;  // the hold of whenWaited(): nothing comes past it for a poll
    };
    void arrive();
    void measureStack();

    std::deque<Arrival> script_;
    std::deque<KeyEvent> held_;  // arrived, not yet taken
    ScreenImage last_;
    std::vector<ScreenImage> snapshots_;
    std::vector<std::chrono::milliseconds> pauses_;
    std::vector<ScreenImage> pausedScreens_;
    int beeps_ = 0;
    std::vector<KeyLabels> keyLabels_;
    std::vector<Wait> waits_;
    std::vector<KeyNames> keyNames_;
    bool keepSnapshots_ = true;
    std::function<bool(ScriptedTerminal&)> refill_;
    int cursorsOffScreen_ = 0;
    const char* firstStack_ = nullptr;
    std::ptrdiff_t deepestStack_ = 0;
};

}  // namespace hr::test
