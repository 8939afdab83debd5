#pragma once
// The few words the programs answer on their command line. They ignore every other argument,
// as they always have, so a start with anything else is an ordinary run.

#include <string_view>

/// The only argument the program was started with; empty when it has none or several.
inline std::string_view sole_argument(int argc, char** argv) {
    return argc == 2 ? std::string_view(argv[1]) : std::string_view();
}
