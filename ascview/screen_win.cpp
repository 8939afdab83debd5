#include "screen.h"

#include "console_win.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

// The runtime's text mode would add a CR before each LF of the files and of the HTML page, so
// every stream is binary: the bytes are those of Linux. A console learns the escape sequences
// of the colours through virtual terminal processing.
void screen_setup() {
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
    HANDLE h = console_handle(_fileno(stdout));
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0) {
        (void)SetConsoleMode(h,
                             mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

// On a console the text goes through the wide API, as the programs' console writes it.
bool screen_write(std::string_view utf8) {
    HANDLE h = console_handle(_fileno(stdout));
    if (h == INVALID_HANDLE_VALUE) {
        return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() &&
               std::fflush(stdout) == 0;
    }
    if (utf8.empty()) {
        return true;
    }
    int size = static_cast<int>(utf8.size());
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    if (!write_console(h, wide.data(), wide.size())) {
        errno = EIO;
        return false;
    }
    return true;
}
