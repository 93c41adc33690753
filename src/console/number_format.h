#pragma once

#include <string>
#include <string_view>

#include "common/single.h"

namespace hr {

// The free number format: sign position, at most 7 significant digits,
// one trailing blank (" 1234.56 ", "-.5 ", " 1.234568E+07 ").
std::string formatNumber(Single x);

// The mask format. The only mask in use is ".#### ".
std::string formatUsing(std::string_view mask, Single x);

}  // namespace hr
