/*
 * Converts between code points and UTF-8 without the locale. Both directions share one test for
 * what counts as a character, but encode substitutes a replacement where decode reports the bytes
 * as invalid.
 */
#include "text/utf8.h"

namespace hr::utf8 {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool isCharacter(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// The length of the form a lead byte starts; 0 for a byte no form starts with.
std::size_t formLength(unsigned char lead) {
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Encoded encode(char32_t code) {
    if (!isCharacter(code)) code = replacement;
    Encoded out;
    const auto put = [&out](char32_t value) { out.bytes[out.length++] = static_cast<char>(value); };
    if (code < 0x80) {
        put(code);
        return out;
    }
    if (code < 0x800) {
        put(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        // U+2190 takes this branch and becomes E2 86 90, the last byte coming from the shared line
        // at the end.
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
    }
    put(0x80 | (code & 0x3F));
    return out;
}

Decoded decode(std::string_view bytes) {
    using Kind = Decoded::Kind;
    if (bytes.empty()) return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Kind::character, lead, 1};
    const std::size_t length = formLength(lead);
    if (length == 0) return {Kind::invalid, 0, 1};
    std::size_t have = 1;
    while (have < length && have < bytes.size() && continues(bytes[have])) ++have;
    // Running out of bytes means more may come; a byte that does not continue the form is not
    // counted, so it can be decoded next.
    if (have < length) return {have == bytes.size() ? Kind::incomplete : Kind::invalid, 0, have};
    // The lead byte's bits below its length marker, then six from each continuation byte.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || !isCharacter(code)) return {Kind::invalid, 0, length};
    return {Kind::character, code, length};
}

}  // namespace hr::utf8
