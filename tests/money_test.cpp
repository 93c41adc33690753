/*
 * Checks single-precision arithmetic and the loan figures built on it: range limits, rounding,
 * powers, the level payment and the error texts. Most results are compared bit for bit with float
 * values, because one extra or missing rounding step would change the digits shown to the user.
 * Where an operation must fail, raisedCode runs it and hands back the error code to compare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/money.h"
#include "common/raised_error.h"
#include "support/checks.h"

namespace hr {
namespace {

using test::raisedCode;

TEST(SingleRange, OverflowDivisionByZeroAndUnderflow) {
    // The largest value Single accepts, since the limit itself is already refused.
    Single big = std::nextafter(Single::upperLimit, 0.0f);
    // Twice this value is still finite as a float, so the error must come from Single's own,
    // narrower range and not from an infinity.
    EXPECT_EQ(raisedCode([&] { (void)(big + big); }), errc::overflow);
    EXPECT_EQ(raisedCode([&] { (void)(big * Single(2.0f)); }), errc::overflow);
    EXPECT_EQ(raisedCode([&] { (void)(-big - big); }), errc::overflow);
    EXPECT_EQ(raisedCode([&] { (void)Single(Single::upperLimit); }), errc::overflow);
    EXPECT_EQ(raisedCode([&] { (void)(Single(1.0f) / Single(0.0f)); }), errc::divisionByZero);
    // Zero over zero counts as a division by zero too; it must not yield a NaN.
    EXPECT_EQ(raisedCode([&] { (void)(Single(0.0f) / Single(0.0f)); }), errc::divisionByZero);
    // Below 2^-128 a result becomes 0; 2^-128 itself stays.
    Single tiny = Single::lowerLimit;
    EXPECT_EQ(tiny.value(), std::ldexp(1.0f, -128));
    // 2^-129 would still fit a float as a denormal, so the 0 comes from Single's lower limit.
    EXPECT_EQ((tiny / Single(2.0f)).value(), 0.0f);
    // Plain float arithmetic gives -0 here. Single must drop the sign.
    EXPECT_FALSE(std::signbit((Single(-1.0f) * Single(0.0f)).value()));
}

TEST(SingleArithmetic, EachOperationRoundsOnceInTheOrderWritten) {
    // 0.1 + 0.2 in single precision is 0.3 to the last bit; in double it would not be.
    EXPECT_EQ((Single(0.1f) + Single(0.2f)).value(), 0.1f + 0.2f);
    // The quotient is rounded to single precision before it is used again; multiplied by 3 it
    // rounds back to exactly 1.
    Single third = Single(1.0f) / Single(3.0f);
    EXPECT_EQ((third * Single(3.0f)).value(), 1.0f);
    // 2^24 + 1 has no single-precision value, and the tie goes to the even neighbour, so the 1 is
    // lost.
    EXPECT_EQ((Single(16777216.0f) + Single(1.0f)).value(), 16777216.0f);
}

// wholePart goes down, not towards zero: -1.2 gives -2. roundHalfAway goes to the nearest whole
// number and moves halves outwards: -2.5 gives -3.
TEST(Rounding, WholePartAndHalvesAwayFromZero) {
    struct Case {
        float x, whole, rounded;
    };
    for (Case c : {Case{2.5f, 2, 3}, Case{-0.5f, -1, -1}, Case{-2.5f, -3, -3}, Case{0.4f, 0, 0}, Case{10.4f, 10, 10},
                   Case{-1.2f, -2, -1}, Case{1.5f, 1, 2}}) {
        EXPECT_EQ(wholePart(c.x).value(), c.whole) << c.x;
        EXPECT_EQ(roundHalfAway(c.x).value(), c.rounded) << c.x;
    }
}

TEST(RaiseToPower, WholeExponentsBySquareAndMultiply) {
    EXPECT_EQ(raiseToPower(2.0f, 10.0f).value(), 1024.0f);
    EXPECT_EQ(raiseToPower(1.21f, 0.0f).value(), 1.0f);
    EXPECT_EQ(raiseToPower(0.0f, 0.0f).value(), 1.0f);
    EXPECT_EQ(raiseToPower(-2.0f, 3.0f).value(), -8.0f);
    EXPECT_EQ(raiseToPower(2.0f, -2.0f).value(), 0.25f);
    // 1.01^12 formed as the products of the bits of 12 (4 and 8).
    float s = 1.01f, p = 1.0f;
    // 12 is 1100 in binary: two squarings reach the 4th power, one more the 8th, and p collects
    // both. The order matters, as every product is rounded.
    s = s * s;
    s = s * s;
    p = p * s;
    s = s * s;
    p = p * s;
    EXPECT_EQ(raiseToPower(1.01f, 12.0f).value(), p);
    // A large base to the first power needs no square past the top bit.
    EXPECT_EQ(raiseToPower(1e20f, 1.0f).value(), 1e20f);
    // 1e40 lies above the limit of about 1.7e38.
    EXPECT_EQ(raisedCode([] { (void)raiseToPower(1e20f, 2.0f); }), errc::overflow);
    EXPECT_EQ(raisedCode([] { (void)raiseToPower(0.0f, -1.0f); }), errc::divisionByZero);
}

TEST(RaiseToPower, FractionalExponents) {
    EXPECT_NEAR(raiseToPower(1.1f, 2.5f).value(), 1.269059f, 1e-6f);
    EXPECT_EQ(raiseToPower(4.0f, 0.5f).value(), 2.0f);
    EXPECT_EQ(raiseToPower(0.0f, 0.5f).value(), 0.0f);
    // A negative base is accepted only with a whole exponent, as with -2 to the third above.
    EXPECT_EQ(raisedCode([] { (void)raiseToPower(-8.0f, 0.5f); }), errc::illegalFunctionCall);
    EXPECT_EQ(raisedCode([] { (void)raiseToPower(0.0f, -0.5f); }), errc::divisionByZero);
    EXPECT_EQ(raisedCode([] { (void)raiseToPower(1e30f, 1.5f); }), errc::overflow);
}

TEST(Money, RoundToCentsAndTheLevelPayment) {
    EXPECT_EQ(roundToCents(877.5749f).value(), 877.57f);
    // 0.005f is stored slightly below half a cent and must still round up.
    EXPECT_EQ(roundToCents(0.005f).value(), 0.01f);
    EXPECT_EQ(roundToCents(-1.234f).value(), -1.23f);
    // 100000 at 10 % over 30 years.
    Single monthlyRate = Single(0.1f) / Single(12.0f);
    // The factor (1 + rate)^-360 is about 0.0504, so the payment is 833.33 / (1 - 0.0504) =
    // 877.57.
    Single b = raiseToPower(Single(1.0f) + monthlyRate, Single(-360.0f));
    EXPECT_NEAR(b.value(), 0.0504092f, 5e-7f);
    EXPECT_EQ(levelPayment(100000.0f, monthlyRate, 360.0f).value(), 877.57f);
    // The difference is not rounded to cents again; it keeps the float's own error.
    EXPECT_EQ((levelPayment(100000.0f, monthlyRate, 360.0f) - Single(833.33f)).value(), 877.57f - 833.33f);
}

TEST(Money, LevelPaymentWithoutInterestIsAnEqualShareOfThePrincipal) {
    EXPECT_EQ(levelPayment(100000.0f, 0.0f, 360.0f).value(), 277.78f);
    EXPECT_EQ(levelPayment(1200.0f, 1e-9f, 12.0f).value(), 100.0f);  // 1 + rate is 1
    // A term that is not whole is divided by as it stands: 1000 / 30.6 gives 32.68.
    EXPECT_EQ(levelPayment(1000.0f, 0.0f, 30.6f).value(), roundToCents(Single(1000.0f) / Single(30.6f)).value());
    EXPECT_EQ(raisedCode([] { (void)levelPayment(1000.0f, 0.0f, 0.0f); }), errc::divisionByZero);
}

TEST(Errors, MessageTable) {
    EXPECT_STREQ(errorMessage(5), "Illegal function call");
    EXPECT_STREQ(errorMessage(6), "Overflow");
    EXPECT_STREQ(errorMessage(11), "Division by zero");
    EXPECT_STREQ(errorMessage(24), "Device Timeout");
    EXPECT_STREQ(errorMessage(25), "Device Fault");
    EXPECT_STREQ(errorMessage(27), "Out of Paper");
    EXPECT_STREQ(errorMessage(68), "Device Unavailable");
    // A code without a text of its own gets this general one.
    EXPECT_STREQ(errorMessage(53), "Unprintable error");
}

}  // namespace
}  // namespace hr
