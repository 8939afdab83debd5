// The run driver and the control files, end to end: the built tarvick in a scratch board
// directory, its console bytes, its exit status and the date semaphore it leaves.

#include "clock.h"
#include "control.h"
#include "dos_path.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(DailyLogName, TwoDigitFields) {
    const struct {
        ddate d;
        const char* name;
    } cases[] = {
        {{24, 12, 1994}, "122494.log"}, {{1, 1, 2000}, "010100.log"}, {{7, 3, 2005}, "030705.log"},
        {{31, 12, 2099}, "123199.log"}, {{9, 9, 2100}, "090900.log"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(daily_log_name(c.d).data(), c.name);
    }
}

// A board directory before the run and what the run must show. A run that meets a failure
// goes on with every later step and ends with status 1.
struct board_case {
    const char* name;
    const char* config;   // nullptr: tarvick.cfg missing
    const char* date_now; // nullptr: date.now missing
    std::string log_at;   // where 122494.log is placed, empty for nowhere
    std::string console;
    int status;
};

TEST(Driver, ControlFileCases) {
    // The 79 characters that a reader takes and the ten of the name exceed 80 together.
    const std::string long_dir = std::string(78, 'd') + "/";
    const std::string long_config = long_dir + std::string(21, 'x');
    const board_case cases[] = {
        {"complete run joins directory and name", "logs/", "122494.log\r\n", "logs/122494.log",
         "logs/", 0},
        {"date file without line end reads the same", "logs/", "122494.log", "logs/122494.log",
         "logs/", 0},
        {"long directory uses its first 79 characters", long_config.c_str(), "122494.log\r\n",
         long_dir + "122494.log", long_dir, 0},
        {"empty config means the current directory", "", "122494.log\r\n", "122494.log", "", 0},
        {"missing config", nullptr, "122494.log\r\n", "122494.log", "ERROR! Opening tarvick.cfg\a",
         1},
        {"missing date file", "logs/", nullptr, "logs/122494.log",
         "logs/ERROR! Opening Date File\aERROR! opening log file\a", 1},
        {"empty date file leaves the directory alone", "logs/", "", "logs/122494.log",
         "logs/ERROR! opening log file\a", 1},
        {"missing daily log", "logs/", "122494.log\r\n", "", "logs/ERROR! opening log file\a", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::board board({.config = c.config, .date_now = c.date_now});
        if (!c.log_at.empty()) {
            board.write(c.log_at, "");
        }
        test::board_run r = board.run();
        EXPECT_EQ(r.status, c.status);
        EXPECT_BYTES(c.console, r.output);
        // Even a run whose daily log could not be read names today's log for the next run.
        EXPECT_TRUE(board.names_today(r));
    }
}

// A tarvick.cfg as editors, echo and Notepad leave it, and one typed without its separator.
struct directory_text_case {
    const char* name;
    std::string config;
    std::string other_log; // where a second log, "b", stands beside logs/122494.log ("a")
    std::string echo;      // the console of the run before any message
    std::string check;     // --check's lines from the log directory to the daily log's path
    char reads;            // the log the run and the report read: 'a', 'b', or '-' for none
};

TEST(Driver, LogDirectoryTexts) {
    const std::string logs_a = "@ 1 2 3 4 5 6 2400bps x\r\nx!a\r\n";
    const std::string logs_b = "@ 1 2 3 4 5 6 14400bps x\r\nx!b\r\nx!b\r\n";
    const std::string in_logs = std::string("logs") + path_separator() + "122494.log";
    auto check = [](const std::string& dir, const std::string& note, const std::string& path) {
        return "Log directory:  \"" + dir + "\"\n" + note + "date.now:       read\n" +
               "Daily log:      \"" + path + "\"\n";
    };
    const std::string as_typed = check("logs/", "", "logs/122494.log");
    const std::string put_in =
        "Log directory:  ends in no separator: a run puts one in, since the log joined\n"
        "                without it, \"logs122494.log\", does not exist\n";
    auto follows = [](const std::string& path) {
        return "Log directory:  ends in no separator: the log's name follows it directly, since\n"
               "                \"" +
               path + "\" exists\n";
    };
    const std::string no_directory =
        "Log directory:  ends in no separator and names no directory: the log's name\n"
        "                follows it directly\n";
    const directory_text_case cases[] = {
        {"LF", "logs/\n", "", "logs/", as_typed, 'a'},
        {"CR LF", "logs/\r\n", "", "logs/", as_typed, 'a'},
        {"CR", "logs/\r", "", "logs/", as_typed, 'a'},
        {"several", "logs/\r\n\r\n\n", "", "logs/", as_typed, 'a'},
        {"a mix", "logs/\r\r\r\n", "", "logs/", as_typed, 'a'},
        {"no separator", "logs", "", "logs", check("logs", put_in, in_logs), 'a'},
        {"no separator, CR LF", "logs\r\n", "", "logs", check("logs", put_in, in_logs), 'a'},
        // The join as the text stands comes first, as it always did, and the report reads
        // through the same join.
        {"no separator, a log by the name joined without one", "logs", "logs122494.log", "logs",
         check("logs", follows("logs122494.log"), "logs122494.log"), 'b'},
        {"a prefix of the log's name", "logs/day\n", "logs/day122494.log", "logs/day",
         check("logs/day", follows("logs/day122494.log"), "logs/day122494.log"), 'b'},
        {"no directory", "nologs\r\n", "", "nologs",
         check("nologs", no_directory, "nologs122494.log"), '-'},
        // Only the line end at its end leaves the text.
        {"a CR inside", "logs/\rx\r\n", "", "logs/\rx",
         check("logs/^Mx", no_directory, "logs/^Mx122494.log"), '-'},
        {"a DEL inside", "logs/\x7fx\r\n", "", "logs/\x7fx",
         check("logs/^?x", no_directory, "logs/^?x122494.log"), '-'},
    };
    // What a run with "logs/" leaves for each log; '-' has none.
    std::map<char, std::pair<test::run_result, std::map<std::string, std::string>>> want;
    for (auto [log, text] : {std::pair{'a', &logs_a}, {'b', &logs_b}, {'-', nullptr}}) {
        test::board board;
        if (text != nullptr) {
            board.write_log(*text);
        }
        want[log].first = board.run();
        for (const char* name : test::night_files) {
            want[log].second[name] = board.read(name);
        }
    }
    const std::vector<std::string> report_args = {"--csv", "--to", "1994-12-24", "--days", "1"};
    // What the report shows of each log.
    std::map<char, test::run_result> report_of;
    for (auto [log, text] : {std::pair{'a', &logs_a}, {'b', &logs_b}}) {
        test::board plain({.date_now = nullptr});
        plain.write_log(*text);
        report_of[log] = plain.run(REPORT_BIN, report_args);
        ASSERT_EQ(report_of[log].status, 0) << report_of[log].errors;
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::board board({.config = c.config.c_str()});
        board.write_log(logs_a);
        if (!c.other_log.empty()) {
            board.write(c.other_log, logs_b);
        }

        const test::run_result dry = board.run(TARVICK_BIN, {"--check"});
        EXPECT_EQ(dry.status, c.reads == '-' ? 1 : 0);
        EXPECT_BYTES("tarvick.cfg:    read\n" + c.check,
                     dry.output.substr(0, std::min(dry.output.size(), c.check.size() + 21)));

        const test::run_result report = board.run(REPORT_BIN, report_args);
        if (c.reads != '-') {
            EXPECT_EQ(report.status, 0);
            EXPECT_BYTES(report_of[c.reads].output, report.output);
        } else {
            EXPECT_EQ(report.status, 1);
            EXPECT_BYTES("tarvick-report: cannot list the log directory \"" + c.echo + "\"\n",
                         test::from_console(report.errors));
        }

        const test::run_result run = board.run();
        const auto& [want_run, want_files] = want.at(c.reads);
        EXPECT_EQ(run.status, want_run.status);
        EXPECT_BYTES(c.echo + want_run.output.substr(std::string_view("logs/").size()), run.output);
        for (const auto& [name, bytes] : want_files) {
            EXPECT_BYTES(bytes, board.read(name)) << name;
        }
    }
}

TEST(Driver, FailedNightsSayWhy) {
    // Each failure of a night adds a line in words on standard error: the night, the file as
    // the run opened it and the system's reason; then a last line says whether the night is
    // done, or what the next run does. The console stays the board's, byte for byte.
    const std::string today = test::todays_log_name();
    const std::string mark = "\xFE";
    const struct {
        const char* what;
        const char* directory_at; // a directory stands here; nullptr for none
        bool log;                 // whether the daily log is there
        const char* console_on;   // the console's device, nullptr for a file
        std::string console;      // nullptr console_on only
        std::string errors;
    } cases[] = {
        {"no daily log", nullptr, false, nullptr, "logs/ERROR! opening log file\a",
         "tarvick: night of 122494.log: logs/122494.log cannot be opened: No such file or "
         "directory\n"
         "tarvick: the night of 122494.log is done, as a day without calls; the next run reads " +
             today + " first\n"},
        {"no log directory", "", false, nullptr, "logs/ERROR! opening log file\a",
         "tarvick: night of 122494.log: logs/122494.log cannot be opened, as its directory is not "
         "there: No such file or directory\n"
         "tarvick: nothing changed; the next run reads 122494.log first\n"},
        {"a bulletin", "time.asc", true, nullptr,
         "logs/ERROR! Opening time.asc\a" + mark + "ERROR! opening Time.asc\a",
         "tarvick: night of 122494.log: time.asc cannot be written: Is a directory\n"
         "tarvick: the night of 122494.log is done but for its bulletins; the next run rebuilds "
         "them\n"},
        {"the error list", "error.asc", true, nullptr, "logs/ERROR! opening allerror.asc\a" + mark,
         "tarvick: night of 122494.log: error.asc cannot be written: Is a directory\n"
         "tarvick: the night of 122494.log is not done; the next run does it again\n"},
        {"the console", nullptr, true, "full", "",
         "tarvick: night of 122494.log: the console (standard output) cannot be written: No "
         "space left on device\n"
         "tarvick: the night of 122494.log is done; the next run reads " +
             today + " first\n"},
    };
    test::skipped_rows skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::board board;
        if (c.log) {
            board.write_log(test::day_log);
        }
        if (c.directory_at != nullptr && *c.directory_at == '\0') {
            fs::remove(board / "logs");
        } else if (c.directory_at != nullptr) {
            fs::create_directory(board / c.directory_at);
        }
        test::board_run r;
        if (c.console_on != nullptr) {
            if (test::full_device().empty()) {
                skipped.skip(c.what, "no device here fails every write (/dev/full)");
                continue;
            }
            test::scratch_dir io;
            r = board.run(TARVICK_BIN, {}, {.out = test::full_device(), .err = io / "errors"});
            r.errors = test::read_file(io / "errors");
        } else {
            r = board.run();
            EXPECT_BYTES(c.console, r.output);
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(c.errors, test::from_console(r.errors));
    }
}

TEST(Driver, DateFileThatCannotBeRewritten) {
    test::board board({.config = "", .date_now = nullptr, .log_directory = false});
    fs::create_directory(board / "date.now");
    test::run_result r = board.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(std::string("ERROR! Opening Date File\aERROR! opening log file\a"
                             "ERROR! opening date.now\a"),
                 r.output);
    EXPECT_TRUE(fs::is_directory(board / "date.now"));
}

TEST(Driver, DateFileThatCannotBeWrittenStopsTheRun) {
    // A device in date.now's place is no date file to read, and is written in place, where the
    // full disk fails the write: the run stops there, before the final sections, and keeps
    // its record for the next run.
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    test::board board({.config = "", .date_now = nullptr, .log_directory = false});
    board.write("122494.log", "");
    fs::create_symlink(test::full_device(), board / "date.now");
    test::run_result r = board.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(std::string("ERROR! Opening Date File\aERROR! opening log file\a"
                             "ERROR! writing date.now\a"),
                 r.output);
    EXPECT_TRUE(fs::is_symlink(board / "date.now"));
    EXPECT_TRUE(fs::exists(board / "tarvick.jnl"));
    EXPECT_EQ(board.read("time.asc").find("Quillmox"), std::string::npos);
}

// A board as a sysop may leave it before asking: what the tarvick.cfg, date.now and daily log
// hold (nullptr: missing), and what stands in place of a file (a directory, or a link).
struct board_setup {
    const char* config;
    const char* date_now;
    const char* log;
    const char* directory_at = nullptr;
    bool unreadable_log = false;         // the daily log a link to a file whose reads fail
    const char* self_link_at = nullptr;  // a symbolic link to itself stands here
    const char* unwritable_at = nullptr; // this file reads but refuses every write
};

// The board that a row of board_setup describes, with what an earlier night left, so that a
// changed or emptied file shows.
struct laid_out_board : test::board {
    explicit laid_out_board(const board_setup& s)
        : test::board({.config = s.config, .date_now = s.date_now, .earlier_night = true}) {
        if (s.log != nullptr) {
            write_log(s.log);
        }
        if (s.unreadable_log) {
            fs::create_symlink(test::unreadable_file(), log());
        }
        if (s.directory_at != nullptr) {
            fs::remove(*this / s.directory_at);
            fs::create_directory(*this / s.directory_at);
        }
    }
};

// The link to itself and the file that refuses writes, which some platforms cannot make;
// why the case must skip there, or empty when they were made.
std::string lay_out_special(const test::board& board, const board_setup& s) {
    if (s.self_link_at != nullptr) {
        fs::remove(board / s.self_link_at);
        std::error_code ec;
        fs::create_symlink(s.self_link_at, board / s.self_link_at, ec);
        if (ec) {
            return "no symbolic link can be made here";
        }
    }
    if (s.unwritable_at != nullptr && !test::forbid_writes(board / s.unwritable_at)) {
        return "no file here can refuse root's writes";
    }
    return {};
}

const board_setup empty_directory = {nullptr, nullptr, nullptr};
const board_setup complete_board = {"logs/", "122494.log\r\n",
                                    "@ 1 2 3 4 5 6 2400bps x\r\nx!y\r\n"};

const std::string check_header = "tarvick.cfg:    read\n"
                                 "Log directory:  \"logs/\"\n"
                                 "date.now:       read\n"
                                 "Daily log:      \"logs/122494.log\"\n";
const std::string bulletins_writable = "newuser.asc:    can be written\n"
                                       "connect.asc:    can be written\n"
                                       "message.asc:    can be written\n"
                                       "file.asc:       can be written\n";
const std::string rest_writable = "time.asc:       can be written\n"
                                  "error.asc:      can be written\n"
                                  "date.now:       can be rewritten\n";
const std::string all_found = "A run would find everything it needs.\n";

// The figures of tonight's run for a log whose every speed has a row of the chart.
std::string tonight_figures(int calls, int charted, int logoffs, int new_users, int errors) {
    return "Calls:          " + std::to_string(calls) + ", the speed chart shows " +
           std::to_string(charted) + " of them\n" + "Logoff lines:   " + std::to_string(logoffs) +
           "\n" + "New users:      " + std::to_string(new_users) + "\n" +
           "Error lines:    " + std::to_string(errors) + "\n";
}
const std::string not_all_found = "A run would not find everything it needs.\n";

struct option_case {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    board_setup board;
    std::string console; // the whole console, or its start when only_start
    bool only_start;
    int status;
};

TEST(Options, AnswerWithoutTouchingTheBoard) {
    const option_case cases[] = {
        {"tarvick --help, empty directory",
         TARVICK_BIN,
         {"--help"},
         empty_directory,
         "Usage: tarvick [--check | --help | --version]\n",
         true,
         0},
        {"tarvick --help, complete board",
         TARVICK_BIN,
         {"--help"},
         complete_board,
         "Usage: tarvick [--check | --help | --version]\n",
         true,
         0},
        {"tarvick --help, a word beside it",
         TARVICK_BIN,
         {"--help", "x"},
         complete_board,
         "Usage: tarvick [--check | --help | --version]\n",
         true,
         0},
        {"tarvick -h",
         TARVICK_BIN,
         {"-h"},
         complete_board,
         "Usage: tarvick [--check | --help | --version]\n",
         true,
         0},
        {"tarvick -h, a word before it",
         TARVICK_BIN,
         {"1", "-h"},
         complete_board,
         "Usage: tarvick [--check | --help | --version]\n",
         true,
         0},
        {"tarvick --version",
         TARVICK_BIN,
         {"--version"},
         complete_board,
         "tarvick " TARVICK_VERSION "\n",
         false,
         0},
        {"kestrin --help",
         KESTRIN_BIN,
         {"--help"},
         complete_board,
         "Usage: kestrin [--help | --version]\n",
         true,
         0},
        {"kestrin --help, a word before it",
         KESTRIN_BIN,
         {"x", "--help"},
         complete_board,
         "Usage: kestrin [--help | --version]\n",
         true,
         0},
        {"kestrin -h",
         KESTRIN_BIN,
         {"-h"},
         empty_directory,
         "Usage: kestrin [--help | --version]\n",
         true,
         0},
        {"kestrin --version",
         KESTRIN_BIN,
         {"--version"},
         empty_directory,
         "kestrin " TARVICK_VERSION "\n",
         false,
         0},
        {"--check, complete board",
         TARVICK_BIN,
         {"--check"},
         complete_board,
         check_header + "Daily log:      opens, 30 bytes, 2 lines\n" +
             tonight_figures(1, 1, 0, 0, 1) + bulletins_writable + rest_writable + all_found,
         false,
         0},
        {"--check, speeds the chart has no row for",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n",
          "@ 1 2 3 4 5 6 33600bps x\r\n@ 1 2 3 4 5 6 2400 x\r\n@ 1 2 3 4 5 6 33600bps x\r\n"
          "@ 1 2 3 4 5 6 2400bps\r\n@ 1 2\r\n@- 1 2 3\r\nN 1 2 Eve Lind\r\nN+ 1\r\n"},
         check_header + "Daily log:      opens, 136 bytes, 8 lines\n" +
             "Calls:          5, the speed chart shows 0 of them\n"
             "No chart row:   \"33600bps\" 2 calls\n"
             "                (no word 7) 1 call\n"
             "                \"2400\" 1 call\n"
             "                \"2400bps\" (the last word of its line) 1 call\n"
             "Logoff lines:   1\n"
             "New users:      1\n"
             "Error lines:    0\n" +
             bulletins_writable + rest_writable + all_found,
         false,
         0},
        {"--check, a line longer than a run reads at once",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n",
          "@ 1 2 3 4 5 6 2400bps x\r\n"
          "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
          "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
          "xx\r\n@- 1 2 3\r\n"},
         check_header +
             "Daily log:      opens, 207 bytes, 3 lines (5 as a run reads and numbers them)\n" +
             tonight_figures(1, 1, 1, 0, 0) + bulletins_writable + rest_writable + all_found,
         false,
         0},
        {"--check, empty directory",
         TARVICK_BIN,
         {"--check"},
         empty_directory,
         "tarvick.cfg:    cannot be opened: No such file or directory (kestrin writes it)\n"
         "Log directory:  \"\" (the current directory)\n"
         "date.now:       cannot be opened: No such file or directory (kestrin writes the first "
         "one)\n"
         "Daily log:      \"\"\n"
         "Daily log:      cannot be opened: No such file or directory\n" +
             bulletins_writable + rest_writable + not_all_found,
         false,
         1},
        {"--check, missing log",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", nullptr},
         check_header + "Daily log:      cannot be opened: No such file or directory\n" +
             bulletins_writable + rest_writable + not_all_found,
         false,
         1},
        {"--check, a directory in place of time.asc",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", "", "time.asc"},
         check_header + "Daily log:      opens, 0 bytes, 0 lines\n" +
             tonight_figures(0, 0, 0, 0, 0) + bulletins_writable +
             "time.asc:       cannot be written: Is a directory\n"
             "error.asc:      can be written\n"
             "date.now:       can be rewritten\n" +
             not_all_found,
         false,
         1},
        {"--check, a directory in place of the log",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", nullptr, "logs/122494.log"},
         check_header + "Daily log:      cannot be opened: Is a directory\n" + bulletins_writable +
             rest_writable + not_all_found,
         false,
         1},
        {"--check, a log whose read fails",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", nullptr, nullptr, true},
         check_header + "Daily log:      opens, but a read of it fails\n" + bulletins_writable +
             rest_writable + not_all_found,
         false,
         1},
        {"--check, a directory in place of date.now",
         TARVICK_BIN,
         {"--check"},
         {"logs/", nullptr, "", "date.now"},
         "tarvick.cfg:    read\n"
         "Log directory:  \"logs/\"\n"
         "date.now:       cannot be opened: Is a directory\n"
         "Daily log:      \"logs/\"\n"
         "Daily log:      cannot be opened: Is a directory\n" +
             bulletins_writable +
             "time.asc:       can be written\n"
             "error.asc:      can be written\n"
             "date.now:       cannot be rewritten: Is a directory\n" +
             not_all_found,
         false,
         1},
        {"--check, a date.now that reads but cannot be rewritten",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", "@ 1 2 3 4 5 6 2400bps x\r\nx!y\r\n", nullptr, false, nullptr,
          "date.now"},
         check_header + "Daily log:      opens, 30 bytes, 2 lines\n" +
             tonight_figures(1, 1, 0, 0, 1) + bulletins_writable +
             "time.asc:       can be written\n"
             "error.asc:      can be written\n"
             "date.now:       cannot be rewritten: Operation not permitted\n" +
             not_all_found,
         false,
         1},
        {"--check, a bulletin that is a link to itself",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", "@ 1 2 3 4 5 6 2400bps x\r\nx!y\r\n", nullptr, false,
          "connect.asc"},
         check_header + "Daily log:      opens, 30 bytes, 2 lines\n" +
             tonight_figures(1, 1, 0, 0, 1) +
             "newuser.asc:    can be written\n"
             "connect.asc:    cannot be written: Too many levels of symbolic links\n"
             "message.asc:    can be written\n"
             "file.asc:       can be written\n" +
             rest_writable + not_all_found,
         false,
         1},
        {"--check, a last log line without a line end",
         TARVICK_BIN,
         {"--check"},
         {"logs/", "122494.log\r\n", "@ 1\r\nx!y"},
         check_header + "Daily log:      opens, 8 bytes, 2 lines\n" +
             "Calls:          1, the speed chart shows 0 of them\n"
             "No chart row:   (no word 7) 1 call\n"
             "Logoff lines:   0\n"
             "New users:      0\n"
             "Error lines:    1\n" +
             bulletins_writable + rest_writable + all_found,
         false,
         0},
    };
    test::skipped_rows skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.board.unreadable_log && test::unreadable_file().empty()) {
            skipped.skip(c.name, "no file here opens but fails every read (/proc/self/mem)");
            continue;
        }
        laid_out_board board(c.board);
        if (std::string why = lay_out_special(board, c.board); !why.empty()) {
            skipped.skip(c.name, why);
            continue;
        }
        const std::string before = test::tree_snapshot(board.path());
        test::run_result r = board.run(c.program, c.args);
        if (c.board.unwritable_at != nullptr) {
            test::allow_writes(board / c.board.unwritable_at);
        }
        EXPECT_EQ(r.status, c.status);
        if (c.only_start) {
            EXPECT_TRUE(r.output.starts_with(c.console)) << r.output;
            EXPECT_TRUE(r.output.ends_with("\n")) << r.output;
        } else {
            EXPECT_BYTES(c.console, r.output);
        }
        EXPECT_BYTES(std::string(), r.errors);
        // Not a byte written, and no screen clear: the console holds no escape sequence.
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
        EXPECT_BYTES(before, test::tree_snapshot(board.path()));
    }
}

TEST(Options, ConsoleThatCannotBeWritten) {
    // Every answer is lost on a full disk, and the status says so, also where the board
    // itself would pass the check.
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    const struct {
        const char* program;
        const char* option;
    } cases[] = {
        {TARVICK_BIN, "--help"}, {TARVICK_BIN, "--version"}, {TARVICK_BIN, "--check"},
        {KESTRIN_BIN, "--help"}, {KESTRIN_BIN, "--version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.option);
        laid_out_board board(complete_board);
        const std::string before = test::tree_snapshot(board.path());
        EXPECT_EQ(board.run(c.program, {c.option}, {.out = test::full_device()}).status, 1);
        EXPECT_BYTES(before, test::tree_snapshot(board.path()));
    }
}

// Right after the setup, the board has not yet begun the log that date.now names: that is no
// failure when the log directory is there, and only then.
TEST(Options, CheckBeforeTheBoardWritesTodaysLog) {
    const struct {
        const char* config;
        bool pending;
    } cases[] = {
        {"logs/", true}, {"", true}, {"logs", true}, {"elsewhere/", false}, {"elsewhere", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string today = test::todays_log_name();
            const std::string date_now = today + "\r\n";
            test::board board({.config = c.config, .date_now = date_now.c_str()});
            const std::string before = test::tree_snapshot(board.path());
            test::board_run r = board.run(TARVICK_BIN, {"--check"});
            if (today != r.after) {
                continue; // midnight passed: the board is laid out again for the new day
            }
            const std::string pending =
                "Daily log:      cannot be opened: No such file or directory\n"
                "Daily log:      not written yet: the board writes it today, for tonight's run\n";
            const std::string tonight =
                bulletins_writable + rest_writable +
                "Tonight's run would find everything, once the board has written today's log:\n"
                "that alone is no failure, and the exit status is 0.\n";
            EXPECT_EQ(r.status, c.pending ? 0 : 1);
            EXPECT_EQ(r.output.find(pending) != std::string::npos, c.pending) << r.output;
            EXPECT_TRUE(r.output.ends_with(c.pending ? tonight : not_all_found)) << r.output;
            EXPECT_BYTES(before, test::tree_snapshot(board.path()));
            break;
        }
    }
}

TEST(Options, ArgumentsWithoutADashAreARun) {
    // An argument that is not an option, such as the node number a board's event line passes,
    // is ignored: the run is the one without arguments, to the byte.
    const std::vector<std::string> argument_lists[] = {{"1"}, {"help"}, {""}, {"1", "x"}};
    laid_out_board plain(complete_board);
    test::run_result want = plain.run();
    ASSERT_EQ(want.status, 0);
    for (const auto& args : argument_lists) {
        SCOPED_TRACE(args[0]);
        laid_out_board board(complete_board);
        test::run_result r = board.run(TARVICK_BIN, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(want.output, r.output);
        for (const char* name : test::night_files) {
            EXPECT_BYTES(plain.read(name), board.read(name)) << name;
        }
    }
}

TEST(Options, UnknownOptionsRunNothing) {
    // Whatever begins with '-' and is not an option of the program, or two options at once:
    // one line of usage on standard error, status 2, and not a byte of the board changed.
    const std::string tarvick_usage = "Usage: tarvick [--check | --help | --version]\n";
    const std::string kestrin_usage = "Usage: kestrin [--help | --version]\n";
    const struct {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        {TARVICK_BIN, {"-check"}},
        {TARVICK_BIN, {"--chek"}},
        {TARVICK_BIN, {"-"}},
        {TARVICK_BIN, {"--"}},
        {TARVICK_BIN, {"--HELP"}},
        {TARVICK_BIN, {"-H"}},
        {TARVICK_BIN, {"--h"}},
        {TARVICK_BIN, {"--version="}},
        {TARVICK_BIN, {"1", "-c"}},
        {TARVICK_BIN, {"--check", "--check"}},
        {TARVICK_BIN, {"--check", "--help"}},
        {TARVICK_BIN, {"--check", "-h"}},
        {TARVICK_BIN, {"-h", "--help"}},
        {KESTRIN_BIN, {"-help"}},
        {KESTRIN_BIN, {"--chek"}},
        {KESTRIN_BIN, {"-"}},
        {KESTRIN_BIN, {"--"}},
        {KESTRIN_BIN, {"--check"}},
        {KESTRIN_BIN, {"--version", "--version"}},
        {KESTRIN_BIN, {"D:\\OTHER\\", "-x"}},
    };
    for (const auto& c : cases) {
        const bool tarvick = std::string_view(c.program) == TARVICK_BIN;
        SCOPED_TRACE(std::string(tarvick ? "tarvick" : "kestrin") + " " + c.args[0]);
        laid_out_board board(complete_board);
        const std::string before = test::tree_snapshot(board.path());
        test::run_result r = board.run(c.program, c.args, "D:\\LOGS\\\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_BYTES(std::string(), r.output);
        // The usage goes to the console's standard error, which on Windows writes CR LF.
        EXPECT_BYTES(tarvick ? tarvick_usage : kestrin_usage, test::from_console(r.errors));
        EXPECT_BYTES(before, test::tree_snapshot(board.path()));
    }
}

} // namespace
