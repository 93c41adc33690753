/*
 * Estimates the cost of closing a home purchase and prints it as an itemised form with a total.
 * One ClosingCostEntries collects the figures: tables of member pointers drive most of the
 * questions and the lines of the form, while the code between them derives amounts from earlier
 * answers. The order of the questions therefore matters: the mortgage and points come before the
 * points' cost, the insurance and taxes before their escrow, and the PMI premium before its own.
 * The total is formed after the last answer and before the form is started.
 */
#include <array>
#include <span>
#include <string_view>

#include "console/line_entry.h"
#include "console/screen_steps.h"
#include "reports/reports.h"
#include "shell/printer_gate.h"
#include "shell/program.h"

namespace hr {

namespace {

// The figures of one estimate, in the order of the printed form.
struct ClosingCostEntries {
    Single purchasePrice;
    Single mortgageAmount;
    Single termiteInspection;
    Single engineeringInspection;
    Single radonInspection;
    Single applicationFee;
    // Printed as the first year's premium and also the source of insuranceEscrow, so both count
    // towards the total.
    Single annualInsurance;
    // A percentage of the mortgage, not an amount. It is used only to work out pointsCost, which
    // is what the form shows.
    Single pointCount;
    Single pointsCost;
    // Neither printed nor added to the total; it only supplies the suggestion for taxEscrow.
    Single annualTaxes;
    // Asked only when the mortgage is above 80 % of the price. Whether it is zero then decides if
    // the PMI escrow is asked.
    Single pmiPremium;
    Single insuranceEscrow;
    Single pmiEscrow;
    Single taxEscrow;
    Single closingInterest;
    Single surveyFee;
    Single titleInsurance;
    Single attorneyFee;
    Single recordingFee;
    Single transferTax;
    Single sewerTaxAdjustment;
    Single propertyTaxAdjustment;
    Single heatingFuelAdjustment;
    Single waterAdjustment;
    Single associationFeeAdjustment;
    Single assessmentsAdjustment;
    Single miscellaneousAdjustment;
};

using Field = Single ClosingCostEntries::*;

// An item asked with its own prompt. An item without a suggestion suggests 0,
// which the default rule leaves as it is.
struct AskedItem {
    // The amount in parentheses is plain text and is not built from suggested, so the two must be
    // changed together.
    std::string_view prompt;
    // The value stored when the answer is 0; readItems turns it into a Single.
    float suggested;
    Field field;
};

// The mortgage amount and the number of points must stay in this group, because the points' cost
// is calculated as soon as it has been read. The 3 suggested for the points is a count, not
// dollars.
constexpr std::array firstItems{
    AskedItem{"Termite inspection ($50) ", 50.0f, &ClosingCostEntries::termiteInspection},
    AskedItem{"Home Engineering inspection ($250) ", 250.0f, &ClosingCostEntries::engineeringInspection},
    AskedItem{"Radon Gas inspection ($175) ", 175.0f, &ClosingCostEntries::radonInspection},
    AskedItem{"Mortgage application fee, including appraisal and credit check ($275) ", 275.0f,
              &ClosingCostEntries::applicationFee},
    AskedItem{"Mortgage amount ", 0.0f, &ClosingCostEntries::mortgageAmount},
    AskedItem{"Annual property taxes ", 0.0f, &ClosingCostEntries::annualTaxes},
    AskedItem{"Loan origination fee. Number of points (3) ", 3.0f, &ClosingCostEntries::pointCount},
};

// A group of its own because these are asked after the escrow deposits and before the title
// insurance, whose suggestion has to be calculated.
constexpr std::array closingItems{
    AskedItem{"Interest from date of closing to end of month ($400) ", 400.0f, &ClosingCostEntries::closingInterest},
    AskedItem{"Survey ($250) ", 250.0f, &ClosingCostEntries::surveyFee},
};

constexpr std::array feeItems{
    AskedItem{"Attorney's fee ($525) ", 525.0f, &ClosingCostEntries::attorneyFee},
    AskedItem{"Recording fees ($45) ", 45.0f, &ClosingCostEntries::recordingFee},
    AskedItem{"Realty transfer tax ($120) ", 120.0f, &ClosingCostEntries::transferTax},
};

// With 0 suggested throughout, Enter alone leaves an adjustment at 0, and its line is still
// printed.
constexpr std::array adjustmentItems{
    AskedItem{"Sewer tax ", 0.0f, &ClosingCostEntries::sewerTaxAdjustment},
    AskedItem{"Property tax ", 0.0f, &ClosingCostEntries::propertyTaxAdjustment},
    AskedItem{"Heating fuel ", 0.0f, &ClosingCostEntries::heatingFuelAdjustment},
    AskedItem{"Water ", 0.0f, &ClosingCostEntries::waterAdjustment},
    AskedItem{"Neighborhood Association Fee ", 0.0f, &ClosingCostEntries::associationFeeAdjustment},
    AskedItem{"Assessments ", 0.0f, &ClosingCostEntries::assessmentsAdjustment},
    AskedItem{"Miscellaneous ", 0.0f, &ClosingCostEntries::miscellaneousAdjustment},
};

// A line of the form from the purchase price to the last adjustment: a label
// alone, or a label with its figure behind it.
struct FormLine {
    std::string_view label;
    // Null for a heading or an empty line, which has no figure to print.
    Field field = nullptr;
};

constexpr int firstListedLine = 5;
constexpr std::array formLines{
    FormLine{"PURCHASE PRICE:  ", &ClosingCostEntries::purchasePrice},
    FormLine{"MORTGAGE AMOUNT:  ", &ClosingCostEntries::mortgageAmount},
    FormLine{""},
    FormLine{"Termite Inspection:  ", &ClosingCostEntries::termiteInspection},
    FormLine{"Home Engineering Inspection:  ", &ClosingCostEntries::engineeringInspection},
    FormLine{"Radon Inspection:  ", &ClosingCostEntries::radonInspection},
    FormLine{"Mortgage Application, including Appraisal & Credit Report:  ", &ClosingCostEntries::applicationFee},
    FormLine{"Homeowners Insurance Premium (first year):  ", &ClosingCostEntries::annualInsurance},
    FormLine{"Points:  ", &ClosingCostEntries::pointsCost},
    FormLine{"P.M.I:  ", &ClosingCostEntries::pmiPremium},
    FormLine{""},
    FormLine{"TO ESCROW "},
    FormLine{"Homeowners Insurance Escrow:  ", &ClosingCostEntries::insuranceEscrow},
    FormLine{"P.M.I Escrow:  ", &ClosingCostEntries::pmiEscrow},
    FormLine{"Property Tax Escrow:  ", &ClosingCostEntries::taxEscrow},
    FormLine{""},
    FormLine{"Interest from closing to end of month:  ", &ClosingCostEntries::closingInterest},
    FormLine{"Survey:  ", &ClosingCostEntries::surveyFee},
    FormLine{"Title Search & Insurance:  ", &ClosingCostEntries::titleInsurance},
    FormLine{"Attorney's Fee:  ", &ClosingCostEntries::attorneyFee},
    FormLine{"Recording Fee:  ", &ClosingCostEntries::recordingFee},
    FormLine{"Realty Transfer Tax:  ", &ClosingCostEntries::transferTax},
    FormLine{""},
    FormLine{"ADJUSTMENTS TO SELLER"},
    FormLine{"Sewer Tax:  ", &ClosingCostEntries::sewerTaxAdjustment},
    FormLine{"Property Tax:  ", &ClosingCostEntries::propertyTaxAdjustment},
    FormLine{"Heating Fuel:  ", &ClosingCostEntries::heatingFuelAdjustment},
    FormLine{"Water:  ", &ClosingCostEntries::waterAdjustment},
    FormLine{"Neighborhood Association Fees:  ", &ClosingCostEntries::associationFeeAdjustment},
    FormLine{"Assessments:  ", &ClosingCostEntries::assessmentsAdjustment},
    FormLine{"Miscellaneous:  ", &ClosingCostEntries::miscellaneousAdjustment},
};

// The default rule: 0, typed or from Enter alone, takes the suggested amount.
Single orSuggested(Single typed, Single suggested) { return typed == 0.0f ? suggested : typed; }

// Asks the items in table order and stores each answer through its member pointer, so entries
// changes as the loop runs and is complete for this group on return.
void readItems(Console& con, ClosingCostEntries& entries, std::span<const AskedItem> items) {
    for (const AskedItem& item : items) {
        entries.*item.field = orSuggested(readNumber(con, item.prompt), Single(item.suggested));
    }
}

// Each part added from left to right, then the parts; the purchase price and
// the mortgage amount are not costs.
Single closingTotal(const ClosingCostEntries& e) {
    // Single-precision sums are rounded at each step, so regrouping these additions can change the
    // last digits of the total.
    Single inspections = e.termiteInspection + e.engineeringInspection + e.radonInspection + e.applicationFee;
    Single loanCosts = e.pointsCost + e.annualInsurance + e.pmiPremium + e.insuranceEscrow;
    Single escrowAndTitle = e.pmiEscrow + e.taxEscrow + e.closingInterest + e.surveyFee + e.titleInsurance;
    Single feesAndTaxes =
        e.attorneyFee + e.recordingFee + e.transferTax + e.sewerTaxAdjustment + e.propertyTaxAdjustment;
    // The adjustments to the seller are added like the other costs and so raise the total.
    Single otherAdjustments = e.heatingFuelAdjustment + e.waterAdjustment + e.associationFeeAdjustment +
                              e.assessmentsAdjustment + e.miscellaneousAdjustment;
    return inspections + loanCosts + escrowAndTitle + feesAndTaxes + otherAdjustments;
}

}  // namespace

void runClosingCostEstimate(Program& program) {
    Console& con = program.console();
    PrinterChannel& out = program.printer();
    ClosingCostEntries entries;

    program.step(1);
    con.clearScreen();
    con.locate(3, 1);
    con.rule(79, '~');
    con.print("                E S T I M A T E   O F   C L O S I N G   C O S T S").endLine();

    program.step(2);
    if (refusedWithoutPrinter(program, PrinterGate{"THIS FUNCTION REQUIRES A PRINTER", "HIT <--' TO CONTINUE "})) {
        return;
    }

    program.step(3);
    con.endLine();
    con.rule(79, '~');
    con.endLine();
    con.print("This program will give you an estimate of your closing costs.  The program").endLine();
    con.print("supplies an estimated cost in parenthesis.  You can use that estimate by").endLine();
    con.print("hitting the <--' key.  The estimate will automatically be entered.").endLine();
    con.print("You can adjust those estimates for your local area by typing in the cost and").endLine();
    con.print("hitting the <--' key.").endLine();
    con.endLine();

    program.step(4);
    con.print("Total Purchase Price ").endLine();
    entries.purchasePrice = readNumber(con);

    program.step(5);
    con.blankLines(2);
    readItems(con, entries, firstItems);
    // Needs both answers from firstItems. A mortgage of 100000 with 3 points costs 3000.
    entries.pointsCost = (entries.mortgageAmount * entries.pointCount) / 100.0f;
    entries.annualInsurance = orSuggested(readNumber(con, "Homeowners insurance ($300) "), 300.0f);

    program.step(6);
    // For a price of 100000 the limit is 80000: a mortgage of 85000 brings the question, one of
    // exactly 80000 does not.
    if ((entries.purchasePrice * 0.8f) < entries.mortgageAmount) {
        con.print("Mortgage insurance premium (PMI)").endLine();
        // No amount is suggested, so Enter alone leaves the premium at 0 and the PMI escrow is not
        // asked either.
        entries.pmiPremium = readNumber(con, "  Where downpayment is less than 20% ");
    }

    program.step(7);
    con.blankLines(2);
    con.print("ESCROW DEPOSITS").endLine();
    // The whole monthly premium first, then two months of it.
    entries.insuranceEscrow = wholePart(entries.annualInsurance / 12.0f) * 2.0f;
    con.endLine();
    // This deposit is shown but cannot be changed. A yearly premium of 400 is 33.33 a month, cut
    // to 33, which gives 66.
    con.print("2 Months homeowner's insurance (", entries.insuranceEscrow, ")").endLine();

    program.step(8);
    // Once asked, this takes 35 for a 0, so a client with a PMI premium has some PMI escrow on the
    // form.
    if (entries.pmiPremium != 0.0f) entries.pmiEscrow = orSuggested(readNumber(con, "2 Months PMI ($35) "), 35.0f);

    program.step(9);
    // A sixth of the year is two months. Here the fraction is dropped after the two months are
    // taken, not per month: 2000 a year gives 333.33 and so 333.
    Single taxEscrowEstimate = wholePart(entries.annualTaxes / 6.0f);
    con.print("2 Months property taxes (", taxEscrowEstimate, "). ");
    // The suggestion is calculated, so the prompt is printed in pieces beforehand and the default
    // rule is applied here instead of in readItems.
    entries.taxEscrow = orSuggested(readNumber(con), taxEscrowEstimate);

    program.step(10);
    con.endLine();
    readItems(con, entries, closingItems);

    program.step(11);
    // 5.65 for each 1000 of the price: 100000 suggests 565. Cents are kept, unlike in the escrow
    // figures.
    Single titleEstimate = (entries.purchasePrice * 5.65f) / 1000.0f;
    con.print("Title Search & Insurance ($", titleEstimate, ") ");
    entries.titleInsurance = orSuggested(readNumber(con), titleEstimate);

    program.step(12);
    readItems(con, entries, feeItems);

    program.step(13);
    con.print("Adjustments to seller at closing ").endLine();
    readItems(con, entries, adjustmentItems);

    program.step(14);
    con.blankLines(2);
    con.print("Adjust printer paper").endLine();
    awaitEnter(con, "Hit <--' to print ");

    // An overflow in the sum must come before any of the form is on paper.
    program.step(15);
    Single total = closingTotal(entries);

    // The form's line n is step 100 + n.
    constexpr int formStep = 100;
    program.step(formStep + 1);
    out.startForm(FormKind::closingCostEstimate);
    out.print("       E S T I M A T E D   C L O S I N G   C O S T S").endLine();
    out.blankLines(3);
    int lineNumber = firstListedLine;
    for (const FormLine& line : formLines) {
        // The number used is the one before the increment, so the rows run from step 105 to step
        // 135.
        program.step(formStep + lineNumber++);
        out.print(line.label);
        // Headings and empty rows stop after the label; reading through their null member pointer
        // would be undefined.
        if (line.field != nullptr) out.print(entries.*line.field);
        out.endLine();
    }
    program.step(formStep + 36);
    out.blankLines(2);
    program.step(formStep + 38);
    out.print("TOTAL      $", total).endLine();
    program.step(formStep + 39);
    out.endForm();

    con.programMenuKeys();
}

}  // namespace hr
