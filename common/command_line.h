#pragma once
// The few words the programs answer on their command line. They ignore every other argument,
// as they always have, so a start with anything else is an ordinary run. What differs between
// the platforms (the help word of Windows, and who expands wildcards) lives in
// command_line_posix.cpp and command_line_win.cpp.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The only argument the program was started with; empty when it has none or several.
inline std::string_view sole_argument(int argc, char** argv) {
    return argc == 2 ? std::string_view(argv[1]) : std::string_view();
}

/// Whether arg asks for the help: "--help", and on Windows "/?" as well.
bool asks_for_help(std::string_view arg);

/// For "--help" or "--version", prints help or version on the console, opening nothing else,
/// and gives the exit status (1 when the console cannot take it); nothing for any other word.
std::optional<int> answer_help_or_version(std::string_view option, std::string_view help,
                                          std::string_view version);

/// The files one file argument names: the argument itself where the shell has expanded
/// wildcards already (POSIX); on Windows, where the program must, an argument with * or ? is
/// a pattern for the last part of its path, which names every matching file, sorted, each with
/// the rest of the path as typed, and nothing when none matches.
std::vector<std::string> file_argument_names(const char* arg);
