#include "command_line.h"

// "/?" is an ordinary argument here, and so a run, as any other word is: it could even name a
// file.
bool asks_for_help(std::string_view arg) {
    return arg == "--help";
}

// The shell has expanded every pattern already, and one that matched nothing stands as typed,
// to be reported as the missing file it names.
std::vector<std::string> file_argument_names(const char* arg) {
    return {arg};
}
