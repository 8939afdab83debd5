#include "command_line.h"

#include "console.h"

#include <algorithm>

std::optional<std::string_view> option_asked(int argc, char** argv,
                                             std::span<const std::string_view> known) {
    std::optional<std::string_view> asked = std::string_view();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Windows' help word does not begin with '-', but it is an option all the same.
        if (asks_for_help(arg)) {
            arg = "--help";
        } else if (!arg.starts_with('-')) {
            continue;
        }
        // Two options at once are as unknown as a mistyped one: neither alone is what was meant.
        if (!asked->empty() || std::find(known.begin(), known.end(), arg) == known.end()) {
            return std::nullopt;
        }
        asked = arg;
    }
    return asked;
}

int refuse_command_line(std::string_view help) {
    console err(2);
    err.print(help.substr(0, help.find('\n') + 1));
    err.flush();
    return status_usage;
}

std::optional<int> answer_help_or_version(std::string_view option, std::string_view help,
                                          std::string_view version) {
    if (!asks_for_help(option) && option != "--version") {
        return std::nullopt;
    }
    console con;
    con.print(option == "--version" ? version : help);
    return con.flush() ? 0 : 1;
}
