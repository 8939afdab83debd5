// The faults a sysop meets, end to end: a full disk under a bulletin or an entry file, an
// entry file that stops opening in the middle of a scan, a daily log that ends mid-line, is a
// directory, is binary noise or one line of a megabyte, a date.now of garbage, two runs at once
// and a run killed in the middle of its scan. Each run must end normally with the right status
// and messages, leave every other file as a clean run leaves it, and keep the earlier entries
// of the error list in front.

#include "board_hold.h"
#include "journal.h"
#include "log_gen.h"
#include "sys_file.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::day_log;
using test::earlier_entries;

const std::string signature = test::crlf("\x01n\x01mQuillmox \x01n\n\n");

// A board that holds what an earlier night left: its error list and its bulletins.
struct board : test::board {
    board() : test::board({.earlier_night = true}) {}
};

// The night on the same log as a regular file, with nothing broken.
test::board_run clean_run(const board& b, std::string_view log) {
    b.write_log(log);
    return b.run();
}

// Every file of the run that the fault did not touch is byte for byte the clean run's.
void expect_same_files(const board& faulty, const board& clean,
                       std::initializer_list<std::string_view> except = {}) {
    for (const char* name : test::night_files) {
        if (std::find(except.begin(), except.end(), name) != except.end()) {
            continue;
        }
        EXPECT_BYTES(clean.read(name), faulty.read(name)) << name;
    }
}

void expect_complete_bulletins(const board& b) {
    for (const char* name : test::bulletins) {
        std::string f = b.read(name);
        EXPECT_TRUE(f.ends_with(signature)) << name << " has no signature line at its end";
    }
}

// The error-list entries a scan of the decoded log must append, in LF form: one per read of
// at most 80 characters whose text (up to a NUL) has "!" second.
std::string expected_error_entries(std::string_view disk) {
    std::string text;
    for (std::size_t i = 0; i < disk.size() && disk[i] != '\x1a'; ++i) {
        if (disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n') {
            continue;
        }
        text += disk[i];
    }
    std::string entries;
    int line = 1;
    int errors = 0;
    for (std::size_t at = 0; at < text.size(); ++line) {
        std::size_t n = 0;
        while (n < 80 && at + n < text.size()) {
            if (text[at + n++] == '\n') {
                break;
            }
        }
        std::string piece = text.substr(at, n);
        at += n;
        piece.resize(std::min(piece.find('\0'), piece.size()));
        if (piece.size() > 1 && piece[1] == '!') {
            entries += "\x01r\x01hLine # " + std::to_string(line) + "\t\x01gError #" +
                       std::to_string(++errors) + "\n\x01" + "b" + piece;
        }
    }
    return entries;
}

bool every_lf_after_cr(std::string_view disk) {
    for (std::size_t i = 0; i < disk.size(); ++i) {
        if (disk[i] == '\n' && (i == 0 || disk[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

TEST(Faults, FileOpensButItsInputOrOutputFails) {
    // The open succeeds and every write, or the read, fails. A bulletin that is not written
    // says so and the run goes on: its record says that the bulletins are left, and the next
    // run rebuilds them. An error-list entry that is not written, or a daily log that cannot be
    // read, stops the run there, date.now not advanced and its record kept, so that the next
    // run does the night again and loses nothing.
    const std::string mark = "\xFE";
    // Each device with why its rows skip where there is none.
    struct device {
        fs::path path;
        const char* none;
    };
    const device full = {test::full_device(), "no device here fails every write (/dev/full)"};
    const device unreadable = {test::unreadable_file(),
                               "no file here opens but fails every read (/proc/self/mem)"};
    const struct {
        const char* what;
        const char* file; // what is linked to the device; nullptr for the console
        const device* on;
        std::string console; // of a run on day_log; empty for the clean run's
        const char* left;    // what the record says is left, nullptr for no record
    } cases[] = {
        {"full disk under time.asc", "time.asc", &full,
         "logs/ERROR! writing time.asc\a" + mark + "ERROR! writing time.asc\a", "bulletins"},
        {"full disk under newuser.asc", "newuser.asc", &full,
         "logs/ERROR! writing newuser.asc\aERROR! writing newuser.asc\a" + mark +
             "ERROR! writing newuser.asc\a",
         "bulletins"},
        {"full disk under error.asc", "error.asc", &full, "logs/ERROR! writing error.asc\a" + mark,
         "all"},
        {"console on a full disk", nullptr, &full, "", nullptr},
        {"daily log whose read fails", "logs/122494.log", &unreadable, "logs/", "all"},
    };
    board clean;
    test::board_run want = clean_run(clean, day_log);
    ASSERT_EQ(want.status, 0);
    test::skipped_rows skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.on->path.empty()) {
            skipped.skip(c.what, c.on->none);
            continue;
        }
        board b;
        b.write_log(day_log);
        test::board_run o;
        if (c.file == nullptr) {
            o = b.run(TARVICK_BIN, {}, {.out = c.on->path});
        } else {
            fs::remove(b / c.file);
            fs::create_symlink(c.on->path, b / c.file);
            o = b.run();
            EXPECT_TRUE(fs::is_symlink(b / c.file));
            EXPECT_BYTES(c.console.empty() ? want.output : c.console, o.output);
        }
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(fs::exists(b / "tarvick.jnl"), c.left != nullptr);
        if (c.left != nullptr) {
            EXPECT_NE(b.read("tarvick.jnl").find(std::string("\r\n") + c.left + "\r\n"),
                      std::string::npos)
                << b.read("tarvick.jnl");
        }
        if (c.left != nullptr && std::string_view(c.left) == "all") {
            EXPECT_BYTES(std::string("122494.log\r\n"), b.read("date.now"));
            continue;
        }
        expect_same_files(b, clean, {c.file == nullptr ? "" : c.file});
        EXPECT_TRUE(b.names_today(o));
    }
}

TEST(Faults, LogEndsMidLine) {
    // The board crashed while writing: the last line is handled once, as it stands, and its
    // entry is left open; a lone CR at the very end is an ordinary character.
    const struct {
        const char* name;
        std::string tail;
    } cases[] = {
        {"no line end", "x!tail"},
        {"CR of the pair only", "x!tail\r"},
        {"inside a logoff line", "@- 1 2 3"},
    };
    for (const auto& c : cases) {
        std::string log = day_log + c.tail;
        board b;
        b.write_log(log);
        test::board_run o = b.run();
        EXPECT_EQ(o.status, 0) << c.name;
        EXPECT_BYTES(earlier_entries + test::crlf(expected_error_entries(log)), b.read("error.asc"))
            << c.name;
        expect_complete_bulletins(b);
        board clean;
        clean_run(clean, log);
        expect_same_files(b, clean);
    }
}

TEST(Faults, LogIsADirectory) {
    // The run goes on as for an empty day and says why it failed.
    board b;
    fs::create_directory(b.log());
    test::board_run o = b.run();
    EXPECT_EQ(o.status, 1);
    EXPECT_BYTES(std::string("logs/ERROR! opening log file\a"), o.output);
    EXPECT_TRUE(b.names_today(o));
    board clean;
    clean_run(clean, "");
    expect_same_files(b, clean);
    EXPECT_BYTES(earlier_entries, b.read("error.asc"));
}

TEST(Faults, DateFileOfGarbage) {
    // Whatever date.now holds, the run looks for that name, fails to find it, treats the day
    // as empty and writes a proper date.now for the next run.
    const std::string cases[] = {
        std::string("\xff\xfe\0\x01garbage\x1a\r\n", 13),
        "\r\n122494.log\r\n",
        std::string(1000, 'z'),
        "",
        "12249",
        std::string("\x1a", 1),
    };
    board clean;
    clean_run(clean, "");
    for (const auto& garbage : cases) {
        board b;
        b.write_log(day_log);
        b.write("date.now", garbage);
        test::board_run o = b.run();
        EXPECT_EQ(o.status, 1) << garbage;
        EXPECT_BYTES(std::string("logs/ERROR! opening log file\a"), o.output);
        EXPECT_TRUE(b.names_today(o));
        expect_same_files(b, clean);
    }
}

// A deterministic noise generator, so that a failure can be replayed.
std::string noise(std::size_t size, std::uint32_t seed, bool with_ctrl_z) {
    std::string s(size, '\0');
    for (char& c : s) {
        seed = seed * 1664525U + 1013904223U;
        c = static_cast<char>(seed >> 24);
        if (!with_ctrl_z && c == '\x1a') {
            c = '!';
        }
    }
    return s;
}

TEST(Faults, LogOfBinaryNoise) {
    const struct {
        const char* name;
        std::string log;
    } cases[] = {
        {"noise", noise(std::size_t{256} * 1024, 1, false)},
        {"noise with Ctrl-Z", noise(std::size_t{64} * 1024, 2, true)},
        {"noise of line ends and bangs",
         [] {
             std::string s = noise(std::size_t{64} * 1024, 3, false);
             for (std::size_t i = 0; i < s.size(); ++i) {
                 s[i] = "\r\n! @-N+\x00"[static_cast<unsigned char>(s[i]) % 9];
             }
             return s;
         }()},
    };
    for (const auto& c : cases) {
        board b;
        b.write_log(c.log);
        test::board_run o = b.run();
        EXPECT_EQ(o.status, 0) << c.name;
        std::string errors = b.read("error.asc");
        EXPECT_TRUE(every_lf_after_cr(errors)) << c.name;
        EXPECT_TRUE(every_lf_after_cr(b.read("newuser.asc"))) << c.name;
        EXPECT_BYTES(earlier_entries + test::crlf(expected_error_entries(c.log)), errors) << c.name;
        expect_complete_bulletins(b);
        EXPECT_TRUE(b.names_today(o));
    }
}

TEST(Faults, OneLineOfAMegabyte) {
    // Cut into reads of 80 characters, each beginning "a!": 13108 error lines, numbered on,
    // and none of them ends its entry's line.
    std::string log;
    while (log.size() < std::size_t{1024} * 1024) {
        log += "a!";
    }
    board b;
    b.write_log(log);
    test::board_run o = b.run();
    EXPECT_EQ(o.status, 0);
    EXPECT_BYTES(std::string("logs/"), o.output);
    std::string want = expected_error_entries(log);
    EXPECT_NE(want.find("Line # 13108\t\x01gError #13108\n"), std::string::npos);
    EXPECT_BYTES(earlier_entries + test::crlf(want), b.read("error.asc"));
    board clean;
    clean_run(clean, "");
    expect_same_files(b, clean, {"error.asc"});
}

// tarvick running in the background, its console going to a file.
struct background_run {
    long pid;

    background_run(const fs::path& dir, const fs::path& console_file)
        : pid(test::start_program(dir, TARVICK_BIN, {}, {.out = console_file})) {}
    int wait() const { return test::wait_program(pid); }
};

TEST(Faults, EntryFileUnopenableInTheMiddleOfAScan) {
    // A named pipe as the daily log lets the test change error.asc between two log lines: the
    // second error line finds a directory in its place. No error line may be lost, so the run
    // stops there, its record and date.now kept, and the next run, with the list back, does
    // the night again: every entry once. The reader takes a piece of the pipe only once it has
    // handled every line of the piece before.
    board b;
    if (!test::make_fifo(b.log())) {
        GTEST_SKIP() << "no named pipe here can stand for a daily log";
    }
    const std::vector<std::string> pieces = {"a!1\r\n", "N+ x\r\n", "b!2\r\n", "N+ y\r\n",
                                             "c!5\r\n"};
    std::string log;
    for (const std::string& piece : pieces) {
        log += piece;
    }
    test::scratch_dir io;
    background_run tarvick(b.path(), io / "console");
    ASSERT_GT(tarvick.pid, 0);
    EXPECT_TRUE(test::write_when_drained(b.log(), pieces, [&](std::size_t i) {
        if (i == 2) {
            fs::rename(b / "error.asc", io / "kept.asc");
            fs::create_directory(b / "error.asc");
        } else if (i == 4) {
            fs::remove(b / "error.asc");
            fs::rename(io / "kept.asc", b / "error.asc");
        }
    }));
    EXPECT_EQ(tarvick.wait(), 1);
    EXPECT_BYTES(std::string("logs/ERROR! opening allerror.asc\a"),
                 test::read_file(io / "console"));
    const std::string first = test::crlf("\x01r\x01hLine # 1\t\x01gError #1\n\x01"
                                         "ba!1\n");
    EXPECT_BYTES(earlier_entries + first, b.read("error.asc"));
    EXPECT_BYTES(std::string("122494.log\r\n"), b.read("date.now"));
    EXPECT_TRUE(fs::exists(b / "tarvick.jnl"));

    fs::remove(b.log());
    b.write_log(log);
    EXPECT_EQ(b.run().status, 0);
    board clean;
    clean_run(clean, log);
    expect_same_files(b, clean);
    EXPECT_FALSE(fs::exists(b / "tarvick.jnl"));
}

const std::string already_running = "ERROR! tarvick is already running in this directory\a";

// The names in the board's directory: a run leaves no file of its own there.
std::set<std::string> names_in(const board& b) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(b.path())) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// A day of bench's generator, a few megabytes of the shape a board writes.
std::string generated_log(std::uint64_t size) {
    test::scratch_dir d;
    fs::path p = d / "log";
    std::FILE* out = std::fopen(p.string().c_str(), "wb");
    log_counts counts;
    bool written = out != nullptr && write_daily_log(out, size, 5, counts);
    if (out != nullptr) {
        written &= std::fclose(out) == 0;
    }
    EXPECT_TRUE(written);
    return test::read_file(p);
}

TEST(Faults, HeldDirectoryIsLeftAlone) {
    // While another process holds the board's directory, a run and a setup report it and
    // change nothing, the dry run says so, and the version answers as ever. Once the hold is
    // let go, the run is an ordinary one.
    board b;
    b.write_log(day_log);
    const std::string check = "tarvick.cfg:    read\n"
                              "Log directory:  \"logs/\"\n"
                              "date.now:       read\n"
                              "Daily log:      \"logs/122494.log\"\n"
                              "Daily log:      opens, " +
                              std::to_string(day_log.size()) +
                              " bytes, 5 lines\n"
                              "Calls:          1, the speed chart shows 1 of them\n"
                              "Logoff lines:   1\n"
                              "New users:      1\n"
                              "Error lines:    1\n"
                              "newuser.asc:    can be written\n"
                              "connect.asc:    can be written\n"
                              "message.asc:    can be written\n"
                              "file.asc:       can be written\n"
                              "time.asc:       can be written\n"
                              "error.asc:      can be written\n"
                              "date.now:       can be rewritten\n";
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        std::string input;
        std::string console;
        int status;
    } cases[] = {
        {"a run", TARVICK_BIN, {}, "", already_running, 1},
        {"a setup",
         KESTRIN_BIN,
         {},
         "/srv/bbs/logs/\n",
         "Where Are Your Log Files Located?\n"
         "\tPlease **Include** The Trailing Backslash\n\n"
         "ERROR! tarvick is running in this directory\n",
         1},
        {"a dry run",
         TARVICK_BIN,
         {"--check"},
         "",
         check + "This directory: held by a run going on now; another would stop at once\n"
                 "A run would not find everything it needs.\n",
         1},
        {"the version", TARVICK_BIN, {"--version"}, "", "tarvick " TARVICK_VERSION "\n", 0},
        {"the setup's version", KESTRIN_BIN, {"--version"}, "", "kestrin " TARVICK_VERSION "\n", 0},
    };
    {
        board_hold hold;
        ASSERT_EQ(hold.take(b.path().string().c_str()), hold_status::ours);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string before = test::tree_snapshot(b.path());
            test::run_result r = b.run(c.program, c.args, c.input);
            EXPECT_EQ(r.status, c.status);
            EXPECT_BYTES(c.console, r.output);
            EXPECT_BYTES(before, test::tree_snapshot(b.path()));
        }
    }
    test::run_result r = b.run(TARVICK_BIN, {"--check"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(check + "A run would find everything it needs.\n", r.output);
    test::board_run o = b.run();
    EXPECT_EQ(o.status, 0);
    board clean;
    EXPECT_BYTES(clean_run(clean, day_log).output, o.output);
    expect_same_files(b, clean);
}

TEST(Faults, HoldTakenThroughAnotherNameOfTheDirectory) {
    // A run started by the timer in /srv/bbs and one by hand in /srv/bbs/ are in one directory.
    const char* spellings[] = {"/", "/logs/..", "/./"};
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        board b;
        b.write_log(day_log);
        board_hold hold;
        ASSERT_EQ(hold.take((b.path().string() + spelling).c_str()), hold_status::ours);
        const std::string before = test::tree_snapshot(b.path());
        test::run_result r = b.run();
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(already_running, r.output);
        EXPECT_BYTES(before, test::tree_snapshot(b.path()));
    }
}

TEST(Faults, TwoRunsStartedTogether) {
    // The timer and an old crontab line start a run each in one board's directory. The daily
    // log is a named pipe, so that whichever run takes the directory waits for its log until
    // the other has found it held: then the day goes through the pipe, and the board ends as
    // after the one run, down to every byte of the error list.
    const std::string log = generated_log(std::uint64_t{8} * 1024 * 1024);
    board b;
    const fs::path pipe = test::make_log_pipe(b);
    if (pipe.empty()) {
        GTEST_SKIP() << "no pipe here can hold a run in the middle of its scan";
    }
    test::scratch_dir io;
    test::board_run o;
    o.before = test::todays_log_name();
    background_run first(b.path(), io / "first");
    background_run second(b.path(), io / "second");
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);
    // Should both have taken the directory, both read the pipe, and neither hangs.
    EXPECT_TRUE(test::eventually([&] {
        return test::read_file(io / "first") == already_running ||
               test::read_file(io / "second") == already_running;
    }));
    EXPECT_TRUE(test::write_when_drained(pipe, {log}));
    const int first_status = first.wait();
    const int second_status = second.wait();
    o.after = test::todays_log_name();

    const bool first_ran = test::read_file(io / "second") == already_running;
    EXPECT_EQ(first_ran ? first_status : second_status, 0);
    EXPECT_EQ(first_ran ? second_status : first_status, 1);
    board clean;
    test::board_run want = clean_run(clean, log);
    EXPECT_EQ(want.status, 0);
    // The console is the one run's, its echo that of the pipe's directory.
    std::string console = want.output;
    console.replace(0, std::string_view("logs/").size(), b.read("tarvick.cfg"));
    EXPECT_BYTES(console,
                 test::from_console(test::read_file(io / (first_ran ? "first" : "second"))));
    expect_same_files(b, clean);
    EXPECT_TRUE(b.names_today(o));
    EXPECT_EQ(names_in(clean), names_in(b));
}

TEST(Faults, CheckLeavesAPipedLogToTheRun) {
    // A daily log that comes through a named pipe is not read by the dry run, which would wait
    // for its writer and take what the run is to read; the run then reads it all.
    board b;
    const fs::path pipe = test::make_log_pipe(b);
    if (pipe.empty()) {
        GTEST_SKIP() << "no pipe here can stand for a daily log";
    }
    test::scratch_dir io;
    long check = test::start_program(b.path(), TARVICK_BIN, {"--check"}, {.out = io / "check"});
    EXPECT_EQ(test::wait_program_within(check, std::chrono::seconds(10)), 0);
    const std::string said = test::from_console(test::read_file(io / "check"));
    EXPECT_NE(said.find("Daily log:      a named pipe: a run reads what it delivers, so this "
                        "does not\n"),
              std::string::npos)
        << said;
    background_run night(b.path(), io / "console");
    ASSERT_GT(night.pid, 0);
    EXPECT_TRUE(test::write_when_drained(pipe, {day_log}));
    EXPECT_EQ(night.wait(), 0);
    board clean;
    clean_run(clean, day_log);
    expect_same_files(b, clean);
}

TEST(Faults, RunKilledInTheMiddleOfAScan) {
    // The machine's watchdog kills a run that waits on its daily log. The system lets go of the
    // directory with the process, and the next run finds the killed run's record: it cuts the
    // entry that run added away and does its night again, whatever date.now says.
    board b;
    const fs::path pipe = test::make_log_pipe(b);
    if (pipe.empty()) {
        GTEST_SKIP() << "no pipe here can hold a run in the middle of its scan";
    }
    test::scratch_dir io;
    background_run killed(b.path(), io / "console");
    ASSERT_GT(killed.pid, 0);
    int fd = test::open_fifo_writer(pipe);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(write_all(fd, "a!1\r\n", 5));
    const std::string first = test::crlf("\x01r\x01hLine # 1\t\x01gError #1\n\x01"
                                         "ba!1\n");
    EXPECT_TRUE(test::eventually([&] { return b.read("error.asc") == earlier_entries + first; }));
    ASSERT_TRUE(test::kill_program(killed.pid));
    EXPECT_NE(killed.wait(), 0);
    sys_close(fd);

    // The log is a plain file again, named as the killed run found it; date.now names another.
    b.write("tarvick.cfg", "logs/");
    b.write("date.now", "010100.log\r\n");
    std::error_code gone;
    fs::remove(b.log(), gone);
    b.write("logs/" + pipe.filename().string(), day_log);
    test::board_run o = b.run();
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(b.names_today(o));
    board clean;
    EXPECT_BYTES(clean_run(clean, day_log).output, o.output);
    expect_same_files(b, clean);
    EXPECT_EQ(names_in(clean), names_in(b));
}

TEST(Faults, RecordOfAnUnfinishedNight) {
    // A run died after it had torn an entry, emptied the bulletins and moved date.now on. The
    // dry run names the night its record holds, and the next run does that night again: the
    // board is that of one whole run.
    board b;
    b.write_log(day_log);
    b.write("error.asc", earlier_entries + "\x01r\x01hLine # 4\t\x01gErr");
    night_record record;
    std::string_view("122494.log").copy(record.log.data(), log_name_len);
    record.errors_size = earlier_entries.size();
    ASSERT_EQ(write_night_record((b / "tarvick.jnl").string().c_str(), record), file_status::ok);
    b.write("date.now", "010100.log\r\n");
    b.write("time.asc", "");
    test::run_result check = b.run(TARVICK_BIN, {"--check"});
    EXPECT_EQ(check.status, 0);
    for (const char* line : {"tarvick.jnl:    a run did not finish: the next run does "
                             "\"122494.log\" again\n",
                             "Daily log:      \"logs/122494.log\"\n"}) {
        EXPECT_NE(check.output.find(line), std::string::npos) << check.output;
    }
    test::board_run o = b.run();
    board clean;
    test::board_run want = clean_run(clean, day_log);
    EXPECT_EQ(o.status, 0);
    EXPECT_BYTES(want.output, o.output);
    expect_same_files(b, clean);
    EXPECT_TRUE(b.names_today(o));
    EXPECT_EQ(names_in(clean), names_in(b));

    // A record that does not read as one stops every run before it changes anything: what the
    // unfinished night did is not known, and a run could add its entries twice.
    b.write("tarvick.jnl", "garbage");
    const std::string before = test::tree_snapshot(b.path());
    test::run_result stopped = b.run();
    EXPECT_EQ(stopped.status, 1);
    EXPECT_BYTES(std::string("ERROR! reading tarvick.jnl\a"), stopped.output);
    EXPECT_BYTES(std::string("tarvick: tarvick.jnl holds no record a run can read\n"
                             "tarvick: nothing changed; every run stops until tarvick.jnl is "
                             "removed: look at the end of error.asc for the entries of the night "
                             "it names first\n"),
                 test::from_console(stopped.errors));
    EXPECT_BYTES(before, test::tree_snapshot(b.path()));
    check = b.run(TARVICK_BIN, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("tarvick.jnl:    no record a run can read: every run stops until "
                                "it is removed\n"),
              std::string::npos)
        << check.output;
}

TEST(Faults, SecondRunTheSameDayChangesNothing) {
    // A timer and an old crontab line, or a test run in the afternoon: the first run named
    // today's log in date.now, which the board is still writing. The second says so and changes
    // no byte; the dry run says the same once that log is there.
    board b;
    test::board_run first = clean_run(b, day_log);
    ASSERT_EQ(first.status, 0);
    const std::string today = b.read("date.now").substr(0, 10);
    b.write("logs/" + today, day_log);
    const std::string before = test::tree_snapshot(b.path());
    test::run_result second = b.run();
    test::run_result check = b.run(TARVICK_BIN, {"--check"});
    if (today != test::todays_log_name()) {
        GTEST_SKIP() << "midnight passed between the runs";
    }
    EXPECT_EQ(second.status, 0);
    EXPECT_BYTES(std::string("tarvick: the log of today is still being written; the bulletins "
                             "of yesterday stand\n"),
                 second.output);
    EXPECT_BYTES(before, test::tree_snapshot(b.path()));
    EXPECT_EQ(check.status, 0);
    EXPECT_NE(check.output.find("Daily log:      today's, still being written: a run now "
                                "changes nothing\n"),
              std::string::npos)
        << check.output;
}

TEST(Faults, ConsoleOutgrowsItsBuffer) {
    // Many times the progress marks that the console holds before it writes, to a file and
    // through a pipe that is read slowly, so that the run waits for room there again and
    // again: every mark arrives, and the run goes on to its end.
    constexpr std::size_t calls = 100000;
    std::string log;
    for (std::size_t i = 0; i < calls; ++i) {
        log += "@- 1\r\n";
    }
    const std::string marks = "logs/" + std::string(calls, '\xFE');
    test::skipped_rows skipped;
    for (bool through_pipe : {false, true}) {
        const char* what = through_pipe ? "a slowly read pipe" : "a file";
        SCOPED_TRACE(what);
        board b;
        b.write_log(log);
        test::scratch_dir io;
        const fs::path console = io / "console";
        if (through_pipe && !test::make_fifo(console)) {
            skipped.skip(what, "no named pipe here can stand for the console");
            continue;
        }
        test::board_run o;
        o.before = test::todays_log_name();
        long pid = test::start_program(b.path(), TARVICK_BIN, {}, {.out = console});
        ASSERT_GT(pid, 0);
        if (through_pipe) {
            // Both ends are held here, so that the open waits for no other side.
            int fd = test::open_fifo_both_ends(console);
            ASSERT_GE(fd, 0);
            while (o.output.size() < marks.size()) {
                std::string piece = test::read_within(
                    fd, std::min<std::size_t>(4096, marks.size() - o.output.size()));
                if (piece.empty()) {
                    break;
                }
                o.output += piece;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sys_close(fd);
        }
        // A run that waits for ever on its own console is ended.
        o.status = test::wait_program_within(pid, std::chrono::seconds(60));
        o.after = test::todays_log_name();
        if (!through_pipe) {
            o.output = test::from_console(test::read_file(console));
        }
        EXPECT_EQ(o.status, 0);
        EXPECT_BYTES(marks, o.output);
        expect_complete_bulletins(b);
        EXPECT_TRUE(b.names_today(o));
    }
}

} // namespace
