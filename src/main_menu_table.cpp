#include "main_menu_table.h"

#include <array>

#include "calculators/calculators.h"
#include "reports/reports.h"
#include "shell/utilities.h"

namespace hr {

namespace {

constexpr std::array<MenuEntry, 10> entries{{
    {" 1 - COMPUTE COMMISSIONS", runCommissionCalculator},
    {" 2 - COMPUTE INTEREST", runInterestMenu},
    {" 3 - BUYER QUALIFICATION", runBuyerQualification},
    {" 4 - COLUMN ADDER", runColumnAdder},
    {" 5 - ESTIMATE COSTS / TAX BENEFITS OF HOME OWNERSHIP", runOwnershipCostReport},
    {" 6 - AMORTIZATION SCHEDULE", runAmortizationSchedule},
    {" 7 - MORTGAGE LOAN PAYOUT COMPARISON", runLoanComparison},
    {" 8 - ESTIMATE YOUR CLOSING COSTS", runClosingCostEstimate},
    {" 9 - APPLYING FOR YOUR MORTGAGE LOAN", runApplicationMemo},
    {"10 - UTILITIES AND END PROGRAM", runUtilities},
}};

}  // namespace

MenuTable mainMenuTable() { return entries; }

}  // namespace hr
