#pragma once

namespace hr {

struct CalendarDate {
    int month = 1;
    int day = 1;
    int year = 2000;
};

// Today's date as the host tells it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarDate today() const = 0;
};

}  // namespace hr
