#pragma once
// The local date, as the operating system tells it.

#include <cstdint>

/// A calendar date: day 1 to 31, month 1 to 12, the full year.
struct ddate {
    std::uint8_t day;
    std::uint8_t month;
    std::uint16_t year;
};

/// Today's date in local time.
ddate local_date();
