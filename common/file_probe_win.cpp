#include "file_probe.h"

#include "dos_path.h"
#include "sys_file_win.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

// An open for writing is tried for real, with every kind of sharing and without creating or
// writing: only that shows a file that another process holds without sharing. Opening and
// closing a file changes neither its bytes nor its times.

namespace {

// The directory a missing file would be created in: everything before the last separator, or
// the current directory for a bare name ("C:x" is a name in the current directory of C:).
void parent_of(const wide_path& path, wide_path& dir) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < path.size() && path[i] != L'\0'; ++i) {
        if (path[i] == L'\\' || path[i] == L'/') {
            end = i + 1;
        } else if (path[i] == L':' && i == 1) {
            end = 2;
        }
    }
    if (end == 0) {
        dir[0] = L'.';
        dir[1] = L'\0';
        return;
    }
    std::memcpy(dir.data(), path.data(), end * sizeof(wchar_t));
    dir[end] = L'\0';
}

// Opens an existing file with access and closes it again: 0, the errno value of the failure,
// or not_a_file for what the run does not open: a pipe unless pipes are taken, a device
// unless devices are.
int try_open(const wide_path& wide, DWORD access, bool pipes, bool devices) {
    HANDLE h = CreateFileW(wide.data(), access, share_all, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return errno_of(GetLastError());
    }
    DWORD type = GetFileType(h);
    CloseHandle(h);
    bool taken = type == FILE_TYPE_DISK || (type == FILE_TYPE_PIPE && pipes) ||
                 (type == FILE_TYPE_CHAR && devices);
    return taken ? 0 : not_a_file;
}

} // namespace

int read_probe(const char* path, read_kind kind) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        return ENAMETOOLONG;
    }
    DWORD attributes = GetFileAttributesW(wide.data());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return errno_of(GetLastError());
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? EISDIR
               : try_open(wide, GENERIC_READ, kind == read_kind::file_or_pipe, false);
}

int write_probe(const char* path) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        return ENAMETOOLONG;
    }
    DWORD attributes = GetFileAttributesW(wide.data());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? EISDIR
                   : try_open(wide, GENERIC_WRITE, false, true);
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
        return errno_of(error);
    }
    // A missing file is created: its directory must exist. Windows lets nobody but an ACL say
    // no to a new name there, and that shows only by creating one, which a probe must not.
    wide_path dir{};
    parent_of(wide, dir);
    DWORD dir_attributes = GetFileAttributesW(dir.data());
    if (dir_attributes == INVALID_FILE_ATTRIBUTES) {
        return errno_of(GetLastError());
    }
    return (dir_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

// Whoever may write a file in a directory may make one beside it, as far as a probe can tell.
int replace_probe(const char* path) {
    return write_probe(path);
}

int beside_probe(const char* /*path*/, path_room& dir) {
    dir[0] = '\0';
    return 0;
}

// Windows' named pipes all live under \\.\pipe\, and only an open can tell more of them.
bool is_named_pipe(const char* path) {
    constexpr std::string_view pipes = "\\\\.\\pipe\\";
    std::string_view p = path;
    if (p.size() < pipes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        if (ascii_lower(p[i] == '/' ? '\\' : p[i]) != pipes[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint64_t> file_size(const char* path) {
    wide_path wide{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!widen_path(path, wide) ||
        GetFileAttributesExW(wide.data(), GetFileExInfoStandard, &data) == 0) {
        return std::nullopt;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32U) | data.nFileSizeLow;
}
