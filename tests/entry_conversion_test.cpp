/*
 * Feeds typed lines to convertNumber and convertText and checks the outcome and the value that
 * come back. The number tests share expectNumber, which compares values only for rows that expect
 * acceptance. Fixed tables cover the forms and the range limits, and two sweeps then try many
 * generated texts. The sweeps take their bounds from Single::upperLimit and Single::lowerLimit: a
 * magnitude that reaches the upper one is an overflow, and one below the lower one becomes zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "console/entry_conversion.h"

namespace hr {
namespace {

using enum ConversionOutcome;

struct NumberCase {
    const char* line;
    ConversionOutcome outcome;
    float value;
};

void expectNumber(const NumberCase& c) {
    const NumberConversion got = convertNumber(c.line);
    EXPECT_EQ(got.outcome, c.outcome) << '"' << c.line << '"';
    if (c.outcome == accepted) {
        // The comparison is exact on purpose: a result one float step away from the literal is a
        // rounding error and has to fail.
        EXPECT_EQ(got.value.value(), c.value) << '"' << c.line << '"';
    }
}

TEST(ConversionNumber, AcceptedForms) {
    // Blank lines, a lone sign and a lone point count as zero. Hex and octal numbers are 16-bit
    // two's complement, so &HFFFF is 65535 - 65536 = -1, and a bare & means octal, so &17 is 8 + 7
    // = 15.
    const NumberCase cases[] = {
        {"", accepted, 0.0f},
        {"   ", accepted, 0.0f},
        {"-", accepted, 0.0f},
        {".", accepted, 0.0f},
        {"42", accepted, 42.0f},
        {"\t12\n", accepted, 12.0f},
        {"1 000", accepted, 1000.0f},
        {"- 5", accepted, -5.0f},
        {"+7", accepted, 7.0f},
        {".5", accepted, 0.5f},
        {"-.5", accepted, -0.5f},
        {"5.", accepted, 5.0f},
        {"0.1", accepted, 0.1f},
        {"9.5%", accepted, 9.5f},
        {"10 %", accepted, 10.0f},
        {"7!", accepted, 7.0f},
        {"7#", accepted, 7.0f},
        {"1e3", accepted, 1000.0f},
        {"1E+3", accepted, 1000.0f},
        {"2.5e-1", accepted, 0.25f},
        {"1d2", accepted, 100.0f},
        {"1 e 3", accepted, 1000.0f},
        {"1E", accepted, 1.0f},
        {"000123.4500", accepted, 123.45f},
        {"1234567890123", accepted, 1234567890123.0f},
        // ties between neighbours go to the even one; any later digit breaks the tie
        {"16777217", accepted, 16777216.0f},
        {"16777219", accepted, 16777220.0f},
        {"16777217.0000000000000000000000000000001", accepted, 16777218.0f},
        {"0e999999999999999999999", accepted, 0.0f},
        {"1e-99999999999999999999", accepted, 0.0f},
        {"&HFFFF", accepted, -1.0f},
        {"&h7fff", accepted, 32767.0f},
        {"&H8000", accepted, -32768.0f},
        {"&H 1F", accepted, 31.0f},
        {"&O17", accepted, 15.0f},
        {"&17", accepted, 15.0f},
        {"&O177777", accepted, -1.0f},
        {"&H0000FFFF", accepted, -1.0f},
    };
    for (const auto& c : cases) expectNumber(c);
}

TEST(ConversionNumber, RefusedAndOverflow) {
    // One trailing type or percent sign is taken, but not two, and no % after an exponent. A hex
    // or octal number overflows once it needs more than 16 bits: &H10000 is 65536.
    const NumberCase cases[] = {
        {"1,000", refused, 0},  {"$1000", refused, 0},    {"12abc", refused, 0},
        {"1.2.3", refused, 0},  {"1..2", refused, 0},     {"5%%", refused, 0},
        {"5%!", refused, 0},    {"1e3%", refused, 0},     {"1%e3", refused, 0},
        {"1e3e2", refused, 0},  {"+-5", refused, 0},      {"abc", refused, 0},
        {"&HG", refused, 0},    {"&8", refused, 0},       {"-&H10", refused, 0},
        {"1e", accepted, 1.0f}, {"&H10000", overflow, 0}, {"&O200000", overflow, 0},
        {"1e39", overflow, 0},  {"-1e39", overflow, 0},   {"1e99999999999999999999", overflow, 0},
    };
    for (const auto& c : cases) expectNumber(c);
}

TEST(ConversionNumber, RangeLimits) {
    // The step between floats just under 2^127 is 2^103, so this is 2^127 - 2^103, the long number
    // ending in 720 below.
    const float largest = std::nextafter(Single::upperLimit, 0.0f);
    // This is below the smallest normal float, 2^-126, so it differs from zero only where the
    // build keeps subnormals.
    const float smallest = std::ldexp(1.0f, -128);
    // The limits apply after rounding: 2.9387352E-39 is itself less than 2^-128 but rounds up to
    // it and is kept, while 2.9387351E-39 rounds down and becomes zero.
    const NumberCase cases[] = {
        {"1.7014118E+38", overflow, 0},                            // rounds to 2^127
        {"170141183460469231731687303715884105728", overflow, 0},  // 2^127
        {"-170141183460469231731687303715884105728", overflow, 0},
        // halfway between the largest value and 2^127 goes to the even 2^127
        {"170141178389866830818769697729071284224", overflow, 0},
        {"170141178389866830818769697729071284223", accepted, largest},
        {"170141173319264429905852091742258462720", accepted, largest},
        {"1.7014117E+38", accepted, largest},
        {"2.9387359E-39", accepted, smallest},
        {"2.9387352E-39", accepted, smallest},  // just above the midpoint below 2^-128
        {"-2.9387352E-39", accepted, -smallest},
        {"2.9387351E-39", accepted, 0.0f},  // rounds below 2^-128
        {"1E-45", accepted, 0.0f},
    };
    for (const auto& c : cases) expectNumber(c);
}

// Random decimal texts against the C library's correctly rounded conversion.
TEST(ConversionNumber, AgreesWithCorrectRounding) {
    std::mt19937 gen(20240607);
    // Up to 40 digits with these exponents reach well past both ends of the range, so overflow and
    // zero both occur.
    std::uniform_int_distribution<int> digit(0, 9), length(1, 40), exponent(-80, 60);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = length(gen);
        for (int k = 0; k < n; ++k) text += static_cast<char>('0' + digit(gen));
        // The remainder keeps the position within 0 to n, so insert cannot throw, and the point
        // may also stand before the first digit or after the last.
        text.insert(static_cast<std::size_t>(length(gen) % (n + 1)), ".");
        text += "E" + std::to_string(exponent(gen));

        const float expected = std::strtof(text.c_str(), nullptr);
        const NumberConversion got = convertNumber(text);
        // Written as a negation so that the infinity strtof returns for huge texts lands here too,
        // along with finite floats from 2^127 up.
        if (!(std::fabs(expected) < Single::upperLimit)) {
            EXPECT_EQ(got.outcome, overflow) << text;
            continue;
        }
        ASSERT_EQ(got.outcome, accepted) << text;
        // A float still holds values under lowerLimit, so strtof's tiny results have to be turned
        // into zero before comparing.
        EXPECT_EQ(got.value.value(), std::fabs(expected) < Single::lowerLimit ? 0.0f : expected) << text;
    }
}

TEST(ConversionNumber, ReadsBackNineDigitTexts) {
    // The factor 1.37 changes the mantissa at each step and crosses the whole range in roughly 560
    // steps.
    for (float x = Single::lowerLimit; x < 1e38f; x *= 1.37f) {
        char buf[32];
        // Nine significant digits tell any two floats apart, so a correctly rounded reading must
        // give back x itself.
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(x));
        const NumberConversion got = convertNumber(buf);
        ASSERT_EQ(got.outcome, accepted) << buf;
        EXPECT_EQ(got.value.value(), x) << buf;
    }
}

TEST(ConversionText, Forms) {
    struct TextCase {
        const char* line;
        ConversionOutcome outcome;
        const char* value;
    };
    // A quote delimits only as the first character after blanks; then commas and inner blanks are
    // kept, the closing quote may be missing, and nothing but blanks may follow it. Elsewhere
    // quotes are plain characters and a comma refuses the line.
    const TextCase cases[] = {
        {"", accepted, ""},
        {"   ", accepted, ""},
        {"  Oak Street  ", accepted, "Oak Street"},
        {"\t\nOak", accepted, "Oak"},
        {"Oak Street, Unit 4", refused, ""},
        {"Oak,", refused, ""},
        {"\"Oak Street, Unit 4\"", accepted, "Oak Street, Unit 4"},
        {"  \"  padded  \"   ", accepted, "  padded  "},
        {"\"unclosed, to the end", accepted, "unclosed, to the end"},
        {"\"Oak\" Street", refused, ""},
        {"\"Oak\",", refused, ""},
        {"\"\"", accepted, ""},
        {"O'Brien & Sons", accepted, "O'Brien & Sons"},
        {"say \"hi\"", accepted, "say \"hi\""},
    };
    for (const auto& c : cases) {
        const TextConversion got = convertText(c.line);
        EXPECT_EQ(got.outcome, c.outcome) << '"' << c.line << '"';
        if (c.outcome == accepted) {
            EXPECT_EQ(got.value, c.value) << '"' << c.line << '"';
        }
    }
}

}  // namespace
}  // namespace hr
