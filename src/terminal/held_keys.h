#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "devices/terminal.h"

namespace hr {

// How many keys typed ahead are held at most: a pasted column of 100,000
// figures fits, in two bytes a key (4 MiB when full). Past it the host reads
// no more and leaves the rest with its keyboard (the terminal, the page) until
// there is room again, so that no key is ever dropped.
inline constexpr std::size_t typedAheadBound = std::size_t{1} << 21;

static_assert(sizeof(KeyEvent) == 2, "held keys are two bytes each");

// Keys typed ahead and not yet read, in order. Whether a break is among them
// is known without looking through them, so a long paste costs the time of its
// keys.
class HeldKeys {
public:
    void push(const KeyEvent& key);
    std::optional<KeyEvent> pop();
    bool holdsBreak() const { return breaks_ > 0; }
    // Takes out the first break; false when none is held.
    bool takeBreak();
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<KeyEvent> keys_;
    std::size_t breaks_ = 0;  // of keys_
};

}  // namespace hr
