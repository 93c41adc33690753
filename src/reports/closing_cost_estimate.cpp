#include "reports/reports.h"
#include "shell/program.h"

namespace hr {

// Not built yet: the choice comes straight back to the main menu.
void runClosingCostEstimate(Program&) {}

}  // namespace hr
