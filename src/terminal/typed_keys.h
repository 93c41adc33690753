#pragma once

#include <cstddef>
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
// only sounding the tone. Both hosts read their keyboards through it, taking
// in no more bytes than room() allows, so that nothing typed is dropped.
class TypedKeys {
public:
    // Asked of each key before it is held: false when the host has dealt with
    // it itself (a key it refuses, a key it acts on at once).
    using Screening = std::function<bool(const KeyEvent&)>;

    TypedKeys(std::vector<KeySequence> table, bool utf8, std::function<void()> tone,
              std::size_t bound = typedAheadBound);

    void add(std::string_view bytes) { decoder_.add(bytes); }
    // Decodes what has been added. Bytes that may still be the start of a longer
    // key wait for more unless no more is coming.
    void decode(bool noMoreComing, const Screening& screen = {});
    // Bytes wait for the rest of a key.
    bool waitsForRest() const { return decoder_.holdsPart(); }
    // How many more bytes may be added: each byte makes at most one key, so
    // the keys held never pass the bound.
    std::size_t room() const;

    std::optional<KeyEvent> pop() { return held_.pop(); }
    bool holdsKeys() const { return held_.size() > 0; }
    bool holdsBreak() const { return held_.holdsBreak(); }
    bool takeBreak() { return held_.takeBreak(); }

private:
    KeyDecoder decoder_;
    HeldKeys held_;
    std::function<void()> tone_;
    std::size_t bound_;
};

}  // namespace hr
