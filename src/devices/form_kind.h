#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// How a form is named for the user: in a title, and in a file name. Bytes
// printed outside any form the program named are the program's form.
struct FormName {
    std::string_view title;
    std::string_view file;
};

constexpr FormName formName(std::optional<FormKind> kind) {
    if (!kind) return {"HEARTHRECKONER form", "form"};
    switch (*kind) {
        case FormKind::ownershipCosts: return {"Ownership costs", "ownership-costs"};
        case FormKind::amortizationSchedule: return {"Amortization schedule", "amortization-schedule"};
        case FormKind::loanComparison: return {"Loan comparison", "loan-comparison"};
        case FormKind::closingCostEstimate: return {"Closing-cost estimate", "closing-cost-estimate"};
        case FormKind::applicationMemo: return {"Application memo", "application-memo"};
    }
    return formName(std::nullopt);
}

// A form the port printed and where it went: a file's path, a queue and its job.
// A port whose forms all go to one path counts those of a kind as one.
struct PrintedForm {
    std::optional<FormKind> kind;
    std::string destination;
    int count = 1;

    bool operator==(const PrintedForm&) const = default;
};

// The line that tells the user where the form went.
inline std::string printedFormLine(const PrintedForm& form) {
    const std::string count = form.count > 1 ? " (" + std::to_string(form.count) + " forms)" : "";
    return std::string(formName(form.kind).title) + count + ": " + form.destination;
}

}  // namespace hr
