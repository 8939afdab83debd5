// tarvick: the daily statistics run. It turns the daily log named in date.now into the five
// bulletin files and the error list, then names today's log for the next run.

#include "board_hold.h"
#include "bulletins.h"
#include "check.h"
#include "command_line.h"
#include "console.h"
#include "control.h"
#include "scan.h"
#include "tallies.h"
#include "text_file.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view help_text =
    "Usage: tarvick [--check | --help | --version]\n"
    "Run the board's daily statistics in the current directory: read the log directory from\n"
    "tarvick.cfg and the daily log's name from date.now, scan that log, rebuild the bulletins\n"
    "newuser.asc, connect.asc, message.asc, file.asc and time.asc, add the log's error lines\n"
    "to error.asc, and name today's log in date.now for the next run.\n"
    "\n"
    "  --check    say which daily log a run would read and whether it could write its files,\n"
    "             changing nothing; exit status 0 when a run would find everything\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Arguments that do not begin with '-' are ignored. On Windows, '/' begins an\n"
    "option as well: /check, /help (or /?) and /version. Any other option, or two\n"
    "options at once, is refused with exit status 2, changing nothing.\n"
    "Exit status: 0 when every file was read and written, 1 when anything failed.\n"
    "\n"
    "Which lines of the daily log are counted, and how: man tarvick-log (on Windows,\n"
    "doc\\tarvick-log.html). The board's history of many days: tarvick-report.\n";

constexpr std::string_view version_text = "tarvick " TARVICK_VERSION "\n";

constexpr std::string_view options[] = {"--check", "--help", "--version"};

constexpr std::string_view already_running =
    "ERROR! tarvick is already running in this directory\a";

// The run itself: every step goes on after a failure, which only shows in the status.
int daily_run() {
    console con;
    // A second run at the same time would empty the bulletins under the first and add every
    // error line to error.asc twice, so it stops before it opens a file. Where the system
    // cannot hold the directory, the run goes on as it always did.
    board_hold hold;
    if (hold.take(".") == hold_status::others) {
        con.print(already_running);
        con.flush();
        return 1;
    }
    bool ok = true;

    path_buffer logfile{};
    ok &= read_log_directory(con, logfile) == file_status::ok;
    con.print(logfile.data());

    ok &= create_bulletins(con);

    name_buffer filename{};
    ok &= read_daily_log_name(con, filename) == file_status::ok;
    run_tallies tallies;
    {
        text_reader log;
        // Without a daily log the day counts as empty: the date still advances and the
        // bulletins still get their final sections.
        if (open_daily_log(con, logfile, filename, log)) {
            ok &= scan_daily_log(con, log, tallies);
            ok &= log.close();
        } else {
            ok = false;
        }
    }

    ok &= get_date(con) == file_status::ok;
    ok &= write_final_sections(con, tallies);
    ok &= con.flush();
    return ok ? 0 : 1;
}

int dry_run() {
    console con;
    bool ok = check_board(con);
    ok &= con.flush();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string_view> asked = option_asked(argc, argv, options);
    if (!asked) {
        return refuse_command_line(help_text);
    }
    std::string_view option = *asked;
    if (std::optional<int> status = answer_help_or_version(option, help_text, version_text)) {
        return *status;
    }
    if (option == "--check") {
        return dry_run();
    }
    return daily_run();
}
