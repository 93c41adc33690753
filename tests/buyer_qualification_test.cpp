/*
 * Types the answers of menu function 3 and checks the mortgage figure, the question screens and
 * the way back to the menu. A session runs in its constructor and stays at whatever prompt its
 * keys do not answer, which is how the tests look at a screen halfway through. The figures follow
 * from a monthly allowance: income times ratio over 12, less monthly debts and a twelfth of taxes
 * and insurance. That allowance is then treated as the payment on a loan of the given rate and
 * term.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/function_session.h"

namespace hr::test {
namespace {

// Buyer qualification answered with the given keys, one entry per "\r".
struct BuyerSession : FunctionSession {
    // No printer is attached, since the result is shown on the screen alone.
    explicit BuyerSession(const std::string& keys) : FunctionSession(3, keys, false) { run(); }
    std::string result() const { return line(3); }
};

// Income, ratio, debts (Y/N), taxes, insurance, rate and term. The allowance is 50000 * 0.28 / 12
// - 100 - 50 = 1016.67 a month, which repays about 115850 over 360 months at 10 per cent a year.
const std::string example = "50000\r28\rN\r1200\r600\r10\r30\r";

TEST(BuyerQualification, WorkedExampleWithTheResultOnRowThreeAndThePromptOnRow22) {
    BuyerSession s(example);
    EXPECT_EQ(s.line(1), "");
    EXPECT_EQ(s.line(2), "");
    EXPECT_EQ(s.result(), "BUYER QUALIFIED FOR A MORTGAGE OF:   115850.1");
    // Rows left over from the questions would show up here, so the screen must be cleared before
    // the result.
    for (int r = 4; r <= 21; ++r) EXPECT_EQ(s.line(r), "") << r;
    EXPECT_EQ(s.line(22), "HIT <--' TO RETURN TO MAIN MENU ?");
    EXPECT_EQ(s.line(25), "");  // still hidden
}

TEST(BuyerQualification, QuestionsScreen) {
    // The term is left unanswered, so the run rests at the last question before the result clears
    // the screen.
    BuyerSession s("50000\r28\rN\r1200\r600\r10\r");
    const std::string dollars(79, '$');
    std::vector<std::string> rows;
    for (int r = 1; r <= 24; ++r) rows.push_back(s.line(r));
    // The questions run past row 24, so the top of the screen has scrolled away.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "qualify for.  It is not a guarantee that you will be able to borrow that",
                        "amount of money.",
                        "",
                        "",
                        "",
                        "ENTER YOUR TOTAL INCOME ? 50000",
                        "",
                        "ENTER THE QUALIFYING RATIO FOR THIS CALCULATION",
                        "(Some examples:   25% - 5% down, no debts",
                        "                  28% - 10% down, no debts",
                        "                  33% - 5% down, with debts",
                        "                  36% - 10% down, with debts)",
                        "",
                        "Use one of these ratios, or use your own ? 28",
                        "DO YOU HAVE ANY OUTSTANDING LOANS THAT WILL TAKE MORE THAN 6 MONTHS TO PAY OFF?",
                        "(Y/N) ? N",
                        "",
                        "ENTER ANNUAL PROPERTY TAXES ? 1200",
                        "",
                        "ENTER ANNUAL HOMEOWNER'S INSURANCE COST ? 600",
                        "",
                        "ENTER THE MORTGAGE RATE ? 10",
                        "",
                        "ENTER THE TERM OF YOUR LOAN ?"}));

    // With no keys the run rests at the first question, before anything scrolls. The income
    // question is on row 14 here and on row 6 above, so eight rows have scrolled away by the last
    // question.
    BuyerSession intro("");
    std::vector<std::string> top;
    for (int r = 1; r <= 14; ++r) top.push_back(intro.line(r));
    EXPECT_EQ(
        top, (std::vector<std::string>{"", dollars, "", "        B U Y E R S    Q U A L I F I C A T I O N", "", dollars,
                                       "", "This program will give you an estimate of the amount of mortgage you can",
                                       "qualify for.  It is not a guarantee that you will be able to borrow that",
                                       "amount of money.", "", "", "", "ENTER YOUR TOTAL INCOME ?"}));
    EXPECT_EQ(intro.line(25), "");
}

TEST(BuyerQualification, RatioAboveOneIsAPercentageButOneIsTheWholeIncome) {
    // Income 12000, no taxes, no insurance, no interest for a year: the mortgage is a year's allowance.
    struct Case {
        const char* ratio;
        const char* shown;
    };
    // 28 and 0.28 both give 12000 * 0.28 = 3360. The value 1 is taken as it is, while 1.5 is
    // already above it and means 1.5 per cent, giving 180.
    for (const Case& c : {Case{"1", " 12000"}, Case{"0.28", " 3360"}, Case{"28", " 3360"}, Case{"1.5", " 180"}}) {
        BuyerSession s(std::string("12000\r") + c.ratio + "\rN\r0\r0\r0\r1\r");
        EXPECT_EQ(s.result(), std::string("BUYER QUALIFIED FOR A MORTGAGE OF:  ") + c.shown) << c.ratio;
    }
}

TEST(BuyerQualification, OnlyAYesAsksForDebts) {
    for (const char* yes : {"Y", "y", " y "}) {
        BuyerSession s(std::string("12000\r1\r") + yes + "\r");
        EXPECT_EQ(s.line(24), "ENTER THE TOTAL OF THE MONTHLY PAYMENTS FOR THOSE DEBTS ?") << yes;
    }
    // Enter alone counts as no, and so does the full word YES, because the answer must be the
    // single letter once blanks are dropped.
    for (const char* no : {"N", "n", "", "YES"}) {
        BuyerSession s(std::string("12000\r1\r") + no + "\r");
        EXPECT_EQ(s.line(24), "ENTER ANNUAL PROPERTY TAXES ?") << no;
    }
    // Debts, taxes and insurance all come off the monthly allowance of 1000.
    BuyerSession s("12000\r1\ry\r100\r1200\r600\r0\r2\r");
    // 1000 - 100 - 100 - 50 leaves 750 a month, and 24 payments without interest make 18000.
    EXPECT_EQ(s.result(), "BUYER QUALIFIED FOR A MORTGAGE OF:   18000");
}

TEST(BuyerQualification, RatesAndTermsAtTheEdges) {
    struct Case {
        const char* rateAndTerm;
        const char* shown;
    };
    // A typed rate of 0 multiplies the 1000 a month by 360. Tiny rates other than 0 do not take
    // that path and end at 0. In the last case exact arithmetic gives about 11993.50, so the
    // expected 11991.26 pins the program's own rounding; reordering the formula can change it.
    for (const Case& c : {Case{"0\r30\r", " 360000"},        // no interest: every payment repays
                          Case{"0.00001\r30\r", " 0"},       // 1 + rate is 1
                          Case{"1e-38\r30\r", " 0"},         // the monthly rate is too small to hold
                          Case{"10\r0\r", " 0"},             // no term, no loan
                          Case{"0.1\r1\r", " 11991.26"}}) {  // a tenth of one per cent a year
        BuyerSession s(std::string("12000\r1\rN\r0\r0\r") + c.rateAndTerm);
        EXPECT_EQ(s.result(), std::string("BUYER QUALIFIED FOR A MORTGAGE OF:  ") + c.shown) << c.rateAndTerm;
    }
    // More costs than allowance give a negative mortgage, shown as it is.
    BuyerSession negative("12000\r1\rN\r24000\r0\r0\r1\r");
    // Taxes take 2000 a month from an allowance of 1000, and -1000 over 12 payments is -12000. The
    // minus sign takes the place of the blank before a positive number.
    EXPECT_EQ(negative.result(), "BUYER QUALIFIED FOR A MORTGAGE OF:  -12000");
}

TEST(BuyerQualification, EnterReturnsToTheMainMenuWithTheKeyLine) {
    // One Enter beyond the seven answers leaves the result screen.
    BuyerSession s(example + "\r");
    EXPECT_EQ(s.line(2), "HEARTHRECKONER            MAIN MENU");
    EXPECT_TRUE(s.keyLineShown());
    EXPECT_EQ(s.program.console().functionKey(5), " 5 \r");
}

}  // namespace
}  // namespace hr::test
