#include "log_directory.h"

#include "dir_list.h"
#include "dos_path.h"
#include "file_probe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view log_pattern = "######.log";

// Appends text to the zero-terminated text in path, as much of it as the room holds.
void append(std::span<char> path, std::string_view text) {
    const std::size_t at = strnlen(path.data(), path.size() - 1);
    const std::size_t n = std::min(text.size(), path.size() - 1 - at);
    std::memcpy(path.data() + at, text.data(), n);
    path[at + n] = '\0';
}

// Lists the logs of the directory dir (empty: the current one) whose names begin with prefix,
// calling found(name without the prefix, path); path is dir, then the entry's name. Each entry
// is taken when keep says so.
template <class Keep, class Found>
bool list_under(std::string_view dir, std::string_view prefix, Keep keep, const Found& found) {
    path_room pattern{};
    path_room listed{};
    path_room path{};
    // A '#' of the prefix would stand for a digit in the pattern, and a prefix that long can
    // name no log: no such log is listed.
    if (prefix.find('#') != std::string_view::npos ||
        dir.size() + prefix.size() + log_pattern.size() >= path.size()) {
        return true;
    }
    append(pattern, prefix);
    append(pattern, log_pattern);
    const std::string_view p(pattern.data(), prefix.size() + log_pattern.size());
    append(listed, dir);
    append(path, dir);
    return list_directory(listed.data(), p, [&](std::string_view entry) {
        path[dir.size()] = '\0';
        append(path, entry);
        const std::string_view name = entry.substr(prefix.size());
        if (keep(name)) {
            found(name, std::string_view(path.data()));
        }
    });
}

} // namespace

log_join join_daily_log_path(std::span<char> path, std::string_view name) {
    const std::size_t dir = strnlen(path.data(), path.size() - 1);
    append(path, name);
    if (ends_in_separator(std::string_view(path.data(), dir))) {
        return log_join::direct;
    }
    // The text was always joined as it stands, and a board may keep its logs under a common
    // prefix (logs/day122494.log), so that join comes first; the separator a sysop left out
    // is put in only where the join finds nothing and the text is a directory.
    if (something_there(read_probe(path.data(), read_kind::file_or_pipe))) {
        return log_join::prefix;
    }
    path[dir] = '\0';
    if (read_probe(path.data(), read_kind::file_or_pipe) != EISDIR) {
        append(path, name);
        return log_join::no_directory;
    }
    const char separator = path_separator();
    append(path, std::string_view(&separator, 1));
    append(path, name);
    return log_join::separator;
}

log_join join_daily_log_path(path_buffer& logfile, const name_buffer& filename) {
    return join_daily_log_path(
        std::span<char>(logfile),
        std::string_view(filename.data(), strnlen(filename.data(), filename.size() - 1)));
}

path_buffer log_directory_of(std::string_view log_path) {
    path_buffer dir{};
    log_path.copy(dir.data(), std::min(directory_length(log_path), dir.size() - 1));
    return dir;
}

bool names_no_directory(const path_buffer& dir) {
    return dir[0] != '\0' && read_probe(dir.data(), read_kind::file) != EISDIR;
}

bool list_daily_logs(
    std::string_view directory,
    const std::function<void(std::string_view name, std::string_view path)>& found) {
    auto any = [](std::string_view /*name*/) { return true; };
    if (ends_in_separator(directory)) {
        return list_under(directory, "", any, found);
    }
    // The logs joined to the text as it stands: beside it, their names beginning with its last
    // part; then, where the text is a directory, those inside it whose direct join is not there.
    const std::size_t dir_len = directory_length(directory);
    bool beside = false;
    bool listed = list_under(directory.substr(0, dir_len), directory.substr(dir_len), any,
                             [&](std::string_view name, std::string_view path) {
                                 beside = true;
                                 found(name, path);
                             });
    path_room text{};
    append(text, directory);
    // A text that names no directory, and begins the name of no log beside it, leads nowhere.
    if (read_probe(text.data(), read_kind::file_or_pipe) != EISDIR) {
        return listed && beside;
    }
    const char separator = path_separator();
    append(text, std::string_view(&separator, 1));
    return list_under(
               std::string_view(text.data()), "",
               [&](std::string_view name) {
                   path_room direct{};
                   append(direct, directory);
                   append(direct, name);
                   return !something_there(read_probe(direct.data(), read_kind::file_or_pipe));
               },
               found) &&
           listed;
}
