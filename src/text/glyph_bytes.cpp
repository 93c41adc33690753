/*
 * Builds a table of the bytes to send for each of the 256 codes, so that drawing needs only a
 * lookup. Both builders start from the code page's Unicode glyph and differ in the encoder; only
 * the locale one can fall back to ASCII.
 */
#include "text/glyph_bytes.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "text/cp437.h"
#include "text/utf8.h"

namespace hr {
namespace {

// What stands in for a glyph the locale's encoding cannot write: arrows and
// lines in their ASCII likeness, anything else as '?'.
char asciiLikeness(std::uint8_t code) {
    // The single codes must be tested before the ranges: 0xBA, 0xC4 and 0xCD lie within 0xB4 to
    // 0xDA and would come out as '+'.
    switch (code) {
        case 16:
        case 26: return '>';
        case 17:
        case 27: return '<';
        case 24:
        case 30: return '^';
        case 25:
        case 31: return 'v';
        case 0xB3:
        case 0xBA: return '|';
        case 0xC4:
        case 0xCD: return '-';
        default: break;
    }
    if (code >= 0xB0 && code <= 0xB2) return '#';
    if (code >= 0xB4 && code <= 0xDA) return '+';
    if (code >= 0xDB && code <= 0xDF) return '#';
    return '?';
}

}  // namespace

GlyphBytes GlyphBytes::utf8() {
    GlyphBytes table;
    for (int code = 0; code < 256; ++code) {
        const auto encoded = utf8::encode(cp437::toUnicode(static_cast<std::uint8_t>(code)));
        std::copy_n(encoded.bytes.begin(), encoded.length, table.bytes_[static_cast<std::size_t>(code)].begin());
        table.lengths_[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(encoded.length);
    }
    return table;
}

// wcrtomb follows the current LC_CTYPE locale, so that has to be set before this call.
GlyphBytes GlyphBytes::forLocale() {
    GlyphBytes table;
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = cp437::toUnicode(static_cast<std::uint8_t>(code));
        auto& bytes = table.bytes_[static_cast<std::size_t>(code)];
        std::array<char, MB_LEN_MAX> encoded{};
        // A fresh state for each glyph keeps a failed conversion from affecting the next one.
        std::mbstate_t state{};
        const std::size_t length = std::wcrtomb(encoded.data(), static_cast<wchar_t>(glyph), &state);
        std::uint8_t kept = 1;
        // An encoder failure returns -1 as a size_t, and a form longer than the four-byte slot
        // cannot be stored; both take the one-byte likeness.
        if (length == static_cast<std::size_t>(-1) || length == 0 || length > bytes.size()) {
            bytes[0] = asciiLikeness(static_cast<std::uint8_t>(code));
        } else {
            std::copy_n(encoded.begin(), length, bytes.begin());
            kept = static_cast<std::uint8_t>(length);
        }
        table.lengths_[static_cast<std::size_t>(code)] = kept;
    }
    return table;
}

}  // namespace hr
