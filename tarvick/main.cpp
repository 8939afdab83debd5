// tarvick: the daily statistics run. It turns the daily log named in date.now into the five
// bulletin files and the error list, then names today's log for the next run.

#include "board.h"
#include "board_hold.h"
#include "bulletins.h"
#include "check.h"
#include "command_line.h"
#include "console.h"
#include "control.h"
#include "entries.h"
#include "journal.h"
#include "sys_file.h"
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
    "to error.asc, and name today's log in date.now for the next run. A run on the day\n"
    "date.now names changes nothing; a night cut short is done again by the next run.\n"
    "\n"
    "  --check     say which daily log a run would read and whether it could write\n"
    "              its files, changing nothing; exit status 0 when a run would find\n"
    "              everything\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Arguments that do not begin with '-' are ignored. On Windows, '/' begins an\n"
    "option as well: /check, /help (or /h, /?) and /version. Any other option, or\n"
    "two options at once, is refused with exit status 2, changing nothing.\n"
    "Exit status: 0 when every file was read and written, or the run changed nothing,\n"
    "1 when anything failed.\n"
    "\n"
    "Which lines of the daily log are counted, and how: man tarvick-log (on Windows,\n"
    "doc\\tarvick-log.html). The board's history of many days: tarvick-report.\n";

constexpr std::string_view version_text = "tarvick " TARVICK_VERSION "\n";

constexpr std::string_view options[] = {"--check", "--help", "--version"};

constexpr std::string_view already_running =
    "ERROR! tarvick is already running in this directory\a";
constexpr std::string_view log_of_today =
    "tarvick: the log of today is still being written; the bulletins of yesterday stand\n";
constexpr std::string_view record_unreadable = "ERROR! reading tarvick.jnl\a";
constexpr std::string_view record_open_failed = "ERROR! opening tarvick.jnl\a";
constexpr std::string_view record_write_failed = "ERROR! writing tarvick.jnl\a";
constexpr std::string_view record_remove_failed = "ERROR! removing tarvick.jnl\a";
constexpr std::string_view cut_failed = "ERROR! cutting error.asc back\a";

// Makes the night undoable before its first change: a night done again cuts error.asc back to
// the size the unfinished run found; a new night records its log and that size, flushed to the
// disk. False, the console told, when that fails, and the run must change nothing.
bool begin_night(console& con, const board_files& board, night_record& night, bool again) {
    if (again) {
        if (!cut_error_list(board.errors, night.errors_size)) {
            con.print(cut_failed);
            return false;
        }
        return true;
    }
    night.errors_size = error_list_size(board.errors);
    file_status s = write_night_record(board.journal.name.data(), night);
    if (s != file_status::ok) {
        con.print(s == file_status::open_failed ? record_open_failed : record_write_failed);
    }
    return s == file_status::ok;
}

// The run itself: the night that an unfinished run left, or else the one date.now names. Every
// step goes on after a failed open, which only shows in the status; an entry or date.now that
// is not written whole stops the run, its record kept, so that the next run does it again.
int daily_run() {
    console con;
    survive_failed_writes();
    // A second run at the same time would empty the bulletins under the first and add every
    // error line to error.asc twice, so it stops before it opens a file. Where the system
    // cannot hold the directory, the run goes on as it always did.
    board_hold hold;
    if (hold.take(".") == hold_status::others) {
        con.print(already_running);
        con.flush();
        return 1;
    }
    board_files board;
    find_board_files(board);
    night_record night;
    record_status found = read_night_record(board.journal, night);
    if (found == record_status::unreadable) {
        con.print(record_unreadable);
        con.flush();
        return 1;
    }
    const bool again = found == record_status::found;
    file_status date_read = file_status::ok;
    if (!again) {
        date_read = load_daily_log_name(night.log, board.date.name.data());
        // The board is still writing today's log: read now, the night would miss its end and
        // the next night would read it again.
        if (date_read == file_status::ok && is_todays_log(night.log)) {
            con.print(log_of_today);
            return con.flush() ? 0 : 1;
        }
    }
    bool ok = date_read == file_status::ok;

    path_buffer logfile{};
    ok &= read_log_directory(con, logfile, board.config.name.data()) == file_status::ok;
    con.print(logfile.data());
    if (!begin_night(con, board, night, again)) {
        con.flush();
        return 1;
    }

    const bulletin_paths bulletins = board.bulletin_names();
    ok &= create_bulletins(con, bulletins);
    report_daily_log_name(con, date_read);
    run_tallies tallies;
    entries_status entries = entries_status::written;
    {
        text_reader log;
        // Without a daily log the day counts as empty: the date still advances and the
        // bulletins still get their final sections.
        if (open_daily_log(con, logfile, night.log, log)) {
            entries = scan_daily_log(con, log, tallies, {bulletins[0], board.errors.name.data()});
            ok &= log.close();
        } else {
            ok = false;
        }
    }
    if (entries == entries_status::torn) {
        con.flush();
        return 1;
    }
    ok &= entries == entries_status::written;

    file_status dated = get_date(con, board.date.name.data());
    if (dated == file_status::io_failed) {
        con.flush();
        return 1;
    }
    ok &= write_final_sections(con, tallies, bulletins);
    // The night is done once its record is gone. A date.now that could not be advanced keeps
    // it, and the next run does this night again rather than add its entries twice.
    if (dated == file_status::ok && !remove_night_record(board.journal.name.data())) {
        con.print(record_remove_failed);
        ok = false;
    }
    ok &= dated == file_status::ok;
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
