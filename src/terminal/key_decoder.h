#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/terminal.h"
#include "terminal/terminal_keys.h"

namespace hr {

// One thing typed: a key, or a character the code page cannot hold.
struct TypedKey {
    bool usable = true;
    KeyEvent key;
    friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// Turns the bytes read from the keyboard into keys: the sequences of the key
// table (the shortest one the bytes start with), characters in UTF-8 or in
// the locale's encoding, and any other cursor-control sequence (CSI or SS3)
// as one key without a scan code. Bytes that may still be the start of a
// sequence or a character wait for the rest until no more is coming (the
// escape delay has passed); then they count one by one, so a lone Esc is Esc.
class KeyDecoder {
public:
    KeyDecoder(std::vector<KeySequence> table, bool utf8);

    void add(std::string_view bytes);

    // The next thing typed. Nothing when no bytes are left, or when those left
    // may still grow into a longer key and more can come.
    std::optional<TypedKey> next(bool noMoreComing);

    // Bytes are held that wait for more.
    bool holdsPart() const { return taken_ < pending_.size(); }
    // How many bytes are added and not yet decoded.
    std::size_t undecoded() const { return pending_.size() - taken_; }

private:
    std::string_view pending() const { return std::string_view(pending_).substr(taken_); }
    std::optional<TypedKey> character(bool noMoreComing);
    TypedKey take(std::size_t length, std::optional<KeyEvent> key);

    std::vector<KeySequence> table_;
    bool utf8_;
    // Bytes read, of which the first taken_ are decoded: a long paste costs the
    // time of its keys, not of moving what is left after each one.
    std::string pending_;
    std::size_t taken_ = 0;
};

}  // namespace hr
