#include "check.h"

#include "board_hold.h"
#include "bulletins.h"
#include "caret.h"
#include "clock.h"
#include "control.h"
#include "dos_path.h"
#include "file_probe.h"
#include "journal.h"
#include "log_figures.h"
#include "scan.h"
#include "text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Every line is a label and a colon, padded to one column, then what was found.
constexpr std::string_view padding = "                ";
constexpr std::string_view colon = ":";

constexpr std::string_view directory_label = "Log directory";
constexpr std::string_view log_label = "Daily log";

constexpr std::string_view read_ok = "read\n";
constexpr std::string_view cannot_open = "cannot be opened";
constexpr std::string_view reason = ": ";
constexpr std::string_view config_missing = " (kestrin writes it)";
constexpr std::string_view date_missing = " (kestrin writes the first one)";
constexpr std::string_view read_failed = "opens, but a read of it fails\n";
constexpr std::string_view current_directory = " (the current directory)";
// Why a run joins the log's name to a directory text without its separator as it does: the
// first line, then the second, which the log joined directly ends where it stands.
constexpr std::string_view separator_added =
    "ends in no separator: a run puts one in, since the log joined\n";
constexpr std::string_view separator_added_why = "without it, ";
constexpr std::string_view separator_added_end = ", does not exist\n";
constexpr std::string_view name_follows =
    "ends in no separator: the log's name follows it directly, since\n";
constexpr std::string_view name_follows_end = " exists\n";
constexpr std::string_view no_directory =
    "ends in no separator and names no directory: the log's name\n";
constexpr std::string_view no_directory_why = "follows it directly\n";
constexpr std::string_view uses = "a run uses ";
constexpr std::string_view any_case = " (case ignored, as on DOS)\n";
constexpr std::string_view log_opens = "opens, ";
constexpr std::string_view log_not_yet =
    "not written yet: the board writes it today, for tonight's run\n";
constexpr std::string_view byte_one = " byte, ";
constexpr std::string_view byte_many = " bytes, ";
constexpr std::string_view line_one = " line\n";
constexpr std::string_view line_many = " lines\n";
constexpr std::string_view read_as = " lines (";
constexpr std::string_view read_as_tail = " as a run reads and numbers them)\n";
constexpr std::string_view writable = "can be written\n";
constexpr std::string_view not_writable = "cannot be written: ";
constexpr std::string_view rewritable = "can be rewritten\n";
constexpr std::string_view not_rewritable = "cannot be rewritten: ";
constexpr std::string_view line_end = "\n";
constexpr std::string_view no_file = "not a file: a run opens no pipe or device in its place";
constexpr std::string_view todays_log = "today's, still being written: a run now changes nothing\n";
constexpr std::string_view log_pipe =
    "a named pipe: a run reads what it delivers, so this does not\n";
constexpr std::string_view record_found = "a run did not finish: the next run does ";
constexpr std::string_view record_again = " again\n";
constexpr std::string_view record_unreadable =
    "no record a run can read: every run stops until it is removed\n";
constexpr std::string_view quote = "\"";
constexpr std::string_view hold_label = "This directory";
constexpr std::string_view held_now = "held by a run going on now; another would stop at once\n";
constexpr std::string_view cannot_tell = "whether a run is going on cannot be told here\n";
constexpr std::string_view all_found = "A run would find everything it needs.\n";
constexpr std::string_view all_found_tonight =
    "Tonight's run would find everything, once the board has written today's log:\n"
    "that alone is no failure, and the exit status is 0.\n";
constexpr std::string_view not_all_found = "A run would not find everything it needs.\n";

constexpr std::string_view calls_label = "Calls";
constexpr std::string_view charted_head = ", the speed chart shows ";
constexpr std::string_view charted_tail = " of them\n";
constexpr std::string_view no_row_label = "No chart row";
constexpr std::string_view call_one = " call";
constexpr std::string_view call_many = " calls";
constexpr std::string_view blank = " ";
constexpr std::string_view more_head = "and ";
constexpr std::string_view more_one = " more word\n";
constexpr std::string_view more_many = " more words\n";
constexpr std::string_view logoff_label = "Logoff lines";
constexpr std::string_view new_users_label = "New users";
constexpr std::string_view errors_label = "Error lines";
constexpr std::string_view none;
// The speed words shown one a line, most common first; the rest are only counted.
constexpr std::size_t words_shown = 10;

// Pieces the size of a scan's reads, so that their count is the run's count of lines.
constexpr std::size_t piece_max = 80;

void print_label(console& con, std::string_view label) {
    con.print(label);
    con.print(colon);
    con.print(padding.substr(std::min(label.size() + colon.size(), padding.size())));
}

// Prints text between quotes, a control character as a caret and a letter (^M for CR), so
// that a stray line end in tarvick.cfg shows.
void print_quoted(console& con, std::string_view text) {
    con.print(quote);
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (is_control(b)) {
            con.print(text.substr(plain, i - plain));
            con.print(caret_form(b));
            plain = i + 1;
        }
    }
    con.print(text.substr(plain));
    con.print(quote);
}

void print_count(console& con, std::uint64_t n, std::string_view one, std::string_view many) {
    std::array<char, 24> digits{};
    auto r = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    con.print(std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data())));
    con.print(n == 1 ? one : many);
}

// Prints why an open fails: as the system puts it, or that the run takes no such file.
void print_reason(console& con, int why) {
    con.print(why == not_a_file ? no_file : std::string_view(std::strerror(why)));
}

// Prints why an open failed and what then, then ends the line.
void print_open_failed(console& con, int why, std::string_view then = {}) {
    con.print(cannot_open);
    if (why != 0) {
        con.print(reason);
        print_reason(con, why);
    }
    con.print(then);
    con.print(line_end);
}

// Says which name a run uses for path when it is not the name as written.
void report_dos_match(console& con, std::string_view label, const char* path) {
    path_room room;
    const char* match = dos_match(path, room);
    if (std::strcmp(match, path) == 0) {
        return;
    }
    print_label(con, label);
    con.print(uses);
    print_quoted(con, match);
    con.print(any_case);
}

// Says how the read of a control file went; true when it was read. A missing one is set up by
// kestrin, which missing says.
bool report_control_file(console& con, const char* name, file_status s, std::string_view missing) {
    report_dos_match(con, name, name);
    print_label(con, name);
    if (s == file_status::open_failed) {
        int why = read_probe(name, read_kind::file);
        print_open_failed(con, why, why == ENOENT ? missing : std::string_view());
    } else {
        con.print(s == file_status::ok ? read_ok : read_failed);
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
    print_label(con, calls_label);
    print_count(con, static_cast<std::uint64_t>(t.connection), none, none);
    con.print(charted_head);
    print_count(con, charted, charted_tail, charted_tail);

    std::array<const speed_words::entry*, words_shown> shown{};
    std::size_t n = words.most_common(shown);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            print_label(con, no_row_label);
        } else {
            con.print(padding);
        }
        speed_word_view v = view_speed_word(shown[i]->text());
        if (v.missing) {
            con.print(no_speed_word);
        } else {
            print_quoted(con, v.word);
            con.print(v.last_word ? last_word_note : none);
        }
        con.print(blank);
        print_count(con, shown[i]->calls, call_one, call_many);
        con.print(line_end);
    }
    if (words.all().size() > n) {
        con.print(padding);
        con.print(more_head);
        print_count(con, words.all().size() - n, more_one, more_many);
    }
    print_label(con, logoff_label);
    print_count(con, extras.logoff_lines, line_end, line_end);
    print_label(con, new_users_label);
    print_count(con, static_cast<std::uint64_t>(t.new_num), line_end, line_end);
    print_label(con, errors_label);
    print_count(con, static_cast<std::uint64_t>(t.errors), line_end, line_end);
}

// Opens the daily log as the run does and counts its lines, up to a Ctrl-Z as the run reads
// it; a last line without a line end counts too. A line longer than a run's read counts once
// here and as several in the run, in error.asc and in tarvick-report: both are said then.
bool report_daily_log(console& con, const char* path) {
    report_dos_match(con, log_label, path);
    print_label(con, log_label);
    if (is_named_pipe(path)) {
        con.print(log_pipe);
        return true;
    }
    text_reader log;
    if (!log.open(path)) {
        print_open_failed(con, read_probe(path, read_kind::file_or_pipe));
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
        con.print(read_failed);
        return false;
    }
    con.print(log_opens);
    // The size is of the file on disk, CR LF pairs and anything after a Ctrl-Z included.
    std::optional<std::uint64_t> size = file_size(path);
    print_count(con, size.value_or(0), byte_one, byte_many);
    if (reads == lines) {
        print_count(con, lines, line_one, line_many);
    } else {
        print_count(con, lines, read_as, read_as);
        print_count(con, reads, read_as_tail, read_as_tail);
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
    print_label(con, directory_label);
    if (join == log_join::no_directory) {
        con.print(no_directory);
        con.print(padding);
        con.print(no_directory_why);
        return;
    }
    // The log joined as the text stands, whose being there or not decided it.
    path_buffer direct = directory;
    const std::size_t dir = std::strlen(direct.data());
    const std::size_t name = std::min(std::strlen(filename.data()), direct.size() - 1 - dir);
    std::memcpy(direct.data() + dir, filename.data(), name);
    direct[dir + name] = '\0';
    const bool added = join == log_join::separator;
    con.print(added ? separator_added : name_follows);
    con.print(padding);
    con.print(added ? separator_added_why : none);
    print_quoted(con, direct.data());
    con.print(added ? separator_added_end : name_follows_end);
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
    print_label(con, log_label);
    con.print(log_not_yet);
    return true;
}

// Prints the answer why of a probe of the file named label for writing; true when it passed.
bool print_writable(console& con, const char* label, int why, std::string_view yes,
                    std::string_view no) {
    print_label(con, label);
    if (why == 0) {
        con.print(yes);
        return true;
    }
    con.print(no);
    print_reason(con, why);
    con.print(line_end);
    return false;
}

// Says whether path could be written now, as probe finds; true when it could.
bool report_writable(console& con, const char* path, std::string_view yes, std::string_view no,
                     int (*probe)(const char*) = write_probe) {
    report_dos_match(con, path, path);
    return print_writable(con, path, probe(path), yes, no);
}

// Says what the record of an unfinished night holds, s as a look for it found, silent when
// there is none. False when the record stops every run.
bool report_record(console& con, record_status s, const night_record& night) {
    if (s == record_status::none) {
        return true;
    }
    print_label(con, journal_file);
    if (s == record_status::unreadable) {
        con.print(record_unreadable);
        return false;
    }
    con.print(record_found);
    print_quoted(con, night.log.data());
    con.print(record_again);
    return true;
}

// Says when the record of a night could not be written, which stops a run before it begins;
// silent when it could.
bool report_record_writable(console& con, const found_name& at) {
    int why = at.exists ? 0 : replace_probe(at.name.data());
    return why == 0 || print_writable(con, at.name.data(), why, writable, not_writable);
}

// Says when a run holds the directory, or that it cannot tell; silent when none does. False
// only while a run holds it, since a run started then would stop at once.
bool report_other_run(console& con) {
    hold_status s = look_at_hold(".");
    if (s == hold_status::none) {
        return true;
    }
    print_label(con, hold_label);
    con.print(s == hold_status::others ? held_now : cannot_tell);
    return s != hold_status::others;
}

} // namespace

bool check_board(console& con) {
    path_buffer logfile{};
    const file_status config = load_log_directory(logfile);
    const path_buffer directory = logfile;
    name_buffer filename{};
    const file_status date = load_daily_log_name(filename);
    // The record of a night that did not finish, where a run looks for it: the run then does
    // that night again, whatever date.now says.
    const found_name record = own_name(journal_file);
    night_record night;
    const record_status recorded = read_night_record(record, night);
    const bool redo = recorded == record_status::found;
    if (redo) {
        filename = night.log;
    }
    const log_join join = join_daily_log_path(logfile, filename);

    bool ok = report_control_file(con, config_file, config, config_missing);
    print_label(con, directory_label);
    print_quoted(con, directory.data());
    con.print(directory[0] == '\0' ? current_directory : std::string_view());
    con.print(line_end);
    report_join(con, join, directory, filename);

    ok &= report_control_file(con, date_file, date, date_missing);
    ok &= report_record(con, recorded, night);
    print_label(con, log_label);
    print_quoted(con, logfile.data());
    con.print(line_end);
    const bool log_read = report_daily_log(con, logfile.data());
    if (log_read && !redo && date == file_status::ok && is_todays_log(filename)) {
        print_label(con, log_label);
        con.print(todays_log);
    }
    const bool log_pending =
        !log_read && report_log_not_yet(con, directory, join, filename, logfile.data());
    ok &= log_read || log_pending;

    for (const char* name : bulletin_files) {
        ok &= report_writable(con, name, writable, not_writable);
    }
    ok &= report_writable(con, error_file, writable, not_writable);
    ok &= report_writable(con, date_file, rewritable, not_rewritable, replace_probe);
    ok &= report_record_writable(con, record);
    ok &= report_other_run(con);
    con.print(!ok ? not_all_found : log_pending ? all_found_tonight : all_found);
    return ok;
}
