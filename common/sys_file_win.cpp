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

// Whether h is of a kind of file that is taken: a file on a disk, a pipe where pipes are taken,
// a character device (NUL) where devices are.
bool of_kind(HANDLE h, read_kind kind, bool devices) {
    DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || (type == FILE_TYPE_PIPE && kind == read_kind::file_or_pipe) ||
           (type == FILE_TYPE_CHAR && devices);
}

// False, with the reason in errno.
bool failed_with(DWORD error) {
    errno = errno_of(error);
    return false;
}

bool write_handle(HANDLE h, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD piece = size < INT_MAX ? static_cast<DWORD>(size) : INT_MAX;
        DWORD done = 0;
        if (WriteFile(h, data, piece, &done, nullptr) == 0) {
            return failed_with(GetLastError());
        }
        if (done == 0) {
            errno = EIO; // a write that takes nothing and says nothing
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

int descriptor(HANDLE h, int flags, read_kind kind, bool devices) {
    if (h == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return -1;
    }
    if (!of_kind(h, kind, devices)) {
        CloseHandle(h);
        errno = not_a_file;
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

// A directory refuses an open as a file with "access denied", as a file the user may not open
// does: its attributes tell the two apart, for the reason a failure gives.
int opened_or_why(int fd, const wide_path& wide) {
    if (fd < 0 && errno == EACCES && is_directory(wide)) {
        errno = EISDIR;
    }
    return fd;
}

} // namespace

bool is_directory(const wide_path& path) {
    DWORD attributes = GetFileAttributesW(path.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int handle_descriptor(HANDLE h, int flags) {
    return descriptor(h, flags, read_kind::file, true);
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

int sys_open_read(const char* path, read_kind kind) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open, as with DOS.
    return opened_or_why(descriptor(CreateFileW(wide.data(), GENERIC_READ, share_all, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                                    _O_RDONLY, kind, false),
                         wide);
}

int sys_open_write(const char* path, bool append) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // Append access alone makes the system put every write at the end of the file, wherever
    // another writer has left it.
    DWORD access = append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
    DWORD how = append ? OPEN_ALWAYS : CREATE_ALWAYS;
    return opened_or_why(descriptor(CreateFileW(wide.data(), access, share_all, nullptr, how,
                                                FILE_ATTRIBUTE_NORMAL, nullptr),
                                    append ? _O_WRONLY | _O_APPEND : _O_WRONLY, read_kind::file,
                                    true),
                         wide);
}

std::ptrdiff_t sys_read(int fd, char* data, std::size_t size) {
    HANDLE h = sys_handle(fd);
    DWORD want = size < INT_MAX ? static_cast<DWORD>(size) : INT_MAX;
    DWORD got = 0;
    if (h == INVALID_HANDLE_VALUE || ReadFile(h, data, want, &got, nullptr) == 0) {
        // A pipe whose writer has gone is at its end, as on POSIX.
        DWORD why = GetLastError();
        if (why == ERROR_BROKEN_PIPE) {
            return 0;
        }
        errno = errno_of(why);
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool write_all(int fd, const char* data, std::size_t size) {
    HANDLE h = sys_handle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return write_handle(h, data, size);
}

bool sys_flush(int fd) {
    HANDLE h = sys_handle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return GetFileType(h) != FILE_TYPE_DISK || FlushFileBuffers(h) != 0 ||
           failed_with(GetLastError());
}

bool sys_close(int fd) {
    return _close(fd) == 0;
}

namespace {

// Opens the existing file at wide for writing, sharing it with everyone: INVALID_HANDLE_VALUE
// when it cannot be.
HANDLE open_existing(const wide_path& wide) {
    return CreateFileW(wide.data(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Opens the file at path as written for its upkeep: INVALID_HANDLE_VALUE when nothing is
// there, or it is no file on a disk, or it cannot be opened; missing says which.
HANDLE open_regular(const char* path, bool& missing) {
    wide_path wide{};
    missing = false;
    if (!widen_path(path, wide)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = open_existing(wide);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD why = GetLastError();
        missing = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
        errno = errno_of(why);
        return h;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        missing = true; // nothing there to cut or flush
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

} // namespace

bool sys_cut(const char* path, std::uint64_t size) {
    bool missing = false;
    HANDLE h = open_regular(path, missing);
    if (h == INVALID_HANDLE_VALUE) {
        return missing;
    }
    LARGE_INTEGER now{};
    bool ok = GetFileSizeEx(h, &now) != 0;
    if (ok && static_cast<std::uint64_t>(now.QuadPart) > size) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(h) != 0 &&
             FlushFileBuffers(h) != 0;
    }
    ok = ok || failed_with(GetLastError());
    return (CloseHandle(h) != 0 || failed_with(GetLastError())) && ok;
}

bool sys_flush_file(const char* path) {
    bool missing = false;
    HANDLE h = open_regular(path, missing);
    if (h == INVALID_HANDLE_VALUE) {
        return missing;
    }
    bool ok = FlushFileBuffers(h) != 0 || failed_with(GetLastError());
    return (CloseHandle(h) != 0 || failed_with(GetLastError())) && ok;
}

bool sys_remove(const char* path) {
    wide_path wide{};
    if (!widen_path(path, wide)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (DeleteFileW(wide.data()) != 0) {
        return true;
    }
    DWORD why = GetLastError();
    return why == ERROR_FILE_NOT_FOUND || failed_with(why);
}

bool sys_flush_directory(const char* dir) {
    // NTFS flushes a directory through a handle of it opened for writing; FAT and a share may
    // refuse the handle or the flush, and then keep their own order, as on POSIX.
    wide_path wide{};
    if (!widen_path(dir, wide)) {
        return true;
    }
    HANDLE h = CreateFileW(wide.data(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return true;
    }
    (void)FlushFileBuffers(h);
    CloseHandle(h);
    return true;
}

// A write to a pipe whose reader has gone fails on Windows, and no signal ends the process.
void survive_failed_writes() {}
