#include "replace_file.h"

#include "sys_file_win.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string_view>
#include <windows.h>

// The file replaced is the one an open reaches, by the name it has there, behind any symbolic
// link to it, so that the link stays and the case of its name too. The replacement flushes no
// directory: a rename with MOVEFILE_WRITE_THROUGH returns only once it is on the disk. Windows
// keeps no owner or permissions that a replacement must carry over: a new file takes those of
// its directory. A reader that holds the old file open without sharing its deletion makes the
// rename fail; the old file then stays, and the failure is reported.

namespace {

// How long a page's second writer waits for the first to let go of the page's second file,
// in tries and the pause between them.
constexpr int page_tries = 1200;
constexpr DWORD page_pause_ms = 50;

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

// name, ASCII, beside target, in temp; false when it does not fit.
bool name_beside(const wide_path& target, std::string_view name, wide_path& temp) {
    std::size_t keep = directory_length(target);
    if (keep + name.size() >= temp.size()) {
        return false;
    }
    std::wstring_view(target.data()).copy(temp.data(), keep);
    for (std::size_t i = 0; i < name.size(); ++i) {
        temp[keep + i] = static_cast<wchar_t>(name[i]);
    }
    temp[keep + name.size()] = L'\0';
    return true;
}

// Creates the board's second file afresh, over one that a killed run left; where a directory
// stands under the name, the spare name serves.
HANDLE create_board_file(const wide_path& target, wide_path& temp) {
    for (std::string_view name : {board_temporary, board_spare}) {
        if (!name_beside(target, name, temp)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        HANDLE h = CreateFileW(temp.data(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || !is_directory(temp)) {
            return h;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Takes the page's second file, <target>.part, emptied: one that a killed process left is
// taken over, and while another process writes it (it holds it without sharing), this one
// waits its turn.
HANDLE create_page_file(const wide_path& target, wide_path& temp) {
    constexpr std::wstring_view part = L".part";
    std::wstring_view t = target.data();
    if (t.size() + part.size() >= temp.size()) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    t.copy(temp.data(), t.size());
    part.copy(temp.data() + t.size(), part.size());
    temp[t.size() + part.size()] = L'\0';
    for (int i = 0;; ++i) {
        HANDLE h = CreateFileW(temp.data(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            i + 1 == page_tries) {
            return h;
        }
        Sleep(page_pause_ms);
    }
}

} // namespace

bool board_temporary_taken(const char* path) {
    wide_path wide{};
    wide_path temp{};
    return widen_path(path, wide) && name_beside(wide, board_temporary, temp) && is_directory(temp);
}

file_status file_replacement::open(const char* path, temporary_name name) {
    abandon();
    error_ = 0;
    in_place_ = false;
    wide_path wide{};
    if (!widen_path(path, wide)) {
        return failed(file_status::open_failed, ENAMETOOLONG);
    }
    if (is_directory(wide)) {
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
                                               : create_page_file(target, temp);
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
    // Renamed while it is still open, which it shares for deletion alone: a page's next
    // writer cannot take its name until the name leads to no file of this one.
    DWORD why = 0;
    if (!in_place_ && FlushFileBuffers(sys_handle(written)) == 0) {
        why = GetLastError();
    }
    if (why == 0 && !in_place_ &&
        MoveFileExW(stored(temporary_).data(), stored(target_).data(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        why = GetLastError();
    }
    if (why == 0) {
        temporary_.fill('\0'); // the name is the target's now, not to be removed
    }
    const bool closed = _close(written) == 0;
    if (why != 0 || !closed) {
        return failed(file_status::io_failed, why != 0 ? errno_of(why) : EIO);
    }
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
