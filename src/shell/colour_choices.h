#pragma once

namespace hr {

class Program;

// The two colour entries of the utilities screen. Each either changes the
// colours of everything printed from now on or leaves them as they are with a
// message and a pause; the screen is built again after either.
// Statements are numbered from firstPlace for the error report.
void chooseLetteringColor(Program& program, int firstPlace);
void chooseBackgroundColor(Program& program, int firstPlace);

}  // namespace hr
