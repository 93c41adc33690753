#include "calculators/calculators.h"
#include "shell/program.h"

namespace hr {

// Not built yet: the choice comes straight back to the main menu.
void runBuyerQualification(Program&) {}

}  // namespace hr
