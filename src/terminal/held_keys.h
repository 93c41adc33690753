#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "devices/terminal.h"

namespace hr {

// Keys typed ahead and not yet read: a long pasted column of figures fits; past
// this, as with a full keyboard buffer, they are dropped with the tone.
inline constexpr std::size_t typedAheadBound = 65536;

// Keys typed ahead and not yet read, in order, up to a fixed number, as a
// keyboard buffer holds them. Whether a break is among them is known without
// looking through them, so a long paste costs the time of its keys.
class HeldKeys {
public:
    explicit HeldKeys(std::size_t bound) : bound_(bound) {}

    // False when the key was dropped: the queue is full. One break is still
    // kept beyond the bound, so that it ends a wait behind a full queue.
    bool push(const KeyEvent& key);
    std::optional<KeyEvent> pop();
    bool holdsBreak() const { return breaks_ > 0; }
    // Takes out the first break; false when none is held.
    bool takeBreak();
    std::size_t size() const { return keys_.size(); }

private:
    std::size_t bound_;
    std::deque<KeyEvent> keys_;
    std::size_t breaks_ = 0;  // of keys_
};

}  // namespace hr
