// The run driver and the control files, end to end: the built tarvick in a scratch board
// directory, its console bytes, its exit status and the date semaphore it leaves.

#include "clock.h"
#include "control.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct board_run {
    test::run_result result;
    std::string before; // today's daily-log name read before the run
    std::string after;  // and after it, in case the run crossed midnight
};

board_run run_tarvick(const test::scratch_dir& board) {
    board_run r;
    r.before = daily_log_name(local_date()).data();
    r.result = test::run_in(board.path(), TARVICK_BIN);
    r.after = daily_log_name(local_date()).data();
    return r;
}

// date.now after a run names the day of the run: ten characters and CR LF.
void expect_date_advanced(const test::scratch_dir& board, const board_run& r) {
    std::string stamp = test::read_file(board / "date.now");
    EXPECT_TRUE(stamp == r.before + "\r\n" || stamp == r.after + "\r\n")
        << test::first_difference(r.before + "\r\n", stamp);
}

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
        {"config ends in a line end", "logs/\r\n", "122494.log\r\n", "logs/122494.log",
         "logs/\nERROR! opening log file\a", 1},
        {"empty config means the current directory", "", "122494.log\r\n", "122494.log", "", 0},
        {"missing config", nullptr, "122494.log\r\n", "122494.log", "ERROR! Opening tarvick.cfg\a",
         1},
        {"missing date file", "logs/", nullptr, "logs/122494.log",
         "logs/ERROR! Opening Date File\aERROR! opening log file\a", 1},
        {"empty date file leaves the directory alone", "logs/", "", "logs/122494.log",
         "logs/ERROR! opening log file\a", 1},
        {"missing daily log", "logs/", "122494.log\r\n", "", "logs/ERROR! opening log file\a", 1},
        {"directory without separator", "logs", "122494.log\r\n", "logs/122494.log",
         "logsERROR! opening log file\a", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::scratch_dir board;
        fs::create_directories(board / "logs");
        if (c.config != nullptr) {
            test::write_file(board / "tarvick.cfg", c.config);
        }
        if (c.date_now != nullptr) {
            test::write_file(board / "date.now", c.date_now);
        }
        if (!c.log_at.empty()) {
            test::write_file(board / c.log_at, "");
        }
        board_run r = run_tarvick(board);
        EXPECT_EQ(r.result.status, c.status);
        EXPECT_BYTES(c.console, r.result.output);
        // Even a run whose daily log could not be read names today's log for the next run.
        expect_date_advanced(board, r);
    }
}

TEST(Driver, DateFileThatCannotBeRewritten) {
    test::scratch_dir board;
    test::write_file(board / "tarvick.cfg", "");
    fs::create_directory(board / "date.now");
    board_run r = run_tarvick(board);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_BYTES(std::string("ERROR! Opening Date File\aERROR! opening log file\a"
                             "ERROR! opening date.now\a"),
                 r.result.output);
    EXPECT_TRUE(fs::is_directory(board / "date.now"));
}

TEST(Driver, FailedWriteGivesStatusOne) {
    // The open succeeds, so there is no message; the full disk still shows in the status.
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    test::scratch_dir board;
    test::write_file(board / "tarvick.cfg", "");
    test::write_file(board / "122494.log", "");
    fs::create_symlink(test::full_device(), board / "date.now");
    board_run r = run_tarvick(board);
    EXPECT_EQ(r.result.status, 1);
    // /dev/full reads as zero bytes: the name is empty, and the bare directory text opens nothing.
    EXPECT_BYTES(std::string("ERROR! opening log file\a"), r.result.output);
}

} // namespace
