// tarvick-report: the board's history. It scans the daily logs of a period as the nightly run
// scans them and shows each day's figures, the period's totals and its speeds as a table, as
// CSV or as a web page. It only reads: nothing in the board's directory is written.

#include "calendar.h"
#include "clock.h"
#include "columns.h"
#include "command_line.h"
#include "control.h"
#include "dos_path.h"
#include "file_probe.h"
#include "formats.h"
#include "history.h"
#include "option_table.h"
#include "output.h"
#include "replace_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns the command line into a command, settles the period, reads the logs into a history and
// hands that to the writer of the chosen form. The option table fills the command, parse_command
// then checks how the options go together, and main takes the rest in order: directory, list of
// logs, period, history, output file, report. A step that cannot go on prints its reason to
// standard error and ends the run with a status, so the later steps build on its result. A false
// result from reading the history is kept aside in ok, and the report is still written.
constexpr std::string_view usage_text =
    "usage: tarvick-report [--text | --csv | --html | --json | --hours] [--names] [--board NAME] "
    "[--logs DIR] "
    "[--from DATE] [--to DATE] [--days N] [-o FILE]\n";

// The 31 of --days and the list of forms are plain text here: a change to default_days or to the
// option table has to be made in this text and in usage_text by hand.
constexpr std::string_view help_text =
    "Usage: tarvick-report [OPTION]...\n"
    "Show the board's history: the daily logs MMDDYY.log of a period, each day's\n"
    "calls, calls per speed, new users, error lines and logoff sums as tonight's\n"
    "run counts them, and the period's totals, months, averages per day with a log\n"
    "and busiest day. Reads the log directory from tarvick.cfg in the current\n"
    "directory; writes nothing but its report.\n"
    "\n"
    "  --text          tables for a terminal or a mail, 80 columns (the default)\n"
    "  --csv           one line per day for a spreadsheet\n"
    "  --html          one self-contained web page with charts\n"
    "  --json          one JSON document of every figure, for a program\n"
    "  --hours         the calls per hour of the day, a line each, for a spreadsheet\n"
    "  --names         show the new users' names, left out otherwise: a page is\n"
    "                  made to be published\n"
    "  --board NAME    the board's name on the web page\n"
    "  --logs DIR      read the logs in DIR instead of the directory of tarvick.cfg\n"
    "  --from DATE     the first day, YYYY-MM-DD\n"
    "  --to DATE       the last day, YYYY-MM-DD (default: the last complete day,\n"
    "                  yesterday or the newest log before it; today's log is shown\n"
    "                  only when --to names today)\n"
    "  --days N        N days, ending on the last day (default 31)\n"
    "  -o, --output FILE\n"
    "                  write the report to FILE, replaced whole once the report is\n"
    "                  complete, so that a reader never sees half of it\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "On Windows an option may begin with / in place of -- (or -), in any case:\n"
    "/days 10, /o report.html, and /h or /? for the help.\n"
    "\n"
    "Exit status: 0 when every log of the period was read and the report written,\n"
    "1 when a log could not be read (the report is still written whole), the\n"
    "period has no log or the output could not be written, 2 for a usage error.\n";

// Joined by the compiler out of adjacent literals, so TARVICK_VERSION has to be a string literal
// itself.
constexpr std::string_view version_text = "tarvick-report " TARVICK_VERSION "\n";

constexpr int status_failed = 1;
// Counts when the period is measured back from its last day. With --from alone the period runs up
// to the newest complete log instead, however long that is.
constexpr day_number default_days = 31;
// Wider than any board's history, so that the period's length always fits its counters.
constexpr long long most_days = 3660000;

// A new form needs a row in options, whose array size grows with it, and a case in main's switch.
enum class format { text, csv, html, json, hours };

// The optional members keep "not given" apart from every value that can be given; parse_command
// and choose_period decide by that difference, so a default must not be filled in here.
struct command {
    format form = format::text;
    // Counts calls of set_form, not different forms: two calls for the same form make 2 as well.
    int forms_given = 0;
    bool names = false;
    std::string_view board;
    std::optional<std::string_view> output;
    std::optional<std::string> logs;
    std::optional<day_number> from;
    std::optional<day_number> to;
    std::optional<long long> days;
    std::string_view answer; // --help or --version, which go before everything else
};

// Always returns false, so that a setter or a check can report and refuse in one return statement.
// The usage text brings its own line end.
bool usage_error(const std::string& what) {
    (void)std::fprintf(stderr, "tarvick-report: %s\n%.*s", what.c_str(),
                       static_cast<int>(usage_text.size()), usage_text.data());
    return false;
}

// The form is a template argument, so that each instance is a plain function of the signature the
// table takes. A later form overwrites an earlier one here; parse_command refuses the pair by the
// count.
template <format form> bool set_form(command& cmd, std::string_view /*value*/) {
    cmd.form = form;
    ++cmd.forms_given;
    return true;
}

// Refused while the options are read, before any log is looked at.
bool set_output(command& cmd, std::string_view value) {
    if (value.empty()) {
        return usage_error("--output needs a file name");
    }
    cmd.output = value;
    return true;
}

// The name is there for the message alone. A date that does not parse leaves day empty, and the
// false of usage_error becomes the result.
bool parse_date(std::string_view name, std::string_view text, std::optional<day_number>& day) {
    day = parse_iso_date(text);
    return day.has_value() ||
           usage_error(std::string(name) + " needs a date YYYY-MM-DD, not " + std::string(text));
}

bool set_days(command& cmd, std::string_view value) {
    long long n = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole word has to be the number: "10x" stops at the x and is refused, an empty word or
    // one too large for long long sets ec, and "-5" parses but falls below 1.
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > most_days) {
        return usage_error("--days needs a number of days from 1 to " + std::to_string(most_days) +
                           ", not " + std::string(value));
    }
    cmd.days = n;
    return true;
}

using option = command_option<command>;
// A row holds the long name, the short one or "", whether a value follows, and the setter, which
// returns false once it has reported a value it refuses.
constexpr std::array<option, 14> options = {{
    {"--help", "", option_value::none,
     [](command& cmd, std::string_view) {
         cmd.answer = "--help";
         return true;
     }},
    {"--version", "", option_value::none,
     [](command& cmd, std::string_view) {
         cmd.answer = "--version";
         return true;
     }},
    {"--text", "", option_value::none, set_form<format::text>},
    {"--csv", "", option_value::none, set_form<format::csv>},
    {"--html", "", option_value::none, set_form<format::html>},
    {"--json", "", option_value::none, set_form<format::json>},
    {"--hours", "", option_value::none, set_form<format::hours>},
    {"--names", "", option_value::none, set_flag<command, &command::names>},
    {"--output", "-o", option_value::needed, set_output},
    {"--board", "", option_value::needed,
     [](command& cmd, std::string_view value) {
         cmd.board = value;
         return true;
     }},
    {"--logs", "", option_value::needed,
     [](command& cmd, std::string_view value) {
         cmd.logs = std::string(value);
         return true;
     }},
    {"--from", "", option_value::needed,
     [](command& cmd, std::string_view value) { return parse_date("--from", value, cmd.from); }},
    {"--to", "", option_value::needed,
     [](command& cmd, std::string_view value) { return parse_date("--to", value, cmd.to); }},
    {"--days", "", option_value::needed, set_days},
}};

// False means that the message is already printed, and main has only to return the usage status.
bool parse_command(int argc, char** argv, command& cmd) {
    const option_fault fault = read_options<command>(argc, argv, options, cmd);
    switch (fault.what) {
    case option_fault::none:
        break;
    case option_fault::unknown_option:
        return usage_error("unknown option " + std::string(fault.word));
    case option_fault::unknown_argument:
        return usage_error("unknown argument " + std::string(fault.word));
    case option_fault::missing_value:
        return usage_error(std::string(fault.word) + " needs a value");
    // Silent, because the setter that refused the value has printed its own message through
    // usage_error.
    case option_fault::refused_value:
        return false;
    }
    // Stands before the checks of combinations, so that --help beside --csv and --html is answered
    // and not refused.
    if (!cmd.answer.empty()) {
        return true;
    }
    if (cmd.forms_given > 1) {
        return usage_error("--text, --csv, --html, --json and --hours exclude each other");
    }
    if (cmd.from && cmd.to && cmd.days) {
        return usage_error("--from, --to and --days together say the period twice");
    }
    // Equal dates pass: they make a period of one day.
    if (cmd.from && cmd.to && *cmd.from > *cmd.to) {
        return usage_error("--from is after --to");
    }
    return true;
}

// The period the options ask for; the last complete day, that of the newest log before today,
// stands in for a missing end.
period choose_period(const command& cmd, day_number newest) {
    long long days = cmd.days.value_or(default_days);
    period p;
    if (cmd.from && cmd.to) {
        p = {*cmd.from, *cmd.to};
    } else if (cmd.from && cmd.days) {
        // Both ends belong to the period, hence the 1 taken off: 3 days from the 5th are the 5th,
        // 6th and 7th.
        p = {*cmd.from, static_cast<day_number>(*cmd.from + days - 1)};
    } else if (cmd.from) {
        // A --from later than the newest complete log gives that one day, so the period never ends
        // before it begins.
        p = {*cmd.from, std::max(*cmd.from, newest)};
    } else {
        // With --to 2024-03-31 and the default of 31 days the first day is 30 days earlier,
        // 2024-03-01.
        day_number last = cmd.to.value_or(newest);
        p = {static_cast<day_number>(last - days + 1), last};
    }
    // The dates a report can write: the years 0 to 9999.
    p.first = std::max(p.first, *day_of(0, 1, 1));
    // most_days is more than the 3652425 days of these years, so the longest --days always runs
    // past one of the limits and is cut there.
    p.last = std::min(p.last, *day_of(9999, 12, 31));
    return p;
}

// The log directory: --logs, else tarvick.cfg as a run reads it.
std::optional<std::string> log_directory(const command& cmd) {
    // With --logs the configuration is not read at all, so the program can be run outside the
    // board's directory.
    if (cmd.logs) {
        return cmd.logs;
    }
    path_buffer logfile{};
    if (load_log_directory(logfile) == file_status::open_failed) {
        (void)std::fprintf(stderr,
                           "tarvick-report: cannot open %s: run tarvick-report in the "
                           "board's directory, or name the logs with --logs DIR\n",
                           config_file);
        return std::nullopt;
    }
    return std::string(logfile.data());
}

// The day of the newest log before today: the last day whose log is complete.
std::optional<day_number> newest_before(const std::vector<daily_log_file>& logs, day_number today) {
    // Relies on logs being in ascending order of day: the first hit from the end is then the
    // newest. Logs dated today or later are passed over.
    for (auto log = logs.rbegin(); log != logs.rend(); ++log) {
        if (log->day < today) {
            return log->day;
        }
    }
    return std::nullopt;
}

// The directory that a file of path stands in, as the sysop wrote it: "." for a bare name.
std::string_view directory_of(std::string_view path) {
    // Shortens the path from its end until it ends in a separator: "www/page.html" gives "www/"
    // and so "www", and "/page.html" gives "/".
    for (std::size_t n = path.size(); n > 0; --n) {
        if (ends_in_separator(path.substr(0, n))) {
            // The separator itself is the root; any other is left off.
            return n == 1 ? path.substr(0, 1) : path.substr(0, n - 1);
        }
    }
    return ".";
}

// Says why the report's file was not written: as the system puts it, or that what stands
// there cannot take a report. Where the file itself could be written, or is not there yet, it
// is its directory that takes no new file beside it, and the message names the directory.
void say_not_written(std::string_view path, int why) {
    const std::string file(path);
    // The two codes tested first speak of the name itself, so the probes are skipped for them. The
    // cause comes in as a value, and nothing the probes do to errno can change the message.
    const bool file_is_fine =
        why != not_a_file && why != EISDIR &&
        (read_probe(file.c_str(), read_kind::file) == ENOENT || write_probe(file.c_str()) == 0);
    if (file_is_fine) {
        const std::string_view dir = directory_of(path);
        (void)std::fprintf(stderr,
                           "tarvick-report: cannot write %s: the directory \"%.*s\" takes no new "
                           "file: %s\n",
                           file.c_str(), static_cast<int>(dir.size()), dir.data(),
                           std::strerror(why));
        return;
    }
    (void)std::fprintf(stderr, "tarvick-report: cannot write %s: %s\n", file.c_str(),
                       why == not_a_file ? "not a file (a pipe or a socket)" : std::strerror(why));
}

} // namespace

int main(int argc, char** argv) {
    command cmd;
    if (!parse_command(argc, argv, cmd)) {
        return status_usage;
    }
    if (std::optional<int> status = answer_help_or_version(cmd.answer, help_text, version_text)) {
        return *status;
    }
    // Taken once, so that the day treated as today and the time in the heading agree even when the
    // run passes midnight.
    const dtime now = local_time();
    std::optional<std::string> dir = log_directory(cmd);
    if (!dir) {
        return status_failed;
    }
    std::vector<daily_log_file> logs;
    std::vector<std::string> doubles;
    if (!find_daily_logs(*dir, logs, doubles)) {
        (void)std::fprintf(stderr, "tarvick-report: cannot list the log directory \"%s\"\n",
                           dir->c_str());
        return status_failed;
    }
    // A warning only: the exit status stays as it is.
    for (const auto& name : doubles) {
        (void)std::fprintf(stderr, "tarvick-report: %s passed over: another log has its day\n",
                           name.c_str());
    }
    if (logs.empty()) {
        (void)std::fprintf(stderr, "tarvick-report: no daily log (MMDDYY.log) in \"%s\"\n",
                           dir->c_str());
        return status_failed;
    }
    const day_number today = *day_of(now.date.year, now.date.month, now.date.day);
    std::optional<day_number> last_complete = newest_before(logs, today);
    // The end of the period is known without a complete log when --to names it or --from and
    // --days reckon it; --from alone still needs one.
    if (!last_complete && !cmd.to && !(cmd.from && cmd.days)) {
        (void)std::fprintf(stderr,
                           "tarvick-report: no daily log before today's in \"%s\": --to %.10s "
                           "shows today's, which is not complete\n",
                           dir->c_str(), iso_text(today).data());
        return status_failed;
    }
    history h;
    // Today is a mere filler here: without a complete log, the check above lets through only
    // periods that choose_period settles without its second argument.
    h.days = choose_period(cmd, last_complete.value_or(today));
    bool ok = read_history(logs, cmd.names, today, h);
    // Tested before the output is opened, so a period without logs leaves an existing report
    // alone.
    if (h.logs.empty()) {
        (void)std::fprintf(stderr, "tarvick-report: no daily log from %.10s to %.10s in \"%s\"\n",
                           iso_text(h.days.first).data(), iso_text(h.days.last).data(),
                           dir->c_str());
        return status_failed;
    }
    file_replacement file;
    if (cmd.output &&
        file.open(std::string(*cmd.output).c_str(), temporary_name::page) != file_status::ok) {
        say_not_written(*cmd.output, file.error());
        return status_failed;
    }
    const period_totals totals = sum_period(h);
    // Descriptor 1 is standard output.
    report_output out(cmd.output ? file.fd() : 1);
    const report_heading heading = {*dir, cmd.board, cmd.names, now, TARVICK_VERSION};
    switch (cmd.form) {
    case format::text:
        write_text(h, totals, heading, out);
        break;
    case format::csv:
        write_csv(h, out);
        break;
    case format::html:
        write_html(h, totals, heading, out);
        break;
    case format::json:
        write_json(h, totals, heading, out);
        break;
    case format::hours:
        write_hours_csv(totals, out);
        break;
    }
    // A report whose log could not be read is whole all the same, and says which: it replaces
    // the old one. One that could not be written leaves the old one as it was.
    bool written = out.flush();
    // Commit comes after a successful flush, since text still in the buffer would be missing from
    // the file put in place. Standard output has nothing to commit.
    if (written && cmd.output && file.commit() != file_status::ok) {
        say_not_written(*cmd.output, file.error());
        return status_failed;
    }
    if (!written) {
        (void)std::fprintf(stderr, "tarvick-report: cannot write the output\n");
        ok = false;
    }
    // A failure noted by read_history still counts here, even when the report itself went out
    // whole.
    return ok ? 0 : status_failed;
}
