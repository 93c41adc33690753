#pragma once

#include "devices/clock.h"

namespace hr {

// Today's date from the host's local time.
class SystemClock : public Clock {
public:
    CalendarDate today() const override;
};

}  // namespace hr
