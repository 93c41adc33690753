/*
 * Builds a quoted JSON string byte by byte, escaping what JSON does not allow bare.
 */
#include "web/page_json.h"

namespace hr::page {

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            constexpr std::string_view hex = "0123456789abcdef";
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 15];
        } else {
            // UTF-8 bytes from 0x80 up pass unchanged; as plain char they could be negative and
            // look like controls.
            json += c;
        }
    }
    return json + "\"";
}

}  // namespace hr::page
