/*
 * Takes one reading of the clock, so date and time agree, and shifts tm's zero-based month and
 * 1900-based year.
 */
#include "clock.h"

#include <ctime>

dtime local_time() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {{static_cast<std::uint8_t>(t.tm_mday), static_cast<std::uint8_t>(t.tm_mon + 1),
             static_cast<std::uint16_t>(t.tm_year + 1900)},
            static_cast<std::uint8_t>(t.tm_hour),
            static_cast<std::uint8_t>(t.tm_min)};
}
