#pragma once
// The few words the programs answer on their command line. An argument that does not begin
// with '-' is ignored, as it always has been, so that a board's event line may pass its node
// number; an option nobody knows stops the program before it touches anything. What differs
// between the platforms (the options of Windows, which begin with '/', and who expands
// wildcards) lives in command_line_posix.cpp and command_line_win.cpp.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The exit status of a command line that cannot be run.
inline constexpr int status_usage = 2;

/// The option the arguments ask for, in its spelling of known, those that spell no option left
/// aside: empty when none does, nothing when one of them is not in known or more than one does.
std::optional<std::string_view> option_asked(int argc, char** argv,
                                             std::span<const std::string_view> known);

/// Prints the first line of help, the usage line, on standard error, opening nothing else,
/// and gives the exit status of a command line that cannot be run.
int refuse_command_line(std::string_view help);

/// arg as the programs match it: arg itself, an option when it begins with '-', except that
/// "-h" is "--help". On Windows an argument that begins with '/' is an option too, spelt here
/// as its '-' form: "/?" and "/h" are "--help", "/word" is "--word" and "/x" of one letter
/// "-x", the name in lower case and whatever follows a '=' in it as typed; '/' alone is an
/// option that none has.
std::string option_spelling(std::string_view arg);

/// The platform's part of option_spelling: on Windows an argument that begins with '/' spelt
/// as its '-' form, as option_spelling says; every other argument, and on POSIX every one,
/// as it is.
std::string slash_option_spelling(std::string_view arg);

/// For "--help" or "--version", prints help or version on the console, opening nothing else,
/// and gives the exit status (1 when the console cannot take it); nothing for any other word.
std::optional<int> answer_help_or_version(std::string_view option, std::string_view help,
                                          std::string_view version);

/// The files one file argument names: the argument itself where the shell has expanded
/// wildcards already (POSIX); on Windows, where the program must, an argument with * or ? is
/// a pattern for the last part of its path, which names every matching file, sorted, each with
/// the rest of the path as typed, and nothing when none matches.
std::vector<std::string> file_argument_names(const char* arg);
