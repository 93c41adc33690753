/*
 * Maps bytes to key events in order, one event for each byte, except that a break byte gives none
 * when breaks is false.
 */
#include "support/key_stream.h"

#include <array>

namespace hr::test {

namespace {

// The position decides the byte: 0xE0 is F1 and 0xE9 is F10, so reordering changes what a given
// stream types.
constexpr std::array<std::uint8_t, 25> extendedKeys{
    scan::f1,        scan::f1 + 1,  scan::f1 + 2,       scan::f1 + 3,   scan::f1 + 4, scan::f1 + 5, scan::f1 + 6,
    scan::f1 + 7,    scan::f1 + 8,  scan::f10,          scan::home,     scan::up,     scan::pageUp, scan::left,
    scan::right,     scan::end,     scan::down,         scan::pageDown, scan::insert, scan::del,    scan::ctrlLeft,
    scan::ctrlRight, scan::ctrlEnd, scan::ctrlPageDown, scan::ctrlHome,
};

}  // namespace

std::vector<KeyEvent> keysFromBytes(std::span<const std::uint8_t> bytes, bool breaks) {
    std::vector<KeyEvent> keys;
    keys.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        if (b >= 0xE0) {
            // The 32 byte values share 25 keys, so the last seven wrap round: 0xF9 is F1 again.
            keys.push_back(KeyEvent::extended(extendedKeys[(b - 0xE0u) % extendedKeys.size()]));
        } else if (b == 3) {
            if (breaks) keys.push_back(KeyEvent::character(3));
        } else if (b == 0xDF) {
            if (breaks) keys.push_back(KeyEvent::breakKey());
        } else {
            keys.push_back(KeyEvent::character(b));
        }
    }
    return keys;
}

}  // namespace hr::test
