#include "dir_list.h"

#include <array>
#include <string>
#include <windows.h>

namespace {

// A directory's name is bytes of tarvick.cfg or of the command line, in the OEM code page as
// every other path of the programs; the names that fit a pattern are ASCII.
bool widen(const std::string& path, std::wstring& wide) {
    int n = MultiByteToWideChar(CP_OEMCP, 0, path.c_str(), -1, nullptr, 0);
    if (n <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_OEMCP, 0, path.c_str(), -1, wide.data(), n) > 0;
}

} // namespace

bool list_directory(const char* dir, std::string_view pattern,
                    const std::function<void(std::string_view name)>& found) {
    std::string search = dir;
    if (!search.empty() && search.back() != '\\' && search.back() != '/' && search.back() != ':') {
        search += '\\';
    }
    search += '*';
    std::wstring wide;
    if (!widen(search, wide)) {
        return false;
    }
    WIN32_FIND_DATAW entry{};
    HANDLE h = FindFirstFileW(wide.c_str(), &entry);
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
