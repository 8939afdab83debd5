#include "console_input.h"

#include "sys_file.h"
#include "sys_file_win.h"

#include <array>
#include <climits>
#include <windows.h>

namespace {

constexpr std::size_t wide_chunk = 4096;

} // namespace

// A console is read as UTF-16 and stored in the OEM code page, whatever code page the console
// has been set to, so that the answer is the bytes DOS would have stored; a character the OEM
// page lacks becomes '?'. The CR of a typed line and a typed Ctrl-Z come through as they are.
std::ptrdiff_t read_input(int fd, char* data, std::size_t size) {
    HANDLE h = sys_handle(fd);
    DWORD mode = 0;
    if (h == INVALID_HANDLE_VALUE || GetConsoleMode(h, &mode) == 0) {
        return sys_read(fd, data, size);
    }
    std::array<wchar_t, wide_chunk> wide{};
    // Half the room in characters: an OEM code page may take two bytes for one.
    DWORD want = static_cast<DWORD>(size / 2 < wide.size() ? size / 2 : wide.size());
    DWORD got = 0;
    if (ReadConsoleW(h, wide.data(), want, &got, nullptr) == 0) {
        return -1;
    }
    if (got == 0) {
        return 0;
    }
    int n =
        WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(got), data,
                            static_cast<int>(size < INT_MAX ? size : INT_MAX), nullptr, nullptr);
    return n > 0 ? n : -1;
}
