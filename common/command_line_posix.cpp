#include "command_line.h"

// "/?" and "/check" are ordinary arguments here, and so a run, as any other word is: they
// could even name files.
std::string slash_option_spelling(std::string_view arg) {
    return std::string(arg);
}

// The shell has expanded every pattern already, and one that matched nothing stands as typed,
// to be reported as the missing file it names.
std::vector<std::string> file_argument_names(const char* arg) {
    return {arg};
}
