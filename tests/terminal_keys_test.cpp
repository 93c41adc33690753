#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <array>

// Last: curses.h defines macros with common names.
#include <curses.h>

namespace {

using hr::KeyEvent;
using hr::detail::keyFromCharacter;
using hr::detail::keyFromCode;

TEST(TerminalKeys, CharactersBecomePcKeys) {
    const struct {
        wint_t ch;
        std::optional<KeyEvent> key;
    } cases[] = {
        {10, KeyEvent::character(13)}, {13, KeyEvent::character(13)},   {8, KeyEvent::character(8)},
        {127, KeyEvent::character(8)}, {28, KeyEvent::breakKey()},      {0, KeyEvent::extended(3)},
        {27, KeyEvent::character(27)}, {'a', KeyEvent::character('a')}, {U'\u00E9', KeyEvent::character(130)},
        {U'\u263A', std::nullopt},     {U'\u4E00', std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromCharacter(c.ch), c.key) << "character " << c.ch;
}

TEST(TerminalKeys, CodesBecomePcKeys) {
    const std::array<std::pair<int, std::uint8_t>, 1> bound = {{{0x1000, hr::scan::ctrlLeft}}};
    const struct {
        int code;
        KeyEvent key;
    } cases[] = {
        {KEY_F(1), KeyEvent::extended(hr::scan::f1)},
        {KEY_F(10), KeyEvent::extended(hr::scan::f10)},
        {KEY_F(11), KeyEvent::extended(133)},
        {KEY_F(13), KeyEvent::extended(84)},
        {KEY_F(36), KeyEvent::extended(138)},
        {KEY_F(60), KeyEvent::extended(140)},
        {KEY_ENTER, KeyEvent::character(13)},
        {KEY_BACKSPACE, KeyEvent::character(8)},
        {KEY_BREAK, KeyEvent::breakKey()},
        {KEY_BTAB, KeyEvent::extended(15)},
        {KEY_SLEFT, KeyEvent::extended(hr::scan::left)},
        {KEY_A1, KeyEvent::extended(hr::scan::home)},
        {KEY_C3, KeyEvent::extended(hr::scan::pageDown)},
        {KEY_B2, KeyEvent::extended(76)},
        {0x1000, KeyEvent::extended(hr::scan::ctrlLeft)},
        {0x1001, KeyEvent::extended(0xFF)},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromCode(c.code, bound), c.key) << "code " << c.code;
}

}  // namespace
