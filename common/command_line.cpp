#include "command_line.h"

#include "console.h"

std::optional<int> answer_help_or_version(std::string_view option, std::string_view help,
                                          std::string_view version) {
    if (!asks_for_help(option) && option != "--version") {
        return std::nullopt;
    }
    console con;
    con.print(option == "--version" ? version : help);
    return con.flush() ? 0 : 1;
}
