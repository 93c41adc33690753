#pragma once

namespace hr {

class Program;

// The two colour entries of the utilities screen. Each either changes the
// colours of everything printed from now on or leaves them as they are with a
// message and a pause; the screen is built again after either.
// The running menu function's statements are numbered from firstStep for the error report.
void chooseLetteringColor(Program& program, int firstStep);
void chooseBackgroundColor(Program& program, int firstStep);

}  // namespace hr
