#pragma once
// What the other Windows files need of the console module: the one writer of characters to a
// Windows console, which ascview's screen shares.

#include <cstddef>
#include <windows.h>

/// The console behind the descriptor fd of sys_file.h; INVALID_HANDLE_VALUE when fd is none.
HANDLE console_handle(int fd);

/// Writes all n characters of text to the console h, however many calls that takes; false
/// when a write fails or writes nothing.
bool write_console(HANDLE h, const wchar_t* text, std::size_t n);
