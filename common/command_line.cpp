/*
 * Turns arguments into one spelling, matches them against the options the caller knows, and prints
 * the answer to help, version or a refused command line.
 */
#include "command_line.h"

#include "console.h"

#include <algorithm>

std::optional<std::string_view> option_asked(int argc, char** argv,
                                             std::span<const std::string_view> known) {
    // The empty view means no option yet, so even a repeated one, "--help --help", is refused.
    std::optional<std::string_view> asked = std::string_view();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = option_spelling(argv[i]);
        if (!arg.starts_with('-')) {
            continue;
        }
        // Two options at once are as unknown as a mistyped one: neither alone is what was meant.
        const auto found = std::find(known.begin(), known.end(), arg);
        if (!asked->empty() || found == known.end()) {
            return std::nullopt;
        }
        // Points into known, since arg is destroyed at the end of this pass.
        asked = *found;
    }
    return asked;
}

std::string option_spelling(std::string_view arg) {
    // The slash form goes first, so that "/h" on Windows becomes "-h" and then "--help".
    std::string spelt = slash_option_spelling(arg);
    // The help switch most often typed first, on every system.
    if (spelt == "-h") {
        return "--help";
    }
    return spelt;
}

int refuse_command_line(std::string_view help) {
    console err(2);
    // Help without a newline prints nothing: npos + 1 wraps to 0.
    err.print(help.substr(0, help.find('\n') + 1));
    err.flush();
    return status_usage;
}

std::optional<int> answer_help_or_version(std::string_view option, std::string_view help,
                                          std::string_view version) {
    if (option != "--help" && option != "--version") {
        return std::nullopt;
    }
    console con;
    con.print(option == "--version" ? version : help);
    return con.flush() ? 0 : 1;
}
