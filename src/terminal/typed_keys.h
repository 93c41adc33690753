#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "devices/terminal.h"
#include "terminal/held_keys.h"
#include "terminal/key_decoder.h"

namespace hr {

// What the keyboard has typed, from its bytes to the keys the program reads:
// decoded, held in order until read, a character the code page cannot hold
// and a key past the bound each only sounding the tone (one tone for all the
// keys a batch could not hold). Both hosts read their keyboards through it.
class TypedKeys {
public:
    // Asked of each key before it is held: false when the host has dealt with
    // it itself (a key it refuses, a key it acts on at once).
    using Screening = std::function<bool(const KeyEvent&)>;

    TypedKeys(std::vector<detail::KeySequence> table, bool utf8, std::function<void()> tone,
              std::size_t bound = typedAheadBound);

    void add(std::string_view bytes) { decoder_.add(bytes); }
    // Decodes what has been added. Bytes that may still be the start of a longer
    // key wait for more unless no more is coming.
    void decode(bool noMoreComing, const Screening& screen = {});
    // Bytes wait for the rest of a key.
    bool waitsForRest() const { return decoder_.holdsPart(); }
    // Ends a batch of typing: the one tone for the keys it could not hold.
    void endBatch();

    std::optional<KeyEvent> pop() { return held_.pop(); }
    bool holdsBreak() const { return held_.holdsBreak(); }
    bool takeBreak() { return held_.takeBreak(); }

private:
    KeyDecoder decoder_;
    HeldKeys held_;
    std::function<void()> tone_;
    bool dropped_ = false;  // keys past the bound, since the last tone for them
};

}  // namespace hr
