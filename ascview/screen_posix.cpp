#include "screen.h"

#include <cstdio>

// POSIX streams carry bytes as they are, and a terminal takes UTF-8 and the colour sequences.
void screen_setup() {}

bool screen_write(std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() &&
           std::fflush(stdout) == 0;
}
