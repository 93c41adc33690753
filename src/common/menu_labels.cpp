/*
 * Sets the ten label texts, which are empty strings until fill runs. Their order must follow the
 * numbers written in them, because lookup goes by position.
 */
#include "common/menu_labels.h"

namespace hr {

void MenuLabels::fill() {
    labels_ = {
        " 1 - COMPUTE COMMISSIONS",
        " 2 - COMPUTE INTEREST",
        " 3 - BUYER QUALIFICATION",
        " 4 - COLUMN ADDER",
        " 5 - ESTIMATE COSTS / TAX BENEFITS OF HOME OWNERSHIP",
        " 6 - AMORTIZATION SCHEDULE",
        " 7 - MORTGAGE LOAN PAYOUT COMPARISON",
        " 8 - ESTIMATE YOUR CLOSING COSTS",
        " 9 - APPLYING FOR YOUR MORTGAGE LOAN",
        "10 - UTILITIES AND END PROGRAM",
    };
}

}  // namespace hr
