// The setup run end to end: the built kestrin in a scratch directory, its standard input given,
// tarvick.cfg, date.now and the console compared byte for byte.

#include "board_hold.h"
#include "clock.h"
#include "control.h"

#include "sys_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string prompts =
    "Where Are Your Log Files Located?\n\tPlease **Include** The Trailing Backslash\n\n";
const std::string getting = "Getting Current Date\nWriting Date Semaphore File\n";
const std::string complete = "Configuration Complete\n\n\n";
const std::string done = prompts + getting + complete;
const std::string too_long = prompts + "ERROR! Log directory longer than 79 characters\n";
const std::string no_answer = prompts + "ERROR! No log directory typed before the end of input\n";

// What an earlier setup left behind.
const std::string old_cfg = "C:\\OLD\\BOARD\\LOGS\\";
const std::string old_date = "010100.log\r\n";

std::string semaphore(const ddate& d) {
    return test::crlf(std::string(daily_log_name(d).data()) + "\n");
}

// date.now as a setup between the two dates must have left it.
bool names_today(const std::string& disk, const ddate& before, const ddate& after) {
    return disk == semaphore(before) || disk == semaphore(after);
}

struct setup_case {
    const char* name;
    std::string input;
    const char* blocked;            // a directory stands where this file goes
    std::optional<std::string> cfg; // tarvick.cfg afterwards; none: as before the run
    std::string output;
    bool earlier_setup; // old tarvick.cfg and date.now in place
    bool date_written;  // date.now names today; otherwise it is as before
    int status;
};

TEST(Kestrin, Setup) {
    const std::string s79(79, 'L');
    const std::string s80(80, 'L');
    const std::string b79 = "C:\\My BBS\\" + std::string(68, 'L') + "\\";
    const std::string b80 = "C:\\My BBS\\" + std::string(69, 'L') + "\\";
    const setup_case cases[] = {
        {"blanks before, words after", "  D:\\LOGS\\ and more words\r\n", nullptr,
         "D:\\LOGS\\ and more words", done, false, true, 0},
        {"a blank inside", "C:\\My BBS\\LOGS\\\n", nullptr, "C:\\My BBS\\LOGS\\", done, false, true,
         0},
        {"blanks and a tab at the end", "/home/pi/My BBS/logs/  \t\n", nullptr,
         "/home/pi/My BBS/logs/", done, false, true, 0},
        {"tabs inside, CR LF", "\tlogs\tday/\r\n", nullptr, "logs\tday/", done, false, true, 0},
        {"79 with blanks inside and at the end", b79 + "   \r\n", nullptr, b79, done, false, true,
         0},
        {"80 with blanks inside refused", b80 + "\r\n", nullptr, std::nullopt, too_long, true,
         false, 1},
        {"empty lines first", "\n\r\n  \n\tD:\\LOGS\\\n", nullptr, "D:\\LOGS\\", done, false, true,
         0},
        {"no trailing backslash kept", "D:\\LOGS\n", nullptr, "D:\\LOGS", done, false, true, 0},
        {"79 characters whole", s79 + "\n", nullptr, s79, done, false, true, 0},
        {"80 characters refused", s80 + "\n", nullptr, std::nullopt, too_long, true, false, 1},
        {"80 characters, nothing there", s80, nullptr, std::nullopt, too_long, false, false, 1},
        {"empty input", "", nullptr, std::nullopt, no_answer, false, false, 1},
        {"only white space", " \n\n\t\r\n", nullptr, std::nullopt, no_answer, true, false, 1},
        {"a NUL in the answer", std::string("/srv/l\0ogs/\n", 12), nullptr, std::nullopt,
         prompts + "ERROR! Log directory holds a NUL byte\n", true, false, 1},
        {"second run replaces both", "/srv/bbs/logs/\n", nullptr, "/srv/bbs/logs/", done, true,
         true, 0},
        {"date.now cannot be created", "D:\\LOGS\\\n", "date.now", "D:\\LOGS\\",
         prompts + getting + "ERROR! opening date.now\n", true, false, 1},
        {"tarvick.cfg cannot be created", "D:\\LOGS\\\n", "tarvick.cfg", std::nullopt,
         prompts + "ERROR! opening tarvick.cfg\n", true, false, 1},
    };
    for (const auto& c : cases) {
        test::scratch_dir dir;
        if (c.earlier_setup) {
            test::write_file(dir / "tarvick.cfg", old_cfg);
            test::write_file(dir / "date.now", old_date);
        }
        if (c.blocked != nullptr) {
            std::filesystem::remove(dir / c.blocked);
            std::filesystem::create_directory(dir / c.blocked);
        }
        const std::string cfg_before = test::read_file(dir / "tarvick.cfg");
        const std::string date_before = test::read_file(dir / "date.now");

        const ddate before = local_date();
        test::run_result r = test::run_in(dir.path(), KESTRIN_BIN, c.input);
        const ddate after = local_date();

        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_BYTES(c.output, r.output) << c.name;
        EXPECT_BYTES(c.cfg.value_or(cfg_before), test::read_file(dir / "tarvick.cfg")) << c.name;
        const std::string date = test::read_file(dir / "date.now");
        if (c.date_written) {
            EXPECT_TRUE(names_today(date, before, after)) << c.name << ": " << date;
        } else {
            EXPECT_BYTES(date_before, date) << c.name;
        }
    }
}

TEST(Kestrin, ArgumentsWithoutADashAreASetup) {
    // A word that is not an option is ignored, as ever: the dialogue runs as without it.
    const std::vector<std::string> argument_lists[] = {
        {"D:\\OTHER\\"},
        {"1"},
        {""},
        {"1", "2"},
    };
    for (const auto& args : argument_lists) {
        test::scratch_dir dir;
        const ddate before = local_date();
        test::run_result r = test::run_args(dir.path(), KESTRIN_BIN, args, "D:\\LOGS\\\n");
        const ddate after = local_date();
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_BYTES(done, r.output) << args[0];
        EXPECT_BYTES(std::string("D:\\LOGS\\"), test::read_file(dir / "tarvick.cfg")) << args[0];
        EXPECT_TRUE(names_today(test::read_file(dir / "date.now"), before, after)) << args[0];
    }
}

// Runs kestrin in dir with standard input and output on the given paths, for the inputs and
// outputs that run_in does not make.
int run_redirected(const test::scratch_dir& dir, const std::filesystem::path& in,
                   const std::filesystem::path& out) {
    return test::wait_program(test::start_program(dir.path(), KESTRIN_BIN, {}, {in, out}));
}

// A console that cannot be written to is a failed setup, even when both files were written.
TEST(Kestrin, ConsoleWriteFails) {
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    test::scratch_dir dir;
    test::write_file(dir / "in", "D:\\LOGS\\\n");
    const ddate before = local_date();
    EXPECT_EQ(run_redirected(dir, dir / "in", test::full_device()), 1);
    const ddate after = local_date();
    EXPECT_BYTES(std::string("D:\\LOGS\\"), test::read_file(dir / "tarvick.cfg"));
    EXPECT_TRUE(names_today(test::read_file(dir / "date.now"), before, after));
}

// A file whose open succeeds but whose write fails is a failed setup too: it says so, and the
// setup stops there, no "Configuration Complete" said. A device stays where it is.
TEST(Kestrin, FileWriteFails) {
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    for (const char* full : {"tarvick.cfg", "date.now"}) {
        SCOPED_TRACE(full);
        test::scratch_dir dir;
        std::filesystem::create_symlink(test::full_device(), dir / full);
        test::run_result r = test::run_in(dir.path(), KESTRIN_BIN, "D:\\LOGS\\\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(std::filesystem::is_symlink(dir / full));
        if (std::string_view(full) == "date.now") {
            EXPECT_BYTES(prompts + getting + "ERROR! writing date.now\n", r.output);
            EXPECT_BYTES(std::string("D:\\LOGS\\"), test::read_file(dir / "tarvick.cfg"));
        } else {
            EXPECT_BYTES(prompts + "ERROR! writing tarvick.cfg\n", r.output);
            EXPECT_FALSE(std::filesystem::exists(dir / "date.now"));
        }
    }
}

// An answer that could not be read is not taken for an empty one: the old setup stays.
TEST(Kestrin, InputReadFails) {
    test::scratch_dir dir;
    test::write_file(dir / "tarvick.cfg", old_cfg);
    test::write_file(dir / "date.now", old_date);
    EXPECT_EQ(run_redirected(dir, dir.path(), dir / "out"), 1);
    EXPECT_BYTES(prompts + "ERROR! reading the log directory\n",
                 test::from_console(test::read_file(dir / "out")));
    EXPECT_BYTES(old_cfg, test::read_file(dir / "tarvick.cfg"));
    EXPECT_BYTES(old_date, test::read_file(dir / "date.now"));
}

// On pipes the console buffers, yet the question must be out before kestrin waits: the answer
// is written only once the question has arrived.
TEST(Kestrin, QuestionBeforeTheWaitOnAPipe) {
    test::scratch_dir dir;
    if (!test::make_fifo(dir / "in") || !test::make_fifo(dir / "out")) {
        GTEST_SKIP() << "no named pipe here can stand for the console";
    }
    const ddate before = local_date();
    long pid = test::start_program(dir.path(), KESTRIN_BIN, {}, {dir / "in", dir / "out"});
    ASSERT_GT(pid, 0);
    // Read and write ends both held here, so that no open waits for the other side.
    int in = test::open_fifo_both_ends(dir / "in");
    int out = test::open_fifo_both_ends(dir / "out");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    EXPECT_BYTES(prompts, test::read_within(out, prompts.size()));
    const std::string answer = "D:\\LOGS\\\n";
    EXPECT_TRUE(write_all(in, answer.data(), answer.size()));
    EXPECT_BYTES(getting + complete, test::read_within(out, getting.size() + complete.size()));
    sys_close(in);
    sys_close(out);
    EXPECT_EQ(test::wait_program(pid), 0);
    EXPECT_BYTES(std::string("D:\\LOGS\\"), test::read_file(dir / "tarvick.cfg"));
    EXPECT_TRUE(names_today(test::read_file(dir / "date.now"), before, local_date()));
}

// A setup left waiting at its question keeps no night's run out: the directory is held only
// for writing the two files, and a run that took it meanwhile makes the setup write neither.
TEST(Kestrin, QuestionWaitsWithoutTheHold) {
    test::scratch_dir dir;
    if (!test::make_fifo(dir / "in")) {
        GTEST_SKIP() << "no named pipe here can stand for the console";
    }
    long pid = test::start_program(dir.path(), KESTRIN_BIN, {}, {dir / "in", dir / "out"});
    ASSERT_GT(pid, 0);
    int in = test::open_fifo_both_ends(dir / "in");
    ASSERT_GE(in, 0);
    const std::string answer = "D:\\LOGS\\\n";
    {
        board_hold run;
        // The question is out once the console holds it: the setup flushes it before it waits.
        EXPECT_TRUE(test::eventually([&] { return test::read_file(dir / "out") == prompts; }));
        ASSERT_EQ(run.take(dir.path().string().c_str()), hold_status::ours);
        EXPECT_TRUE(write_all(in, answer.data(), answer.size()));
        EXPECT_EQ(test::wait_program(pid), 1);
    }
    sys_close(in);
    EXPECT_BYTES(prompts + "ERROR! tarvick is running in this directory\n",
                 test::read_file(dir / "out"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tarvick.cfg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "date.now"));
}

// A fresh installation: the setup names the log directory and today's log, which the board is
// still writing. A run on the setup day, as a sysop tries one, changes nothing and says so;
// the first night's run reads that log (night_posix_test.cpp moves the clock a day on).
TEST(Kestrin, FreshInstallationWaitsForTheNight) {
    test::scratch_dir dir;
    std::filesystem::create_directory(dir / "logs");
    const ddate before = local_date();
    test::run_result setup = test::run_in(dir.path(), KESTRIN_BIN, "logs/\n");
    ASSERT_EQ(setup.status, 0);
    const std::string date = test::read_file(dir / "date.now");
    ASSERT_TRUE(names_today(date, before, local_date())) << date;

    // The log of the setup day, under the name the setup stored.
    const std::string log_name = date.substr(0, log_name_len);
    test::write_file(dir / "logs" / log_name, "@ 12:00 a b c d e 2400bps x\r\nx!y\r\n");
    const std::string board = test::tree_snapshot(dir.path());
    test::run_result run = test::run_in(dir.path(), TARVICK_BIN);
    if (date != semaphore(local_date())) {
        GTEST_SKIP() << "midnight passed during the test";
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_BYTES(std::string("tarvick: the log of today is still being written; the bulletins "
                             "of yesterday stand\n"),
                 run.output);
    EXPECT_BYTES(board, test::tree_snapshot(dir.path()));
}

} // namespace
