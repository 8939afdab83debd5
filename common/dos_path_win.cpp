#include "dos_path.h"

#include "sys_file_win.h"

#include <cstring>

// Windows' file systems find a name whatever its case, as DOS did: every path reaches its file
// as it is written.
const char* dos_match(const char* path, path_room& /*room*/) {
    return path;
}

found_name own_name(const char* name) {
    found_name f;
    std::memcpy(f.name.data(), name, std::strlen(name) + 1);
    wide_path wide{};
    f.exists = widen_path(name, wide) && GetFileAttributesW(wide.data()) != INVALID_FILE_ATTRIBUTES;
    return f;
}

void dos_match_names(std::span<const char* const> names, std::span<found_name> found) {
    for (std::size_t i = 0; i < names.size() && i < found.size(); ++i) {
        found[i] = own_name(names[i]);
    }
}

char path_separator() {
    return '\\';
}

std::string_view example_log_directory() {
    return "C:\\BBS\\LOGS\\";
}

// "C:" names the current directory of drive C, so a name may follow its colon directly.
bool ends_in_separator(std::string_view directory) {
    return directory.empty() || directory.back() == '\\' || directory.back() == '/' ||
           (directory.size() == 2 && directory.back() == ':');
}

std::size_t directory_length(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    if (last != std::string_view::npos) {
        return last + 1;
    }
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}
