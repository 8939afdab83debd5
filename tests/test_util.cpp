#include "test_util.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

scratch_dir::scratch_dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvick-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = tmpl;
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in || std::filesystem::is_directory(p)) {
        return "<missing>";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, std::string_view bytes) {
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path());
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

run_result run_in(const std::filesystem::path& dir, const char* program, std::string_view input) {
    return run_args(dir, program, {}, input);
}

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
        int err = attach(io.err, O_WRONLY | O_CREAT | O_TRUNC);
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

run_result run_args(const std::filesystem::path& dir, const char* program,
                    const std::vector<std::string>& args, std::string_view input) {
    scratch_dir io;
    write_file(io / "stdin", input);
    redirect r{io / "stdin", io / "stdout", io / "stderr"};
    run_result result;
    result.status = wait_program(start_program(dir, program, args, r));
    result.output = read_file(r.out);
    result.errors = read_file(r.err);
    return result;
}

std::string tree_snapshot(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // The directory's own time shows a file that was created and removed again.
    std::vector<std::string> entries = {
        ". " + std::to_string(fs::last_write_time(dir).time_since_epoch().count())};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        std::ostringstream line;
        line << fs::relative(e.path(), dir).string() << " ";
        if (e.is_symlink()) {
            line << "-> " << fs::read_symlink(e.path()).string();
        } else {
            line << static_cast<int>(e.status().type()) << " "
                 << e.last_write_time().time_since_epoch().count();
        }
        if (e.is_regular_file() && !e.is_symlink()) {
            line << " " << read_file(e.path());
        }
        entries.push_back(line.str());
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries) {
        all += e + "\n";
    }
    return all;
}

std::string first_difference(std::string_view expected, std::string_view actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    auto dump = [at](std::string_view s) {
        std::string line;
        std::size_t from = at < 16 ? 0 : at - 16;
        for (std::size_t i = from; i < s.size() && i < at + 16; ++i) {
            char hex[8];
            (void)std::snprintf(hex, sizeof hex, i == at ? "[%02x]" : " %02x",
                                static_cast<unsigned char>(s[i]));
            line += hex;
        }
        return line;
    };
    std::ostringstream m;
    m << "first difference at byte " << at << " (expected " << expected.size() << " bytes, actual "
      << actual.size() << ")\n  expected:" << dump(expected) << "\n  actual:  " << dump(actual);
    return m.str();
}

std::string crlf(std::string_view lf_text) {
    std::string out;
    for (char c : lf_text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

} // namespace test
