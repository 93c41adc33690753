#pragma once

#include <optional>
#include <string>

namespace hr {

// What a printed form is, as the program tells its port when the form starts:
// a hint for naming the form where it lands, never printed.
enum class FormKind {
    ownershipCosts,
    amortizationSchedule,
    loanComparison,
    closingCostEstimate,
    applicationMemo,
};

// A form the port printed and where it went: a file's path, a queue and its job.
// A port whose forms all go to one path counts those of a kind as one.
struct PrintedForm {
    std::optional<FormKind> kind;
    std::string destination;
    int count = 1;

    bool operator==(const PrintedForm&) const = default;
};

}  // namespace hr
