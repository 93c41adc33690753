/*
 * Entry points of the reports, each working on the Program passed in.
 */
#pragma once

namespace hr {

class Program;

void runOwnershipCostReport(Program& program);
void runAmortizationSchedule(Program& program);
void runLoanComparison(Program& program);
void runClosingCostEstimate(Program& program);
void runApplicationMemo(Program& program);

}  // namespace hr
