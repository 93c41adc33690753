// The key decoder on arbitrary bytes from the keyboard, fed in arbitrary pieces
// with the escape delay passing at arbitrary points: it never reads out of
// bounds, and once no more is coming every byte has been turned into a key.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/key_decoder.h"
#include "terminal/terminal_keys.h"

namespace {

// Part of an xterm entry, as the real table starts from it.
std::string xtermKey(const char* name) {
    const std::string_view n = name;
    if (n == "kf1") return "\033OP";
    if (n == "kcuu1") return "\033OA";
    if (n == "kLFT5") return "\033[1;5D";
    if (n == "kbs") return "\177";
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the encoding and how long each piece is.
    hr::KeyDecoder keys(hr::keySequences(xtermKey), (data[0] & 1) != 0);
    const std::size_t piece = 1 + (data[0] >> 1) % 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        keys.add(bytes.substr(at, piece));
        const bool delayPassed = (static_cast<unsigned char>(bytes[at]) & 0x10) != 0;
        std::size_t taken = 0;
        while (keys.next(delayPassed)) {
            if (++taken > piece * 8 + bytes.size()) std::abort();  // a key from nothing
        }
    }
    while (keys.next(true)) {
    }
    if (keys.holdsPart()) std::abort();
    return 0;
}
