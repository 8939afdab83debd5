#pragma once
// The few words the programs answer on their command line. They ignore every other argument,
// as they always have, so a start with anything else is an ordinary run.

#include <optional>
#include <string_view>

/// The only argument the program was started with; empty when it has none or several.
inline std::string_view sole_argument(int argc, char** argv) {
    return argc == 2 ? std::string_view(argv[1]) : std::string_view();
}

/// For "--help" or "--version", prints help or version on the console, opening nothing else,
/// and gives the exit status (1 when the console cannot take it); nothing for any other word.
std::optional<int> answer_help_or_version(std::string_view option, std::string_view help,
                                          std::string_view version);
