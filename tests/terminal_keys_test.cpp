#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using hr::KeyDecoder;
using hr::KeyEvent;
using hr::TypedKey;
using hr::keyFromCharacter;

TEST(TerminalKeys, CharactersBecomePcKeys) {
    const struct {
        char32_t ch;
        std::optional<KeyEvent> key;
    } cases[] = {
        {10, KeyEvent::character(13)}, {13, KeyEvent::character(13)},   {8, KeyEvent::character(8)},
        {127, KeyEvent::character(8)}, {28, KeyEvent::breakKey()},      {0, KeyEvent::extended(3)},
        {27, KeyEvent::character(27)}, {'a', KeyEvent::character('a')}, {U'\u00E9', KeyEvent::character(130)},
        {U'\u263A', std::nullopt},     {U'\u4E00', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyFromCharacter(c.ch), c.key) << "character " << static_cast<std::uint32_t>(c.ch);
}

// Part of an xterm entry: the plain keys in application mode, Shift+F1, Ctrl+Left.
KeyDecoder xtermKeys() {
    const std::map<std::string, std::string> entry = {
        {"kf1", "\033OP"},      {"kf11", "\033[23~"}, {"kf13", "\033[1;2P"}, {"kcuu1", "\033OA"},
        {"kcub1", "\033OD"},    {"kent", "\033OM"},   {"kbs", "\177"},       {"kb2", "\033OE"},
        {"kLFT5", "\033[1;5D"}, {"kcbt", "\033[Z"},   {"kHOM", "\033[1;2H"},
    };
    return KeyDecoder(hr::keySequences([&entry](const char* name) {
                          const auto found = entry.find(name);
                          return found == entry.end() ? std::string() : found->second;
                      }),
                      true);
}

std::vector<TypedKey> decoded(KeyDecoder& keys, bool noMoreComing) {
    std::vector<TypedKey> typed;
    while (const auto key = keys.next(noMoreComing)) typed.push_back(*key);
    return typed;
}

TypedKey ext(std::uint8_t scan) { return {true, KeyEvent::extended(scan)}; }
TypedKey chr(std::uint8_t code) { return {true, KeyEvent::character(code)}; }
const TypedKey unusable{false, KeyEvent{}};

TEST(TerminalKeys, BytesBecomeKeys) {
    const struct {
        const char* bytes;
        std::vector<TypedKey> keys;
    } cases[] = {
        {"\033OP", {ext(59)}},                     // F1 from the entry
        {"\033[11~\033[21~", {ext(59), ext(68)}},  // F1 and F10 as other terminals send them
        {"\033[23~", {ext(133)}},                  // F11
        {"\033[1;2P", {ext(84)}},                  // Shift+F1
        {"\033[24;6~", {ext(138)}},                // Ctrl+Shift+F12 from the xterm forms
        {"\033OA\033OD\033[D", {ext(72), ext(75), ext(75)}},
        {"\033[1;5D\033[1;5C", {ext(115), ext(116)}},  // Ctrl+Left from the entry, Ctrl+Right from xterm's form
        {"\033[1;2H", {ext(71)}},                      // Shift+Home acts as Home
        {"\033OM", {chr(13)}},                         // keypad Enter
        {"\033OE", {ext(76)}},                         // keypad centre
        {"\033[Z", {ext(15)}},                         // Shift+Tab
        {"\033[1;2A", {ext(0xFF)}},                    // a key the table does not know is still one key
        {"\033O~", {ext(0xFF)}},
        {"12\r\177", {chr('1'), chr('2'), chr(13), chr(8)}},
        {"\x1c\x03", {{true, KeyEvent::breakKey()}, chr(3)}},
        {"\033x", {chr(27), chr('x')}},  // Alt+x: Esc, then the letter
        {"\033\033OP", {chr(27), ext(59)}},
        {"\xC3\xA9\xC3\x87", {chr(130), chr(128)}},  // é, Ç
        {"\xE2\x98\xBA", {unusable}},                // a glyph of the code page's controls types nothing
        {"\xFF"
         "a",
         {unusable, chr('a')}},
        {"\xC3(", {unusable, chr('(')}},
        {"\xED\xA0\x80", {unusable}},  // a UTF-16 surrogate
        {"\xE0\x80\xAF", {unusable}},  // an overlong form
    };
    for (const auto& c : cases) {
        KeyDecoder keys = xtermKeys();
        keys.add(c.bytes);
        EXPECT_EQ(decoded(keys, false), c.keys) << "bytes " << testing::PrintToString(std::string(c.bytes));
        EXPECT_FALSE(keys.holdsPart());
    }
}

TEST(TerminalKeys, TheStartOfAKeyWaitsForTheRestUntilNoMoreComes) {
    KeyDecoder keys = xtermKeys();
    for (const char* part : {"\033", "[", "1;", "5"}) {
        keys.add(part);
        EXPECT_TRUE(decoded(keys, false).empty()) << part;
        EXPECT_TRUE(keys.holdsPart());
    }
    keys.add("D");
    EXPECT_EQ(decoded(keys, false), std::vector{ext(115)});

    keys.add("\xE2\x95");  // the first two bytes of ═
    EXPECT_TRUE(decoded(keys, false).empty());
    keys.add("\x90");
    EXPECT_EQ(decoded(keys, false), std::vector{chr(205)});

    // The escape delay passes: what was held counts byte by byte, a lone Esc as Esc.
    keys.add("\033");
    EXPECT_EQ(decoded(keys, true), std::vector{chr(27)});
    keys.add("\033[1;5");
    EXPECT_EQ(decoded(keys, true), (std::vector{chr(27), chr('['), chr('1'), chr(';'), chr('5')}));
    keys.add("\xC3");
    EXPECT_EQ(decoded(keys, true), std::vector{unusable});
    EXPECT_FALSE(keys.holdsPart());
}

// A long paste comes in reads of a few hundred bytes, decoded as they come.
TEST(TerminalKeys, AControlSequenceThatNeverEndsIsTakenByteByByteHoweverLong) {
    KeyDecoder keys = xtermKeys();
    std::vector<TypedKey> typed;
    const std::string run(100000, '1');
    keys.add("\033[");
    for (std::size_t at = 0; at < run.size(); at += 256) {
        keys.add(std::string_view(run).substr(at, 256));
        for (const TypedKey& key : decoded(keys, false)) typed.push_back(key);
    }
    keys.add("~x");
    for (const TypedKey& key : decoded(keys, true)) typed.push_back(key);
    ASSERT_EQ(typed.size(), run.size() + 4);
    EXPECT_EQ(typed[0], chr(27));
    EXPECT_EQ(typed[1], chr('['));
    EXPECT_EQ(std::count(typed.begin(), typed.end(), chr('1')), static_cast<std::ptrdiff_t>(run.size()));
    EXPECT_EQ(typed.back(), chr('x'));
    EXPECT_FALSE(keys.holdsPart());
}

}  // namespace
