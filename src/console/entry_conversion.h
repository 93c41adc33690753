#pragma once

#include <string>
#include <string_view>

#include "common/single.h"

namespace hr {

// How a typed line converted.
enum class ConversionOutcome {
    accepted,
    refused,   // "?Redo from start"
    overflow,  // "Overflow", then "?Redo from start"
};

struct NumberConversion {
    ConversionOutcome outcome = ConversionOutcome::refused;
    Single value;
};

struct TextConversion {
    ConversionOutcome outcome = ConversionOutcome::refused;
    std::string value;
};

// The number form of line entry: one single-precision number, correctly rounded.
NumberConversion convertNumber(std::string_view line);

// The text form of line entry: one text, quoted or up to a comma.
TextConversion convertText(std::string_view line);

}  // namespace hr
