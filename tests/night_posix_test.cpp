// A night that survives anything, on POSIX, where the faults can be made for real: a run and a
// setup killed at each of their file system calls in turn (strace's fault injection), a full
// file system (a small tmpfs), a console whose reader goes away, a named pipe or a device in
// the place of each board file, a directory that its user may write but not list, a run held
// from another network namespace, and the first night after a setup (the clock moved a day on
// through TZ). Each run that follows must leave the board as one whole run of its night leaves
// it.

#include "journal.h"
#include "sys_file.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* strace_bin = "/usr/bin/strace";
constexpr const char* setpriv_bin = "/usr/bin/setpriv";
constexpr const char* unshare_bin = "/usr/bin/unshare";

// The calls a run changes the disk with, and the opens and closes around them; a name that
// this machine lacks is passed over.
const std::string changing_calls = "openat,write,close,?rename,?renameat,?renameat2,fsync,"
                                   "fdatasync,ftruncate,?unlink,?unlinkat,fchmod,fchown";

using test::earlier_entries;
// The tests' small day, and an error line after its logoff.
const std::string day_log = test::day_log + test::crlf("b!z\n");
// What a run says on the setup day, when date.now names today's log and no bulletin stands.
const std::string log_of_setup_day =
    "tarvick: the log of today is still being written; the first night's run reads it\n";

// A board as the night before left it: an error list with history and the old bulletins,
// DOS names for two of its files unless plain_names, and date.now naming logs/122494.log.
void lay_out_board(const fs::path& dir, std::string_view log = day_log, bool plain_names = false) {
    const test::board board(dir, {.earlier_night = true});
    board.write_log(log);
    if (!plain_names) {
        fs::rename(dir / "date.now", dir / "DATE.NOW");
        fs::rename(dir / "error.asc", dir / "ERROR.ASC");
    }
}

// Every file under dir by its path inside it, with its bytes; a date file that names today's
// log by today's name alone, so that boards of two runs on one day compare equal.
std::map<std::string, std::string> files_of(const fs::path& dir) {
    const std::string today = test::todays_log_name() + "\r\n";
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        std::string name = e.path().lexically_relative(dir).string();
        // A pipe is not read: it would wait for a writer.
        std::string bytes = e.is_directory()      ? "<dir>"
                            : e.is_regular_file() ? test::read_file(e.path())
                                                  : "<not a file>";
        files[name] = bytes == today ? "<today>" : bytes;
    }
    return files;
}

std::string listing(const std::map<std::string, std::string>& files) {
    std::string all;
    for (const auto& [name, bytes] : files) {
        all += name + ": " + std::to_string(bytes.size()) + " bytes\n";
    }
    return all;
}

void expect_same_files(const std::map<std::string, std::string>& want,
                       std::map<std::string, std::string> got) {
    EXPECT_EQ(listing(want), listing(got));
    for (const auto& [name, bytes] : want) {
        EXPECT_BYTES(bytes, got[name]) << name;
    }
}

void expect_same_board(const std::map<std::string, std::string>& want, const fs::path& dir) {
    expect_same_files(want, files_of(dir));
}

// The files under dir as files_of gives them, its daily log a named pipe taken as the log it
// delivered.
std::map<std::string, std::string> files_with_piped_log(const fs::path& dir) {
    std::map<std::string, std::string> files = files_of(dir);
    files["logs/122494.log"] = day_log;
    return files;
}

// Why a run as another user cannot be made here, or empty when it can.
std::string why_not_as_nobody() {
    if (geteuid() != 0 || access(setpriv_bin, X_OK) != 0) {
        return "needs root and setpriv, to run as another user";
    }
    if (std::string_view(TEST_EMULATOR) != "") {
        return "the emulator need not run as another user";
    }
    return {};
}

// The board of one whole run of the laid-out night.
std::map<std::string, std::string> one_whole_run(std::string_view log = day_log,
                                                 bool plain_names = false) {
    test::scratch_dir dir;
    lay_out_board(dir.path(), log, plain_names);
    EXPECT_EQ(test::run_in(dir.path(), TARVICK_BIN).status, 0);
    return files_of(dir.path());
}

// Why strace cannot kill a run here, or empty when it can.
std::string why_no_strace() {
    if (std::string_view(TEST_EMULATOR) != "") {
        return "strace would trace the emulator, not the program";
    }
    if (access(strace_bin, X_OK) != 0) {
        return "no strace here";
    }
    return {};
}

// The programs under strace: quiet, the sanitizers' leak check off (it cannot work under a
// tracer), with the given filter and tampering.
std::vector<std::string> strace_args(const std::string& trace_to, const std::string& calls,
                                     const char* program) {
    return {"-qq",  "-o", trace_to, "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=" + calls,
            program};
}

// How often program, run in dir with input, makes each of the changing calls; empty when
// strace could not trace it.
std::map<std::string, int> count_calls(const fs::path& dir, const char* program,
                                       std::string_view input, const std::string& calls) {
    test::scratch_dir io;
    test::write_file(io / "in", input);
    const fs::path trace = io / "trace";
    int status = test::wait_program(test::start_program(
        dir, strace_bin, strace_args(trace.string(), calls, program), {.in = io / "in"}));
    std::map<std::string, int> counts;
    if (status != 0) {
        return counts;
    }
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::size_t paren = line.find('(');
        if (paren != std::string::npos && paren > 0 && line[0] >= 'a' && line[0] <= 'z') {
            ++counts[line.substr(0, paren)];
        }
    }
    return counts;
}

// Runs program in dir with input under strace, which kills it with SIGKILL as it makes its
// nth call of name; whether it was killed.
bool run_killed_at(const fs::path& dir, const char* program, std::string_view input,
                   const std::string& name, int nth) {
    test::scratch_dir io;
    test::write_file(io / "in", input);
    std::vector<std::string> args = strace_args("/dev/null", name, program);
    args.insert(args.end() - 1,
                {"-e", "inject=" + name + ":signal=SIGKILL:when=" + std::to_string(nth)});
    long pid = test::start_program(dir, strace_bin, args, {.in = io / "in"});
    return test::wait_program_within(pid, std::chrono::seconds(60)) != 0;
}

// For each of the calls named in traced (the changing calls unless given) that program, given
// input, makes on a board that lay_out makes, in turn: a fresh board, program killed at that
// call, then after on what it left.
// Empty, or why no program can be killed so here.
std::string kill_at_every_call(const char* program, std::string_view input,
                               const std::function<void(const fs::path&)>& lay_out,
                               const std::function<void(const fs::path&)>& after,
                               const std::string& traced = changing_calls) {
    if (std::string why = why_no_strace(); !why.empty()) {
        return why;
    }
    test::scratch_dir counted;
    lay_out(counted.path());
    const std::map<std::string, int> counts = count_calls(counted.path(), program, input, traced);
    if (counts.empty()) {
        return "strace cannot trace a program here (no ptrace?)";
    }
    int calls = 0;
    int killed = 0;
    for (const auto& [name, count] : counts) {
        for (int nth = 1; nth <= count; ++nth, ++calls) {
            SCOPED_TRACE(name + " #" + std::to_string(nth));
            test::scratch_dir dir;
            lay_out(dir.path());
            killed += run_killed_at(dir.path(), program, input, name, nth) ? 1 : 0;
            after(dir.path());
        }
    }
    // Every call of the count was reached and killed at, give or take the odd call that is
    // made only sometimes.
    EXPECT_GE(killed, calls - 2);
    std::cout << "killed at " << killed << " of " << calls << " calls\n";
    return {};
}

// TZ for the programs started while it lives, and for this process's own local time (which
// the names of today's logs come from), then as before.
class time_zone {
  public:
    explicit time_zone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        setenv("TZ", tz, 1);
        tzset();
    }
    ~time_zone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    time_zone(const time_zone&) = delete;
    time_zone& operator=(const time_zone&) = delete;

  private:
    bool had_ = false;
    std::string old_;
};

TEST(Night, RunKilledAtEveryCallThenRunAgain) {
    // Killed before each of its opens, writes, closes, renames, flushes, cuts and removals in
    // turn, then run again the same day: the board is always that of one whole run, and its
    // date file never empty, never half.
    const std::map<std::string, std::string> want = one_whole_run();
    std::string why = kill_at_every_call(
        TARVICK_BIN, "", [](const fs::path& dir) { lay_out_board(dir); },
        [&](const fs::path& dir) {
            const std::string date = files_of(dir)["DATE.NOW"];
            EXPECT_TRUE(date == "122494.log\r\n" || date == "<today>") << date;
            test::run_result again = test::run_in(dir, TARVICK_BIN);
            EXPECT_EQ(again.status, 0) << again.output;
            expect_same_board(want, dir);
        });
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
}

// A second day's log, with error lines of its own.
const std::string second_log = test::crlf("@ 1 2 3 4 5 6 14400bps x\n"
                                          "q!second day\n"
                                          "@- 1 2 45 4 5 6 7 8 9 10\n"
                                          "r!second day again\n");

TEST(Night, RunKilledAtEveryCallThenTheNextNight) {
    // Killed at each call of its night, then run only the next night: the error list holds
    // each day's entries once, in order, and the bulletins are the second day's. The first
    // night is run twelve hours west of UTC and the next twelve hours east: always a day apart.
    std::string first_day;
    std::string second_day;
    std::map<std::string, std::string> want;
    auto lay_out = [&](const fs::path& dir) {
        lay_out_board(dir, day_log, true);
        fs::rename(dir / "logs/122494.log", dir / "logs" / first_day);
        test::write_file(dir / "logs" / second_day, second_log);
        test::write_file(dir / "date.now", first_day + "\r\n");
    };
    {
        time_zone west("UTC+12");
        first_day = test::log_name_from_today(-1);
        second_day = test::todays_log_name();
    }
    test::scratch_dir whole;
    lay_out(whole.path());
    {
        time_zone west("UTC+12");
        EXPECT_EQ(test::run_in(whole.path(), TARVICK_BIN).status, 0);
    }
    {
        time_zone east("UTC-12");
        EXPECT_EQ(test::run_in(whole.path(), TARVICK_BIN).status, 0);
        want = files_of(whole.path());
    }
    ASSERT_NE(want["error.asc"].find("q!second day"), std::string::npos);

    time_zone west("UTC+12");
    std::string why = kill_at_every_call(TARVICK_BIN, "", lay_out, [&](const fs::path& dir) {
        time_zone east("UTC-12");
        test::run_result next = test::run_in(dir, TARVICK_BIN);
        EXPECT_EQ(next.status, 0) << next.errors;
        expect_same_board(want, dir);
    });
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
}

TEST(Night, CatchUpKilledAtEveryRenameFlushAndRemoval) {
    // A run of three nights killed as it replaces, flushes or removes a file (the moments a
    // night's record and date.now change hands), then run again: the board of one whole
    // run of the three nights, every day's entries once. The board has no error list yet, so
    // that the first night makes it and a later night's record must know its size.
    auto lay_out = [](const fs::path& dir) {
        lay_out_board(dir, day_log, true);
        fs::remove(dir / "error.asc");
        fs::remove(dir / "logs/122494.log");
        test::write_file(dir / "logs" / test::log_name_from_today(-3), day_log);
        test::write_file(dir / "logs" / test::log_name_from_today(-2), second_log);
        test::write_file(dir / "logs" / test::log_name_from_today(-1), day_log + second_log);
        test::write_file(dir / "date.now", test::log_name_from_today(-3) + "\r\n");
    };
    test::scratch_dir whole;
    lay_out(whole.path());
    ASSERT_EQ(test::run_in(whole.path(), TARVICK_BIN).status, 0);
    const std::map<std::string, std::string> want = files_of(whole.path());
    std::string why = kill_at_every_call(
        TARVICK_BIN, "", lay_out,
        [&](const fs::path& dir) {
            test::run_result again = test::run_in(dir, TARVICK_BIN);
            EXPECT_EQ(again.status, 0) << again.errors;
            expect_same_board(want, dir);
        },
        "?rename,?renameat,?renameat2,fdatasync,fsync,?unlink,?unlinkat");
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
}

TEST(Night, FailedOpenOfEachFileThenACleanRun) {
    // A failing disk or a share gone for a moment: an open of one of the board's files fails
    // with EIO. Whatever the run could not do it leaves to the next, and a clean run then
    // leaves the board of one whole run: nothing lost, nothing doubled.
    if (std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::map<std::string, std::string> want = one_whole_run(day_log, true);
    for (const char* file : {"tarvick.cfg", "date.now", "logs/122494.log", "error.asc",
                             "newuser.asc", "time.asc", "tarvick.tmp"}) {
        SCOPED_TRACE(file);
        test::scratch_dir dir;
        lay_out_board(dir.path(), day_log, true);
        test::scratch_dir io;
        std::vector<std::string> args = strace_args((io / "trace").string(), "openat", TARVICK_BIN);
        args.insert(args.end() - 1, {"-P", file, "-e", "inject=openat:error=EIO"});
        int status = test::wait_program_within(
            test::start_program(dir.path(), strace_bin, args,
                                {.out = io / "console", .err = io / "errors"}),
            std::chrono::seconds(30));
        EXPECT_EQ(status, 1);
        EXPECT_NE(test::read_file(io / "errors").find("Input/output error"), std::string::npos)
            << test::read_file(io / "errors");
        test::run_result clean = test::run_in(dir.path(), TARVICK_BIN);
        EXPECT_EQ(clean.status, 0) << clean.errors;
        expect_same_board(want, dir.path());
    }
}

TEST(Night, SetupKilledAtEveryCallThenRunAgain) {
    // Each of kestrin's two files is the old one or the new one after a kill, never empty or
    // half; a setup run again then leaves both new and nothing else.
    const std::string old_cfg = test::earlier_setup.config;
    const std::string old_date = test::earlier_setup.date_now;
    const std::string answer = "logs/\n";
    const std::map<std::string, std::string> want = {{"tarvick.cfg", "logs/"},
                                                     {"date.now", "<today>"}};
    std::string why = kill_at_every_call(
        KESTRIN_BIN, answer,
        [](const fs::path& dir) { const test::board board(dir, test::earlier_setup); },
        [&](const fs::path& dir) {
            std::map<std::string, std::string> files = files_of(dir);
            EXPECT_TRUE(files["tarvick.cfg"] == old_cfg || files["tarvick.cfg"] == "logs/")
                << files["tarvick.cfg"];
            EXPECT_TRUE(files["date.now"] == old_date || files["date.now"] == "<today>")
                << files["date.now"];
            EXPECT_EQ(test::run_in(dir, KESTRIN_BIN, answer).status, 0);
            expect_same_board(want, dir);
        });
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
}

// A tmpfs of its own under a scratch directory, unmounted at the end: a disk that fills.
class small_disk {
  public:
    small_disk() {
        fs::create_directory(dir_ / "disk");
        mounted_ = mount("tarvick-test", (dir_ / "disk").c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~small_disk() {
        if (mounted_) {
            umount2(path().c_str(), MNT_DETACH);
        }
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    bool mounted() const { return mounted_; }
    fs::path path() const { return dir_ / "disk"; }

    // Fills the disk with a file of its own but for room bytes.
    void fill_but(std::size_t room) {
        const fs::path filler = path() / "filler";
        int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        off_t size = lseek(fd, 0, SEEK_END);
        ASSERT_EQ(
            ftruncate(fd, size > static_cast<off_t>(room) ? size - static_cast<off_t>(room) : 0),
            0);
        close(fd);
    }
    void make_room() { fs::remove(path() / "filler"); }

  private:
    test::scratch_dir dir_;
    bool mounted_ = false;
};

// A day whose error lines outgrow a page or two of the disk.
std::string day_of_errors(int errors) {
    std::string log;
    for (int i = 0; i < errors; ++i) {
        log += "@ 1 2 3 4 5 6 2400bps x\nN 1 2 Caller " + std::to_string(i) + "\nN+ x\n" +
               "!! 00:0" + std::to_string(i % 10) + " 1 Carrier lost on node " + std::to_string(i) +
               "\n@- 1 2 30 4 5 6 7 8 9 10\n";
    }
    return test::crlf(log);
}

TEST(Night, FullDiskThenRoom) {
    // With the disk full, or a page or two left, the run says what it could not write and keeps
    // date.now; with room again, the next run leaves the board of one whole run: every error
    // line in the list once, none lost, none doubled, no entry torn.
    small_disk probe;
    if (!probe.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    }
    const std::string log = day_of_errors(200);
    const std::map<std::string, std::string> want = one_whole_run(log);
    for (std::size_t room : {std::size_t{0}, std::size_t{4096}, std::size_t{8192}}) {
        SCOPED_TRACE(std::to_string(room) + " bytes free");
        small_disk disk;
        lay_out_board(disk.path(), log);
        disk.fill_but(room);
        test::run_result full = test::run_in(disk.path(), TARVICK_BIN);
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.output.find("ERROR! writing "), std::string::npos) << full.output;
        EXPECT_BYTES(std::string("122494.log\r\n"), test::read_file(disk.path() / "DATE.NOW"));
        EXPECT_TRUE(test::read_file(disk.path() / "ERROR.ASC").starts_with(earlier_entries));
        disk.make_room();
        test::run_result again = test::run_in(disk.path(), TARVICK_BIN);
        EXPECT_EQ(again.status, 0) << again.output;
        expect_same_board(want, disk.path());
    }
}

TEST(Night, SetupOnAFullDisk) {
    // No "Configuration Complete" when a file was not written, and the old setup stays whole.
    small_disk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    }
    const test::board board(disk.path(), test::earlier_setup);
    disk.fill_but(0);
    test::run_result r = board.run(KESTRIN_BIN, {}, "logs/\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with("ERROR! writing tarvick.cfg\n")) << r.output;
    EXPECT_BYTES(test::earlier_setup.config, board.read("tarvick.cfg"));
    EXPECT_BYTES(test::earlier_setup.date_now, board.read("date.now"));
    EXPECT_FALSE(fs::exists(disk.path() / "tarvick.tmp"));
}

TEST(Night, ConsoleWhoseReaderGoesAway) {
    // tarvick | head -c 1: the reader takes one byte and goes. The run writes every file, and
    // says through its status that its console was lost. A mark a line: far more than a pipe
    // holds, so the run is still writing when the reader goes, however late it goes.
    std::string log;
    for (int i = 0; i < 200000; ++i) {
        log += "@- 1 2 30 4 5 6 7 8 9 10\r\n";
    }
    log += day_log;
    const std::map<std::string, std::string> want = one_whole_run(log);
    test::scratch_dir dir;
    lay_out_board(dir.path(), log);
    test::scratch_dir io;
    ASSERT_TRUE(test::make_fifo(io / "console"));
    long pid = test::start_program(dir.path(), TARVICK_BIN, {}, {.out = io / "console"});
    ASSERT_GT(pid, 0);
    int fd = open((io / "console").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(test::read_within(fd, 1), "l");
    close(fd);
    EXPECT_EQ(test::wait_program_within(pid, std::chrono::seconds(30)), 1);
    expect_same_board(want, dir.path());
}

// Makes a named pipe with no writer, or a link to a device, at p.
enum class stand_in { pipe, zero_device };

bool place(const fs::path& p, stand_in what) {
    fs::remove(p);
    if (what == stand_in::pipe) {
        return test::make_fifo(p);
    }
    fs::create_symlink("/dev/zero", p);
    return true;
}

TEST(Night, PipeOrDeviceInAFilesPlace) {
    // Nothing waits: a named pipe in a board file's place is an open that fails, with that
    // file's message, and so is a device where a file is read; a device where a file is written
    // takes the writes, as /dev/null does. The daily log may be a pipe, and is read.
    const struct {
        const char* file;
        stand_in what;
        int status;
        const char* message; // a part of the console
    } cases[] = {
        {"tarvick.cfg", stand_in::pipe, 1, "ERROR! Opening tarvick.cfg\a"},
        {"tarvick.cfg", stand_in::zero_device, 1, "ERROR! Opening tarvick.cfg\a"},
        {"DATE.NOW", stand_in::pipe, 1, "ERROR! Opening Date File\a"},
        {"DATE.NOW", stand_in::zero_device, 1, "ERROR! Opening Date File\a"},
        {"newuser.asc", stand_in::pipe, 1, "ERROR! Opening newuser.asc\a"},
        {"newuser.asc", stand_in::zero_device, 0, "logs/"},
        {"time.asc", stand_in::pipe, 1, "ERROR! opening Time.asc\a"},
        {"ERROR.ASC", stand_in::pipe, 1, "ERROR! opening allerror.asc\a"},
        {"ERROR.ASC", stand_in::zero_device, 0, "logs/"},
        {"tarvick.jnl", stand_in::pipe, 1, "ERROR! reading tarvick.jnl\a"},
        {"tarvick.jnl", stand_in::zero_device, 1, "ERROR! reading tarvick.jnl\a"},
        {"logs/122494.log", stand_in::zero_device, 1, "ERROR! opening log file\a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) +
                     (c.what == stand_in::pipe ? " as a pipe" : " as /dev/zero"));
        test::scratch_dir dir;
        lay_out_board(dir.path());
        ASSERT_TRUE(place(dir / c.file, c.what));
        // The dry run finds what the run meets, without waiting either.
        long check = test::start_program(dir.path(), TARVICK_BIN, {"--check"}, {});
        EXPECT_EQ(test::wait_program_within(check, std::chrono::seconds(10)), c.status);
        test::scratch_dir io;
        long pid = test::start_program(dir.path(), TARVICK_BIN, {}, {.out = io / "console"});
        EXPECT_EQ(test::wait_program_within(pid, std::chrono::seconds(10)), c.status);
        std::string console = test::read_file(io / "console");
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }
}

TEST(Night, SecondFileLeftOfAnyKind) {
    // Whatever a killed run, or anything else, left under the board's second name, tarvick.tmp,
    // no night stops for it: a file, a pipe or a link is replaced, and a directory is left
    // where it stands, the run writing under the spare name and saying so.
    const std::map<std::string, std::string> want = one_whole_run(day_log, true);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> place;
        bool said;
    } cases[] = {
        {"a file", [](const fs::path& p) { test::write_file(p, "left"); }, false},
        {"a named pipe", [](const fs::path& p) { EXPECT_TRUE(test::make_fifo(p)); }, false},
        {"a link elsewhere", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, false},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::scratch_dir dir;
        lay_out_board(dir.path(), day_log, true);
        c.place(dir / "tarvick.tmp");
        test::run_result check = test::run_args(dir.path(), TARVICK_BIN, {"--check"});
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(check.output.find("tarvick.tmp:    a directory: a run writes its new files as "
                                    "\"tarvick.tm~\" instead\n") != std::string::npos,
                  c.said)
            << check.output;
        test::run_result r = test::run_in(dir.path(), TARVICK_BIN);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_BYTES(std::string(c.said ? "tarvick: tarvick.tmp is a directory: the run writes "
                                          "under tarvick.tm~ instead\n"
                                        : ""),
                     r.errors);
        std::map<std::string, std::string> files = files_of(dir.path());
        if (c.said) {
            EXPECT_EQ(files["tarvick.tmp"], "<dir>");
            files.erase("tarvick.tmp");
        }
        expect_same_files(want, files);
    }
}

TEST(Night, CheckProbesAsTheRunOpens) {
    // The dry run does not call a file writable that the run's own open would fail on: a named
    // pipe, or a link that leads into a directory that is not there.
    test::scratch_dir dir;
    lay_out_board(dir.path(), day_log, true);
    ASSERT_TRUE(place(dir / "newuser.asc", stand_in::pipe));
    fs::remove(dir / "error.asc");
    fs::create_symlink(dir / "gone" / "error.asc", dir / "error.asc");
    const std::string before = test::tree_snapshot(dir.path());
    test::run_result r = test::run_args(dir.path(), TARVICK_BIN, {"--check"});
    EXPECT_EQ(r.status, 1);
    for (const char* line : {"newuser.asc:    cannot be written: not a file: a run opens no pipe "
                             "or device in its place\n",
                             "error.asc:      cannot be written: No such file or directory\n"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
    }
    EXPECT_BYTES(before, test::tree_snapshot(dir.path()));
}

TEST(Night, NewUserEntryMissedDuringTheScan) {
    // newuser.asc is a directory only while the scan meets the new user: the entry is lost,
    // and though every other file of the night is whole, the status says so. The reader takes
    // a piece of the pipe only once it has handled every line of the piece before: once it has
    // taken the error line, it has met the new user.
    const std::size_t error_line = day_log.find("x!y");
    const std::size_t logoff = day_log.find("@-");
    const std::vector<std::string> pieces = {day_log.substr(0, error_line),
                                             day_log.substr(error_line, logoff - error_line),
                                             day_log.substr(logoff)};
    std::map<std::string, std::string> want = one_whole_run(day_log, true);
    const std::string entry = "\x01n\x01"
                              "c\xC3\xC4\x01h\xC4\xC4\x01n\x01h\xC4\xC4 \x01"
                              "bJo Doe\r\n";
    const std::size_t at = want["newuser.asc"].find(entry);
    ASSERT_NE(at, std::string::npos);
    want["newuser.asc"].erase(at, entry.size());
    test::scratch_dir dir;
    lay_out_board(dir.path(), day_log, true);
    fs::remove(dir / "logs/122494.log");
    ASSERT_TRUE(test::make_fifo(dir / "logs/122494.log"));
    test::scratch_dir io;
    long pid = test::start_program(dir.path(), TARVICK_BIN, {}, {.out = io / "console"});
    ASSERT_GT(pid, 0);
    // The run holds the log once it has made the bulletins.
    EXPECT_TRUE(test::write_when_drained(dir / "logs/122494.log", pieces, [&](std::size_t i) {
        if (i == 0) {
            fs::rename(dir / "newuser.asc", io / "newuser.asc");
            fs::create_directory(dir / "newuser.asc");
        } else if (i == 2) {
            fs::remove(dir / "newuser.asc");
            fs::rename(io / "newuser.asc", dir / "newuser.asc");
        }
    }));
    EXPECT_EQ(test::wait_program_within(pid, std::chrono::seconds(10)), 1);
    EXPECT_BYTES(std::string("logs/ERROR! opening newuser.asc\a\xFE"),
                 test::read_file(io / "console"));
    std::map<std::string, std::string> files = files_with_piped_log(dir.path());
    // The night is done but for its bulletins, and its record says so.
    EXPECT_NE(files["tarvick.jnl"].find("\r\nbulletins\r\n"), std::string::npos);
    files.erase("tarvick.jnl");
    expect_same_files(want, files);
}

// Runs program with args in dir as the user nobody, with its console on out and its standard
// error beside it, on out.err.
long start_as_nobody(const fs::path& dir, const fs::path& program, const fs::path& out,
                     std::vector<std::string> args = {}) {
    args.insert(args.begin(),
                {"--reuid=65534", "--regid=65534", "--clear-groups", program.string()});
    return test::start_program(dir, setpriv_bin, args, {.out = out, .err = out.string() + ".err"});
}

// Lays out a board in top/board that the user nobody may read and write, every file of it,
// with a copy of the program it may run at top/tarvick, wherever the build tree is; its daily
// log a named pipe when asked. The board's directory's own mode is the test's to set.
fs::path lay_out_board_for_nobody(const fs::path& top, bool piped_log = false) {
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::copy_file(TARVICK_BIN, top / "tarvick");
    fs::path board = top / "board";
    fs::create_directory(board);
    lay_out_board(board, day_log, true);
    if (piped_log) {
        fs::remove(board / "logs" / "122494.log");
        EXPECT_TRUE(test::make_fifo(board / "logs" / "122494.log"));
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(board)) {
        fs::permissions(e.path(), fs::perms::all);
    }
    return board;
}

TEST(Night, DirectoryThatCannotBeListed) {
    // A board's user may write and search the directory but not list it (mode 0333): the hold
    // still keeps a second run out, and the run does its night as anywhere else. (No name can
    // be found as DOS finds it there, so the board's names are those the run uses.)
    if (std::string why = why_not_as_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::map<std::string, std::string> want = one_whole_run(day_log, true);
    test::scratch_dir top;
    const fs::path board = lay_out_board_for_nobody(top.path(), true);
    const fs::path program = top / "tarvick";
    fs::permissions(board, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                               fs::perms::group_exec | fs::perms::others_write |
                               fs::perms::others_exec);
    test::scratch_dir io;
    long first = start_as_nobody(board, program, io / "first");
    ASSERT_GT(first, 0);
    int fd = test::open_fifo_writer(board / "logs" / "122494.log");
    ASSERT_GE(fd, 0) << test::read_file(io / "first");
    long second = start_as_nobody(board, program, io / "second");
    EXPECT_EQ(test::wait_program_within(second, std::chrono::seconds(10)), 1);
    EXPECT_BYTES(std::string("ERROR! tarvick is already running in this directory\a"),
                 test::read_file(io / "second"));
    EXPECT_TRUE(write_all(fd, day_log.data(), day_log.size()));
    sys_close(fd);
    EXPECT_EQ(test::wait_program_within(first, std::chrono::seconds(10)), 0);
    fs::permissions(board, fs::perms::all);
    expect_same_files(want, files_with_piped_log(board));
}

// Why no program can be started in a network namespace of its own here, or empty when one can.
std::string why_no_network_namespace() {
    if (std::string_view(TEST_EMULATOR) != "") {
        return "unshare would start the emulator, not the program";
    }
    if (access(unshare_bin, X_OK) != 0) {
        return "no unshare here (util-linux)";
    }
    test::scratch_dir dir;
    if (test::wait_program(test::start_program(dir.path(), unshare_bin, {"-n", "true"}, {})) != 0) {
        return "no network namespace can be made here (needs root)";
    }
    return {};
}

// A board whose night's run holds the directory while it waits for its daily log, a named
// pipe, until finish() delivers the log; started in the tests' own network namespace.
class held_board {
  public:
    held_board() {
        lay_out_board(dir_.path(), day_log, true);
        fs::remove(log());
        EXPECT_TRUE(test::make_fifo(log()));
        run_ = test::start_program(dir_.path(), TARVICK_BIN, {}, {.out = io_ / "first"});
        // The run takes the directory before it opens its log.
        log_ = run_ > 0 ? test::open_fifo_writer(log()) : -1;
    }
    ~held_board() {
        if (log_ >= 0) {
            sys_close(log_);
        }
        test::wait_program_within(run_, std::chrono::seconds(10));
    }
    held_board(const held_board&) = delete;
    held_board& operator=(const held_board&) = delete;

    bool holding() const { return log_ >= 0; }
    const fs::path& path() const { return dir_.path(); }

    // Runs program with args in a network namespace of its own, with input; the console and
    // the status, -1 when it has not ended within ten seconds.
    test::run_result run_elsewhere(const char* program, const std::vector<std::string>& args,
                                   std::string_view input = {}) const {
        test::write_file(io_ / "in", input);
        std::vector<std::string> words = {"-n", program};
        words.insert(words.end(), args.begin(), args.end());
        test::run_result r;
        r.status = test::wait_program_within(
            test::start_program(dir_.path(), unshare_bin, words,
                                {.in = io_ / "in", .out = io_ / "out", .err = io_ / "err"}),
            std::chrono::seconds(10));
        r.output = test::read_file(io_ / "out");
        r.errors = test::read_file(io_ / "err");
        return r;
    }

    // Delivers the log: the held run ends, and the board must be that of its one whole night.
    void finish() {
        const std::map<std::string, std::string> want = one_whole_run(day_log, true);
        EXPECT_TRUE(write_all(log_, day_log.data(), day_log.size()));
        sys_close(log_);
        log_ = -1;
        EXPECT_EQ(test::wait_program_within(run_, std::chrono::seconds(10)), 0)
            << test::read_file(io_ / "first");
        expect_same_files(want, files_with_piped_log(dir_.path()));
    }

  private:
    fs::path log() const { return dir_ / "logs" / "122494.log"; }

    test::scratch_dir dir_;
    test::scratch_dir io_;
    long run_ = -1;
    int log_ = -1;
};

TEST(Night, LockAloneKeepsOutARunOfAnotherNetworkNamespace) {
    // A run in a container or in a service with a private network shares the board's directory
    // with the timer's run, but not the name the hold binds, which lives in one network
    // namespace: there the lock on the directory alone must stop a second run and a setup at
    // once, changing nothing, and the held run's night goes on as if they had not been.
    if (std::string why = why_no_network_namespace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    held_board board;
    ASSERT_TRUE(board.holding());
    const struct {
        const char* name;
        const char* program;
        std::string input;
        std::string console;
    } cases[] = {
        {"a run", TARVICK_BIN, "", "ERROR! tarvick is already running in this directory\a"},
        {"a setup", KESTRIN_BIN, "logs/\n",
         "Where Are Your Log Files Located?\n"
         "\tPlease **Include** The Trailing Backslash\n\n"
         "ERROR! tarvick is running in this directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = test::tree_snapshot(board.path());
        const test::run_result r = board.run_elsewhere(c.program, {}, c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(c.console, r.output);
        EXPECT_BYTES(before, test::tree_snapshot(board.path()));
    }
    board.finish();
}

TEST(Night, CheckOfAnotherNetworkNamespaceSeesTheHold) {
    // The dry run in a container beside the timer's run sees the directory held, by the mark
    // the hold leaves beside its lock, though the hold's name cannot be seen there.
    if (std::string why = why_no_network_namespace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    held_board board;
    ASSERT_TRUE(board.holding());
    const test::run_result r = board.run_elsewhere(TARVICK_BIN, {"--check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("\nThis directory: held by a run going on now; another would stop at "
                            "once\nA run would not find everything it needs.\n"),
              std::string::npos)
        << r.output;
    board.finish();
}

TEST(Night, DirectoryThatTakesNoNewFile) {
    // Every file of the board may be written, but the directory takes no new one (mode 0555):
    // the night's record cannot be written, so the run changes nothing and says so, and the
    // dry run says why.
    if (std::string why = why_not_as_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    test::scratch_dir top;
    const fs::path board = lay_out_board_for_nobody(top.path());
    const fs::path program = top / "tarvick";
    fs::permissions(board, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    const std::string before = test::tree_snapshot(board);
    test::scratch_dir io;
    EXPECT_EQ(test::wait_program_within(start_as_nobody(board, program, io / "run", {}),
                                        std::chrono::seconds(10)),
              1);
    EXPECT_BYTES(std::string("logs/ERROR! opening tarvick.jnl\a"), test::read_file(io / "run"));
    // What refuses is the directory, not the file: that is what the sysop must change.
    EXPECT_BYTES(std::string("tarvick: night of 122494.log: tarvick.jnl cannot be written: the "
                             "board's directory takes no new file: Permission denied\n"
                             "tarvick: nothing changed; the next run reads 122494.log first\n"),
                 test::read_file(io / "run.err"));
    EXPECT_EQ(test::wait_program_within(start_as_nobody(board, program, io / "check", {"--check"}),
                                        std::chrono::seconds(10)),
              1);
    for (const char* line : {"date.now:       cannot be rewritten: the board's directory takes "
                             "no new file: Permission denied\n",
                             "tarvick.jnl:    cannot be written: the board's directory takes no "
                             "new file: Permission denied\n"}) {
        EXPECT_NE(test::read_file(io / "check").find(line), std::string::npos)
            << test::read_file(io / "check");
    }
    EXPECT_BYTES(before, test::tree_snapshot(board));
}

TEST(Night, FirstNightAfterTheSetup) {
    // The setup names the log of the setup day; a run that day changes nothing, and the first
    // night's run, the day after, reads that log. Twelve hours west of UTC and twelve east are
    // always a day apart.
    test::board board(test::before_setup);
    std::string date;
    {
        time_zone west("UTC+12");
        ASSERT_EQ(board.run(KESTRIN_BIN, {}, "logs/\n").status, 0);
        date = board.read("date.now");
        board.write("logs/" + date.substr(0, 10), day_log);
        test::run_result same_day = board.run();
        EXPECT_EQ(same_day.status, 0);
        EXPECT_BYTES(log_of_setup_day, same_day.output);
    }
    {
        time_zone east("UTC-12");
        test::run_result night = board.run();
        EXPECT_EQ(night.status, 0) << night.output;
        EXPECT_NE(board.read("date.now"), date);
    }
    EXPECT_BYTES(test::crlf("\x01r\x01hLine # 4\t\x01gError #1\n\x01"
                            "bx!y\n\x01r\x01hLine # 6\t\x01gError #2\n\x01"
                            "bb!z\n"),
                 board.read("error.asc"));
}

// What a run said: its exit status, its console and its standard error.
struct said {
    int status = -1;
    std::string console;
    std::string errors;
};

// Runs program with args in dir, its standard streams in files; status -1 when it did not end
// of itself within a minute.
said run_with(const fs::path& dir, const char* program, const std::vector<std::string>& args) {
    test::scratch_dir io;
    long pid =
        test::start_program(dir, program, args, {.out = io / "console", .err = io / "errors"});
    said r;
    r.status = test::wait_program_within(pid, std::chrono::seconds(60));
    r.console = test::read_file(io / "console");
    r.errors = test::read_file(io / "errors");
    return r;
}

// tarvick in dir under strace, tracing calls (its trace to trace_to) and tampering as extra
// asks, before the program's name.
said traced_run(const fs::path& dir, const std::string& trace_to, const std::string& calls,
                const std::vector<std::string>& extra, const char* program = TARVICK_BIN) {
    std::vector<std::string> args = strace_args(trace_to, calls, program);
    args.insert(args.end() - 1, extra.begin(), extra.end());
    return run_with(dir, strace_bin, args);
}

// A record of the night of logs/122494.log, done as far as some of its entries, which the
// next run must take away before it does the night again.
void lay_out_unfinished_night(const fs::path& dir) {
    lay_out_board(dir, day_log, true);
    night_record r;
    std::string_view("122494.log").copy(r.log.data(), log_name_len);
    r.errors_size = earlier_entries.size();
    ASSERT_EQ(write_night_record((dir / "tarvick.jnl").c_str(), r), file_status::ok);
    test::write_file(dir / "error.asc", earlier_entries + "\x01r\x01hLine # 4\t\x01gErr");
}

TEST(Night, CutBackThatFailsChangesNothing) {
    // A night done again takes away what the unfinished run added before it adds its own; when
    // that cut fails (a failing disk, an error list that takes appends only), the run must stop
    // there, or the night's entries would stand in the list twice.
    if (std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    test::scratch_dir dir;
    lay_out_unfinished_night(dir.path());
    const std::string before = test::tree_snapshot(dir.path());
    test::scratch_dir io;
    said r = traced_run(dir.path(), (io / "trace").string(), "ftruncate",
                        {"-e", "inject=ftruncate:error=EIO"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(std::string("logs/ERROR! cutting error.asc back\a"), r.console);
    EXPECT_BYTES(std::string("tarvick: night of 122494.log: error.asc cannot be cut back: "
                             "Input/output error\n"
                             "tarvick: the night of 122494.log is not done; the next run does it "
                             "again\n"),
                 r.errors);
    EXPECT_BYTES(before, test::tree_snapshot(dir.path()));
    EXPECT_EQ(test::run_in(dir.path(), TARVICK_BIN).status, 0);
    expect_same_board(one_whole_run(day_log, true), dir.path());
}

TEST(Night, DateFileTheRunMayNotWriteTwice) {
    // date.now is there but its user may not write it (mode 0444, another owner): the night's
    // entries are in, but the next run must read that night again, so the record stays, and
    // the run after it takes the entries away before it adds them again: twice, and each
    // entry is in the list once.
    if (std::string why = why_not_as_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string want = one_whole_run(day_log, true)["error.asc"];
    test::scratch_dir top;
    const fs::path board = lay_out_board_for_nobody(top.path());
    fs::permissions(board, fs::perms::all);
    fs::permissions(board / "date.now",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    test::scratch_dir io;
    for (const char* night : {"first", "second"}) {
        SCOPED_TRACE(night);
        EXPECT_EQ(test::wait_program_within(start_as_nobody(board, top / "tarvick", io / night),
                                            std::chrono::seconds(10)),
                  1);
        EXPECT_NE(test::read_file(io / night).find("ERROR! opening date.now\a"), std::string::npos)
            << test::read_file(io / night) << test::read_file(io / (std::string(night) + ".err"));
        EXPECT_TRUE(test::read_file(io / (std::string(night) + ".err"))
                        .ends_with("tarvick: the night of 122494.log is not done; the next run "
                                   "does it again\n"))
            << test::read_file(io / (std::string(night) + ".err"));
        EXPECT_BYTES(want, test::read_file(board / "error.asc"));
        EXPECT_BYTES(std::string("122494.log\r\n"), test::read_file(board / "date.now"));
    }
}

// One call of a trace: its name, its arguments as strace shows them and what it returned.
struct call {
    std::string name;
    std::string args;
    std::string result;
};

std::vector<call> calls_of(const fs::path& trace) {
    std::vector<call> calls;
    std::ifstream in(trace);
    static const std::regex line(R"(^(\w+)\((.*)\) += (.*)$)");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) {
            calls.push_back({m[1], m[2], m[3]});
        }
    }
    return calls;
}

// The path that strace -y shows for the descriptor an argument list begins with.
std::string fd_path(const std::string& args) {
    const std::size_t open = args.find('<');
    const std::size_t close = args.find('>', open);
    return open == std::string::npos || close == std::string::npos
               ? std::string()
               : args.substr(open + 1, close - open - 1);
}

// The quoted names of an argument list, in order, taken from dir when they are relative.
std::vector<std::string> names_in(const std::string& args, const fs::path& dir) {
    std::vector<std::string> names;
    static const std::regex quoted("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(args.begin(), args.end(), quoted);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        names.push_back(name.starts_with("/") ? name : (dir / name).string());
    }
    return names;
}

bool is_flush(const call& c) {
    return (c.name == "fsync" || c.name == "fdatasync") && c.result == "0";
}

// Whether every file that calls renamed over another had its data flushed before the rename,
// no write after, and its directory was flushed after the rename, before the next rename or
// removal; the failures said as test failures.
void expect_renames_durable(const std::vector<call>& calls, const fs::path& dir) {
    const std::string dir_path = fs::canonical(dir).string();
    int renames = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!calls[i].name.starts_with("rename")) {
            continue;
        }
        ++renames;
        const std::vector<std::string> names = names_in(calls[i].args, dir_path);
        ASSERT_EQ(names.size(), 2U) << calls[i].args;
        bool flushed = false;
        for (std::size_t j = i; j-- > 0;) {
            if (fd_path(calls[j].args) != names[0]) {
                continue;
            }
            if (calls[j].name == "write") {
                break;
            }
            if (is_flush(calls[j])) {
                flushed = true;
                break;
            }
        }
        EXPECT_TRUE(flushed) << names[0] << " renamed over " << names[1]
                             << " without its data flushed first";
        bool directory = false;
        for (std::size_t k = i + 1; k < calls.size(); ++k) {
            if (calls[k].name.starts_with("rename") || calls[k].name.starts_with("unlink")) {
                break;
            }
            directory = directory || (is_flush(calls[k]) && fd_path(calls[k].args) == dir_path);
        }
        EXPECT_TRUE(directory) << "the directory not flushed after " << names[0] << " became "
                               << names[1];
    }
    EXPECT_GT(renames, 0) << "no file was replaced whole";
}

TEST(Night, WhatMakesANightDurableComesInOrder) {
    // A power cut is the crash a small board sees most. From a trace of a night on a board of
    // no bulletins and no error list yet, and of a setup: each file replaced whole has its data
    // flushed before its rename and the directory flushed after; and before the record goes,
    // every file the night wrote is flushed, and so is the directory after the files it
    // created, then again after the record's removal.
    if (std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string calls = "openat,write,close,?rename,?renameat,?renameat2,fsync,fdatasync,"
                              "?unlink,?unlinkat";
    test::scratch_dir dir;
    test::board board(dir.path());
    board.write_log(day_log);
    const std::string dir_path = fs::canonical(dir.path()).string();
    test::scratch_dir io;
    ASSERT_EQ(traced_run(dir.path(), (io / "night").string(), calls, {"-y"}).status, 0);
    const std::vector<call> night = calls_of(io / "night");
    expect_renames_durable(night, dir.path());

    std::size_t removal = night.size();
    for (std::size_t i = 0; i < night.size(); ++i) {
        if (night[i].name.starts_with("unlink") &&
            names_in(night[i].args, dir_path).back() == dir_path + "/tarvick.jnl") {
            removal = i;
        }
    }
    ASSERT_LT(removal, night.size()) << "the record was never removed";
    // Every file the night wrote to, but the second file of a replacement, flushed after its
    // last write and before the record goes; the directory flushed after the last creation.
    std::map<std::string, bool> flushed;
    std::size_t last_creation = 0;
    for (std::size_t i = 0; i < removal; ++i) {
        const std::string path = fd_path(night[i].args);
        if (night[i].name == "write" && path.starts_with(dir_path + "/")) {
            flushed[path] = false;
        } else if (is_flush(night[i])) {
            flushed[path] = true;
        } else if (night[i].name == "openat" &&
                   night[i].args.find("O_CREAT") != std::string::npos &&
                   night[i].result.starts_with("-") == false) {
            last_creation = i;
        }
    }
    for (const char* name : test::night_files) {
        const std::string path = dir_path + "/" + name;
        EXPECT_TRUE(flushed.contains(path)) << name << " was never written";
        EXPECT_TRUE(flushed[path]) << name << " not flushed before the record was removed";
    }
    bool directory_before = false;
    for (std::size_t i = last_creation; i < removal; ++i) {
        directory_before =
            directory_before || (is_flush(night[i]) && fd_path(night[i].args) == dir_path);
    }
    EXPECT_TRUE(directory_before) << "the directory not flushed after the files the night created";
    bool directory_after = false;
    for (std::size_t i = removal + 1; i < night.size(); ++i) {
        directory_after =
            directory_after || (is_flush(night[i]) && fd_path(night[i].args) == dir_path);
    }
    EXPECT_TRUE(directory_after) << "the directory not flushed after the record's removal";

    // The setup replaces both of its files whole.
    test::scratch_dir setup;
    const test::board earlier(setup.path(), test::earlier_setup);
    test::write_file(io / "answer", "logs/\n");
    ASSERT_TRUE(fs::exists(earlier / "tarvick.cfg"));
    std::vector<std::string> args = strace_args((io / "setup").string(), calls, KESTRIN_BIN);
    args.insert(args.end() - 1, "-y");
    ASSERT_EQ(test::wait_program(
                  test::start_program(setup.path(), strace_bin, args, {.in = io / "answer"})),
              0);
    expect_renames_durable(calls_of(io / "setup"), setup.path());
}

TEST(Night, FileSizeLimitFailsLikeAFullDisk) {
    // A run past the file size limit of its process (ulimit -f) meets a write that fails, as
    // on a full disk: it says so and stops, its record kept, instead of being ended without a
    // word by the system's signal, and the next run, without the limit, does the night whole.
    const std::string log = day_of_errors(40);
    test::scratch_dir dir;
    lay_out_board(dir.path(), log, true);
    // The limit is the one the run is started with (so an emulator's process has it too): set
    // for this process just while it starts the run, which keeps it.
    test::scratch_dir io;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const long pid = test::start_program(dir.path(), TARVICK_BIN, {},
                                         {.out = io / "console", .err = io / "errors"});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    said r;
    r.status = test::wait_program_within(pid, std::chrono::seconds(60));
    r.console = test::read_file(io / "console");
    r.errors = test::read_file(io / "errors");
    EXPECT_EQ(r.status, 1) << "ended by a signal, or not failed: " << r.errors;
    EXPECT_NE(r.console.find("ERROR! writing error.asc\a"), std::string::npos) << r.console;
    EXPECT_NE(r.errors.find("error.asc cannot be written: File too large\n"), std::string::npos)
        << r.errors;
    EXPECT_EQ(test::run_in(dir.path(), TARVICK_BIN).status, 0);
    expect_same_board(one_whole_run(log, true), dir.path());
}

TEST(Night, PipeWithAReaderInABulletinsPlace) {
    // A named pipe that something reads, in a bulletin's place: an open for writing of it
    // would succeed, and the bulletin would go to whoever reads. The run refuses it as it
    // refuses any file that is no file.
    test::scratch_dir dir;
    lay_out_board(dir.path(), day_log, true);
    fs::remove(dir / "newuser.asc");
    ASSERT_TRUE(test::make_fifo(dir / "newuser.asc"));
    const int reader = open((dir / "newuser.asc").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    said r = run_with(dir.path(), TARVICK_BIN, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find("ERROR! Opening newuser.asc\a"), std::string::npos) << r.console;
    std::array<char, 64> taken{};
    EXPECT_LE(read(reader, taken.data(), taken.size()), 0) << "the pipe's reader got a bulletin";
    close(reader);
}

TEST(Night, LastWriteOfABulletinFails) {
    // The first write of connect.asc goes well and its last one (the final section) fails:
    // the bulletin is not whole, and the run must say so, in its status too.
    if (std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    test::scratch_dir counted;
    lay_out_board(counted.path(), day_log, true);
    test::scratch_dir io;
    ASSERT_EQ(
        traced_run(counted.path(), (io / "count").string(), "write", {"-P", "connect.asc"}).status,
        0);
    const std::size_t writes = calls_of(io / "count").size();
    ASSERT_GE(writes, 2U);
    test::scratch_dir dir;
    lay_out_board(dir.path(), day_log, true);
    said r = traced_run(
        dir.path(), (io / "trace").string(), "write",
        {"-P", "connect.asc", "-e", "inject=write:error=ENOSPC:when=" + std::to_string(writes)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find("ERROR! writing connect.asc\a"), std::string::npos) << r.console;
    EXPECT_NE(r.errors.find("connect.asc cannot be written: No space left on device\n"),
              std::string::npos)
        << r.errors;
    EXPECT_NE(test::read_file(dir / "tarvick.jnl").find("\r\nbulletins\r\n"), std::string::npos);
}

TEST(Night, ReportIntoTheBoardWhileANightRuns) {
    // A web page written into the board's own directory while a night runs there: the report
    // replaces its page under a second name of the page's own, never under the night's, so
    // that the night's replacements go on as if the report were not there.
    if (std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::map<std::string, std::string> whole = one_whole_run(day_log, true);
    test::scratch_dir dir;
    lay_out_board(dir.path(), day_log, true);
    fs::remove(dir / "logs/122494.log");
    ASSERT_TRUE(test::make_fifo(dir / "logs/122494.log"));
    test::scratch_dir io;
    long night = test::start_program(dir.path(), TARVICK_BIN, {}, {.out = io / "console"});
    ASSERT_GT(night, 0);
    const int fd = test::open_fifo_writer(dir / "logs/122494.log");
    ASSERT_GE(fd, 0);
    const std::vector<std::string> args = {"--html", "--logs", "logs", "--to",     "1994-12-24",
                                           "--days", "1",      "-o",   "page.html"};
    std::vector<std::string> traced = strace_args((io / "trace").string(),
                                                  "openat,?rename,?renameat,?renameat2,?unlink,"
                                                  "?unlinkat",
                                                  REPORT_BIN);
    traced.insert(traced.end(), args.begin(), args.end());
    said page = run_with(dir.path(), strace_bin, traced);
    EXPECT_TRUE(write_all(fd, day_log.data(), day_log.size()));
    sys_close(fd);
    EXPECT_EQ(test::wait_program_within(night, std::chrono::seconds(10)), 0);
    EXPECT_TRUE(fs::exists(dir / "page.html")) << page.errors;
    const std::string trace = test::read_file(io / "trace");
    EXPECT_EQ(trace.find("tarvick.tmp"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("tarvick.tm~"), std::string::npos) << trace;
    std::map<std::string, std::string> files = files_with_piped_log(dir.path());
    files.erase("page.html");
    expect_same_files(whole, files);
}

TEST(Night, UnreadableLogJoinedWithoutASeparator) {
    // A log directory typed without its separator, "logs", where both logs122494.log and
    // logs/122494.log stand: the one joined as the text stands is the night's, though it may
    // not be read now, and the night stops rather than read another; the dry run says the same.
    if (std::string why = why_not_as_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    test::scratch_dir top;
    const fs::path board = lay_out_board_for_nobody(top.path());
    test::write_file(board / "tarvick.cfg", "logs");
    test::write_file(board / "logs122494.log", day_log);
    fs::permissions(board / "logs122494.log", fs::perms::none);
    const std::string before = test::tree_snapshot(board);
    test::scratch_dir io;
    EXPECT_EQ(test::wait_program_within(start_as_nobody(board, top / "tarvick", io / "run"),
                                        std::chrono::seconds(10)),
              1);
    EXPECT_NE(test::read_file(io / "run.err")
                  .find("tarvick: night of 122494.log: logs122494.log cannot be opened: "
                        "Permission denied\n"),
              std::string::npos)
        << test::read_file(io / "run.err");
    EXPECT_BYTES(before, test::tree_snapshot(board));
    EXPECT_EQ(test::wait_program_within(
                  start_as_nobody(board, top / "tarvick", io / "check", {"--check"}),
                  std::chrono::seconds(10)),
              1);
    for (const char* line :
         {"                \"logs122494.log\" exists\n", "Daily log:      \"logs122494.log\"\n",
          "Daily log:      cannot be opened: Permission denied\n"}) {
        EXPECT_NE(test::read_file(io / "check").find(line), std::string::npos)
            << test::read_file(io / "check");
    }
}

TEST(Night, ErrorListAppearsInAnotherCaseDuringTheScan) {
    // A DOS board writes its ERROR.ASC while the night runs, where none stood when it began:
    // the night's entries go to that list, as DOS finds its name, and no lower-case twin of
    // it is made.
    test::scratch_dir dir;
    lay_out_board(dir.path(), day_log, true);
    fs::remove(dir / "error.asc");
    fs::remove(dir / "logs/122494.log");
    ASSERT_TRUE(test::make_fifo(dir / "logs/122494.log"));
    const std::size_t error_line = day_log.find("x!y");
    const std::vector<std::string> pieces = {day_log.substr(0, error_line), "zz\r\n",
                                             day_log.substr(error_line)};
    test::scratch_dir io;
    long pid = test::start_program(dir.path(), TARVICK_BIN, {}, {.out = io / "console"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::write_when_drained(dir / "logs/122494.log", pieces, [&](std::size_t i) {
        if (i == 2) {
            test::write_file(dir / "ERROR.ASC", earlier_entries);
        }
    }));
    EXPECT_EQ(test::wait_program_within(pid, std::chrono::seconds(10)), 0);
    EXPECT_FALSE(fs::exists(dir / "error.asc"));
    const std::string list = test::read_file(dir / "ERROR.ASC");
    EXPECT_TRUE(list.starts_with(earlier_entries)) << list;
    EXPECT_NE(list.find("bx!y\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("bb!z\r\n"), std::string::npos) << list;
}

} // namespace
