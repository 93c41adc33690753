#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "devices/form_kind.h"

// The catalogue of the forms as the user sees them named: on a sheet's title,
// in a file's name, in the lines at the end that say where each form went.
namespace hr::paper {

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

// The line that tells the user where the form went.
inline std::string printedFormLine(const PrintedForm& form) {
    const std::string count = form.count > 1 ? " (" + std::to_string(form.count) + " forms)" : "";
    return std::string(formName(form.kind).title) + count + ": " + form.destination;
}

}  // namespace hr::paper
