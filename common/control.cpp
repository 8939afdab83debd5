#include "control.h"

#include <cstring>

namespace {

constexpr std::string_view log = ".log";

// Reads the first line of a control file, up to limit characters, into buf (size > limit).
// The buffer keeps its old content when the file is empty.
template <std::size_t N>
file_status read_first_line(const char* path, std::array<char, N>& buf, std::size_t limit,
                            int* why) {
    static_assert(N > 0);
    text_reader in;
    file_status s = file_status::ok;
    // A pipe or a device in a control file's place would hold the run up: only a file opens.
    if (!in.open(path, read_kind::file)) {
        s = file_status::open_failed;
    } else {
        limit = limit < N - 1 ? limit : N - 1;
        std::size_t n = in.read_line(buf.data(), limit);
        if (n > 0) {
            buf[n] = '\0';
        }
        s = in.close() ? file_status::ok : file_status::io_failed;
    }
    if (why != nullptr) {
        *why = s == file_status::ok ? 0 : in.error();
    }
    return s;
}

} // namespace

name_buffer daily_log_name(const ddate& d) {
    name_buffer name{};
    // Each field is reduced to two digits, so the name is always ten characters.
    const unsigned fields[] = {d.month, d.day, d.year};
    char* out = name.data();
    for (unsigned f : fields) {
        f %= 100U;
        *out++ = static_cast<char>('0' + f / 10U);
        *out++ = static_cast<char>('0' + f % 10U);
    }
    log.copy(out, log.size());
    return name;
}

bool is_todays_log(const name_buffer& filename) {
    return std::strcmp(filename.data(), daily_log_name(local_date()).data()) == 0;
}

file_status write_date_semaphore(const ddate& d, const char* path) {
    return write_date_file(daily_log_name(d), path);
}

file_status write_date_file(const name_buffer& name, const char* path, int* why) {
    std::array<char, log_name_len + 1> line{};
    std::memcpy(line.data(), name.data(), log_name_len);
    line[log_name_len] = '\n';
    return replace_text_file(path, std::string_view(line.data(), line.size()), why);
}

file_status write_log_directory(std::string_view directory, const char* path) {
    return replace_text_file(path, directory);
}

file_status load_log_directory(path_buffer& logfile, const char* path, int* why) {
    file_status s = read_first_line(path, logfile, directory_max, why);
    // vi, nano, echo and Notepad all end the line they save, and DOS's echo did too: that line
    // end is no part of the directory. The read stops at the first LF, which only CRs precede.
    std::size_t n = strnlen(logfile.data(), logfile.size() - 1);
    while (n > 0 && (logfile[n - 1] == '\n' || logfile[n - 1] == '\r')) {
        logfile[--n] = '\0';
    }
    return s;
}

file_status load_daily_log_name(name_buffer& filename, const char* path, int* why) {
    return read_first_line(path, filename, log_name_len, why);
}
