// The log scan over small fixture logs: in-process, where the tallies and the entry files of
// the scan alone can be seen, and end to end through the built tarvick for the error list,
// the console bytes and the exit status.

#include "entries.h"

#include "log_figures.h"

#include "sys_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A hex escape takes every hex digit after it, so the codes whose letter is one are split.
const std::string at_b = std::string("\x01") + "b";
const std::string new_user_prefix =
    std::string("\x01n\x01") + "c\xC3\xC4\x01h\xC4\xC4\x01n\x01h\xC4\xC4 " + at_b;
const std::string no_new_user = "ERROR! opening newuser.asc\a";
const std::string no_error_list = "ERROR! opening allerror.asc\a";

std::string error_entry(int line, int error, std::string_view text) {
    return "\x01r\x01hLine # " + std::to_string(line) + "\t\x01gError #" + std::to_string(error) +
           "\r\n" + at_b + std::string(text);
}

std::string repeat(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += piece;
    }
    return s;
}

struct scan_outcome {
    bool ok = false;
    run_tallies t;
    std::string console;
    std::string new_users; // newuser.asc, "<missing>" when the scan never created it
    std::string errors;    // error.asc likewise
};

// Scans log in-process with a fresh scratch directory as the current directory, so the entry
// files hold what this scan appended and nothing else; setup may prepare the directory first.
scan_outcome scan_log(std::string_view log,
                      const std::function<void(const test::scratch_dir&)>& setup = {}) {
    test::scratch_dir dir;
    test::write_file(dir / "daily.log", log);
    if (setup) {
        setup(dir);
    }
    fs::path home = fs::current_path();
    fs::current_path(dir.path());
    scan_outcome r;
    {
        int fd = sys_open_write("console", false);
        console con(fd);
        run_reasons reasons{};
        text_reader in;
        EXPECT_TRUE(in.open("daily.log"));
        r.ok = scan_daily_log({con, reasons}, in, r.t) == entries_status::written;
        con.flush();
        sys_close(fd);
    }
    fs::current_path(home);
    r.console = test::read_file(dir / "console");
    r.new_users = test::read_file(dir / "newuser.asc");
    r.errors = test::read_file(dir / "error.asc");
    return r;
}

TEST(Scan, EmptyLog) {
    scan_outcome r = scan_log("");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.t.line_count, 1);
    EXPECT_EQ(r.t.connection, 0);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.new_users, "<missing>");
    EXPECT_EQ(r.errors, "<missing>");
}

TEST(Scan, LineReadsAndNumbering) {
    // Each log is followed by an error line, whose entry shows the number the scan gave it.
    const struct {
        const char* what;
        std::string log;
        int error_line;
    } cases[] = {
        {"79 characters and line end", std::string(79, 'a') + "\r\n", 2},
        {"80 characters and line end", std::string(80, 'a') + "\r\n", 3},
        {"200 characters and line end", std::string(200, 'a') + "\r\n", 4},
        {"lone LF ends a line", "a\nb\n", 3},
        {"lone CR does not", "a\rb\r\n", 2},
        {"empty lines count", "\r\n\r\n", 3},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log + "x!y\r\n");
        EXPECT_EQ(r.errors, error_entry(c.error_line, 1, "x!y\r\n")) << c.what;
        EXPECT_EQ(r.t.line_count, c.error_line + 1) << c.what;
    }
}

TEST(Scan, ConnectSpeeds) {
    // Built by appending: g++ 12 at -O3 warns falsely about "literal" + std::string.
    const std::string forty_words = std::string("@").append(repeat(" 1", 39)).append("\r\n");
    const struct {
        const char* what;
        std::string log;
        int calls;
        int row; // the row of the speed table counted, -1 for none
    } cases[] = {
        {"word after the speed", "@ 1 2 3 4 5 6 2400bps x\r\n", 1, 3},
        {"blank after the speed", "@ 1 2 3 4 5 6 2400bps \r\n", 1, 3},
        {"speed is the last word", "@ 1 2 3 4 5 6 2400bps\r\n", 1, -1},
        {"speed ends the log", "@ 1 2 3 4 5 6 2400bps", 1, 3},
        {"first row", "@ 1 2 3 4 5 6 300bps x\r\n", 1, 0},
        {"last row", "@ 1 2 3 4 5 6 115200bps x\r\n", 1, 18},
        {"capitals", "@ 1 2 3 4 5 6 2400BPS x\r\n", 1, -1},
        {"without bps", "@ 1 2 3 4 5 6 2400 x\r\n", 1, -1},
        {"speed goes on", "@ 1 2 3 4 5 6 2400bps/V.42bis x\r\n", 1, -1},
        {"last row goes on", "@ 1 2 3 4 5 6 14400bpsx x\r\n", 1, -1},
        {"fewer than eight words", "@ 1 2 3\r\n", 1, -1},
        {"blanks anywhere", "  @  1 2   3 4 5  6 9600bps  x\r\n", 1, 6},
        {"forty words", forty_words, 1, -1},
        {"code alone with line end", "@\r\n", 0, -1},
        {"code alone at the end of the log", "@", 1, -1},
        {"tab after the code", "@\t1 2 3 4 5 6 2400bps x\r\n", 0, -1},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log);
        std::array<tally, rate.size()> rows{};
        if (c.row >= 0) {
            rows[static_cast<std::size_t>(c.row)] = 1;
        }
        EXPECT_EQ(r.t.connection, c.calls) << c.what;
        EXPECT_EQ(r.t.connect_rate, rows) << c.what;
        EXPECT_EQ(r.console, "") << c.what;
    }
}

TEST(Scan, NewUserEntries) {
    const std::string x40(40, 'x');
    const struct {
        const char* what;
        std::string log;
        int count;
        std::string file;
    } cases[] = {
        {"one name, two confirmations", "N 12:00 1 Ann Smith\r\nN+ 12:01\r\nN+ 12:02\r\n", 2,
         repeat(new_user_prefix + "Ann Smith\r\n", 2)},
        {"confirmation before any name", "N+ 12:01\r\n", 1, new_user_prefix},
        {"empty name leaves the line open", "N 12:00 1\r\nN+ a\r\nN 12:00 1 Bob\r\nN+ b\r\n", 2,
         new_user_prefix + new_user_prefix + "Bob\r\n"},
        {"code alone with line end", "N 1 2 Ann\r\nN+\r\n", 0, "<missing>"},
        {"code alone at the end of the log", "N 1 2 Ann\r\nN+", 1, new_user_prefix + "Ann\r\n"},
        {"name cut short keeps its line end", "N 1 2 " + x40 + "\r\nN+ a\r\n", 1,
         new_user_prefix + x40.substr(0, 28) + "\r\n"},
        {"name line of the last line", "N 1 2 Ann", 0, "<missing>"},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log);
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.t.new_num, c.count) << c.what;
        EXPECT_BYTES(c.file, r.new_users) << c.what;
    }
}

TEST(Scan, ErrorEntries) {
    const struct {
        const char* what;
        std::string log;
        int count;
        std::string file;
    } cases[] = {
        {"second character only", "!ab\r\n?!\r\nzz\r\n@!\r\n", 2,
         error_entry(2, 1, "?!\r\n") + error_entry(4, 2, "@!\r\n")},
        {"last line without line end", "a!b\r\nc!d", 2,
         error_entry(1, 1, "a!b\r\n") + error_entry(2, 2, "c!d")},
        {"blank first", " !\r\n", 1, error_entry(1, 1, " !\r\n")},
        {"an 80-character piece", std::string(1, 'a') + "!" + std::string(100, 'b') + "\r\n", 1,
         error_entry(1, 1, "a!" + std::string(78, 'b'))},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log);
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.t.errors, c.count) << c.what;
        EXPECT_BYTES(c.file, r.errors) << c.what;
    }
}

TEST(Scan, LogoffSums) {
    using slots = std::array<tally, logoff_slots>;
    std::string twenty = "@-";
    for (int i = 1; i <= 20; ++i) {
        twenty.append(" ").append(std::to_string(i));
    }
    const struct {
        const char* what;
        std::string log;
        int marks;
        slots sums;
    } cases[] = {
        {"one call",
         "@- 1 2 34 R5 P6 E7 F8 U12k 9 D300k 10\r\n",
         1,
         {1, 2, 34, 5, 6, 7, 8, 12, 9, 300, 10}},
        {"lower-case s in word 3", "@- 1 2 s3 4\r\n", 1, {}},
        {"upper-case S in word 3", "@- 1 2 S3 4\r\n", 1, {1, 2, 0, 4}},
        {"s elsewhere", "@- s1 2 3 4\r\n", 1, {0, 2, 3, 4}},
        {"two calls add up", "@- 1 2 3\r\n@- 10 20 30\r\n", 2, {11, 22, 33}},
        {"twenty fields", twenty + "\r\n", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"forty words", "@-" + repeat(" 1", 39), 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"tabs and plus signs", "@- \t4 +5 \t+6 +\t7\r\n", 1, {4, 5, 6, 0}},
        {"sums saturate",
         "@- 2000000000 999999999999\r\n@- 2000000000 1\r\n",
         2,
         {tally_max, tally_max}},
        {"code alone with line end", "@-\r\n", 0, {}},
        {"code alone at the end of the log", "@-", 1, {}},
        {"no logoff", "@ 1 2\r\n", 0, {}},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log);
        EXPECT_EQ(r.console, repeat("\xFE", c.marks)) << c.what;
        EXPECT_EQ(r.t.logoff_stats, c.sums) << c.what;
    }
}

TEST(Scan, CtrlZEndsTheLog) {
    // Past the Ctrl-Z the reader's first 64 KiB block ends, and what the next read brings
    // stays unread too.
    const struct {
        const char* what;
        std::string log;
        int new_num;
        int line_count;
    } cases[] = {
        // "N+" ended the data, so nothing follows it on its line.
        {"within the first read", "@ 1\r\nN+\x1a x\r\n@ 2\r\nx!y\r\n", 1, 3},
        {"reads after it",
         "@ 1\r\n\x1a" + repeat(std::string(68, 'f') + "\r\n", 1000) + "x!y\r\n@ 2\r\n", 0, 2},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log);
        EXPECT_EQ(r.t.connection, 1) << c.what;
        EXPECT_EQ(r.t.new_num, c.new_num) << c.what;
        EXPECT_EQ(r.t.line_count, c.line_count) << c.what;
        EXPECT_EQ(r.errors, "<missing>") << c.what;
    }
}

TEST(Scan, NulEndsTheLineText) {
    std::string log;
    log += std::string("N+\0 x\r\n", 7);   // line 1: "N+" with nothing after it
    log += std::string("x!y\0zzz\r\n", 9); // line 2: "x!y" without its line end
    log += std::string("\0@ 1\r\n", 6);    // line 3: empty
    log += std::string(10, 'a') + '\0' + std::string(69, 'a') + "b!" + "\r\n"; // 4 and 5
    log += "q!\r\n";                                                           // line 6
    // An error line across the end of the reader's first 64 KiB block, its NUL in the part
    // the refill carries over and none in the fresh data: 1,024 lines of filler before it.
    std::string carried;
    for (int i = 0; i < 1023; ++i) {
        carried += std::string(62, 'f') + "\r\n";
    }
    carried += std::string(42, 'f') + "\r\n";
    carried += std::string("a!x\0", 4) + std::string(30, 'y') + "\r\n"; // bytes 65516 to 65551
    carried += "z!w\r\n";
    const struct {
        const char* what;
        std::string log;
        int new_num;
        int line_count;
        std::string errors;
    } cases[] = {
        {"short lines", log, 1, 7,
         error_entry(2, 1, "x!y") + error_entry(5, 2, "b!\r\n") + error_entry(6, 3, "q!\r\n")},
        {"NUL carried over a refill", carried, 0, 1027,
         error_entry(1025, 1, "a!x") + error_entry(1026, 2, "z!w\r\n")},
    };
    for (const auto& c : cases) {
        scan_outcome r = scan_log(c.log);
        EXPECT_EQ(r.t.new_num, c.new_num) << c.what;
        EXPECT_EQ(r.t.connection, 0) << c.what;
        EXPECT_EQ(r.t.line_count, c.line_count) << c.what;
        EXPECT_BYTES(c.errors, r.errors) << c.what;
    }
}

// An entry file that does not open loses its entries, each with its message, and the scan
// says so, whichever of the two it is; the tallies count every line all the same.
TEST(Scan, EntryFileThatCannotBeOpened) {
    const struct {
        std::vector<const char*> blocked; // a directory stands in place of these
        std::string console;
    } cases[] = {
        {{"newuser.asc"}, no_new_user + no_new_user + "\xFE"},
        // An error line that cannot be added stops every entry after it: the night is done
        // again by the next run.
        {{"error.asc"}, no_error_list + "\xFE"},
        {{"newuser.asc", "error.asc"}, no_new_user + no_error_list + "\xFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.console);
        auto block = [&](const test::scratch_dir& dir) {
            for (const char* name : c.blocked) {
                fs::create_directory(dir / name);
            }
        };
        scan_outcome r = scan_log(
            "N 1 2 Ann\r\nN+ a\r\nx!y\r\nN+ b\r\na!b\r\n@- 5\r\n@ 1 2 3 4 5 6 300bps x\r\n", block);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.t.new_num, 2);
        EXPECT_EQ(r.t.errors, 2);
        EXPECT_EQ(r.t.logoff_stats[0], 5);
        EXPECT_EQ(r.t.connect_rate[0], 1);
        EXPECT_EQ(r.t.line_count, 8);
        EXPECT_BYTES(c.console, r.console);
    }
}

const std::string fixture_log = "@ 1 2 3 4 5 6 2400bps x\r\n"
                                "N 12:00 1 Ann\r\n"
                                "N+ 12:01\r\n"
                                "zz\r\n"
                                "x!y\r\n"
                                "@- 1 2 3\r\n"
                                "@- 4 5 s6\r\n";

TEST(ScanRun, ErrorListGrowsAcrossRuns) {
    test::board board;
    board.write_log(fixture_log);
    const std::string entry = std::string("\x01r\x01hLine # 5\t\x01gError #1\r\n\x01") + "bx!y\r\n";

    test::run_result first = board.run();
    EXPECT_EQ(first.status, 0);
    EXPECT_BYTES("logs/\xFE\xFE", first.output);
    EXPECT_BYTES(entry, board.read("error.asc"));

    // The first run named today's log in date.now; the second processes the same day again.
    board.date_back();
    test::run_result second = board.run();
    EXPECT_EQ(second.status, 0);
    EXPECT_BYTES(entry + entry, board.read("error.asc"));
}

TEST(ScanRun, ErrorListThatCannotBeOpened) {
    // No error line may be lost: the run stops after its scan, date.now and its record kept,
    // and once the list opens again the next run adds every entry of the night once.
    test::board board;
    board.write_log(fixture_log + "a!b\r\n@- 7\r\n");
    fs::create_directory(board / "error.asc");

    test::run_result r = board.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES("logs/" + no_error_list + "\xFE\xFE\xFE", r.output);
    EXPECT_BYTES(std::string("tarvick: night of 122494.log: error.asc cannot be written: Is a "
                             "directory\n"
                             "tarvick: the night of 122494.log is not done; the next run does it "
                             "again\n"),
                 test::from_console(r.errors));
    EXPECT_TRUE(fs::is_directory(board / "error.asc"));
    EXPECT_BYTES(std::string("122494.log\r\n"), board.read("date.now"));

    fs::remove(board / "error.asc");
    EXPECT_EQ(board.run().status, 0);
    EXPECT_BYTES(test::crlf("\x01r\x01hLine # 5\t\x01gError #1\n\x01"
                            "bx!y\n\x01r\x01hLine # 8\t\x01gError #2\n\x01"
                            "ba!b\n"),
                 board.read("error.asc"));
}

// The quiet scan of the report and the dry run: the same tallies as the daily run's scan, every
// name and speed word handed on, and nothing written anywhere.
TEST(Scan, QuietScanCountsWhatTheRunWrites) {
    const std::string log = "@ 1 2 3 4 5 6 2400bps x\r\n"
                            "@ 1 2 3 4 5 6 33600bps x\r\n"
                            "@ 1 2 3 4 5 6 2400bps\r\n"
                            "@ 1 2 3 4 5 6 33600bps x\r\n"
                            "N 01:05 1 Tobias Renn\r\n"
                            "N+ 01:08\r\n"
                            "N+ 01:09\r\n"
                            "x!y\r\n"
                            "@- 00:39 T:25 R:12 P:1 E:0 F:0 U:0k:0 D:310k:1\r\n"
                            "@- 23:10 T:45 sysop local\r\n"
                            "N 02:00 1 Ann Lee";
    scan_outcome daily = scan_log(log);

    test::scratch_dir dir;
    test::write_file(dir / "daily.log", log);
    const std::string before = test::tree_snapshot(dir.path());
    run_tallies t;
    log_extras extras;
    speed_words words;
    std::string names;
    counting_sink sink(extras, words, &names);
    text_reader reader;
    EXPECT_EQ(count_log(reader, (dir / "daily.log").string().c_str(), t, sink), file_status::ok);
    EXPECT_BYTES(before, test::tree_snapshot(dir.path()));

    EXPECT_EQ(t.connection, daily.t.connection);
    EXPECT_EQ(t.connect_rate, daily.t.connect_rate);
    EXPECT_EQ(t.new_num, 2);
    EXPECT_EQ(t.errors, 1);
    EXPECT_EQ(t.line_count, daily.t.line_count);
    EXPECT_EQ(t.logoff_stats, daily.t.logoff_stats);
    EXPECT_EQ(t.username, daily.t.username);
    EXPECT_EQ(names, "Tobias Renn\nTobias Renn\n");
    EXPECT_EQ(extras.logoff_lines, 2U);
    EXPECT_EQ(extras.unknown_speeds, 3U);
    std::array<const speed_words::entry*, 4> common{};
    ASSERT_EQ(words.most_common(common), 2U);
    EXPECT_EQ(common[0]->text(), "33600bps");
    EXPECT_EQ(common[0]->calls, 2U);
    EXPECT_EQ(common[1]->text(), "2400bps\n");

    EXPECT_EQ(count_log(reader, (dir / "missing.log").string().c_str(), t, sink),
              file_status::open_failed);
}

// A quiet scan counts the logoff lines whose figures count by the hour of the logoff, their
// fields 0 and 1; an hour past 23, or a line that has no minute, counts apart, and the sysop's
// own session nowhere. The line end of a line without fields is a field of its own, worth 0.
TEST(Scan, LogoffHours) {
    const struct {
        const char* line;
        int hour; // -1: counted apart; -2: not counted at all
    } cases[] = {
        {"@- 00:39 T:25 R:12 P:1 E:0 F:0 U:0k:0 D:310k:1\r\n", 0},
        {"@- 23:59 T:1\r\n", 23},
        {"@- 9:05 T:1\r\n", 9},
        {"@- +7:00\r\n", 7},
        {"@- 24:00 T:1\r\n", -1},
        {"@- 99999999999:00\r\n", -1},
        {"@- 12\r\n", -1},
        {"@- T:25 R:12\r\n", -1},
        {"@- 21:10 T:45 sysop local\r\n", -2},
        {"@- \r\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::scratch_dir dir;
        test::write_file(dir / "daily.log", c.line);
        run_tallies t;
        log_extras extras;
        speed_words words;
        counting_sink sink(extras, words, nullptr);
        text_reader reader;
        ASSERT_EQ(count_log(reader, (dir / "daily.log").string().c_str(), t, sink),
                  file_status::ok);
        std::array<tally, hours_of_day> hours{};
        if (c.hour >= 0) {
            hours[static_cast<std::size_t>(c.hour)] = 1;
        }
        EXPECT_EQ(extras.hours, hours);
        EXPECT_EQ(extras.no_hour, c.hour == -1 ? 1 : 0);
        EXPECT_EQ(extras.logoff_lines, 1U);
    }
}

// The table of speed words keeps its size: past its capacity the rarest word makes room, and
// the words more common than every one that made room keep their counts.
TEST(SpeedWords, FixedTableKeepsTheMostCommon) {
    speed_words words;
    words.add("14400", 500);
    words.add("9600", 200);
    for (int i = 0; i < 1000; ++i) {
        words.add("w" + std::to_string(i));
    }
    words.add("9600", 5);
    EXPECT_EQ(words.all().size(), speed_words::capacity);
    std::array<const speed_words::entry*, 2> common{};
    ASSERT_EQ(words.most_common(common), 2U);
    EXPECT_EQ(common[0]->text(), "14400");
    EXPECT_EQ(common[0]->calls, 500U);
    EXPECT_EQ(common[1]->text(), "9600");
    EXPECT_EQ(common[1]->calls, 205U);
}

} // namespace
