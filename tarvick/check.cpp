#include "check.h"

#include "board_hold.h"
#include "bulletins.h"
#include "caret.h"
#include "clock.h"
#include "control.h"
#include "dos_path.h"
#include "entries.h"
#include "file_probe.h"
#include "fill_in.h"
#include "fixed_text.h"
#include "journal.h"
#include "log_directory.h"
#include "log_figures.h"
#include "nights.h"
#include "replace_file.h"
#include "text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace {

// The prose of the dry run, written as the sysop reads it (fill_in.h): every line a label and
// a colon, padded to one column, then what was found.
constexpr std::string_view padding = "                ";
constexpr std::string_view directory_label = "Log directory";
constexpr std::string_view log_label = "Daily log";
// What the dry run shows for a call without a word 7, and after a speed word that carried its
// line's end, which keeps it off the chart.
constexpr std::string_view no_speed_word = "(no word 7)";
constexpr std::string_view last_word_note = " (the last word of its line)";
// The speed words shown one a line, most common first; the rest are only counted.
constexpr std::size_t words_shown = 10;

// Pieces the size of a scan's reads, so that their count is the run's count of lines.
constexpr std::size_t piece_max = 80;

// Prints one line: label and its colon padded to the column of what was found, or without a
// label that column blank, to go on from the line before; then text, each {} in it replaced
// in turn by the next of values, a control character among them in its caret form (^M for
// CR), so that a stray line end in tarvick.cfg shows and nothing of a log drives the
// terminal; then the line end.
void say(console& con, std::string_view label, std::string_view text,
         std::initializer_list<std::string_view> values = {}) {
    if (label.empty()) {
        con.print(padding);
    } else {
        con.print(label);
        con.print(":");
        con.print(padding.substr(std::min(label.size() + 1, padding.size())));
    }
    fill_in_shown(text, values, [&con](std::string_view piece) { con.print(piece); });
    con.print("\n");
}

// Says that the file named label cannot be opened, and why when the probe could tell.
void say_cannot_open(console& con, std::string_view label, int why) {
    if (why == 0) {
        say(con, label, "cannot be opened");
    } else {
        say(con, label, "cannot be opened: {}", {failure_reason(why)});
    }
}

// Says that the daily log at path cannot be opened, for why: where its directory is not there,
// or cannot be searched, that is said, since the log itself then cannot be told.
void say_log_unopened(console& con, const char* path, int why) {
    const path_buffer dir = log_directory_of(path);
    if (why == ENOENT && names_no_directory(dir)) {
        say(con, log_label, "cannot be opened: its directory \"{}\" is not there", {dir.data()});
        return;
    }
    path_buffer inside = dir;
    inside[std::strlen(inside.data())] = '.';
    if (dir[0] != '\0' && why == EACCES && read_probe(inside.data(), read_kind::file) == EACCES) {
        say(con, log_label, "cannot be opened: its directory \"{}\" cannot be searched: {}",
            {dir.data(), failure_reason(why)});
        return;
    }
    say_cannot_open(con, log_label, why);
}

// Says which name a run uses for path when it is not the name as written.
void report_dos_match(console& con, std::string_view label, const char* path) {
    path_room room;
    const char* match = dos_match(path, room);
    if (std::strcmp(match, path) != 0) {
        say(con, label, "a run uses \"{}\" (case ignored, as on DOS)", {match});
    }
}

// Says how the read of a control file went; true when it was read. A missing one is written
// by kestrin, as writer says.
bool report_control_file(console& con, const char* name, file_status s, std::string_view writer) {
    report_dos_match(con, name, name);
    if (s == file_status::open_failed) {
        const int why = read_probe(name, read_kind::file);
        if (why == ENOENT) {
            say(con, name, "cannot be opened: {} ({})", {failure_reason(why), writer});
        } else {
            say_cannot_open(con, name, why);
        }
    } else {
        say(con, name, s == file_status::ok ? "read" : "opens, but a read of it fails");
    }
    return s == file_status::ok;
}

// What tonight's run would count in the log as it stands, through the run's own scan: the calls
// and how many the speed chart shows, the speed words it has no row for, the logoff lines, the
// new users and the error lines.
void report_tonight(console& con, const char* path) {
    run_tallies t;
    log_extras extras;
    speed_words words;
    counting_sink sink(extras, words, nullptr);
    text_reader log;
    if (count_log(log, path, t, sink) != file_status::ok) {
        return; // the log was read just now; what changed since shows in tonight's run
    }
    std::uint64_t charted = 0;
    for (tally calls : t.connect_rate) {
        charted += static_cast<std::uint64_t>(calls);
    }
    say(con, "Calls", "{}, the speed chart shows {} of them",
        {decimal(static_cast<std::uint64_t>(t.connection)), decimal(charted)});

    std::array<const speed_words::entry*, words_shown> shown{};
    const std::size_t n = words.most_common(shown);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view label = i == 0 ? "No chart row" : "";
        const speed_word_view v = view_speed_word(shown[i]->text());
        const std::uint64_t calls = shown[i]->calls;
        if (v.missing) {
            say(con, label, "{} {} call{}", {no_speed_word, decimal(calls), plural(calls)});
        } else {
            say(con, label, "\"{}\"{} {} call{}",
                {v.word, v.last_word ? last_word_note : "", decimal(calls), plural(calls)});
        }
    }
    if (const std::size_t more = words.all().size() - n; more > 0) {
        say(con, "", "and {} more word{}", {decimal(more), plural(more)});
    }
    say(con, "Logoff lines", "{}", {decimal(extras.logoff_lines)});
    say(con, "New users", "{}", {decimal(static_cast<std::uint64_t>(t.new_num))});
    say(con, "Error lines", "{}", {decimal(static_cast<std::uint64_t>(t.errors))});
}

// Opens the daily log as the run does and counts its lines, up to a Ctrl-Z as the run reads
// it; a last line without a line end counts too. A line longer than a run's read counts once
// here and as several in the run, in error.asc and in tarvick-report: both are said then.
bool report_daily_log(console& con, const char* path) {
    report_dos_match(con, log_label, path);
    if (is_named_pipe(path)) {
        say(con, log_label, "a named pipe: a run reads what it delivers, so this does not");
        return true;
    }
    text_reader log;
    if (!log.open(path)) {
        say_log_unopened(con, path, read_probe(path, read_kind::file_or_pipe));
        return false;
    }
    std::uint64_t lines = 0;
    std::uint64_t reads = 0;
    bool open_line = false;
    for (std::string_view piece; !(piece = log.next_line(piece_max)).empty(); ++reads) {
        open_line = piece.back() != '\n';
        lines += open_line ? 0 : 1;
    }
    lines += open_line ? 1 : 0;
    if (!log.close()) {
        say(con, log_label, "opens, but a read of it fails");
        return false;
    }
    // The size is of the file on disk, CR LF pairs and anything after a Ctrl-Z included.
    const std::uint64_t size = file_size(path).value_or(0);
    if (reads == lines) {
        say(con, log_label, "opens, {} byte{}, {} line{}",
            {decimal(size), plural(size), decimal(lines), plural(lines)});
    } else {
        say(con, log_label, "opens, {} byte{}, {} lines ({} as a run reads and numbers them)",
            {decimal(size), plural(size), decimal(lines), decimal(reads)});
    }
    report_tonight(con, path);
    return true;
}

// Says how a run joins the log's name to a directory text without its separator, and why.
void report_join(console& con, log_join join, const path_buffer& directory,
                 const name_buffer& filename) {
    if (join == log_join::direct) {
        return;
    }
    if (join == log_join::no_directory) {
        say(con, directory_label, "ends in no separator and names no directory: the log's name");
        say(con, "", "follows it directly");
        return;
    }
    // The log joined as the text stands, whose being there or not decided it.
    path_buffer direct = directory;
    const std::size_t dir = std::strlen(direct.data());
    const std::size_t name = std::min(std::strlen(filename.data()), direct.size() - 1 - dir);
    std::memcpy(direct.data() + dir, filename.data(), name);
    direct[dir + name] = '\0';
    if (join == log_join::separator) {
        say(con, directory_label, "ends in no separator: a run puts one in, since the log joined");
        say(con, "", "without it, \"{}\", does not exist", {direct.data()});
    } else {
        say(con, directory_label,
            "ends in no separator: the log's name follows it directly, since");
        say(con, "", "\"{}\" exists", {direct.data()});
    }
}

// A daily log named for today and missing from a log directory that is there is one the board
// has not begun yet, and tonight's run finds it: says so, and true, in that case only.
bool report_log_not_yet(console& con, const path_buffer& directory, log_join join,
                        const name_buffer& filename, const char* path) {
    std::string_view dir = directory.data();
    const bool in_directory =
        join == log_join::separator ||
        (join == log_join::direct &&
         (dir.empty() || read_probe(directory.data(), read_kind::file_or_pipe) == EISDIR));
    if (read_probe(path, read_kind::file_or_pipe) != ENOENT || !in_directory ||
        !is_todays_log(filename)) {
        return false;
    }
    say(con, log_label, "not written yet: the board writes it today, for tonight's run");
    return true;
}

// How a run would write a file: appended to or created, or replaced whole.
enum class write_kind { write, rewrite };

// Whether the directory of path is what refuses it, for kind, with a probe answering why:
// when there is no file yet, or one that could be written but not replaced, a file of its own
// must be made there. The directory goes to dir.
bool directory_refuses(const char* path, int why, write_kind kind, path_room& dir) {
    return refused_by_directory(path, why, dir) &&
           (!file_size(path) || (kind == write_kind::rewrite && write_probe(path) == 0));
}

// Says what a probe of path for writing as kind answered, why; true when it passed.
bool say_writable(console& con, const char* path, int why, write_kind kind) {
    const std::string_view verb = kind == write_kind::rewrite ? "rewritten" : "written";
    path_room dir;
    if (why == 0) {
        say(con, path, "can be {}", {verb});
    } else if (!directory_refuses(path, why, kind, dir)) {
        say(con, path, "cannot be {}: {}", {verb, failure_reason(why)});
    } else if (std::strcmp(dir.data(), ".") == 0) {
        say(con, path, "cannot be {}: the board's directory takes no new file: {}",
            {verb, failure_reason(why)});
    } else {
        say(con, path, "cannot be {}: its directory \"{}\" takes no new file: {}",
            {verb, dir.data(), failure_reason(why)});
    }
    return why == 0;
}

// Says whether path could be written now as kind, as the run's own open finds; true when it
// could.
bool report_writable(console& con, const char* path, write_kind kind) {
    report_dos_match(con, path, path);
    return say_writable(con, path,
                        kind == write_kind::write ? write_probe(path) : replace_probe(path), kind);
}

// Says what the record of an unfinished night holds, s as a look for it found and why as it
// said, silent when there is none. False when the record stops every run.
bool report_record(console& con, record_status s, int why, const night_record& night) {
    if (s == record_status::none) {
        return true;
    }
    if (s == record_status::unreadable) {
        if (why == 0) {
            say(con, journal_file, "no record a run can read: every run stops until it is removed");
        } else {
            say(con, journal_file, "cannot be read: {}: every run stops until it can be",
                {failure_reason(why)});
        }
        return false;
    }
    if (night.left == night_left::bulletins) {
        say(con, journal_file, "the bulletins of \"{}\" are not whole: the next run rebuilds them",
            {night.log.data()});
    } else {
        say(con, journal_file, "a run did not finish: the next run does \"{}\" again",
            {night.log.data()});
    }
    return true;
}

// Says what a run makes of date.now's name: nothing while it names today's log (when it is
// there already, read) or a day after today by this machine's clock, which fails. True unless
// the clock is behind.
bool report_day(console& con, log_day when, bool read) {
    if (when == log_day::today && read) {
        say(con, log_label, "today's, still being written: a run now changes nothing");
    } else if (when == log_day::after_today) {
        say(con, log_label, "after today by this machine's clock: a run changes nothing and");
        say(con, "", "fails until the clock is right");
    }
    return when != log_day::after_today;
}

// Says which logs a run reads when there are more than one, each its own night.
void report_nights(console& con, const night_plan& plan) {
    if (plan.count > 1) {
        say(con, "Nights", "{} daily logs, \"{}\" to \"{}\", each read as its own night",
            {decimal(plan.count), plan.logs[0].data(), plan.logs[plan.count - 1].data()});
    }
}

// Points out blanks at the end of the log directory text, which a run keeps as part of it.
void report_blanks(console& con, const path_buffer& directory) {
    const std::string_view text = directory.data();
    const std::size_t kept = text.find_last_not_of(' ');
    const std::size_t blanks = text.size() - (kept == std::string_view::npos ? 0 : kept + 1);
    if (blanks > 0) {
        say(con, directory_label, "ends in {} blank{}, which a run keeps as part of it",
            {decimal(blanks), plural(blanks)});
    }
}

// Says when the board's second name is taken by a directory, and which name a run then writes
// under; silent otherwise.
void report_second_name(console& con) {
    if (board_temporary_taken(date_file)) {
        say(con, board_temporary, "a directory: a run writes its new files as \"{}\" instead",
            {board_spare});
    }
}

// Says when the record of a night could not be written, which stops a run before it begins;
// silent when it could.
bool report_record_writable(console& con, const found_name& at) {
    int why = at.exists ? 0 : replace_probe(at.name.data());
    return why == 0 || say_writable(con, at.name.data(), why, write_kind::write);
}

// Says when a run holds the directory, or that it cannot tell; silent when none does. False
// only while a run holds it, since a run started then would stop at once.
bool report_other_run(console& con) {
    hold_status s = look_at_hold(".");
    if (s == hold_status::none) {
        return true;
    }
    say(con, "This directory",
        s == hold_status::others ? "held by a run going on now; another would stop at once"
                                 : "whether a run is going on cannot be told here");
    return s != hold_status::others;
}

} // namespace

bool check_board(console& con) {
    path_buffer logfile{};
    const file_status config = load_log_directory(logfile);
    const path_buffer directory = logfile;
    name_buffer named{};
    const file_status date = load_daily_log_name(named);
    // The record of a night that did not finish, where a run looks for it: the run then does
    // that night again, whatever date.now says, and goes on with the logs after it.
    const found_name record = own_name(journal_file);
    night_record night;
    int why = 0;
    const record_status recorded = read_night_record(record, night, why);
    const bool redo = recorded == record_status::found;
    const name_buffer filename = redo ? night.log : named;
    const day_number today = today_by_clock();
    const log_day when = redo ? log_day::past : when_is(filename, today);
    night_plan plan;
    if (when == log_day::past) {
        plan_nights(directory, filename, redo, today, plan);
    } else {
        plan.logs[plan.count++] = filename;
    }
    // The first log a run reads: date.now's, or where it has none, the next one there.
    const name_buffer first = plan.logs[0];
    const log_join join = join_daily_log_path(logfile, first);

    bool ok = report_control_file(con, config_file, config, "kestrin writes it");
    say(con, directory_label, directory[0] == '\0' ? "\"{}\" (the current directory)" : "\"{}\"",
        {directory.data()});
    report_blanks(con, directory);
    report_join(con, join, directory, first);

    ok &= report_control_file(con, date_file, date, "kestrin writes the first one");
    ok &= report_record(con, recorded, why, night);
    if (std::strcmp(first.data(), filename.data()) != 0) {
        say(con, log_label, "\"{}\" is not there: a run begins with the next one there",
            {filename.data()});
    }
    say(con, log_label, "\"{}\"", {logfile.data()});
    const bool log_read = report_daily_log(con, logfile.data());
    ok &= report_day(con, when, log_read);
    const bool log_pending =
        !log_read && report_log_not_yet(con, directory, join, first, logfile.data());
    ok &= log_read || log_pending;
    report_nights(con, plan);

    for (const char* name : bulletin_files) {
        ok &= report_writable(con, name, write_kind::write);
    }
    ok &= report_writable(con, error_file, write_kind::write);
    ok &= report_writable(con, date_file, write_kind::rewrite);
    ok &= report_record_writable(con, record);
    report_second_name(con);
    ok &= report_other_run(con);
    if (!ok) {
        con.print("A run would not find everything it needs.\n");
    } else if (log_pending) {
        con.print("Tonight's run would find everything, once the board has written today's log:\n"
                  "that alone is no failure, and the exit status is 0.\n");
    } else {
        con.print("A run would find everything it needs.\n");
    }
    return ok;
}
