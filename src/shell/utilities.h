#pragma once

namespace hr {

class Program;

void runUtilities(Program& program);

}  // namespace hr
