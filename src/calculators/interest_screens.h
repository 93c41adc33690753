#pragma once

#include <string_view>

#include "shell/places.h"

namespace hr {

class Console;
class Program;

// The calculations of the interest sub-menu; each returns to it.
void runSimpleInterest(Program& program);
void runPresentValue(Program& program);
void runFutureValue(Program& program);
void runDoublingTime(Program& program);

// A calculation's screen starts: cleared, its title on row 8, the key line hidden.
void showInterestHeading(Console& con, std::string_view title);

// The steps of the sub-menu (screen 0) and of its calculations (screens 1-4).
constexpr int interestStep(int screen, int step) { return 100 * screen + step; }

}  // namespace hr
