#include "control.h"

#include <cstring>

namespace {

constexpr std::string_view log = ".log";
constexpr std::string_view config_open_failed = "ERROR! Opening tarvick.cfg\a";
constexpr std::string_view date_open_failed = "ERROR! Opening Date File\a";
constexpr std::string_view log_open_failed = "ERROR! opening log file\a";
constexpr std::string_view date_create_failed = "ERROR! opening date.now\a";
constexpr std::string_view date_write_failed = "ERROR! writing date.now\a";

// Reads the first line of a control file, up to limit characters, into buf (size > limit).
// The buffer keeps its old content when the file is empty.
template <std::size_t N>
file_status read_first_line(const char* path, std::array<char, N>& buf, std::size_t limit) {
    static_assert(N > 0);
    text_reader in;
    // A pipe or a device in a control file's place would hold the run up: only a file opens.
    if (!in.open(path, read_kind::file)) {
        return file_status::open_failed;
    }
    limit = limit < N - 1 ? limit : N - 1;
    std::size_t n = in.read_line(buf.data(), limit);
    if (n > 0) {
        buf[n] = '\0';
    }
    return in.close() ? file_status::ok : file_status::io_failed;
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
    name_buffer name = daily_log_name(d);
    std::array<char, log_name_len + 1> line{};
    std::memcpy(line.data(), name.data(), log_name_len);
    line[log_name_len] = '\n';
    return replace_text_file(path, std::string_view(line.data(), line.size()));
}

file_status write_log_directory(std::string_view directory, const char* path) {
    return replace_text_file(path, directory);
}

file_status load_log_directory(path_buffer& logfile, const char* path) {
    return read_first_line(path, logfile, directory_max);
}

file_status load_daily_log_name(name_buffer& filename, const char* path) {
    return read_first_line(path, filename, log_name_len);
}

void join_daily_log_path(path_buffer& logfile, const name_buffer& filename) {
    std::size_t dir = strnlen(logfile.data(), logfile.size() - 1);
    std::size_t name = strnlen(filename.data(), filename.size() - 1);
    // The buffer is sized for the longest directory text plus the longest name.
    std::size_t room = logfile.size() - 1 - dir;
    name = name < room ? name : room;
    std::memcpy(logfile.data() + dir, filename.data(), name);
    logfile[dir + name] = '\0';
}

file_status read_log_directory(console& con, path_buffer& logfile, const char* path) {
    file_status s = load_log_directory(logfile, path);
    if (s == file_status::open_failed) {
        con.print(config_open_failed);
    }
    return s;
}

void report_daily_log_name(console& con, file_status s) {
    if (s == file_status::open_failed) {
        con.print(date_open_failed);
    }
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

file_status get_date(console& con, const char* path) {
    con.clear_screen();
    file_status s = write_date_semaphore(local_date(), path);
    if (s == file_status::open_failed) {
        con.print(date_create_failed);
    } else if (s == file_status::io_failed) {
        con.print(date_write_failed);
    }
    return s;
}
