#pragma once
// One parser for the options of tarvick-report and ascview, driven by each program's table:
// every option with its spellings, whether it takes a value, and what it sets in the program's
// command. The arguments are read as option_spelling (command_line.h) spells them, so that the
// forms of Windows ("/days 10", "/O report.html", "/?") are the options they stand for and no
// program knows of them. What went wrong is handed back for the program to say in its words.

#include "command_line.h"

#include <span>
#include <string>
#include <string_view>

/// Whether an option takes a value: none, or one given as "--days 10" or as "--days=10".
enum class option_value { none, needed };

/// One option of a program: its spellings ("--output", and "-o" or none), its value, and what
/// it sets in the program's command, which gives false, having said why, for a value it refuses.
template <typename Command> struct command_option {
    std::string_view name;
    std::string_view short_name;
    option_value value;
    bool (*set)(Command& cmd, std::string_view value);
};

/// The set of a switch, an option without a value, that turns on flag of the command.
template <typename Command, bool Command::*flag>
bool set_flag(Command& cmd, std::string_view /*value*/) {
    cmd.*flag = true;
    return true;
}

/// Why a command line was not read to its end: the argument as typed for an unknown option or
/// an argument that a program without operands does not take, the option's spelling for a
/// missing value; nothing for a value that set refused, which has said why itself.
struct option_fault {
    enum kind { none, unknown_option, unknown_argument, missing_value, refused_value };
    kind what = none;
    std::string_view word;
};

/// Whether an argument spelt as option_spelling spells it is an operand to a program that
/// takes them: a word that is no option, or "-" (standard input). To one that takes none, "-"
/// and "--" are options that no table has, and any other word is an argument too many.
bool is_operand(std::string_view spelt);

/// Which spelling of an option spelt names, alone or, where the option takes a value, followed
/// by '=' and the value; empty when it names neither.
std::string_view spelling_named(std::string_view spelt, std::string_view name,
                                std::string_view short_name, option_value value);

/// The value of the option that the argument at i, spelt spelt, names by spelling: what follows
/// the first '=' of the argument as typed, or else the next argument, to which i moves on;
/// false when there is none.
bool option_value_at(int argc, char** argv, int& i, std::string_view spelt,
                     std::string_view spelling, std::string_view& value);

/// Reads every argument in turn: sets each option of options that one names, in the order
/// given, and hands each operand to operand (a program without operands gives none), every
/// argument after "--" too; stops at the first fault, and gives it.
template <typename Command>
option_fault read_options(int argc, char** argv, std::span<const command_option<Command>> options,
                          Command& cmd, void (*operand)(Command& cmd, const char* arg) = nullptr) {
    for (int i = 1; i < argc; ++i) {
        const std::string spelt = option_spelling(argv[i]);
        if (operand != nullptr && is_operand(spelt)) {
            operand(cmd, argv[i]);
            continue;
        }
        if (operand != nullptr && spelt == "--") {
            while (++i < argc) {
                operand(cmd, argv[i]);
            }
            return {};
        }
        if (!spelt.starts_with('-')) {
            return {option_fault::unknown_argument, argv[i]};
        }
        const command_option<Command>* found = nullptr;
        std::string_view spelling;
        for (const command_option<Command>& option : options) {
            spelling = spelling_named(spelt, option.name, option.short_name, option.value);
            if (!spelling.empty()) {
                found = &option;
                break;
            }
        }
        if (found == nullptr) {
            return {option_fault::unknown_option, argv[i]};
        }
        std::string_view value;
        if (found->value == option_value::needed &&
            !option_value_at(argc, argv, i, spelt, spelling, value)) {
            return {option_fault::missing_value, spelling};
        }
        if (!found->set(cmd, value)) {
            return {option_fault::refused_value, {}};
        }
    }
    return {};
}
