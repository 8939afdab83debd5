#include "replace_file.h"

#include "sys_file_win.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string_view>
#include <windows.h>

// The file replaced is the one an open reaches, by the name it has there, behind any symbolic
// link to it, so that the link stays and the case of its name too. A directory is not
// flushed: Windows gives no handle of one that could be, and a rename with
// MOVEFILE_WRITE_THROUGH returns only once it is on the disk. Windows keeps no owner or
// permissions that a replacement must carry over: a new file takes those of its directory. A
// reader that holds the old file open without sharing its deletion makes the rename fail; the
// old file then stays, and the failure is reported.

namespace {

constexpr std::wstring_view board_name = L"tarvick.tmp";
// Second names tried before a unique replacement gives up: each is passed over only when a
// process of the same id, killed, left it.
constexpr int unique_tries = 100;

static_assert(sizeof(wide_path) <= sizeof(path_room), "a wide name fits the room of a name");

void store(const wide_path& wide, path_room& room) {
    std::memcpy(room.data(), wide.data(), sizeof wide);
}

wide_path stored(const path_room& room) {
    wide_path wide{};
    std::memcpy(wide.data(), room.data(), sizeof wide);
    return wide;
}

// The length of the directory part of path: everything up to its last separator.
std::size_t directory_length(const wide_path& path) {
    std::wstring_view p = path.data();
    std::size_t last = p.find_last_of(L"\\/:");
    return last == std::wstring_view::npos ? 0 : last + 1;
}

// The board's second name beside target, in temp; false when it does not fit.
bool board_name_beside(const wide_path& target, wide_path& temp) {
    std::size_t keep = directory_length(target);
    if (keep + board_name.size() >= temp.size()) {
        return false;
    }
    std::wstring_view(target.data()).copy(temp.data(), keep);
    board_name.copy(temp.data() + keep, board_name.size());
    temp[keep + board_name.size()] = L'\0';
    return true;
}

// The n-th name of this process's own beside target, in temp; false when it does not fit.
bool unique_name_beside(const wide_path& target, int n, wide_path& temp) {
    std::array<char, 48> tail{};
    int len = std::snprintf(tail.data(), tail.size(), ".%lu-%d.tmp", GetCurrentProcessId(), n);
    std::wstring_view t = target.data();
    if (len < 0 || t.size() + static_cast<std::size_t>(len) >= temp.size()) {
        return false;
    }
    t.copy(temp.data(), t.size());
    for (int i = 0; i <= len; ++i) {
        temp[t.size() + static_cast<std::size_t>(i)] = static_cast<wchar_t>(tail[i]);
    }
    return true;
}

// Creates the board's second file afresh, over one that a killed run left.
HANDLE create_board_file(const wide_path& target, wide_path& temp) {
    if (!board_name_beside(target, temp)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(temp.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Creates a second file of this process's own beside target, under the first of its names
// that no other file has.
HANDLE create_unique_file(const wide_path& target, wide_path& temp) {
    for (int n = 0; n < unique_tries; ++n) {
        if (!unique_name_beside(target, n, temp)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        HANDLE h = CreateFileW(temp.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return h;
        }
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

file_status file_replacement::open(const char* path, temporary_name name) {
    abandon();
    error_ = 0;
    in_place_ = false;
    wide_path wide{};
    if (!widen_path(path, wide)) {
        return failed(file_status::open_failed, ENAMETOOLONG);
    }
    DWORD attributes = GetFileAttributesW(wide.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return failed(file_status::open_failed, EISDIR);
    }
    // What stands there decides; whether it may be written, an open for writing tells, which
    // changes nothing in it.
    wide_path target = wide;
    HANDLE h = CreateFileW(wide.data(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD type = GetFileType(h);
        if (type == FILE_TYPE_CHAR) {
            fd_ = handle_descriptor(h, _O_WRONLY);
            in_place_ = fd_ >= 0;
            return fd_ >= 0 ? file_status::ok : failed(file_status::open_failed, EACCES);
        }
        DWORD len = GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle(h);
        if (type != FILE_TYPE_DISK) {
            return failed(file_status::open_failed, not_a_file);
        }
        if (len == 0 || len >= target.size()) {
            target = wide;
        }
    } else if (DWORD why = GetLastError(); why != ERROR_FILE_NOT_FOUND) {
        return failed(file_status::open_failed, errno_of(why));
    }
    wide_path temp{};
    HANDLE out = name == temporary_name::board ? create_board_file(target, temp)
                                               : create_unique_file(target, temp);
    if (out == INVALID_HANDLE_VALUE) {
        return failed(file_status::open_failed, errno_of(GetLastError()));
    }
    store(target, target_);
    store(temp, temporary_);
    fd_ = handle_descriptor(out, _O_WRONLY);
    return fd_ >= 0 ? file_status::ok : failed(file_status::open_failed, EMFILE);
}

file_status file_replacement::commit() {
    if (fd_ < 0) {
        return failed(file_status::io_failed, error_ != 0 ? error_ : EBADF);
    }
    const int written = fd_;
    fd_ = -1;
    DWORD why = 0;
    if (!in_place_ && FlushFileBuffers(sys_handle(written)) == 0) {
        why = GetLastError();
    }
    const bool closed = _close(written) == 0;
    if (why != 0 || !closed) {
        return failed(file_status::io_failed, why != 0 ? errno_of(why) : EIO);
    }
    if (!in_place_ && MoveFileExW(stored(temporary_).data(), stored(target_).data(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return failed(file_status::io_failed, errno_of(GetLastError()));
    }
    temporary_.fill('\0');
    return file_status::ok;
}

file_status file_replacement::failed(file_status s, int why) {
    error_ = why;
    abandon();
    return s;
}

void file_replacement::abandon() {
    if (fd_ >= 0) {
        _close(fd_);
        fd_ = -1;
    }
    wide_path temp = stored(temporary_);
    if (temp[0] != L'\0') {
        DeleteFileW(temp.data());
    }
    temporary_.fill('\0');
}
