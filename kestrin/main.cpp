// kestrin: the setup utility. It asks where the board keeps its daily logs, stores the answer
// in tarvick.cfg and names today's daily log in date.now, so that the first run of tarvick
// processes the log of the setup day.

#include "board_hold.h"
#include "caret.h"
#include "clock.h"
#include "command_line.h"
#include "console.h"
#include "console_input.h"
#include "control.h"
#include "dos_path.h"
#include "file_probe.h"
#include "fill_in.h"
#include "sys_file.h"
#include "text_file.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The help, written as it reads (fill_in.h): {} is a log directory as this system writes one.
constexpr std::string_view help_template =
    "Usage: kestrin [--help | --version]\n"
    "Set a board up for tarvick: ask where the board keeps its daily logs, store the answer\n"
    "in tarvick.cfg and name today's daily log in date.now, both in the current directory.\n"
    "Type the directory with its trailing separator, for example {}.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Arguments that do not begin with '-' are ignored. On Windows, '/' begins an\n"
    "option as well: /help (or /h, /?) and /version. Any other option, or two\n"
    "options at once, is refused with exit status 2, changing nothing.\n"
    "Exit status: 0 when both files were written, 1 when anything failed.\n";

constexpr std::string_view version_text = "kestrin " TARVICK_VERSION "\n";

constexpr std::string_view options[] = {"--help", "--version"};

constexpr std::string_view where_prompt = "Where Are Your Log Files Located?\n";
constexpr std::string_view backslash_prompt = "\tPlease **Include** The Trailing Backslash\n\n";
constexpr std::string_view too_long_message = "ERROR! Log directory longer than 79 characters\n";
constexpr std::string_view read_failed_message = "ERROR! reading the log directory\n";
constexpr std::string_view no_answer_message =
    "ERROR! No log directory typed before the end of input\n";
constexpr std::string_view nul_message = "ERROR! Log directory holds a NUL byte\n";
constexpr std::string_view run_going_on = "ERROR! tarvick is running in this directory\n";
constexpr std::string_view getting_date = "Getting Current Date\n";
constexpr std::string_view writing_date = "Writing Date Semaphore File\n";
constexpr std::string_view complete = "Configuration Complete\n\n\n";

// What the console says when a file cannot be created, and when it cannot be written whole.
constexpr failure_messages config_messages = {"ERROR! opening tarvick.cfg\n",
                                              "ERROR! writing tarvick.cfg\n"};
constexpr failure_messages date_messages = {"ERROR! opening date.now\n",
                                            "ERROR! writing date.now\n"};

// What a setup that stored its answer warns of on standard error, after its dialogue: the
// directory as typed, then a log directory as this system writes one. Nothing expands a ~ in
// the answer: the run would look for a directory of that name in the board's directory.
constexpr std::string_view tilde_warning =
    "kestrin: the log directory \"{}\" begins with ~, which kestrin does not expand as a shell "
    "would: run kestrin again and type the whole path, such as {}\n";
constexpr std::string_view missing_warning =
    "kestrin: the log directory \"{}\" does not exist: run kestrin again and type the "
    "directory in which the board writes its daily logs\n";

// The directory text as typed: as much as tarvick reads back from tarvick.cfg, and a zero.
using directory_buffer = std::array<char, directory_max + 1>;

// Asks for the log directory and reads the answer into logfile. False when the answer cannot
// be used; the console then says why, and the old setup must stay as it was.
bool ask_log_directory(console& con, directory_buffer& logfile) {
    con.clear_screen();
    con.print(where_prompt);
    con.print(backslash_prompt);
    // Off a terminal the console buffers, and the question must stand before the wait.
    con.flush();
    switch (read_answer(logfile)) {
    case answer_status::ok:
        // An input that ends before any answer is no answer: an empty tarvick.cfg would send
        // every run looking for its log in the board's own directory.
        if (logfile[0] == '\0') {
            con.print(no_answer_message);
            return false;
        }
        return true;
    case answer_status::too_long:
        con.print(too_long_message);
        return false;
    case answer_status::holds_nul:
        con.print(nul_message);
        return false;
    case answer_status::read_failed:
        con.print(read_failed_message);
        return false;
    }
    return false;
}

// Says how a store of one file went; true when it was stored whole.
bool report_store(console& con, file_status s, const failure_messages& messages) {
    if (s != file_status::ok) {
        con.print(messages.for_status(s));
    }
    return s == file_status::ok;
}

// Writes the first date.now, naming the daily log of today.
bool store_date(console& con, const char* path) {
    con.print(getting_date);
    ddate today = local_date();
    con.print(writing_date);
    return report_store(con, write_date_semaphore(today, path), date_messages);
}

// text with each {} replaced in turn by the next of values, a control character among them in
// its caret form, so that whatever was typed shows and nothing of it drives the terminal.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    fill_in_shown(text, values, [&out](std::string_view piece) { out += piece; });
    return out;
}

// Warns on standard error of a stored directory in which tonight's run will not find its log:
// one that begins with ~, or one that does not exist. A directory without its separator that
// exists needs no word: the run puts the separator in. False when the warning cannot be
// written.
bool warn_of_directory(const char* typed) {
    std::string_view warning;
    if (typed[0] == '~') {
        warning = tilde_warning;
    } else if (!something_there(read_probe(typed, read_kind::file))) {
        warning = missing_warning;
    } else {
        return true;
    }
    const std::string line = filled(warning, {typed, example_log_directory()});
    return std::fwrite(line.data(), 1, line.size(), stderr) == line.size() &&
           std::fflush(stderr) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string_view> asked = option_asked(argc, argv, options);
    if (!asked) {
        return refuse_command_line(help_template);
    }
    if (std::optional<int> status = answer_help_or_version(
            *asked, filled(help_template, {example_log_directory()}), version_text)) {
        return *status;
    }
    console con;
    survive_failed_writes();
    directory_buffer logfile{};
    if (!ask_log_directory(con, logfile)) {
        con.flush();
        return 1;
    }
    // Both files are written under the run's hold, so that a setup never rewrites date.now
    // under a running night's run. The question is asked without it: a setup left waiting
    // at its prompt keeps no night's run out.
    board_hold hold;
    if (hold.take(".") == hold_status::others) {
        con.print(run_going_on);
        con.flush();
        return 1;
    }
    // Each file is replaced whole, under the name the board gives it, and a setup that could
    // not store one stops there: the rest of the old setup stays as it was.
    const char* const names[] = {config_file, date_file};
    std::array<found_name, 2> found;
    dos_match_names(names, found);
    if (!report_store(con, write_log_directory(logfile.data(), found[0].name.data()),
                      config_messages) ||
        !store_date(con, found[1].name.data())) {
        con.flush();
        return 1;
    }
    con.print(complete);
    // The console is the board's dialogue, byte for byte; the warning follows it, apart.
    const bool shown = con.flush();
    const bool warned = warn_of_directory(logfile.data());
    return shown && warned ? 0 : 1;
}
