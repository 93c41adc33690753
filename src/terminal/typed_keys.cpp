#include "terminal/typed_keys.h"

#include <utility>

namespace hr {

TypedKeys::TypedKeys(std::vector<detail::KeySequence> table, bool utf8, std::function<void()> tone, std::size_t bound)
    : decoder_(std::move(table), utf8), held_(bound), tone_(std::move(tone)) {}

void TypedKeys::decode(bool noMoreComing, const Screening& screen) {
    while (const auto typed = decoder_.next(noMoreComing)) {
        if (!typed->usable) {
            tone_();
            continue;
        }
        if (screen && !screen(typed->key)) continue;
        if (!held_.push(typed->key)) dropped_ = true;
    }
}

void TypedKeys::endBatch() {
    if (std::exchange(dropped_, false)) tone_();
}

}  // namespace hr
