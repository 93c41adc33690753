#pragma once

#include <string>

#include "common/single.h"

namespace hr {

class Program;

// A client's names and figures for the ownership-cost form, filled afresh by
// each run of the entry. Rates and the bracket are fractions (0.1 for 10 %).
struct HomeOwnershipInputs {
    std::string realtorName;
    std::string clientName;
    Single purchasePrice;
    Single loanAmount;
    Single loanYears;  // as typed; fractions allowed, never 0
    Single annualRate;
    Single annualTaxes;
    Single annualInsurance;
    Single appreciationRate;
    Single taxBracket;
    Single annualIncome;
    Single downPayment;  // purchasePrice - loanAmount
};

// The set-up screen, the form on the printer and the way back to the main menu.
void printOwnershipCostForm(Program& program, const HomeOwnershipInputs& inputs);

}  // namespace hr
