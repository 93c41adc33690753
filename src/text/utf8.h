#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace hr::utf8 {

// The UTF-8 form of one character, at most four bytes.
struct Encoded {
    std::array<char, 4> bytes{};
    std::size_t length = 0;
    std::string_view view() const { return {bytes.data(), length}; }
};

// A value that is no character (a surrogate, or above 0x10FFFF) comes out as U+FFFD.
Encoded encode(char32_t code);

struct Decoded {
    enum class Kind {
        character,   // code, in its length bytes
        incomplete,  // all the bytes so far may still begin one: wait for more, or drop them
        invalid,     // the first length bytes are no character: drop them
    };
    Kind kind = Kind::incomplete;
    char32_t code = 0;
    std::size_t length = 0;
};

// The character at the start of bytes. Overlong forms, surrogates and values
// above 0x10FFFF are refused whole; a lead byte followed by too few
// continuation bytes is refused up to the first byte that does not continue it.
Decoded decode(std::string_view bytes);

}  // namespace hr::utf8
