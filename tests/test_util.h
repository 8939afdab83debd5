#pragma once
// Helpers shared by the tests: a scratch directory, whole-file reads and writes, running a
// built program in a directory with a given standard input, and a readable byte diff.

#include <filesystem>
#include <string>
#include <string_view>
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
    std::string output; // everything written to standard output
    std::string errors; // everything written to standard error
};

/// Where a started program's standard input, output and error go: each a path to open, or
/// an empty path for a descriptor left closed.
struct redirect {
    std::filesystem::path in = "/dev/null";
    std::filesystem::path out = "/dev/null";
    std::filesystem::path err = "/dev/null";
};

/// Starts program with args in dir, through the emulator when the tests are cross-built;
/// returns its process id, or -1 when it could not be started.
long start_program(const std::filesystem::path& dir, const char* program,
                   const std::vector<std::string>& args, const redirect& io);

/// Waits for a started program; its exit status, or -1 when it did not exit normally.
int wait_program(long pid);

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

/// Converts a text written with LF line ends into CR LF, as the programs write files.
std::string crlf(std::string_view lf_text);

} // namespace test

/// Compares two byte strings and shows where they part.
#define EXPECT_BYTES(expected, actual)                                                             \
    EXPECT_TRUE((expected) == (actual)) << test::first_difference((expected), (actual))
