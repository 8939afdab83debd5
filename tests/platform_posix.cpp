// The test harness on POSIX: programs started with fork and execv, through the emulator of a
// cross build, and the special files that let the tests make a disk full or a read wait.

#include "test_util.h"

#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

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

// Sets or clears the immutable attribute of the file at p; false when that fails.
bool set_immutable(const std::filesystem::path& p, bool on) {
#ifdef FS_IOC_SETFLAGS
    int fd = open(p.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
#else
    (void)p;
    (void)on;
    return false;
#endif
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
        // Each path is opened before any descriptor is closed, so none lands on 0, 1 or 2.
        auto attach = [](const std::filesystem::path& p, int flags) {
            return p.empty() ? -2 : open(p.c_str(), flags, 0644);
        };
        auto place = [](int fd, int target) { return fd == -2 ? close(target) : dup2(fd, target); };
        int in = attach(io.in, O_RDONLY);
        int out = attach(io.out, O_WRONLY | O_CREAT | O_TRUNC);
        int err = !io.err.empty() && io.err == io.out
                      ? out
                      : attach(io.err, O_WRONLY | O_CREAT | O_TRUNC);
        if (in == -1 || out == -1 || err == -1 || place(in, 0) < 0 || place(out, 1) < 0 ||
            place(err, 2) < 0 || chdir(dir.c_str()) != 0) {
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

int wait_program_within(long pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    while (pid > 0 && (done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(static_cast<pid_t>(pid), SIGKILL);
            waitpid(static_cast<pid_t>(pid), &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool kill_program(long pid) {
    return pid > 0 && kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

std::string from_console(std::string bytes) {
    return bytes;
}

std::filesystem::path full_device() {
    return "/dev/full";
}

std::filesystem::path unreadable_file() {
    // A process's own memory opens as a file, and a read at its start fails with EIO.
    const std::filesystem::path mem = "/proc/self/mem";
    return std::filesystem::exists(mem) ? mem : std::filesystem::path();
}

bool forbid_writes(const std::filesystem::path& p) {
    // Only a privileged process on a file system that keeps the attribute can set it.
    return set_immutable(p, true);
}

void allow_writes(const std::filesystem::path& p) {
    set_immutable(p, false);
}

bool make_fifo(const std::filesystem::path& p) {
    return mkfifo(p.c_str(), 0644) == 0;
}

std::filesystem::path make_log_pipe(const board& b) {
    return make_fifo(b.log()) ? b.log() : std::filesystem::path();
}

int open_fifo_writer(const std::filesystem::path& p) {
    // Without a reader the non-blocking open fails with ENXIO; the reader is being started.
    int fd = -1;
    eventually([&] {
        fd = open(p.c_str(), O_WRONLY | O_NONBLOCK);
        return fd >= 0 || errno != ENXIO;
    });
    return fd;
}

bool write_when_drained(const std::filesystem::path& p, const std::vector<std::string>& pieces,
                        const std::function<void(std::size_t)>& before) {
    int fd = open(p.c_str(), O_WRONLY);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The reader has taken all that was written when the pipe holds nothing.
        int held = 1;
        while (ioctl(fd, FIONREAD, &held) == 0 && held > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (before) {
            before(i);
        }
        ok = ok && write_all(fd, pieces[i].data(), pieces[i].size());
    }
    return close(fd) == 0 && ok;
}

int open_fifo_both_ends(const std::filesystem::path& p) {
    return open(p.c_str(), O_RDWR);
}

std::string read_within(int fd, std::size_t want) {
    std::string got;
    pollfd p{fd, POLLIN, 0};
    while (got.size() < want && poll(&p, 1, 10000) == 1) {
        std::array<char, 256> buf{};
        std::ptrdiff_t n = sys_read(fd, buf.data(), std::min(buf.size(), want - got.size()));
        if (n <= 0) {
            break;
        }
        got.append(buf.data(), static_cast<std::size_t>(n));
    }
    return got;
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
