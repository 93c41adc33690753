/*
 * Keeps breaks_ equal to the number of breaks in keys_, so whatever adds or removes a key must
 * adjust both.
 */
#include "terminal/held_keys.h"

#include <algorithm>

namespace hr {

void HeldKeys::push(const KeyEvent& key) {
    keys_.push_back(key);
    if (isBreak(key)) ++breaks_;
}

std::optional<KeyEvent> HeldKeys::pop() {
    if (keys_.empty()) return std::nullopt;
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    if (isBreak(key)) --breaks_;
    return key;
}

bool HeldKeys::takeBreak() {
    if (breaks_ == 0) return false;
    // A count above zero guarantees a match; erasing end() would be undefined.
    keys_.erase(std::find_if(keys_.begin(), keys_.end(), isBreak));
    --breaks_;
    return true;
}

}  // namespace hr
