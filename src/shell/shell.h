#pragma once

#include "common/raised_error.h"

namespace hr {

class Program;

void runStartup(Program& program);
// Shows the menu until a valid choice comes; returns it (1 to the number of labels).
int runMainMenu(Program& program);
// Shows the message of a recoverable error and waits for Enter; ends the
// program with the standard report for every other error.
void runErrorRecovery(Program& program, const RaisedError& error);
[[noreturn]] void reportFatalError(Program& program, int code, int placeNumber);

}  // namespace hr
