/*
 * Fills date and time from one GetLocalTime call, whose month and year need no offset.
 */
#include "clock.h"

#include <windows.h>

dtime local_time() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {{static_cast<std::uint8_t>(t.wDay), static_cast<std::uint8_t>(t.wMonth),
             static_cast<std::uint16_t>(t.wYear)},
            static_cast<std::uint8_t>(t.wHour),
            static_cast<std::uint8_t>(t.wMinute)};
}
