#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace hr::paper {

// A printed form's file name less its extension: what the form is and the
// minute it was printed, in local time ("amortization-schedule-2026-12-20-1458").
std::string formFileStem(std::string_view form, std::time_t when);

}  // namespace hr::paper
