/*
 * Drives menu function 8 from typed costs to the printed closing-cost form, and compares paper and
 * screen exactly. Typed holds the answers and keysFor turns them into keystrokes; Figures holds
 * the expected amounts and closingForm lays them out as paper. Both default to the same worked
 * example, so a case lists its differences, and a changed answer usually needs a changed figure
 * and total as well. Sessions start at go(), which leaves room to arm printer faults or queue a
 * second visit first. The printer is reset once in a session, before the entries, and the form
 * follows after the last prompt.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/function_session.h"
#include "support/printed_form.h"

namespace hr::test {
namespace {

// What is typed at each entry, in the order the screen asks; "" is Enter alone.
// The defaults are the worked example: 100000, 90000, taxes 2400, PMI 450.
struct Typed {
    // Values are strings because they are typed as they stand, which allows entries such as "1e20"
    // or an empty one.
    std::string price = "100000";
    std::string termite{}, engineering{}, radon{}, application{};
    std::string mortgage = "90000";
    std::string taxes = "2400";
    // The number of points is a percentage of the mortgage, 3 unless typed: 3 per cent of 90000 is
    // the 2700 on the form.
    std::string points{}, insurance{};
    // An empty optional and an empty string differ: without a value no key is sent, while "" sends
    // Enter. Giving a value where the question is not asked would shift all later answers by one
    // prompt.
    std::optional<std::string> pmi = "450";     // only where the question is expected
    std::optional<std::string> pmiEscrow = "";  // only where its prompt is expected
    std::string taxEscrow{}, interest{}, survey{}, title{}, attorney{}, recording{}, transfer{};
    std::array<std::string, 7> adjustments{};
};

// The order here is the order of the prompts and has to change with it. For the defaults the
// result has 26 entries: 9, then 2 for PMI, 7 more costs, 7 adjustments and the paper prompt.
std::string keysFor(const Typed& t) {
    std::vector<std::string> entries{t.price,    t.termite, t.engineering, t.radon,    t.application,
                                     t.mortgage, t.taxes,   t.points,      t.insurance};
    if (t.pmi) entries.push_back(*t.pmi);
    if (t.pmiEscrow) entries.push_back(*t.pmiEscrow);
    for (const std::string& e : {t.taxEscrow, t.interest, t.survey, t.title, t.attorney, t.recording, t.transfer}) {
        entries.push_back(e);
    }
    for (const std::string& e : t.adjustments) entries.push_back(e);
    entries.push_back("");  // the paper prompt
    std::string keys;
    for (const std::string& e : entries) keys += e + "\r";
    return keys;
}

// Each figure as the form prints it, sign position and trailing blank included.
// The defaults are the worked example's.
struct Figures {
    // Numbers carry a leading blank, or a minus sign in its place, and a trailing blank, so a
    // negative amount is written "-50 ".
    std::string price = " 100000 ", mortgage = " 90000 ";
    std::string termite = " 50 ", engineering = " 250 ", radon = " 175 ", application = " 275 ";
    std::string insurance = " 300 ", points = " 2700 ", pmi = " 450 ";
    // The insurance escrow has no counterpart in Typed, as the program shows it without asking. It
    // is two months' worth: 300 / 12 = 25, doubled to 50. The tax escrow works alike, 2400 / 12 *
    // 2 = 400, but can be overtyped.
    std::string insuranceEscrow = " 50 ", pmiEscrow = " 35 ", taxEscrow = " 400 ";
    // The title suggestion is 0.565 per cent of the price, hence 565 for 100000 and 1130 for
    // 200000.
    std::string interest = " 400 ", survey = " 250 ", title = " 565 ";
    std::string attorney = " 525 ", recording = " 45 ", transfer = " 120 ";
    std::array<std::string, 7> adjustments{" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "};
    // The sum of the costs, escrows and adjustments; price and mortgage are not part of it.
    std::string total = " 6590 ";
};

// The labels end in two blanks and the figures bring their own sign position, so a positive amount
// stands three blanks after its colon. The total follows its dollar sign directly, as "$ 6590 ".
std::string closingForm(const Figures& f) {
    return printedLines({
        "       E S T I M A T E D   C L O S I N G   C O S T S",
        "",
        "",
        "",
        "PURCHASE PRICE:  " + f.price,
        "MORTGAGE AMOUNT:  " + f.mortgage,
        "",
        "Termite Inspection:  " + f.termite,
        "Home Engineering Inspection:  " + f.engineering,
        "Radon Inspection:  " + f.radon,
        "Mortgage Application, including Appraisal & Credit Report:  " + f.application,
        "Homeowners Insurance Premium (first year):  " + f.insurance,
        "Points:  " + f.points,
        "P.M.I:  " + f.pmi,
        "",
        "TO ESCROW ",
        "Homeowners Insurance Escrow:  " + f.insuranceEscrow,
        "P.M.I Escrow:  " + f.pmiEscrow,
        "Property Tax Escrow:  " + f.taxEscrow,
        "",
        "Interest from closing to end of month:  " + f.interest,
        "Survey:  " + f.survey,
        "Title Search & Insurance:  " + f.title,
        "Attorney's Fee:  " + f.attorney,
        "Recording Fee:  " + f.recording,
        "Realty Transfer Tax:  " + f.transfer,
        "",
        "ADJUSTMENTS TO SELLER",
        "Sewer Tax:  " + f.adjustments[0],
        "Property Tax:  " + f.adjustments[1],
        "Heating Fuel:  " + f.adjustments[2],
        "Water:  " + f.adjustments[3],
        "Neighborhood Association Fees:  " + f.adjustments[4],
        "Assessments:  " + f.adjustments[5],
        "Miscellaneous:  " + f.adjustments[6],
        "",
        "",
        "TOTAL      $" + f.total,
        "\f",
    });
}

// A session with a printer at the closing-cost estimate.
struct EstimateSession : FunctionSession {
    // Unlike the sessions of functions that run in the constructor, this one waits for go().
    explicit EstimateSession(const std::string& keys = "") : FunctionSession(8, keys) {}
};

constexpr const char* mainMenuTitle = "HEARTHRECKONER            MAIN MENU";

TEST(ClosingCosts, WorkedExampleOnPaperThenTheMainMenu) {
    EstimateSession s(keysFor({}));
    s.go();
    EXPECT_EQ(s.port.text(), printerReset + closingForm({}));
    EXPECT_EQ(s.line(2), mainMenuTitle);
    EXPECT_TRUE(s.keyLineShown());
}

TEST(ClosingCosts, ScreenOfTheWorkedExample) {
    // The whole dialogue as one long list, longer than the 24 rows it scrolls through. The
    // insurance escrow line has no question mark, because no answer is read there.
    const std::vector<std::string> transcript{
        "",
        "",
        std::string(79, '~'),
        "                E S T I M A T E   O F   C L O S I N G   C O S T S",
        "",
        std::string(79, '~'),
        "",
        "This program will give you an estimate of your closing costs.  The program",
        "supplies an estimated cost in parenthesis.  You can use that estimate by",
        "hitting the <--' key.  The estimate will automatically be entered.",
        "You can adjust those estimates for your local area by typing in the cost and",
        "hitting the <--' key.",
        "",
        "Total Purchase Price",
        "? 100000",
        "",
        "",
        "Termite inspection ($50) ?",
        "Home Engineering inspection ($250) ?",
        "Radon Gas inspection ($175) ?",
        "Mortgage application fee, including appraisal and credit check ($275) ?",
        "Mortgage amount ? 90000",
        "Annual property taxes ? 2400",
        "Loan origination fee. Number of points (3) ?",  // line 24
        "Homeowners insurance ($300) ?",
        "Mortgage insurance premium (PMI)",
        "  Where downpayment is less than 20% ? 450",
        "",
        "",
        "ESCROW DEPOSITS",  // line 30
        "",
        "2 Months homeowner's insurance ( 50 )",
        "2 Months PMI ($35) ?",
        "2 Months property taxes ( 400 ). ?",
        "",
        "Interest from date of closing to end of month ($400) ?",
        "Survey ($250) ?",
        "Title Search & Insurance ($ 565 ) ?",
        "Attorney's fee ($525) ?",
        "Recording fees ($45) ?",
        "Realty transfer tax ($120) ?",
        "Adjustments to seller at closing",
        "Sewer tax ?",
        "Property tax ?",
        "Heating fuel ?",
        "Water ?",
        "Neighborhood Association Fee ?",  // line 47
        "Assessments ?",
        "Miscellaneous ?",
        "",
        "",
        "Adjust printer paper",
        "Hit <--' to print ?",  // line 53
    };
    auto window = [&](int first) {
        return std::vector<std::string>(transcript.begin() + first - 1, transcript.begin() + first + 23);
    };
    // Keys that stop at the prompt of transcript line 24, 47 and 53.
    std::string all = keysFor({});
    // Cuts the keys just behind the given number of Enters, so the program is left waiting at the
    // next prompt.
    auto upToEntry = [&](int entries) {
        size_t at = 0;
        for (int i = 0; i < entries; ++i) at = all.find('\r', at) + 1;
        return all.substr(0, at);
    };
    struct Stop {
        int entriesTyped;
        int firstLine;
    };
    for (Stop stop : {Stop{7, 1}, Stop{22, 24}, Stop{25, 30}}) {
        EstimateSession s(upToEntry(stop.entriesTyped));
        s.go();
        EXPECT_EQ(s.lines(1, 24), window(stop.firstLine)) << stop.firstLine;
        // The key line stays visible during this function, and the 24 rows above it scroll without
        // it.
        EXPECT_EQ(s.row(25).substr(0, 8), "1 1 \x1b   ");
        // The reset has gone out before the eighth entry, but no line of the form is printed while
        // the paper prompt is unanswered.
        EXPECT_EQ(s.port.text(), printerReset);
    }
}

TEST(ClosingCosts, DefaultsPmiAndEstimatesWorkedOutFromEntries) {
    // The name goes with a failure message, as the cases share the two checks below.
    struct Case {
        const char* name;
        Typed typed;
        Figures printed;
    };
    // PMI is asked for when the mortgage exceeds 80 per cent of the price, so 160000 of 200000
    // does not ask and 160001 does. Escrow estimates round the monthly amount down before doubling
    // it: 350 / 12 gives 29 and then 58, and -350 / 12 gives -30 and then -60, where rounding
    // after doubling would give -59. Amounts print with up to seven digits, which turns 5837.5264
    // into 5837.526. An entry of 0 acts like Enter and takes the suggestion, so the termite
    // inspection stays at 50.
    const Case cases[] = {
        {"exactly 80 % financing asks no PMI",
         {.price = "200000", .mortgage = "160000", .taxes = "", .pmi = {}, .pmiEscrow = {}, .taxEscrow = "500"},
         {.price = " 200000 ",
          .mortgage = " 160000 ",
          .points = " 4800 ",
          .pmi = " 0 ",
          .pmiEscrow = " 0 ",
          .taxEscrow = " 500 ",
          .title = " 1130 ",
          .total = " 8870 "}},
        {"160001 asks for PMI and its escrow",
         {.price = "200000", .mortgage = "160001", .taxes = "", .pmi = "100"},
         {.price = " 200000 ",
          .mortgage = " 160001 ",
          .points = " 4800.03 ",
          .pmi = " 100 ",
          .taxEscrow = " 0 ",
          .title = " 1130 ",
          .total = " 8505.029 "}},
        {"no PMI premium skips its escrow",
         {.taxes = "", .pmi = "", .pmiEscrow = {}, .taxEscrow = "300"},
         {.pmi = " 0 ", .pmiEscrow = " 0 ", .taxEscrow = " 300 ", .total = " 6005 "}},
        {"insurance 350 and taxes 2500 are cut to whole amounts",
         {.mortgage = "80000", .taxes = "2500", .insurance = "350", .pmi = {}, .pmiEscrow = {}},
         {.mortgage = " 80000 ",
          .insurance = " 350 ",
          .points = " 2400 ",
          .pmi = " 0 ",
          .insuranceEscrow = " 58 ",
          .pmiEscrow = " 0 ",
          .taxEscrow = " 416 ",
          .total = " 5879 "}},
        {"the title estimate is not rounded to the cent",
         {.price = "123456", .taxes = "", .pmi = {}, .pmiEscrow = {}},
         {.price = " 123456 ",
          .pmi = " 0 ",
          .pmiEscrow = " 0 ",
          .taxEscrow = " 0 ",
          .title = " 697.5264 ",
          .total = " 5837.526 "}},
        {"0 takes the default, a negative amount counts as typed",
         {.termite = "0", .engineering = "-50"},
         {.engineering = "-50 ", .total = " 6290 "}},
        {"whole parts are taken downwards and in floating point",
         {.mortgage = "80000", .taxes = "1e20", .insurance = "-350", .pmi = {}, .pmiEscrow = {}},
         {.mortgage = " 80000 ",
          .insurance = "-350 ",
          .points = " 2400 ",
          .pmi = " 0 ",
          .insuranceEscrow = "-60 ",
          .pmiEscrow = " 0 ",
          .taxEscrow = " 1.666667E+19 ",
          .total = " 1.666667E+19 "}},
        {"typed amounts replace the suggestions",
         {.termite = "60",
          .points = "2",
          .pmiEscrow = "40",
          .taxEscrow = "380",
          .title = "600",
          .adjustments = {"1", "2", "3", "4", "5", "6", "-7"}},
         {.termite = " 60 ",
          .points = " 1800 ",
          .pmiEscrow = " 40 ",
          .taxEscrow = " 380 ",
          .title = " 600 ",
          .adjustments = {" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", "-7 "},
          .total = " 5734 "}},
    };
    // A fresh session for each case keeps amounts from passing between them.
    for (const Case& c : cases) {
        EstimateSession s(keysFor(c.typed));
        s.go();
        EXPECT_EQ(s.port.text(), printerReset + closingForm(c.printed)) << c.name;
        EXPECT_EQ(s.line(2), mainMenuTitle) << c.name;
    }
}

TEST(ClosingCosts, SecondEstimateKeepsNothingOfTheFirst) {
    // The second visit has no PMI and no taxes, so a premium, escrow or tax amount kept from the
    // first would show in its figures and total.
    const Typed second{.price = "200000", .mortgage = "160000", .taxes = "", .pmi = {}, .pmiEscrow = {}};
    EstimateSession s(keysFor({}));
    // The first visit ends at the main menu, where function key 8 starts the estimate again. The
    // keys are queued before go() and used in one run.
    s.terminal.functionKey(8).type(keysFor(second));
    s.go();
    // Just one reset is expected for the two forms.
    EXPECT_EQ(s.port.text(), printerReset + closingForm({}) +
                                 closingForm({.price = " 200000 ",
                                              .mortgage = " 160000 ",
                                              .points = " 4800 ",
                                              .pmi = " 0 ",
                                              .pmiEscrow = " 0 ",
                                              .taxEscrow = " 0 ",
                                              .title = " 1130 ",
                                              .total = " 8370 "}));
}

TEST(ClosingCosts, WithoutPrinterRefusesBeforeAnyEntry) {
    FunctionSession s(8, "", false);
    s.go();
    EXPECT_EQ(s.line(3), std::string(79, '~'));
    EXPECT_EQ(s.line(4), "                E S T I M A T E   O F   C L O S I N G   C O S T S");
    // The heading is already up when the printer is found missing, and the refusal takes row 12
    // with its prompt on row 14.
    EXPECT_EQ(s.lines(5, 14), (std::vector<std::string>{"", "", "", "", "", "", "", "THIS FUNCTION REQUIRES A PRINTER",
                                                        "", "HIT <--' TO CONTINUE ?"}));
    // The prompt has 22 characters and a blank follows, so the cursor waits in column 24.
    EXPECT_EQ(s.terminal.screen().cursorColumn, 24);
    EXPECT_EQ(s.row(25).substr(0, 8), "1 1 \x1b   ");

    FunctionSession t(8, "\r", false);
    t.go();
    EXPECT_EQ(t.line(2), mainMenuTitle);
    EXPECT_TRUE(t.port.bytes().empty());
}

TEST(ClosingCosts, OverflowInTheTotalPrintsNothing) {
    // Each amount is accepted alone, but their sum of 2e38 is beyond the program's range, although
    // an IEEE single could hold it.
    EstimateSession s(keysFor({.termite = "1e38", .engineering = "1e38"}));
    s.go();
    // The total must be worked out before the first line is printed; otherwise part of the form
    // would be on paper by the time of the overflow.
    EXPECT_EQ(s.port.text(), printerReset);
    EXPECT_EQ(s.lines(21, 24), (std::vector<std::string>{"", "Overflow", "", "Hit <--' to continue ?"}));

    // The added Enter answers the message and leads to the menu. The next estimate then comes out
    // in full, with no amount left from the failed one and no second reset.
    EstimateSession t(keysFor({.termite = "1e38", .engineering = "1e38"}) + "\r");
    t.terminal.functionKey(8).type(keysFor({}));
    t.go();
    EXPECT_EQ(t.port.text(), printerReset + closingForm({}));
}

TEST(ClosingCosts, PrinterErrorInTheMiddleOfTheForm) {
    const std::string form = closingForm({});
    const size_t failing = 4 + 300;  // a byte well inside the form, after the reset
    EstimateSession s(keysFor({}));
    s.port.failAt(failing, PortStatus{.timeout = false, .ioError = true, .paperOut = true});
    s.go();
    // 299 characters of the form arrive: 304 less 4 for the reset and 1 for the failing byte.
    EXPECT_EQ(s.port.text(), printerReset + form.substr(0, failing - 5));
    // Paper out decides the message even though the I/O error flag is set with it, and the run
    // goes on.
    EXPECT_EQ(s.lines(22, 24),
              (std::vector<std::string>{"PRINTER NOT READY.  CHECK PAPER AND POWER", "", "Hit <--' to continue ?"}));

    // The same fault with one more Enter shows that the message leads back to the menu.
    EstimateSession t(keysFor({}) + "\r");
    t.port.failAt(failing, PortStatus{.timeout = false, .ioError = true, .paperOut = true});
    t.go();
    EXPECT_EQ(t.line(2), mainMenuTitle);

    // An I/O fault ends the run with the place of the line being printed.
    EstimateSession f(keysFor({}));
    // The same I/O error without paper out is not recoverable: no prompt follows and the program
    // exits.
    f.port.failAt(failing, PortStatus{.timeout = false, .ioError = true, .paperOut = false});
    f.go();
    // Without an exit status the run has not ended, and looking for its last words on the screen
    // would be pointless, so the test stops here.
    ASSERT_TRUE(f.exitStatus.has_value());
    EXPECT_EQ(f.lines(22, 23), (std::vector<std::string>{"Device Fault in line 8112", ""}));
}

}  // namespace
}  // namespace hr::test
