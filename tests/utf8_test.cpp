#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace hr {
namespace {

using Kind = utf8::Decoded::Kind;
using namespace std::string_view_literals;

// Each boundary of the forms, one byte to four, reads back as what it was written from.
TEST(Utf8, CharactersAtEveryBoundaryGoThereAndBack) {
    const struct {
        char32_t code;
        std::string_view bytes;
    } cases[] = {
        {0x00, "\0"sv},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xFC, "\xC3\xBC"},  // ü
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        const std::string bytes(c.bytes);
        EXPECT_EQ(utf8::encode(c.code).view(), bytes) << std::hex << std::uint32_t{c.code};
        const utf8::Decoded decoded = utf8::decode(bytes + "x");  // what follows is not read
        EXPECT_EQ(decoded.kind, Kind::character) << std::hex << std::uint32_t{c.code};
        EXPECT_EQ(decoded.code, c.code);
        EXPECT_EQ(decoded.length, bytes.size());
    }
    // A value that is no character is written as the replacement character.
    for (const char32_t none : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}})
        EXPECT_EQ(utf8::encode(none).view(), "\xEF\xBF\xBD") << std::hex << std::uint32_t{none};
}

// What is no character is dropped whole when its form is complete, and up to
// the byte that breaks it otherwise; the start of a form waits for the rest.
TEST(Utf8, RefusalsAndPartsSayHowManyBytes) {
    const struct {
        std::string_view bytes;
        Kind kind;
        std::size_t length;
    } cases[] = {
        {"\x80", Kind::invalid, 1},      // a continuation byte alone
        {"\xC0\xAF", Kind::invalid, 1},  // leads of overlong two-byte forms start nothing
        {"\xC1\xBF", Kind::invalid, 1},     {"\xF5\x80\x80\x80", Kind::invalid, 1},  // above any four-byte lead
        {"\xFF", Kind::invalid, 1},         {"\xE0\x80\xAF", Kind::invalid, 3},      // overlong three-byte form
        {"\xE0\x9F\xBF", Kind::invalid, 3}, {"\xF0\x8F\xBF\xBF", Kind::invalid, 4},  // overlong four-byte form
        {"\xED\xA0\x80", Kind::invalid, 3},                                          // surrogates
        {"\xED\xBF\xBF", Kind::invalid, 3}, {"\xF4\x90\x80\x80", Kind::invalid, 4},  // above 0x10FFFF
        {"\xC3(", Kind::invalid, 1},  // broken off by a byte that does not continue it
        {"\xE2\x95(", Kind::invalid, 2},    {"\xF0\x90\x80\xC3", Kind::invalid, 3},
        {"", Kind::incomplete, 0},          {"\xC3", Kind::incomplete, 1},
        {"\xE2\x95", Kind::incomplete, 2},  {"\xF4\x8F\xBF", Kind::incomplete, 3},
    };
    for (const auto& c : cases) {
        const utf8::Decoded decoded = utf8::decode(c.bytes);
        EXPECT_EQ(decoded.kind, c.kind) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(std::string(c.bytes));
    }
}

}  // namespace
}  // namespace hr
