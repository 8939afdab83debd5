#include "clock.h"

#include <windows.h>

ddate local_date() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {static_cast<std::uint8_t>(t.wDay), static_cast<std::uint8_t>(t.wMonth),
            static_cast<std::uint16_t>(t.wYear)};
}
