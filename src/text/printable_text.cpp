/*
 * Copies text for display, decoding one character at a time and escaping what is not printable.
 */
#include "text/printable_text.h"

#include <cstdio>

#include "text/utf8.h"

namespace hr {

std::string printableText(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        const utf8::Decoded next = utf8::decode(text);
        const bool character = next.kind == utf8::Decoded::Kind::character;
        const bool control = character && (next.code < 32 || (next.code >= 127 && next.code < 160));
        // Anything undecodable advances by one byte, so the loop ends even on a cut-off character.
        const std::size_t length = character ? next.length : 1;
        if (character && !control) {
            shown += text.substr(0, length);
        } else {
            for (const char c : text.substr(0, length)) {
                char escaped[8];
                // U+0085 comes out as \xc2\x85, byte by byte. The cast keeps bytes above 127 from
                // printing as negative ints.
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
                shown += escaped;
            }
        }
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace hr
