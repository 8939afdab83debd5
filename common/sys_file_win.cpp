#include "sys_file.h"

#include "sys_file_win.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// A descriptor here is one of the C runtime's, so that standard input and output (0 and 1)
// and the files share one type with POSIX; every byte goes through the handle beneath it with
// ReadFile and WriteFile, never through the runtime's own text mode.

namespace {

// Others may read, write, rename and delete a file while a run holds it: the board keeps its
// daily log open for appending, and a caller may be reading a bulletin.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

int handle_descriptor(HANDLE h, int flags) {
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
    }
    return fd;
}

int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EACCES;
    }
}

// Read in the OEM code page, so that an accented directory name typed on the console opens.
bool widen_path(const char* path, wide_path& wide) {
    return MultiByteToWideChar(CP_OEMCP, 0, path, -1, wide.data(), static_cast<int>(wide.size())) >
           0;
}

HANDLE sys_handle(int fd) {
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); // NOLINT(performance-no-int-to-ptr)
}

int sys_open_read(const char* path) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        return -1;
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open, as with DOS.
    return handle_descriptor(CreateFileW(wide.data(), GENERIC_READ, share_all, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                             _O_RDONLY);
}

int sys_open_write(const char* path, bool append) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        return -1;
    }
    // Append access alone makes the system put every write at the end of the file, wherever
    // another writer has left it.
    DWORD access = append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
    DWORD how = append ? OPEN_ALWAYS : CREATE_ALWAYS;
    return handle_descriptor(
        CreateFileW(wide.data(), access, share_all, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr),
        append ? _O_WRONLY | _O_APPEND : _O_WRONLY);
}

std::ptrdiff_t sys_read(int fd, char* data, std::size_t size) {
    HANDLE h = sys_handle(fd);
    DWORD want = size < INT_MAX ? static_cast<DWORD>(size) : INT_MAX;
    DWORD got = 0;
    if (h == INVALID_HANDLE_VALUE || ReadFile(h, data, want, &got, nullptr) == 0) {
        // A pipe whose writer has gone is at its end, as on POSIX.
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool write_all(int fd, const char* data, std::size_t size) {
    HANDLE h = sys_handle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    while (size > 0) {
        DWORD piece = size < INT_MAX ? static_cast<DWORD>(size) : INT_MAX;
        DWORD done = 0;
        if (WriteFile(h, data, piece, &done, nullptr) == 0 || done == 0) {
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

bool sys_close(int fd) {
    return _close(fd) == 0;
}
