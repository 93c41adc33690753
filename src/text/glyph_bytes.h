#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hr {

// How each code page 437 code goes out: its glyph in the terminal's encoding.
class GlyphBytes {
public:
    static GlyphBytes utf8();
    // In the multibyte encoding of the locale's character type; where it has no
    // form, arrows and lines in their ASCII likeness and anything else as '?'.
    static GlyphBytes forLocale();

    std::string_view of(std::uint8_t code) const { return {bytes_[code].data(), lengths_[code]}; }

private:
    std::array<std::array<char, 4>, 256> bytes_{};
    std::array<std::uint8_t, 256> lengths_{};
};

}  // namespace hr
