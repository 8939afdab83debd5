#include "console.h"

#include "cp437.h"
#include "sys_file_win.h"

#include <windows.h>

namespace {

bool is_console(int fd) {
    DWORD mode = 0;
    HANDLE h = sys_handle(fd);
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// Characters converted and written to the console per call.
constexpr std::size_t wide_chunk = 512;

} // namespace

console::console(int fd) : fd_(fd), terminal_(is_console(fd)) {}

// Queues bytes for a redirected console, each LF as CR LF, as DOS text mode wrote them.
void console::emit(std::string_view bytes) {
    for (char c : bytes) {
        if (len_ + 2 > buffer_.size()) {
            flush();
        }
        if (c == '\n') {
            buffer_[len_++] = '\r';
        }
        buffer_[len_++] = c;
    }
}

// On a console the bytes are characters of code page 437, whatever code page the console has:
// the wide API shows them through the project's one table, at once.
void console::print_any(std::string_view bytes) {
    if (!terminal_) {
        emit(bytes);
        return;
    }
    HANDLE h = sys_handle(fd_);
    std::array<wchar_t, wide_chunk> wide{};
    while (!bytes.empty() && !failed_) {
        std::size_t n = 0;
        for (; n < bytes.size() && n < wide.size(); ++n) {
            wide[n] = static_cast<wchar_t>(cp437_char16(static_cast<unsigned char>(bytes[n])));
        }
        DWORD done = 0;
        if (WriteConsoleW(h, wide.data(), static_cast<DWORD>(n), &done, nullptr) == 0) {
            failed_ = true;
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
    HANDLE h = sys_handle(fd_);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(h, &info) == 0) {
        failed_ = true;
        return;
    }
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    COORD home{0, 0};
    DWORD done = 0;
    if (FillConsoleOutputCharacterW(h, L' ', cells, home, &done) == 0 ||
        FillConsoleOutputAttribute(h, info.wAttributes, cells, home, &done) == 0 ||
        SetConsoleCursorPosition(h, home) == 0) {
        failed_ = true;
    }
}
