#include "dir_list.h"

#include "dos_path.h"
#include "sys_file_win.h"

#include <array>
#include <string>
#include <windows.h>

// A directory's name is bytes of tarvick.cfg or of the command line, widened as every other
// path of the programs is; the names that fit a pattern are ASCII.

bool list_directory(const char* dir, std::string_view pattern,
                    const std::function<void(std::string_view name)>& found) {
    std::string search = dir;
    if (!ends_in_separator(search)) {
        search += '\\';
    }
    search += '*';
    wide_path wide{};
    if (!widen_path(search.c_str(), wide)) {
        return false;
    }
    WIN32_FIND_DATAW entry{};
    HANDLE h = FindFirstFileW(wide.data(), &entry);
    if (h == INVALID_HANDLE_VALUE) {
        // An empty directory still holds . and .., so nothing found means no directory.
        return false;
    }
    do {
        std::array<char, MAX_PATH * 2> name{};
        int n = WideCharToMultiByte(CP_OEMCP, 0, entry.cFileName, -1, name.data(),
                                    static_cast<int>(name.size()), nullptr, nullptr);
        if (n > 1) {
            std::string_view text(name.data(), static_cast<std::size_t>(n - 1));
            if (fits_name_pattern(text, pattern)) {
                found(text);
            }
        }
    } while (FindNextFileW(h, &entry) != 0);
    FindClose(h);
    return true;
}
