#include "test_util.h"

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

run_result run_args(const std::filesystem::path& dir, const char* program,
                    const std::vector<std::string>& args, std::string_view input) {
    scratch_dir io;
    write_file(io / "stdin", input);
    std::filesystem::path out_path = io / "stdout";
    std::filesystem::path err_path = io / "stderr";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    run_result r;
    pid_t pid = fork();
    if (pid == 0) {
        int in = open((io / "stdin").c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        r.status = WEXITSTATUS(status);
    }
    r.output = read_file(out_path);
    r.errors = read_file(err_path);
    return r;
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
