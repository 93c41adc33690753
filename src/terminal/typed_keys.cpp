/*
 * Turns typed bytes into held keys: decode drains the decoder, and each usable key that the
 * screening lets through is queued.
 */
#include "terminal/typed_keys.h"

#include <utility>

namespace hr {

TypedKeys::TypedKeys(std::vector<KeySequence> table, bool utf8, std::function<void()> tone, std::size_t bound)
    : decoder_(std::move(table), utf8), tone_(std::move(tone)), bound_(bound) {}

void TypedKeys::decode(bool noMoreComing, const Screening& screen) {
    while (const auto typed = decoder_.next(noMoreComing)) {
        if (!typed->usable) {
            tone_();
            continue;
        }
        if (screen && !screen(typed->key)) continue;
        held_.push(typed->key);
    }
}

std::size_t TypedKeys::room() const {
    // Undecoded bytes count as a key each. The comparison below keeps the unsigned subtraction
    // from wrapping.
    const std::size_t taken = held_.size() + decoder_.undecoded();
    return taken < bound_ ? bound_ - taken : 0;
}

}  // namespace hr
