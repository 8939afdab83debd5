// kestrin: the setup utility. It asks where the board keeps its daily logs, stores the answer
// in tarvick.cfg and names today's daily log in date.now, so that the first run of tarvick
// processes the log of the setup day.

#include "board_hold.h"
#include "clock.h"
#include "command_line.h"
#include "console.h"
#include "console_input.h"
#include "control.h"
#include "text_file.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view help_text =
    "Usage: kestrin [--help | --version]\n"
    "Set a board up for tarvick: ask where the board keeps its daily logs, store the answer\n"
    "in tarvick.cfg and name today's daily log in date.now, both in the current directory.\n"
    "Type the directory with its trailing separator, for example /srv/bbs/logs/.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Arguments that do not begin with '-' are ignored. On Windows, '/' begins an\n"
    "option as well: /help (or /?) and /version. Any other option, or two options\n"
    "at once, is refused with exit status 2, changing nothing.\n"
    "Exit status: 0 when both files were written, 1 when anything failed.\n";

constexpr std::string_view version_text = "kestrin " TARVICK_VERSION "\n";

constexpr std::string_view options[] = {"--help", "--version"};

constexpr std::string_view where_prompt = "Where Are Your Log Files Located?\n";
constexpr std::string_view backslash_prompt = "\tPlease **Include** The Trailing Backslash\n\n";
constexpr std::string_view too_long_message = "ERROR! Log directory longer than 79 characters\n";
constexpr std::string_view read_failed_message = "ERROR! reading the log directory\n";
constexpr std::string_view run_going_on = "ERROR! tarvick is running in this directory\n";
constexpr std::string_view config_create_failed = "ERROR! opening tarvick.cfg";
constexpr std::string_view getting_date = "Getting Current Date\n";
constexpr std::string_view writing_date = "Writing Date Semaphore File\n";
constexpr std::string_view date_create_failed = "ERROR! opening date.now";
constexpr std::string_view complete = "Configuration Complete\n\n\n";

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
        return true;
    case answer_status::too_long:
        con.print(too_long_message);
        return false;
    case answer_status::read_failed:
        con.print(read_failed_message);
        return false;
    }
    return false;
}

// Writes tarvick.cfg; a failed create is reported, and the setup goes on to the date.
bool store_log_directory(console& con, const directory_buffer& logfile) {
    file_status s = write_log_directory(logfile.data());
    if (s == file_status::open_failed) {
        con.print(config_create_failed);
    }
    return s == file_status::ok;
}

// Writes the first date.now, naming the daily log of today.
bool store_date(console& con) {
    con.print(getting_date);
    ddate today = local_date();
    con.print(writing_date);
    file_status s = write_date_semaphore(today);
    if (s == file_status::open_failed) {
        con.print(date_create_failed);
    }
    return s == file_status::ok;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string_view> asked = option_asked(argc, argv, options);
    if (!asked) {
        return refuse_command_line(help_text);
    }
    if (std::optional<int> status = answer_help_or_version(*asked, help_text, version_text)) {
        return *status;
    }
    console con;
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
    bool ok = store_log_directory(con, logfile);
    ok &= store_date(con);
    con.print(complete);
    ok &= con.flush();
    return ok ? 0 : 1;
}
