/*
 * Entry points of four calculators, each run against the caller's Program.
 */
#pragma once

namespace hr {

class Program;

void runCommissionCalculator(Program& program);
void runInterestMenu(Program& program);
void runBuyerQualification(Program& program);
void runColumnAdder(Program& program);

}  // namespace hr
