#pragma once
// Helpers shared by the tests: a scratch directory, whole-file reads and writes, running a
// built program in a directory with a given standard input, a board's directory to run it in,
// and a readable byte diff.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test {

/// A fresh directory under the system temp dir, removed with everything in it at the end.
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

/// The whole file as bytes; "<missing>" when it cannot be read.
std::string read_file(const std::filesystem::path& p);
/// Writes bytes exactly, creating parent directories.
void write_file(const std::filesystem::path& p, std::string_view bytes);

struct run_result {
    int status = -1;    // the exit status, or -1 when the program did not exit normally
    std::string output; // everything written to standard output; of tarvick and kestrin, as
                        // from_console gives it
    std::string errors; // everything written to standard error
};

// Platform: each of these has a POSIX and a Windows form, in platform_posix.cpp and
// platform_win.cpp.

/// The device that swallows writes and reads as empty: /dev/null or NUL.
std::filesystem::path null_device();

/// Where a started program's standard input, output and error go: each a path to open, or
/// an empty path for a stream left closed. An input that is a directory opens, so that every
/// read from it fails. An error path that is the output's shares its open, as 2>&1 does.
struct redirect {
    std::filesystem::path in = null_device();
    std::filesystem::path out = null_device();
    std::filesystem::path err = null_device();
};

/// Starts program with args in dir, through the emulator when the tests are cross-built on
/// Linux; returns its process id, or -1 when it could not be started.
long start_program(const std::filesystem::path& dir, const char* program,
                   const std::vector<std::string>& args, const redirect& io);

/// Waits for a started program; its exit status, or -1 when it did not exit normally.
int wait_program(long pid);
/// The same, but a program still running after limit is ended, and gives -1.
int wait_program_within(long pid, std::chrono::seconds limit);
/// Ends a started program at once, as SIGKILL or TerminateProcess does, giving it no chance to
/// clean up; false when that failed. It is still to be waited for.
bool kill_program(long pid);

/// A redirected console's bytes as Linux has them: on Windows each CR LF back to LF, the
/// reverse of what the console writes there, and a lone LF, which it never writes, marked.
std::string from_console(std::string bytes);

/// The device on which every write fails for want of room, /dev/full; empty where there is
/// none, and the full-disk cases skip.
std::filesystem::path full_device();
/// A file that opens but fails every read, /proc/self/mem, whose address 0 no process maps;
/// empty where there is none, and the cases skip.
std::filesystem::path unreadable_file();

/// Makes the file at p refuse every open for writing, root's too, while it still reads (the
/// immutable attribute); false where that cannot be done, and the case skips.
bool forbid_writes(const std::filesystem::path& p);
/// Lets the file at p be written again, so that it can be removed.
void allow_writes(const std::filesystem::path& p);

/// Makes a named pipe at p; false where there are none (Windows), and the case skips.
bool make_fifo(const std::filesystem::path& p);
/// Opens the write end of the named pipe at p once a reader holds it, waiting up to ten
/// seconds; -1 when that fails. The descriptor is one of sys_file.h.
int open_fifo_writer(const std::filesystem::path& p);

/// Opens the named pipe at p for writing and writes each piece once the reader has taken all
/// that was written before it, calling before(i), when given, just before piece i is written;
/// false when an open or a write failed.
bool write_when_drained(const std::filesystem::path& p, const std::vector<std::string>& pieces,
                        const std::function<void(std::size_t)>& before = {});
/// Opens the named pipe at p for reading and writing at once, so that the open waits for no
/// other side; -1 when that fails. The descriptor is one of sys_file.h.
int open_fifo_both_ends(const std::filesystem::path& p);
/// Reads from fd until it has want bytes, the data ends or ten seconds have passed without
/// any; what arrived.
std::string read_within(int fd, std::size_t want);

/// The read end of a pipe that holds bytes, its write end still open and reads from it not
/// blocking; -1 where a pipe cannot be made so (Windows), and the case skips.
int nonblocking_pipe(std::string_view bytes, int& write_end);

/// A descriptor of sys_file.h that opens but fails every read; -1 when it cannot be made.
int unreadable_descriptor(const std::filesystem::path& dir);

/// The rows of a table of cases that cannot run here. Each row skipped is noted with its
/// reason, and a test that ends with rows skipped shows as skipped, saying how many and why,
/// rather than as passed.
class skipped_rows {
  public:
    skipped_rows() = default;
    skipped_rows(const skipped_rows&) = delete;
    skipped_rows& operator=(const skipped_rows&) = delete;
    ~skipped_rows();

    /// Notes that the row named row does not run here, for the reason why.
    void skip(std::string_view row, std::string_view why);

  private:
    void report() const;

    std::vector<std::string> rows_;
};

/// Polls cond every few milliseconds for at most ten seconds; whether it came true.
template <typename F> bool eventually(F cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

/// Runs program with no arguments in dir, feeding input to its standard input.
run_result run_in(const std::filesystem::path& dir, const char* program,
                  std::string_view input = {});

/// Runs program with the given arguments in dir, feeding input to its standard input.
run_result run_args(const std::filesystem::path& dir, const char* program,
                    const std::vector<std::string>& args, std::string_view input = {});

/// Every file and directory under dir, by its path inside it, with its type, its bytes and
/// the time it was last written: two snapshots differ when anything was created or changed.
std::string tree_snapshot(const std::filesystem::path& dir);

/// A hex dump around the first difference of two byte strings, for failure messages.
std::string first_difference(std::string_view expected, std::string_view actual);

/// What read_options (option_table.h) makes of args, the program's name left out, against a
/// table of the tests' own: "--help"; the switch "--flag", or "-f"; "--days", or "-d", with a
/// value; "--name" with a value, which refuses "bad". Each option set and each operand (where
/// operands are taken) in turn, then the fault it stopped at with its word: "flag, days=10,
/// file a, unknown option -x", "missing value --days".
std::string read_test_options(const std::vector<std::string>& args, bool operands = false);

/// Converts a text written with LF line ends into CR LF, as the programs write files.
std::string crlf(std::string_view lf_text);

/// The files a night's run writes beside date.now: the five bulletins, then the error list.
inline constexpr std::array<const char*, 6> night_files = {
    "newuser.asc", "connect.asc", "message.asc", "file.asc", "time.asc", "error.asc"};
/// The five bulletins alone.
inline constexpr std::span<const char* const, 5> bulletins = std::span(night_files).first<5>();

/// A small day of a board's log: a call at a speed of the chart, a new user and the
/// confirmation, an error line and a logoff.
inline const std::string day_log = crlf("@ 1 2 3 4 5 6 2400bps x\n"
                                        "N 1 2 Jo Doe\n"
                                        "N+ x\n"
                                        "x!y\n"
                                        "@- 1 2 30 4 5 6 7 8 9 10\n");
/// What an earlier night left in the error list, which no run may lose.
inline const std::string earlier_entries = crlf("\x01r\x01hLine # 3\t\x01gError #1\n\x01"
                                                "bq!earlier\n");

/// Today's daily-log name, as a run that started now would store it in date.now.
std::string todays_log_name();
/// The daily-log name of the day days after today, or before it when days is negative.
std::string log_name_from_today(int days);

/// What a board's directory holds when it is made: the bytes of each control file, nullptr
/// for none, whether its log directory logs/ is there, and whether an earlier night's files
/// are: the error list with earlier_entries, and in each bulletin a line of its own
/// ("yesterday's time.asc"), so that a bulletin rebuilt, emptied or left as it was shows.
struct board_layout {
    const char* config = "logs/";            // tarvick.cfg
    const char* date_now = "122494.log\r\n"; // date.now
    bool log_directory = true;
    bool earlier_night = false;
};
/// A board before its first setup: its log directory, and no control file yet.
inline constexpr board_layout before_setup = {nullptr, nullptr, true};
/// The control files of an earlier setup, whose logs were elsewhere; a new setup replaces
/// both, and neither is what a setup of the tests writes.
inline constexpr board_layout earlier_setup = {"C:\\OLD\\LOGS\\", "010100.log\r\n", false};

/// A run of a built program in a board, with today's daily-log name read before it started
/// and after it ended: a run may cross midnight.
struct board_run : run_result {
    std::string before;
    std::string after;
};

/// A board's directory as the setup leaves it for the night after a day the board logged:
/// tarvick.cfg names logs/, date.now that day's log, logs/122494.log, which the test writes.
/// A fresh scratch directory of its own, removed at the end, or a directory given, which
/// outlives it.
class board {
  public:
    explicit board(const board_layout& layout = {});
    explicit board(std::filesystem::path dir, const board_layout& layout = {});
    board(const board&) = delete;
    board& operator=(const board&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    /// The daily log that the layout's control files name.
    std::filesystem::path log() const { return path_ / "logs" / "122494.log"; }

    /// Writes bytes to the file at name, a path inside the board, creating its directories.
    void write(std::string_view name, std::string_view bytes) const;
    /// Writes the daily log.
    void write_log(std::string_view bytes) const;
    /// Names the daily log in date.now again, as before the night: a setup and a run name
    /// today's log there.
    void date_back() const;
    /// The file at name as read_file gives it.
    std::string read(std::string_view name) const;

    /// Runs program in the board with args, feeding input to its standard input.
    board_run run(const char* program = TARVICK_BIN, const std::vector<std::string>& args = {},
                  std::string_view input = {}) const;
    /// The same with its standard streams where io puts them; output and errors stay empty.
    board_run run(const char* program, const std::vector<std::string>& args,
                  const redirect& io) const;
    /// Whether date.now names today's log as of the run's start or of its end.
    testing::AssertionResult names_today(const board_run& r) const;

  private:
    void lay_out(const board_layout& layout) const;

    std::optional<scratch_dir> own_;
    std::filesystem::path path_;
};

// Platform, as those above.

/// Makes the daily log of a board of the default layout a pipe for open_fifo_writer or
/// write_when_drained: on POSIX its logs/122494.log a named pipe, on Windows one of the
/// system's named pipes under \\.\pipe\, at which its tarvick.cfg and date.now are pointed.
/// The pipe's path; empty when none could be made.
std::filesystem::path make_log_pipe(const board& b);

} // namespace test

/// Compares two byte strings and shows where they part.
#define EXPECT_BYTES(expected, actual)                                                             \
    EXPECT_TRUE((expected) == (actual)) << test::first_difference((expected), (actual))
