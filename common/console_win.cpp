#include "console.h"

#include "console_win.h"
#include "cp437.h"
#include "sys_file_win.h"

#include <windows.h>

namespace {

// Characters converted and written to the console per call.
constexpr std::size_t wide_chunk = 512;

} // namespace

HANDLE console_handle(int fd) {
    DWORD mode = 0;
    HANDLE h = sys_handle(fd);
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0 ? h : INVALID_HANDLE_VALUE;
}

// A console may take fewer characters than it was given, and says how many it took.
bool write_console(HANDLE h, const wchar_t* text, std::size_t n) {
    while (n > 0) {
        DWORD piece = n < MAXDWORD ? static_cast<DWORD>(n) : MAXDWORD;
        DWORD done = 0;
        if (WriteConsoleW(h, text, piece, &done, nullptr) == 0 || done == 0) {
            return false;
        }
        text += done;
        n -= done;
    }
    return true;
}

console::console(int fd) : terminal_(console_handle(fd) != INVALID_HANDLE_VALUE) {
    out_.start(fd);
}

// On a console the bytes are characters of code page 437, whatever code page the console has:
// the wide API shows them through the project's one table, at once.
void console::print_any(std::string_view bytes) {
    if (!terminal_) {
        // A redirected console gets each LF as CR LF, as DOS text mode wrote it.
        out_.put_dos_text(bytes);
        return;
    }
    HANDLE h = sys_handle(out_.fd());
    std::array<wchar_t, wide_chunk> wide{};
    while (!bytes.empty() && !out_.failed()) {
        std::size_t n = 0;
        for (; n < bytes.size() && n < wide.size(); ++n) {
            wide[n] = static_cast<wchar_t>(cp437_char16(static_cast<unsigned char>(bytes[n])));
        }
        if (!write_console(h, wide.data(), n)) {
            out_.fail(errno_of(GetLastError()));
        }
        bytes.remove_prefix(n);
    }
}

// Blanks the whole screen buffer in its current colours, as the DOS clear did, and homes the
// cursor; this works on every console, with or without escape sequences.
void console::clear_screen() {
    if (!terminal_) {
        return;
    }
    HANDLE h = sys_handle(out_.fd());
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(h, &info) == 0) {
        out_.fail(errno_of(GetLastError()));
        return;
    }
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    COORD home{0, 0};
    DWORD done = 0;
    if (FillConsoleOutputCharacterW(h, L' ', cells, home, &done) == 0 ||
        FillConsoleOutputAttribute(h, info.wAttributes, cells, home, &done) == 0 ||
        SetConsoleCursorPosition(h, home) == 0) {
        out_.fail(errno_of(GetLastError()));
    }
    line_open_ = false;
}
