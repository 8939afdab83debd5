#include "replace_file.h"

#include "sys_file_win.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Windows has no symbolic links that a board or a web directory uses, so a path is replaced as
// it is written. A reader that holds the old file open without sharing its deletion makes the
// rename fail; the old file then stays, and the failure is reported.

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether the existing file at wide is a device (NUL, CON, a pipe), which cannot be renamed
// over and is written in place.
bool is_device(const wide_path& wide) {
    HANDLE h = CreateFileW(wide.data(), 0, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool device = GetFileType(h) != FILE_TYPE_DISK;
    CloseHandle(h);
    return device;
}

} // namespace

int file_replacement::open(const char* path) {
    abandon();
    error_ = 0;
    in_place_ = false;
    std::size_t len = std::strlen(path);
    wide_path wide{};
    if (len >= target_.size() || !widen_path(path, wide)) {
        error_ = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(target_.data(), path, len + 1);
    DWORD attributes = GetFileAttributesW(wide.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error_ = EISDIR;
        return -1;
    }
    if (is_device(wide)) {
        in_place_ = true;
        fd_ = handle_descriptor(CreateFileW(wide.data(), GENERIC_WRITE, share_all, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                                _O_WRONLY);
        error_ = fd_ < 0 ? errno_of(GetLastError()) : 0;
        return fd_;
    }
    // The process id keeps two reports that write one page at once apart; a name left by a
    // process that was killed is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int n = std::snprintf(temporary_.data(), temporary_.size(), "%s.%lu-%d.tmp", target_.data(),
                              GetCurrentProcessId(), attempt);
        wide_path temp{};
        if (n < 0 || static_cast<std::size_t>(n) >= temporary_.size() ||
            !widen_path(temporary_.data(), temp)) {
            error_ = ENAMETOOLONG;
            break;
        }
        HANDLE h = CreateFileW(temp.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD why = GetLastError();
        fd_ = handle_descriptor(h, _O_WRONLY);
        if (fd_ >= 0 || why != ERROR_FILE_EXISTS) {
            error_ = fd_ < 0 ? errno_of(why) : 0;
            break;
        }
    }
    if (fd_ < 0) {
        temporary_[0] = '\0';
    }
    return fd_;
}

bool file_replacement::commit() {
    if (fd_ < 0) {
        error_ = error_ != 0 ? error_ : EBADF;
        return false;
    }
    DWORD why = 0;
    if (!in_place_ && FlushFileBuffers(sys_handle(fd_)) == 0) {
        why = GetLastError();
    }
    bool closed = _close(fd_) == 0;
    fd_ = -1;
    if (why != 0 || !closed || in_place_) {
        error_ = why != 0 ? errno_of(why) : closed ? 0 : EIO;
        abandon();
        return error_ == 0;
    }
    wide_path from{};
    wide_path to{};
    if (!widen_path(temporary_.data(), from) || !widen_path(target_.data(), to) ||
        MoveFileExW(from.data(), to.data(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
            0) {
        error_ = errno_of(GetLastError());
        abandon();
        return false;
    }
    temporary_[0] = '\0';
    return true;
}

void file_replacement::abandon() {
    if (fd_ >= 0) {
        _close(fd_);
        fd_ = -1;
    }
    wide_path temp{};
    if (temporary_[0] != '\0' && widen_path(temporary_.data(), temp)) {
        DeleteFileW(temp.data());
    }
    temporary_[0] = '\0';
}
