// The setup run end to end: the built kestrin in a scratch directory, its standard input given,
// tarvick.cfg, date.now and the console compared byte for byte.

#include "board_hold.h"
#include "control.h"
#include "dos_path.h"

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
        test::board board(c.earlier_setup ? test::earlier_setup : test::before_setup);
        if (c.blocked != nullptr) {
            std::filesystem::remove(board / c.blocked);
            std::filesystem::create_directory(board / c.blocked);
        }
        const std::string cfg_before = board.read("tarvick.cfg");
        const std::string date_before = board.read("date.now");

        test::board_run r = board.run(KESTRIN_BIN, {}, c.input);

        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_BYTES(c.output, r.output) << c.name;
        EXPECT_BYTES(c.cfg.value_or(cfg_before), board.read("tarvick.cfg")) << c.name;
        if (c.date_written) {
            EXPECT_TRUE(board.names_today(r)) << c.name;
        } else {
            EXPECT_BYTES(date_before, board.read("date.now")) << c.name;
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
        test::board board(test::before_setup);
        test::board_run r = board.run(KESTRIN_BIN, args, "D:\\LOGS\\\n");
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_BYTES(done, r.output) << args[0];
        EXPECT_BYTES(std::string("D:\\LOGS\\"), board.read("tarvick.cfg")) << args[0];
        EXPECT_TRUE(board.names_today(r)) << args[0];
    }
}

// A directory in which tonight's run will not find its logs is stored as typed all the same,
// and said on standard error once the dialogue is over, one line: the console stays the
// board's, to the byte, and the setup succeeds.
TEST(Kestrin, WarnsOfADirectoryTheRunWillNotFind) {
    const auto missing = [](const char* shown) {
        return "kestrin: the log directory \"" + std::string(shown) +
               "\" does not exist: run kestrin again and type the directory in which the board "
               "writes its daily logs\n";
    };
    const auto tilde = [](const char* shown) {
        return "kestrin: the log directory \"" + std::string(shown) +
               "\" begins with ~, which kestrin does not expand as a shell would: run kestrin "
               "again and type the whole path, such as " +
               std::string(example_log_directory()) + "\n";
    };
    const struct {
        const char* name;
        const char* typed;
        std::string errors;
    } cases[] = {
        {"there", "logs/", ""},
        {"there, without its separator", "logs", ""},
        {"there, in another case", "LOGS/", ""},
        {"no such directory", "lgos/", missing("lgos/")},
        {"no such directory, without its separator", "lgos", missing("lgos")},
        {"no such directory inside one", "logs/old/", missing("logs/old/")},
        {"a file in its place", "notes/", missing("notes/")},
        {"a control character in it", "lo\tgs/", missing("lo^Igs/")},
        {"a ~ for the home directory", "~/bbs/logs/", tilde("~/bbs/logs/")},
        {"a ~ that names a directory here", "~/", tilde("~/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::board board(test::before_setup);
        board.write("notes", "x");
        std::filesystem::create_directory(board / "~");
        const test::board_run r = board.run(KESTRIN_BIN, {}, std::string(c.typed) + "\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(done, r.output);
        EXPECT_BYTES(c.errors, test::from_console(r.errors));
        EXPECT_BYTES(std::string(c.typed), board.read("tarvick.cfg"));
        EXPECT_TRUE(board.names_today(r));
    }
}

// The help's example of a log directory is one of this system: C:\BBS\LOGS\ on Windows.
TEST(Kestrin, HelpGivesADirectoryOfThisSystem) {
    test::board board(test::before_setup);
    const test::run_result r = board.run(KESTRIN_BIN, {"--help"});
    EXPECT_EQ(r.status, 0);
    const std::string example = "Type the directory with its trailing separator, for example " +
                                std::string(example_log_directory()) + ".\n";
    EXPECT_NE(r.output.find(example), std::string::npos) << r.output;
}

// A console, or a standard error whose warning it cannot take, is a failed setup, even when
// both files were written.
TEST(Kestrin, ConsoleWriteFails) {
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    const struct {
        const char* full;
        const char* typed;
    } cases[] = {{"standard output", "logs/"}, {"standard error", "lgos/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        const bool out_full = std::string_view(c.full) == "standard output";
        test::board board(test::before_setup);
        board.write("in", std::string(c.typed) + "\n");
        const test::board_run r =
            board.run(KESTRIN_BIN, {},
                      {.in = board / "in",
                       .out = out_full ? test::full_device() : board / "out",
                       .err = out_full ? test::null_device() : test::full_device()});
        EXPECT_EQ(r.status, 1);
        if (!out_full) {
            EXPECT_BYTES(done, test::from_console(board.read("out")));
        }
        EXPECT_BYTES(std::string(c.typed), board.read("tarvick.cfg"));
        EXPECT_TRUE(board.names_today(r));
    }
}

// A file whose open succeeds but whose write fails is a failed setup too: it says so, and the
// setup stops there, no "Configuration Complete" said. A device stays where it is.
TEST(Kestrin, FileWriteFails) {
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    for (const char* full : {"tarvick.cfg", "date.now"}) {
        SCOPED_TRACE(full);
        test::board board(test::before_setup);
        std::filesystem::create_symlink(test::full_device(), board / full);
        test::run_result r = board.run(KESTRIN_BIN, {}, "D:\\LOGS\\\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(std::filesystem::is_symlink(board / full));
        if (std::string_view(full) == "date.now") {
            EXPECT_BYTES(prompts + getting + "ERROR! writing date.now\n", r.output);
            EXPECT_BYTES(std::string("D:\\LOGS\\"), board.read("tarvick.cfg"));
        } else {
            EXPECT_BYTES(prompts + "ERROR! writing tarvick.cfg\n", r.output);
            EXPECT_FALSE(std::filesystem::exists(board / "date.now"));
        }
    }
}

// An answer that could not be read is not taken for an empty one: the old setup stays.
TEST(Kestrin, InputReadFails) {
    test::board board(test::earlier_setup);
    EXPECT_EQ(board.run(KESTRIN_BIN, {}, {.in = board.path(), .out = board / "out"}).status, 1);
    EXPECT_BYTES(prompts + "ERROR! reading the log directory\n",
                 test::from_console(board.read("out")));
    EXPECT_BYTES(test::earlier_setup.config, board.read("tarvick.cfg"));
    EXPECT_BYTES(test::earlier_setup.date_now, board.read("date.now"));
}

// On pipes the console buffers, yet the question must be out before kestrin waits: the answer
// is written only once the question has arrived.
TEST(Kestrin, QuestionBeforeTheWaitOnAPipe) {
    test::board board(test::before_setup);
    if (!test::make_fifo(board / "in") || !test::make_fifo(board / "out")) {
        GTEST_SKIP() << "no named pipe here can stand for the console";
    }
    test::board_run r;
    r.before = test::todays_log_name();
    long pid = test::start_program(board.path(), KESTRIN_BIN, {}, {board / "in", board / "out"});
    ASSERT_GT(pid, 0);
    // Read and write ends both held here, so that no open waits for the other side.
    int in = test::open_fifo_both_ends(board / "in");
    int out = test::open_fifo_both_ends(board / "out");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    EXPECT_BYTES(prompts, test::read_within(out, prompts.size()));
    const std::string answer = "D:\\LOGS\\\n";
    EXPECT_TRUE(write_all(in, answer.data(), answer.size()));
    EXPECT_BYTES(getting + complete, test::read_within(out, getting.size() + complete.size()));
    sys_close(in);
    sys_close(out);
    r.status = test::wait_program(pid);
    r.after = test::todays_log_name();
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(std::string("D:\\LOGS\\"), board.read("tarvick.cfg"));
    EXPECT_TRUE(board.names_today(r));
}

// A setup left waiting at its question keeps no night's run out: the directory is held only
// for writing the two files, and a run that took it meanwhile makes the setup write neither.
TEST(Kestrin, QuestionWaitsWithoutTheHold) {
    test::board board(test::before_setup);
    if (!test::make_fifo(board / "in")) {
        GTEST_SKIP() << "no named pipe here can stand for the console";
    }
    long pid = test::start_program(board.path(), KESTRIN_BIN, {}, {board / "in", board / "out"});
    ASSERT_GT(pid, 0);
    int in = test::open_fifo_both_ends(board / "in");
    ASSERT_GE(in, 0);
    const std::string answer = "D:\\LOGS\\\n";
    {
        board_hold run;
        // The question is out once the console holds it: the setup flushes it before it waits.
        EXPECT_TRUE(test::eventually([&] { return board.read("out") == prompts; }));
        ASSERT_EQ(run.take(board.path().string().c_str()), hold_status::ours);
        EXPECT_TRUE(write_all(in, answer.data(), answer.size()));
        EXPECT_EQ(test::wait_program(pid), 1);
    }
    sys_close(in);
    EXPECT_BYTES(prompts + "ERROR! tarvick is running in this directory\n", board.read("out"));
    EXPECT_FALSE(std::filesystem::exists(board / "tarvick.cfg"));
    EXPECT_FALSE(std::filesystem::exists(board / "date.now"));
}

// A fresh installation: the setup names the log directory and today's log, which the board is
// still writing. A run on the setup day, as a sysop tries one, changes nothing and says so;
// the first night's run reads that log (night_posix_test.cpp moves the clock a day on).
TEST(Kestrin, FreshInstallationWaitsForTheNight) {
    test::board board(test::before_setup);
    test::board_run setup = board.run(KESTRIN_BIN, {}, "logs/\n");
    ASSERT_EQ(setup.status, 0);
    const std::string date = board.read("date.now");
    ASSERT_TRUE(board.names_today(setup));

    // The log of the setup day, under the name the setup stored.
    const std::string log_name = date.substr(0, log_name_len);
    board.write("logs/" + log_name, "@ 12:00 a b c d e 2400bps x\r\nx!y\r\n");
    const std::string before = test::tree_snapshot(board.path());
    test::board_run run = board.run();
    if (date != run.after + "\r\n") {
        GTEST_SKIP() << "midnight passed during the test";
    }
    EXPECT_EQ(run.status, 0);
    // No bulletin stands yet on the setup day: the first night's run makes them.
    EXPECT_BYTES(std::string("tarvick: the log of today is still being written; the first "
                             "night's run reads it\n"),
                 run.output);
    EXPECT_BYTES(before, test::tree_snapshot(board.path()));
}

} // namespace
