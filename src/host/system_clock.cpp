/*
 * Turns the current time into local calendar fields, shifting tm's zero-based month and 1900-based
 * year.
 */
#include "host/system_clock.h"

#include <ctime>

namespace hr {

CalendarDate SystemClock::today() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace hr
