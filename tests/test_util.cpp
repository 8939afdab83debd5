/*
 * Gives the tests throwaway directories, exact file reads and writes, runs of a built program with
 * its streams captured, and texts that make failures readable. A captured run puts its standard
 * streams in a scratch directory of its own, waits for the program to end and only then reads the
 * files back. A board builds on this: it fills a directory from a layout, runs programs there and
 * brackets each run with the day's log name. Reads of missing files give a marker text instead of
 * an error, so comparisons fail with something to show.
 */
#include "test_util.h"

#include "calendar.h"
#include "clock.h"
#include "control.h"
#include "option_table.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace test {

scratch_dir::scratch_dir() {
    // A random name that nobody holds yet: create_directory says whether it was new.
    static std::mt19937_64 pick(std::random_device{}());
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path p = base / ("tarvick-test-" + std::to_string(pick()));
        // False means only that the directory already exists, so another name is tried; any other
        // failure, such as an unwritable base, throws from here at once instead of using up the
        // attempts.
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("no fresh scratch directory under " + base.string());
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    // The error_code form reports failure without a filesystem_error, which would end the test
    // program if it left a destructor. A directory that can't be removed is silently left behind.
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Some standard libraries open a directory as a stream and fail only at the read, which would
    // look like an empty file; hence the second test.
    if (!in || std::filesystem::is_directory(p)) {
        return "<missing>";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, std::string_view bytes) {
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path());
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

run_result run_in(const std::filesystem::path& dir, const char* program, std::string_view input) {
    return run_args(dir, program, {}, input);
}

run_result run_args(const std::filesystem::path& dir, const char* program,
                    const std::vector<std::string>& args, std::string_view input) {
    // Kept apart from dir, so that the stream files never appear among the files a test inspects
    // there. Both results must be read before this goes out of scope and deletes them.
    scratch_dir io;
    write_file(io / "stdin", input);
    redirect r{io / "stdin", io / "stdout", io / "stderr"};
    run_result result;
    result.status = wait_program(start_program(dir, program, args, r));
    result.output = read_file(r.out);
    // tarvick and kestrin write their console as DOS did; ascview and tarvick-report write the
    // same bytes everywhere.
    if (std::string_view(program) != ASCVIEW_BIN && std::string_view(program) != REPORT_BIN) {
        result.output = from_console(result.output);
    }
    result.errors = read_file(r.err);
    return result;
}

// The skip is raised in report() because GTEST_SKIP returns from the function it stands in with a
// void expression, which a destructor doesn't allow.
skipped_rows::~skipped_rows() {
    if (!rows_.empty()) {
        report();
    }
}

void skipped_rows::skip(std::string_view row, std::string_view why) {
    rows_.push_back(std::string(row) + ": " + std::string(why));
}

void skipped_rows::report() const {
    std::string all;
    for (const std::string& row : rows_) {
        all += "\n  " + row;
    }
    GTEST_SKIP() << rows_.size() << (rows_.size() == 1 ? " row" : " rows")
                 << " of the table skipped here:" << all;
}

std::string tree_snapshot(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // The directory's own time shows a file that was created and removed again.
    std::vector<std::string> entries = {
        ". " + std::to_string(fs::last_write_time(dir).time_since_epoch().count())};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        std::ostringstream line;
        // No link is followed, since one that points to itself leads nowhere.
        line << e.path().lexically_relative(dir).string() << " ";
        if (e.is_symlink()) {
            line << "-> " << fs::read_symlink(e.path()).string();
        } else {
            line << static_cast<int>(e.status().type()) << " "
                 << e.last_write_time().time_since_epoch().count();
        }
        // is_regular_file follows links, so without the first test a link's line would also carry
        // its target's bytes.
        if (!e.is_symlink() && e.is_regular_file()) {
            line << " " << read_file(e.path());
        }
        entries.push_back(line.str());
    }
    // Directory iteration has no fixed order; unsorted, two snapshots of an unchanged tree could
    // differ.
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries) {
        all += e + "\n";
    }
    return all;
}

std::string first_difference(std::string_view expected, std::string_view actual) {
    // Ends at the length of the shorter string when that is a prefix of the other; its dump then
    // has no bracketed byte.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    auto dump = [at](std::string_view s) {
        std::string line;
        // The window runs from 16 bytes before the difference to 15 after: at 20 it covers bytes 4
        // to 35, at 5 bytes 0 to 20. The test keeps the unsigned subtraction from wrapping.
        std::size_t from = at < 16 ? 0 : at - 16;
        for (std::size_t i = from; i < s.size() && i < at + 16; ++i) {
            // The longest piece, such as "[ff]", takes five bytes with its terminator. The cast to
            // unsigned char keeps that true: a negative char would print as eight digits.
            char hex[8];
            (void)std::snprintf(hex, sizeof hex, i == at ? "[%02x]" : " %02x",
                                static_cast<unsigned char>(s[i]));
            line += hex;
        }
        return line;
    };
    std::ostringstream m;
    m << "first difference at byte " << at << " (expected " << expected.size() << " bytes, actual "
      << actual.size() << ")\n  expected:" << dump(expected) << "\n  actual:  " << dump(actual);
    return m.str();
}

namespace {

// What the table of read_test_options has read so far.
struct test_command {
    std::string read;
};

void note(test_command& cmd, std::string_view what) {
    cmd.read += cmd.read.empty() ? "" : ", ";
    cmd.read += what;
}

bool note_help(test_command& cmd, std::string_view /*value*/) {
    note(cmd, "help");
    return true;
}

bool note_flag(test_command& cmd, std::string_view /*value*/) {
    note(cmd, "flag");
    return true;
}

bool note_days(test_command& cmd, std::string_view value) {
    note(cmd, "days=" + std::string(value));
    return true;
}

bool note_name(test_command& cmd, std::string_view value) {
    // Refused before it is noted, so the result has no "name=bad" entry.
    if (value == "bad") {
        return false;
    }
    note(cmd, "name=" + std::string(value));
    return true;
}

void note_file(test_command& cmd, const char* arg) {
    note(cmd, "file " + std::string(arg));
}

constexpr std::array<command_option<test_command>, 4> test_options = {{
    {"--help", "", option_value::none, note_help},
    {"--flag", "-f", option_value::none, note_flag},
    {"--days", "-d", option_value::needed, note_days},
    {"--name", "", option_value::needed, note_name},
}};

} // namespace

std::string read_test_options(const std::vector<std::string>& args, bool operands) {
    std::vector<std::string> words = {"test"};
    words.insert(words.end(), args.begin(), args.end());
    // These point into the strings of words, which must not grow or change from here until the
    // options are read.
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    test_command cmd;
    const option_fault fault =
        read_options<test_command>(static_cast<int>(argv.size()), argv.data(), test_options, cmd,
                                   operands ? note_file : nullptr);
    // The fault by its kind, and the word it names.
    constexpr std::array<std::string_view, 5> faults = {"", "unknown option", "unknown argument",
                                                        "missing value", "refused value"};
    // fault.what indexes faults directly, so the texts must keep the order of the kinds' values,
    // and a new kind needs a text of its own.
    if (fault.what != option_fault::none) {
        note(cmd, std::string(faults[fault.what]) + (fault.word.empty() ? "" : " ") +
                      std::string(fault.word));
    }
    return cmd.read;
}

// Adds a CR before each LF without looking at what precedes it: "a\r\n" would become "a\r\r\n", so
// the input must have bare LFs.
std::string crlf(std::string_view lf_text) {
    std::string out;
    for (char c : lf_text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string todays_log_name() {
    return daily_log_name(local_date()).data();
}

std::string log_name_from_today(int days) {
    const ddate today = local_date();
    // Counting in day numbers carries over the ends of months and years: 31 December plus 1 is 1
    // January of the next year.
    const civil_date c = civil(day_of(today.year, today.month, today.day).value_or(0) + days);
    return daily_log_name({static_cast<std::uint8_t>(c.day), static_cast<std::uint8_t>(c.month),
                           static_cast<std::uint16_t>(c.year)})
        .data();
}

// path_ is copied from own_, which works only while own_ is declared first in the class, since
// members are initialized in that order.
board::board(const board_layout& layout) : own_(std::in_place), path_(own_->path()) {
    lay_out(layout);
}

board::board(std::filesystem::path dir, const board_layout& layout) : path_(std::move(dir)) {
    lay_out(layout);
}

// A null text writes no file, while an empty one would write an empty file. In a directory given
// by the caller, files the layout doesn't mention stay as they are.
void board::lay_out(const board_layout& layout) const {
    if (layout.config != nullptr) {
        write("tarvick.cfg", layout.config);
    }
    if (layout.date_now != nullptr) {
        write("date.now", layout.date_now);
    }
    if (layout.log_directory) {
        std::filesystem::create_directories(path_ / "logs");
    }
    if (layout.earlier_night) {
        write("error.asc", earlier_entries);
        for (const char* name : bulletins) {
            write(name, std::string("yesterday's ") + name + "\r\n");
        }
    }
}

void board::write(std::string_view name, std::string_view bytes) const {
    write_file(path_ / name, bytes);
}

void board::write_log(std::string_view bytes) const {
    write_file(log(), bytes);
}

void board::date_back() const {
    // Takes the default layout's name, whichever layout the board was made with, since log() is
    // fixed to that same name.
    write("date.now", board_layout{}.date_now);
}

std::string board::read(std::string_view name) const {
    return read_file(path_ / name);
}

board_run board::run(const char* program, const std::vector<std::string>& args,
                     std::string_view input) const {
    board_run r;
    r.before = todays_log_name();
    // Assigns only the run_result part, so that before, already set, is kept.
    static_cast<run_result&>(r) = run_args(path_, program, args, input);
    r.after = todays_log_name();
    return r;
}

board_run board::run(const char* program, const std::vector<std::string>& args,
                     const redirect& io) const {
    board_run r;
    r.before = todays_log_name();
    r.status = wait_program(start_program(path_, program, args, io));
    r.after = todays_log_name();
    return r;
}

testing::AssertionResult board::names_today(const board_run& r) const {
    const std::string stamp = read("date.now");
    // The whole file must match, line end included. For a run that began on the day of 122494.log
    // and ended on that of 122594.log, either name passes; a missing date.now reads as "<missing>"
    // and fails.
    if (stamp == r.before + "\r\n" || stamp == r.after + "\r\n") {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "date.now names no day of the run: " << first_difference(r.before + "\r\n", stamp);
}

} // namespace test
