// The test harness on POSIX: programs started with fork and execv, through the emulator of a
// cross build, and the special files that let the tests make a disk full or a read wait.

#include "test_util.h"

#include "sys_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {

namespace {

// The words of the emulator a cross build runs its programs with, or none.
std::vector<std::string> emulator_words() {
    std::vector<std::string> words;
    const char* emulator = TEST_EMULATOR;
    std::string_view rest = emulator;
    while (!rest.empty()) {
        std::size_t bar = rest.find('|');
        words.emplace_back(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return words;
}

} // namespace

std::filesystem::path null_device() {
    return "/dev/null";
}

long start_program(const std::filesystem::path& dir, const char* program,
                   const std::vector<std::string>& args, const redirect& io) {
    std::vector<std::string> words = emulator_words();
    words.emplace_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(io.in.c_str(), O_RDONLY);
        int out = open(io.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(io.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int wait_program(long pid) {
    int status = 0;
    if (pid > 0 && waitpid(static_cast<pid_t>(pid), &status, 0) == pid && WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return -1;
}

std::string from_console(std::string bytes) {
    return bytes;
}

std::filesystem::path full_device() {
    return "/dev/full";
}

bool make_fifo(const std::filesystem::path& p) {
    return mkfifo(p.c_str(), 0644) == 0;
}

int open_fifo_writer(const std::filesystem::path& p) {
    // Without a reader the non-blocking open fails with ENXIO; the reader is being started.
    for (int i = 0; i < 2000; ++i) {
        int fd = open(p.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0 || errno != ENXIO) {
            return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

int nonblocking_pipe(std::string_view bytes, int& write_end) {
    int p[2];
    if (pipe(p) != 0) {
        return -1;
    }
    if (fcntl(p[0], F_SETFL, O_NONBLOCK) != 0 || !write_all(p[1], bytes.data(), bytes.size())) {
        close(p[0]);
        close(p[1]);
        return -1;
    }
    write_end = p[1];
    return p[0];
}

int unreadable_descriptor(const std::filesystem::path& dir) {
    // A directory opens for reading, and every read of it fails with EISDIR.
    return open(dir.c_str(), O_RDONLY | O_DIRECTORY);
}

} // namespace test
