#pragma once
// What the other Windows files of the platform layer need of the files module.

#include <array>
#include <windows.h>

/// How every open shares its file: others may read, write, rename and delete it while a run
/// holds it, since the board keeps its daily log open for appending, and a caller may be
/// reading a bulletin.
inline constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// Room for a path as the wide API opens it: longer ones do not open with it either.
using wide_path = std::array<wchar_t, MAX_PATH>;

/// path in wide, read in the OEM code page as DOS read it: the bytes of tarvick.cfg, of a typed
/// answer and of the programs' own names; false when it does not fit.
bool widen_path(const char* path, wide_path& wide);

/// The system handle beneath a descriptor of sys_file.h; INVALID_HANDLE_VALUE for none.
HANDLE sys_handle(int fd);

/// A descriptor of sys_file.h for h, opened with the C runtime's flags (_O_RDONLY, ...), which
/// then owns it; -1 when h is INVALID_HANDLE_VALUE or no descriptor can be made, h then closed.
int handle_descriptor(HANDLE h, int flags);

/// True when path names a directory.
bool is_directory(const wide_path& path);

/// The errno value that stands for a system error code, for the messages that give the
/// system's reason.
int errno_of(DWORD error);
