/*
 * Checks the table between code page 437 bytes and Unicode in both directions: first that codes 1
 * to 255 each have a glyph of their own that reads back, then chosen glyphs and typed characters.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using hr::cp437::fromUnicode;
using hr::cp437::toUnicode;

TEST(Cp437Table, EveryShownCodeReadsBackAsItself) {
    std::set<char32_t> seen;
    // Starts at 1 because code 0 shows the same blank as 32 and would count as used twice. The
    // counter is an int, as an 8-bit one would wrap before reaching 256.
    for (int code = 1; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const char32_t glyph = toUnicode(c);
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph used twice, code " << code;
        EXPECT_GE(glyph, U' ') << "control character shown for code " << code;
        EXPECT_EQ(fromUnicode(glyph), c) << "code " << code;
    }
    // Code 0 is a blank; a typed blank is code 32.
    EXPECT_EQ(toUnicode(0), U' ');
}

TEST(Cp437Table, KnownGlyphs) {
    const struct {
        std::uint8_t code;
        char32_t glyph;
    } cases[] = {
        {1, U'\u263A'},   {13, U'\u266A'},  {27, U'\u2190'},   {65, U'A'},        {127, U'\u2302'},
        {130, U'\u00E9'}, {196, U'\u2500'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(toUnicode(c.code), c.glyph) << "code " << int{c.code};
}

// Typing accepts more than the table shows: beta leads to 0xE1, though that code is shown as the
// sharp s.
TEST(Cp437Table, TypedCharacters) {
    EXPECT_EQ(fromUnicode(U'\u00E9'), 130);           // é
    EXPECT_EQ(fromUnicode(U'\u03B2'), 0xE1);          // beta typed for the sharp s glyph
    EXPECT_EQ(fromUnicode(U'\u20AC'), std::nullopt);  // euro sign has no code
    EXPECT_EQ(fromUnicode(U'\0'), std::nullopt);
    EXPECT_EQ(fromUnicode(U'\U0001F600'), std::nullopt);
}

}  // namespace
