// Every day once: a run reads the log date.now names and every later one up to yesterday's,
// each its own night, so that nights the machine was off, failed or was killed lose no day
// and double none. The days are named from today, so that a run on any day of the year finds
// them as the board would have written them.

#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A day's log with an error line of its own, so that the error list shows which days it has.
std::string log_of(int day) {
    return test::crlf("@ 1 2 3 4 5 6 " + std::string(day % 2 == 0 ? "2400bps" : "14400bps") +
                      " x\nN 1 2 Caller " + std::to_string(-day) + "\nN+ x\nx!day " +
                      std::to_string(-day) + "\n@- 1 2 " + std::to_string(10 - day) +
                      " 4 5 6 7 8 9 10\n");
}

// A board whose date.now names the day named, days from today, and whose log directory holds
// the logs of the days given.
void lay_out(const test::board& b, int named, const std::vector<int>& days) {
    b.write("date.now", test::log_name_from_today(named) + "\r\n");
    for (int d : days) {
        b.write("logs/" + test::log_name_from_today(d), log_of(d));
    }
}

std::string files_of(const test::board& b) {
    std::string all;
    for (const char* name : test::night_files) {
        all += std::string(name) + ":\n" + b.read(name) + "\n";
    }
    return all + "date.now:\n" + b.read("date.now");
}

TEST(Days, CatchUpIsEveryNightInTurn) {
    // One run after nights that were missed leaves what a run each night would have: the
    // error list every day's entries once, in order, and the bulletins of the last day read.
    // Such a run names the logs it read; a run of one night says nothing more.
    const struct {
        const char* what;
        int named;
        std::vector<int> days; // the logs there; those before today are read
    } cases[] = {
        {"three nights in a row", -3, {-3, -2, -1}},
        {"a day the board wrote no log", -3, {-3, -1}},
        {"no log of the day date.now names", -4, {-3, -1}},
        {"today's log, which is left for tonight", -2, {-2, -1, 0}},
        {"one night", -1, {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::board caught_up;
        lay_out(caught_up, c.named, c.days);
        const test::board_run check = caught_up.run(TARVICK_BIN, {"--check"});
        test::board_run run = caught_up.run();
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(caught_up.names_today(run));

        // The same nights one by one: each run finds only its own log there yet.
        test::board nightly;
        std::vector<std::string> read;
        for (int d : c.days) {
            if (d == 0) {
                continue;
            }
            lay_out(nightly, d, {d});
            EXPECT_EQ(nightly.run().status, 0);
            read.push_back(test::log_name_from_today(d));
        }
        EXPECT_BYTES(files_of(nightly), files_of(caught_up));
        const std::string said = read.size() < 2
                                     ? ""
                                     : "tarvick: read " + std::to_string(read.size()) +
                                           " daily logs, " + read.front() + " to " + read.back() +
                                           "; the bulletins are of " + read.back() + "\n";
        // Each night's console as the board has always had it: the log directory, then a mark
        // for the day's logoff line; no screen clear here, off a terminal.
        std::string console;
        for (std::size_t i = 0; i < read.size(); ++i) {
            console += "logs/\xFE";
        }
        EXPECT_BYTES(console + said, run.output);
        // The dry run said beforehand which logs the run reads.
        EXPECT_EQ(check.status, 0) << check.output;
        const std::string nights = "Nights:         " + std::to_string(read.size()) +
                                   " daily logs, \"" + read.front() + "\" to \"" + read.back() +
                                   "\", each read as its own night\n";
        EXPECT_EQ(check.output.find(nights) != std::string::npos, read.size() > 1) << check.output;
        EXPECT_NE(check.output.find("Daily log:      \"logs/" + read.front() + "\"\n"),
                  std::string::npos)
            << check.output;
    }
}

TEST(Days, ADateFileOfLongAgoIsOneNight) {
    // A date.now from an old backup must not add a year of logs to the error list again: a
    // day more than a year and a day before yesterday is read as the one night it names.
    const struct {
        int named;
        bool catches_up;
    } cases[] = {{-368, false}, {-367, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        test::board b;
        lay_out(b, c.named, {c.named, -200, -1});
        test::board_run run = b.run();
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::string errors = b.read("error.asc");
        EXPECT_NE(errors.find("day " + std::to_string(-c.named)), std::string::npos);
        EXPECT_EQ(errors.find("day 200") != std::string::npos, c.catches_up) << errors;
        EXPECT_EQ(errors.find("day 1\r\n") != std::string::npos, c.catches_up) << errors;
        EXPECT_TRUE(b.names_today(run));
    }
}

TEST(Days, ClockBehindTheDateFile) {
    // A machine whose clock is not set yet: date.now names a day after today. Read now, that
    // day would be read again once the clock is right, so nothing changes, and the reason is
    // told with the failure's status, for the sysop's mail.
    test::board b;
    lay_out(b, 1, {-1, 0, 1});
    const std::string before = test::tree_snapshot(b.path());
    test::board_run run = b.run();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_BYTES("tarvick: date.now names " + test::log_name_from_today(1) +
                     ", a day after today (" + test::todays_log_name() +
                     ") by this machine's clock; nothing changed: with the clock right, the next "
                     "run reads it\n",
                 test::from_console(run.errors));
    EXPECT_BYTES(before, test::tree_snapshot(b.path()));
    test::board_run check = b.run(TARVICK_BIN, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("Daily log:      after today by this machine's clock: a run "
                                "changes nothing and\n"),
              std::string::npos)
        << check.output;
}

TEST(Days, LogDirectoryMissingThenThere) {
    // The log directory is not there for three nights (a share not yet mounted, a disk not in):
    // each run changes nothing and says so; once it is back, one run reads every day since.
    test::board b;
    lay_out(b, -3, {-3, -2, -1});
    fs::rename(b / "logs", b / "away");
    const std::string before = test::tree_snapshot(b.path());
    const std::string log = test::log_name_from_today(-3);
    const std::string said = "tarvick: night of " + log + ": logs/" + log +
                             " cannot be opened, as its directory is not there: No such file or "
                             "directory\ntarvick: nothing changed; the next run reads " +
                             log + " first\n";
    for (int night = 0; night < 2; ++night) {
        test::board_run run = b.run();
        EXPECT_EQ(run.status, 1);
        EXPECT_BYTES(std::string("logs/ERROR! opening log file\a"), run.output);
        EXPECT_BYTES(said, test::from_console(run.errors));
        EXPECT_BYTES(before, test::tree_snapshot(b.path()));
    }
    test::board_run check = b.run(TARVICK_BIN, {"--check"});
    EXPECT_NE(check.output.find("Daily log:      cannot be opened: its directory \"logs/\" is not "
                                "there\n"),
              std::string::npos)
        << check.output;

    fs::rename(b / "away", b / "logs");
    EXPECT_EQ(b.run().status, 0);
    test::board whole;
    lay_out(whole, -3, {-3, -2, -1});
    EXPECT_EQ(whole.run().status, 0);
    EXPECT_BYTES(files_of(whole), files_of(b));
}

} // namespace
