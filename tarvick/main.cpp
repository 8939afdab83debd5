// tarvick: the daily statistics run. It turns the daily log named in date.now into the five
// bulletin files and the error list, then names today's log for the next run.

#include "board.h"
#include "board_hold.h"
#include "check.h"
#include "command_line.h"
#include "console.h"
#include "control.h"
#include "file_probe.h"
#include "fill_in.h"
#include "fixed_text.h"
#include "journal.h"
#include "night.h"
#include "nights.h"
#include "reasons.h"
#include "replace_file.h"
#include "sys_file.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view help_text =
    "Usage: tarvick [--check | --help | --version]\n"
    "Run the board's daily statistics in the current directory: read the log directory from\n"
    "tarvick.cfg and the daily log's name from date.now, scan that log, rebuild the bulletins\n"
    "newuser.asc, connect.asc, message.asc, file.asc and time.asc, add the log's error lines\n"
    "to error.asc, and name today's log in date.now for the next run. After nights that were\n"
    "missed, every later log up to yesterday's is read too, each as its own night. A run on\n"
    "the day date.now names changes nothing; a night cut short is done again by the next run.\n"
    "A run that fails says why on standard error.\n"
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

constexpr std::string_view log_of_today =
    "tarvick: the log of today is still being written; the bulletins of yesterday stand\n";
constexpr std::string_view log_of_setup_day =
    "tarvick: the log of today is still being written; the first night's run reads it\n";
constexpr std::string_view console_name = "the console (standard output)";
constexpr std::string_view caught_up =
    "tarvick: read {} daily logs, {} to {}; the bulletins are of {}\n";

// The sysop's lines on standard error (reasons.h): what a failed run leaves, as its last line.
constexpr std::string_view held = "another run holds this directory now; this run changed nothing";
constexpr std::string_view record_no_record = "holds no record a run can read";
constexpr std::string_view record_stops =
    "nothing changed; every run stops until tarvick.jnl is removed: look at the end of "
    "error.asc for the entries of the night it names first";
constexpr std::string_view clock_behind =
    "date.now names {}, a day after today ({}) by this machine's clock; nothing changed: with "
    "the clock right, the next run reads it";
constexpr std::string_view nothing_changed = "nothing changed; the next run reads {} first";
constexpr std::string_view next_run_tries_again = "nothing changed; the next run tries again";
constexpr std::string_view night_done = "the night of {} is done; the next run reads {} first";
constexpr std::string_view night_empty =
    "the night of {} is done, as a day without calls; the next run reads {} first";
constexpr std::string_view night_bulletins =
    "the night of {} is done but for its bulletins; the next run rebuilds them";
constexpr std::string_view night_again = "the night of {} is not done; the next run does it again";
constexpr std::string_view second_name_taken = "is a directory: the run writes under {} instead";

// A control file's read that failed for why: true when it is taken as today, as a board that
// was never set up, and the run goes on; false for a failure that may pass, which must stop
// the run before it changes anything, so that the next run reads the day it missed.
bool read_as_missing(file_status s, int why) {
    return s == file_status::open_failed && no_file_there(why);
}

// Says on the console that date.now names today's log; in a board whose bulletins are not yet
// there, the setup day's, that no bulletins stand yet.
void say_log_of_today(console& con, const board_files& board) {
    for (const found_name& b : board.bulletins) {
        if (b.exists) {
            con.print(log_of_today);
            return;
        }
    }
    con.print(log_of_setup_day);
}

// Ends a run that stopped before its nights or failed in them: the console flushed, the
// reasons written with last, the run's last line, and the exit status 1.
int failed_run(console& con, run_reasons& reasons, std::string_view last,
               std::initializer_list<std::string_view> values) {
    if (!con.flush()) {
        reasons.failed(console_name, cannot_write, con.error());
    }
    reasons.say(last, values);
    (void)reasons.flush(con);
    return 1;
}

// Where a run begins: the night an unfinished run's record holds, or the log date.now names.
struct run_start {
    night_record night;
    bool again = false;         // the night is a record's, done again
    bool date_unopened = false; // date.now did not open, and the run goes on as it always did
    bool failed = false;        // a control file failed, which the exit status says
};

// Reads what the run begins from: the record of an unfinished night, else date.now. A status
// when the run ends here: a record that cannot be read, a date.now that cannot be read now,
// today's log (which the board is still writing), or one after today by this machine's clock.
std::optional<int> read_start(console& con, run_reasons& reasons, const board_files& board,
                              day_number today, run_start& start) {
    int why = 0;
    const record_status found = read_night_record(board.journal, start.night, why);
    if (found == record_status::unreadable) {
        con.print(journal_messages.opening);
        if (why == 0) {
            reasons.failed(journal_file, record_no_record, 0);
        } else {
            reasons.failed(journal_file, cannot_read, why);
        }
        return failed_run(con, reasons, record_stops, {});
    }
    start.again = found == record_status::found;
    if (start.again) {
        return std::nullopt;
    }
    const file_status s = load_daily_log_name(start.night.log, board.date.name.data(), &why);
    if (s != file_status::ok) {
        reasons.failed(board.date.name.data(),
                       s == file_status::open_failed ? cannot_open : cannot_read, why);
        if (!read_as_missing(s, why)) {
            if (s == file_status::open_failed) {
                con.print(date_messages.opening);
            }
            return failed_run(con, reasons, next_run_tries_again, {});
        }
        // Its console message stands where a run has always shown it, after the bulletins.
        start.date_unopened = true;
        start.failed = true;
    }
    switch (when_is(start.night.log, today)) {
    case log_day::past:
        return std::nullopt;
    case log_day::today:
        // The board is still writing today's log: read now, the night would miss its end and
        // the next night would read it again.
        say_log_of_today(con, board);
        if (con.flush()) {
            return 0;
        }
        return failed_run(con, reasons, nothing_changed, {shown_log_name(start.night.log)});
    case log_day::after_today:
        break;
    }
    const name_buffer todays = log_name_of(today);
    return failed_run(con, reasons, clock_behind,
                      {shown_log_name(start.night.log), shown_log_name(todays)});
}

// Reads the log directory from tarvick.cfg into directory. A status when the run ends here:
// a tarvick.cfg that cannot be read now.
std::optional<int> read_directory(console& con, run_reasons& reasons, const board_files& board,
                                  run_start& start, path_buffer& directory) {
    int why = 0;
    const file_status s = load_log_directory(directory, board.config.name.data(), &why);
    if (s == file_status::ok) {
        return std::nullopt;
    }
    if (s == file_status::open_failed) {
        con.print(config_messages.opening);
    }
    reasons.failed(board.config.name.data(),
                   s == file_status::open_failed ? cannot_open : cannot_read, why);
    if (!read_as_missing(s, why)) {
        return failed_run(con, reasons, nothing_changed, {shown_log_name(start.night.log)});
    }
    start.failed = true;
    return std::nullopt;
}

// What the nights of a run came to.
struct run_end {
    std::size_t done = 0;  // nights done, their bulletins aside
    std::size_t first = 0; // the plan's first night done
    night_task last;       // the last night begun
    night_outcome outcome; // and how it ended
    bool failed = false;   // something failed in any of them
};

// Does the nights of plan in turn, until one cannot be finished now.
run_end do_nights(const night_voice& voice, const board_files& board, const path_buffer& directory,
                  const run_start& start, const night_plan& plan) {
    run_end end;
    for (std::size_t i = 0; i < plan.count; ++i) {
        night_task task;
        task.record.log = plan.logs[i];
        task.next = i + 1 < plan.count ? plan.logs[i + 1] : plan.after;
        if (i == 0 && start.again) {
            task.record = start.night;
            task.again = true;
            // Bulletins left by a night whose later nights rebuild them anyway: the next
            // night's record takes the place of that night's.
            if (start.night.left == night_left::bulletins && plan.count > 1) {
                end.first = 1;
                continue;
            }
        }
        task.date_unopened = i == 0 && start.date_unopened;
        end.outcome = do_night(voice, board, directory, task);
        end.last = task;
        end.failed |= end.outcome.failed;
        if (end.outcome.end != night_end::done && end.outcome.end != night_end::bulletins) {
            break;
        }
        ++end.done;
    }
    return end;
}

// Says on the console which logs a run read, when it read more than one.
void say_caught_up(console& con, const night_plan& plan, const run_end& end) {
    if (end.done < 2) {
        return;
    }
    const std::string_view first = shown_log_name(plan.logs[end.first]);
    const std::string_view last = shown_log_name(end.last.record.log);
    const number_text count = decimal(end.done);
    fill_in(caught_up, {count, first, last, last},
            [&con](std::string_view piece, bool /*value*/) { con.print(piece); });
}

// The exit status of a run that did its nights; when anything failed, the last line says what
// the last night left.
int end_run(console& con, run_reasons& reasons, bool failed, const run_end& end) {
    if (!con.flush()) {
        reasons.failed(console_name, cannot_write, con.error());
        failed = true;
    }
    if (!failed) {
        return reasons.flush(con) ? 0 : 1;
    }
    const std::string_view log = shown_log_name(end.last.record.log);
    switch (end.outcome.end) {
    case night_end::done:
        reasons.say(end.outcome.empty ? night_empty : night_done,
                    {log, shown_log_name(end.last.next)});
        break;
    case night_end::bulletins:
        reasons.say(night_bulletins, {log});
        break;
    case night_end::again:
        reasons.say(night_again, {log});
        break;
    case night_end::untouched:
        reasons.say(nothing_changed, {log});
        break;
    }
    (void)reasons.flush(con);
    return 1;
}

// The run itself: the night that an unfinished run left, or else the one date.now names, and
// every later one that has a log up to yesterday's. Every step goes on after a failed open,
// which only shows in the status; what cannot be read now, an entry or date.now that is not
// written whole stops the run, its record kept, so that the next run does it again.
int daily_run() {
    console con;
    run_reasons reasons;
    const night_voice voice{con, reasons};
    survive_failed_writes();
    // A second run at the same time would empty the bulletins under the first and add every
    // error line to error.asc twice, so it stops before it opens a file. Where the system
    // cannot hold the directory, the run goes on as it always did.
    board_hold hold;
    if (hold.take(".") == hold_status::others) {
        con.print(already_running);
        return failed_run(con, reasons, held, {});
    }
    board_files board;
    find_board_files(board);
    // A directory under the board's second name: the run writes under its spare name, and
    // says so, as the sysop will want it gone.
    if (board_temporary_taken(board.date.name.data())) {
        reasons.failed(board_temporary, second_name_taken, 0, {board_spare});
    }
    const day_number today = today_by_clock();
    run_start start;
    if (std::optional<int> status = read_start(con, reasons, board, today, start)) {
        return *status;
    }
    path_buffer directory{};
    if (std::optional<int> status = read_directory(con, reasons, board, start, directory)) {
        return *status;
    }
    night_plan plan;
    plan_nights(directory, start.night.log, start.again, today, plan);
    const run_end end = do_nights(voice, board, directory, start, plan);
    say_caught_up(con, plan, end);
    return end_run(con, reasons, start.failed || end.failed, end);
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
