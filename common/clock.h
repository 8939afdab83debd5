#pragma once
// The local date and time, as the operating system tells them.

#include <cstdint>

/// A calendar date: day 1 to 31, month 1 to 12, the full year.
struct ddate {
    std::uint8_t day;
    std::uint8_t month;
    std::uint16_t year;
};

/// A date and the time of that day: hour 0 to 23, minute 0 to 59.
struct dtime {
    ddate date;
    std::uint8_t hour;
    std::uint8_t minute;
};

/// Now, in local time.
dtime local_time();

/// Today's date in local time.
inline ddate local_date() {
    return local_time().date;
}
