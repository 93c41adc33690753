/*
 * Ties each main menu choice to its text and the function that carries it out, in a table fixed at
 * compile time that mainMenuTable hands to the shell.
 */
#include "main_menu_table.h"

#include <array>

#include "calculators/calculators.h"
#include "reports/reports.h"
#include "shell/utilities.h"

namespace hr {

namespace {

constexpr std::array<MenuEntry, 10> entries{{
    {1, " 1 - COMPUTE COMMISSIONS", "Commission", runCommissionCalculator},
    {2, " 2 - COMPUTE INTEREST", "Interest", runInterestMenu},
    {3, " 3 - BUYER QUALIFICATION", "Qualify", runBuyerQualification},
    {4, " 4 - COLUMN ADDER", "Adder", runColumnAdder},
    {5, " 5 - ESTIMATE COSTS / TAX BENEFITS OF HOME OWNERSHIP", "Owning", runOwnershipCostReport},
    {6, " 6 - AMORTIZATION SCHEDULE", "Schedule", runAmortizationSchedule},
    {7, " 7 - MORTGAGE LOAN PAYOUT COMPARISON", "Compare", runLoanComparison},
    {8, " 8 - ESTIMATE YOUR CLOSING COSTS", "Closing", runClosingCostEstimate},
    {9, " 9 - APPLYING FOR YOUR MORTGAGE LOAN", "Memo", runApplicationMemo},
    {10, "10 - UTILITIES AND END PROGRAM", "Utilities", runUtilities},
}};

// Choice n runs entry n - 1, so the numbers are the places in the table.
constexpr bool numberedInOrder() {
    // Index 0 must hold number 1 and index 9 number 10; swapping two rows makes this false at the
    // first of them.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
// A row moved without renumbering stops the build here, before a choice could run another row's
// function.
static_assert(numberedInOrder());

}  // namespace

MenuTable mainMenuTable() { return entries; }

}  // namespace hr
