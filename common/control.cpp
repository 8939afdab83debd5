#include "control.h"

#include "dos_path.h"
#include "file_probe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view log = ".log";
constexpr std::string_view config_open_failed = "ERROR! Opening tarvick.cfg\a";
constexpr std::string_view date_open_failed = "ERROR! Opening Date File\a";
constexpr std::string_view log_open_failed = "ERROR! opening log file\a";
constexpr std::string_view date_create_failed = "ERROR! opening date.now\a";

// Reads the first line of a control file, up to limit characters, into buf (size > limit).
// The buffer keeps its old content when the file is empty.
template <std::size_t N>
file_status read_first_line(const char* path, std::array<char, N>& buf, std::size_t limit) {
    static_assert(N > 0);
    text_reader in;
    if (!in.open(path)) {
        return file_status::open_failed;
    }
    limit = limit < N - 1 ? limit : N - 1;
    std::size_t n = in.read_line(buf.data(), limit);
    if (n > 0) {
        buf[n] = '\0';
    }
    return in.close() ? file_status::ok : file_status::io_failed;
}

// Appends text to the text in buf, as much of it as the buffer holds.
void append(path_buffer& buf, std::string_view text) {
    std::size_t at = strnlen(buf.data(), buf.size() - 1);
    std::size_t n = std::min(text.size(), buf.size() - 1 - at);
    std::memcpy(buf.data() + at, text.data(), n);
    buf[at + n] = '\0';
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

file_status write_date_semaphore(const ddate& d) {
    name_buffer name = daily_log_name(d);
    std::array<char, log_name_len + 1> line{};
    std::memcpy(line.data(), name.data(), log_name_len);
    line[log_name_len] = '\n';
    return write_text_file(date_file, text_writer::mode::create,
                           std::string_view(line.data(), line.size()));
}

file_status write_log_directory(std::string_view directory) {
    return write_text_file(config_file, text_writer::mode::create, directory);
}

file_status load_log_directory(path_buffer& logfile) {
    file_status s = read_first_line(config_file, logfile, directory_max);
    // vi, nano, echo and Notepad all end the line they save, and DOS's echo did too: that line
    // end is no part of the directory. The read stops at the first LF, which only CRs precede.
    std::size_t n = strnlen(logfile.data(), logfile.size() - 1);
    while (n > 0 && (logfile[n - 1] == '\n' || logfile[n - 1] == '\r')) {
        logfile[--n] = '\0';
    }
    return s;
}

file_status load_daily_log_name(name_buffer& filename) {
    return read_first_line(date_file, filename, log_name_len);
}

log_join join_daily_log_path(path_buffer& logfile, const name_buffer& filename) {
    const std::size_t dir = strnlen(logfile.data(), logfile.size() - 1);
    const std::string_view name(filename.data(), strnlen(filename.data(), filename.size() - 1));
    append(logfile, name);
    if (ends_in_separator(std::string_view(logfile.data(), dir))) {
        return log_join::direct;
    }
    // The text was always joined as it stands, and a board may keep its logs under a common
    // prefix (logs/day122494.log), so that join comes first; the separator a sysop left out
    // is put in only where the join finds nothing and the text is a directory.
    if (read_probe(logfile.data()) != ENOENT) {
        return log_join::prefix;
    }
    logfile[dir] = '\0';
    if (read_probe(logfile.data()) != EISDIR) {
        append(logfile, name);
        return log_join::no_directory;
    }
    const char separator = path_separator();
    append(logfile, std::string_view(&separator, 1));
    append(logfile, name);
    return log_join::separator;
}

file_status read_log_directory(console& con, path_buffer& logfile) {
    file_status s = load_log_directory(logfile);
    if (s == file_status::open_failed) {
        con.print(config_open_failed);
    }
    return s;
}

file_status read_daily_log_name(console& con, name_buffer& filename) {
    file_status s = load_daily_log_name(filename);
    if (s == file_status::open_failed) {
        con.print(date_open_failed);
    }
    return s;
}

bool open_daily_log(console& con, path_buffer& logfile, const name_buffer& filename,
                    text_reader& log) {
    join_daily_log_path(logfile, filename);
    if (!log.open(logfile.data())) {
        con.print(log_open_failed);
        return false;
    }
    return true;
}

file_status get_date(console& con) {
    con.clear_screen();
    file_status s = write_date_semaphore(local_date());
    if (s == file_status::open_failed) {
        con.print(date_create_failed);
    }
    return s;
}
