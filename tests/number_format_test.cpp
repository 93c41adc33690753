/*
 * Checks how numbers turn into text, in the free form of formatNumber and in the four-decimal mask
 * of formatUsing. Tables of worked values fix the exact text, blanks included, and a sweep over
 * the whole range compares the digits with a separately computed reference. Both functions take a
 * Single, so the expected digits are those of the stored value, which can differ from the literal
 * written in the table.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/raised_error.h"
#include "console/number_format.h"
#include "support/reference_digits.h"

namespace hr {
namespace {

// The text is compared whole, with the blank or minus sign in front and the blank behind.
struct Shown {
    float x;
    const char* text;
};

TEST(FormatNumber, WorkedValues) {
    // Up to seven digits are shown without an exponent. .0000001 still fits, but 0.00000012 would
    // need eight decimals and turns into 1.2E-07. 9999999.5f is already 10000000 when stored, one
    // digit too many, hence 1E+07.
    const Shown cases[] = {
        {0.0f, " 0 "},
        {1.0f, " 1 "},
        {-3.0f, "-3 "},
        {0.5f, " .5 "},
        {0.05f, " .05 "},
        {-0.5f, "-.5 "},
        {1234.56f, " 1234.56 "},
        {123456.785f, " 123456.8 "},
        {1234567.5f, " 1234568 "},
        {9999999.0f, " 9999999 "},
        {9999999.5f, " 1E+07 "},
        {12345678.0f, " 1.234568E+07 "},
        {1000000.0f, " 1000000 "},
        {0.0000001f, " .0000001 "},
        {0.00000012f, " 1.2E-07 "},
        {0.00000001f, " 1E-08 "},
        {3.14159265f, " 3.141593 "},
        {1749.4585f, " 1749.459 "},
        // the difference that shows all its digits
        {877.57f - 833.33f, " 44.23999 "},
        {1500.0f, " 1500 "},
        {-12345678.0f, "-1.234568E+07 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(Single(c.x)), c.text) << c.x;
}

TEST(FormatNumber, RangeLimits) {
    const float smallest = std::ldexp(1.0f, -128);                   // a float denormal
    const float largest = std::nextafter(Single::upperLimit, 0.0f);  // (2^24 - 1) * 2^103
    EXPECT_EQ(formatNumber(Single(smallest)), " 2.938736E-39 ");
    EXPECT_EQ(formatNumber(Single(-smallest)), "-2.938736E-39 ");
    // So close to the lower limit, neighbouring values lie far enough apart to change the seventh
    // digit.
    EXPECT_EQ(formatNumber(Single(std::nextafter(smallest, 1.0f))), " 2.938737E-39 ");
    EXPECT_EQ(formatNumber(Single(largest)), " 1.701412E+38 ");
    EXPECT_EQ(formatNumber(Single(-largest)), "-1.701412E+38 ");
}

// Every shown number: at most 7 significant digits, no zero before the point,
// the digits of the two-step rounding, and a text that reads back near x.
TEST(FormatNumber, DigitsAcrossTheWholeRange) {
    std::vector<float> values;
    // The bit patterns of positive floats rise with their values, so counting through the integers
    // walks the range in order.
    const auto first = std::bit_cast<std::uint32_t>(std::ldexp(1.0f, -128));
    const auto last = std::bit_cast<std::uint32_t>(std::nextafter(Single::upperLimit, 0.0f));
    // The step gives about 71,000 samples, with some between any two neighbouring powers of two.
    for (std::uint32_t b = first; b <= last && b >= first; b += 30011) values.push_back(std::bit_cast<float>(b));
    // Powers of ten and their neighbours are where the number of digits or the exponent changes.
    for (int k = -38; k <= 38; ++k) {
        const auto p = static_cast<float>(std::pow(10.0, k));
        values.insert(values.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY)});
    }
    values.insert(values.end(), {9999999.0f, 9999999.5f, 99999990.0f, 16777216.0f, 33554432.0f, 335544320.0f,
                                 std::nextafter(335544320.0f, 0.0f)});

    for (float x : values) {
        // Single would raise an error for a value above its range and turn one below it into 0.
        if (std::fabs(x) < Single::lowerLimit || std::fabs(x) >= Single::upperLimit) continue;
        const std::string text = formatNumber(Single(x));
        // Stops here on a shorter text, because text[1] is read below.
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.front(), ' ') << x;
        EXPECT_EQ(text.back(), ' ') << x;
        EXPECT_NE(text[1], '0') << text;

        // The search starts at 1, as the leading blank would otherwise match. " 1.2E-07 " leaves
        // "1.2".
        std::string mantissa = text.substr(1, text.find_first_of("E ", 1) - 1);
        std::string shownDigits;
        for (char c : mantissa) {
            if (c != '.') shownDigits += c;
        }
        // Zeros after the point only place the number: ".05" leaves "5". No sample is 0, so a
        // digit is found.
        const auto lead = shownDigits.find_first_not_of('0');
        shownDigits = shownDigits.substr(lead);
        EXPECT_LE(shownDigits.size(), 7u) << text;
        while (shownDigits.back() == '0') shownDigits.pop_back();
        // A missing reference becomes "?", which no digits can equal, so it counts as a failure.
        EXPECT_EQ(shownDigits, test::referenceDigits(x).value_or("?")) << text << " for " << x;

        const double back = std::strtod(text.c_str(), nullptr);
        // Seven digits alone can be off by 5e-7 of the value; the rest leaves room for rounding
        // twice.
        EXPECT_LE(std::fabs(back - x), 5.4e-7 * std::fabs(x)) << text;
    }
}

// The mask has no place before the point, so a leading digit or a minus sign overflows it and puts
// "%" in front. From 10000 on the number takes an exponent: 12345.5 becomes .1235E+05.
TEST(FormatUsing, FourDecimalMask) {
    const Shown cases[] = {
        {0.5f, ".5000 "},
        {0.00625f, ".0063 "},  // stored just above 0.00625
        {0.0f, ".0000 "},
        {0.00005001f, ".0001 "},  // every digit of the scaled value dropped, the first decides
        {0.00005f, ".0000 "},     // stored just below 0.00005
        {0.00004f, ".0000 "},
        {1e-30f, ".0000 "},
        {0.12344f, ".1234 "},
        {8.5f, "%8.5000 "},
        {10.125f, "%10.1250 "},
        {-0.5f, "%-.5000 "},
        {-0.00001f, "%-.0000 "},
        {100.0f, "%100.0000 "},
        {0.99996f, "%1.0000 "},  // rounding up past 1 overflows the field
        {9999.999f, "%9999.9990 "},
        // exact halves of the last place go to the even neighbour
        {8192.03125f, "%8192.0312 "},
        {8192.09375f, "%8192.0938 "},
        {10000.0f, "%.1000E+05 "},
        {12345.5f, "%.1235E+05 "},
        {-12345.5f, "%-.1235E+05 "},
        {99995.0f, "%.1000E+06 "},  // carry into a new digit
        {1.7e38f, "%.1700E+39 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatUsing(".#### ", Single(c.x)), c.text) << c.x;
}

TEST(FormatUsing, OtherMasksAreIllegal) {
    try {
        formatUsing("##.## ", Single(1.0f));
        // Reached only if the call returns, so accepting the mask quietly also fails the test.
        FAIL() << "no error raised";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.code(), errc::illegalFunctionCall);
    }
}

}  // namespace
}  // namespace hr
