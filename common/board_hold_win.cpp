#include "board_hold.h"

#include "sys_file_win.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <windows.h>

// Windows cannot lock a directory, so the hold is a named mutex whose name is the directory's
// full path: the system abandons a mutex whose owner ends, and drops it with the last handle,
// however the process ends. The path is made whole and case-folded first, as the file system
// compares names, so that C:\BBS, c:\bbs\ and C:\BBS\LOGS\.. are one board. Two names of one
// directory that only the file system can tell apart (a subst drive, a share, a junction) are
// two boards here.

namespace {

// Global, since a run from the Task Scheduler and one from the sysop's console are in
// different sessions, and a name in one session's Local namespace is not seen in another.
constexpr std::wstring_view name_prefix = L"Global\\tarvick board ";

// The mutex name of a board: the prefix and the folded path with each backslash as a slash,
// since a backslash in a name opens a namespace. A path too long for a name is given by a
// 64-bit FNV-1a hash of it instead.
using mutex_name = std::array<wchar_t, MAX_PATH>;

bool board_name(const char* dir, mutex_name& name) {
    wide_path given{};
    wide_path full{};
    if (!widen_path(dir, given)) {
        return false;
    }
    DWORD len =
        GetFullPathNameW(given.data(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (len == 0 || len >= full.size()) {
        return false;
    }
    // Short 8.3 names are spelt out; where that fails, the full path is name enough.
    wide_path spelt{};
    DWORD spelt_len = GetLongPathNameW(full.data(), spelt.data(), static_cast<DWORD>(spelt.size()));
    if (spelt_len != 0 && spelt_len < spelt.size()) {
        full = spelt;
        len = spelt_len;
    }
    // C:\BBS\ is C:\BBS; only a drive's root keeps its separator.
    if (len > 3 && (full[len - 1] == L'\\' || full[len - 1] == L'/')) {
        full[--len] = L'\0';
    }
    wide_path folded{};
    int folded_len =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(len),
                      folded.data(), static_cast<int>(folded.size()), nullptr, nullptr, 0);
    if (folded_len <= 0) {
        return false;
    }
    auto path_len = static_cast<std::size_t>(folded_len);
    name_prefix.copy(name.data(), name_prefix.size());
    std::size_t at = name_prefix.size();
    if (at + path_len < name.size()) {
        for (std::size_t i = 0; i < path_len; ++i) {
            name[at++] = folded[i] == L'\\' ? L'/' : folded[i];
        }
    } else {
        std::uint64_t hash = 0xCBF29CE484222325ULL;
        for (std::size_t i = 0; i < path_len; ++i) {
            hash = (hash ^ static_cast<std::uint16_t>(folded[i])) * 0x100000001B3ULL;
        }
        for (int shift = 60; shift >= 0; shift -= 4) {
            name[at++] = L"0123456789ABCDEF"[(hash >> static_cast<unsigned>(shift)) & 0xFU];
        }
    }
    name[at] = L'\0';
    return true;
}

} // namespace

board_hold::~board_hold() {
    if (handles_[0] != -1) {
        auto h = reinterpret_cast<HANDLE>(handles_[0]); // NOLINT(performance-no-int-to-ptr)
        ReleaseMutex(h);
        CloseHandle(h);
    }
}

hold_status board_hold::take(const char* dir) {
    mutex_name name{};
    if (!board_name(dir, name)) {
        return hold_status::unknown;
    }
    HANDLE h = CreateMutexW(nullptr, FALSE, name.data());
    if (h == nullptr) {
        // Another user's run made the mutex, and its rights keep this user from opening it.
        return GetLastError() == ERROR_ACCESS_DENIED ? hold_status::others : hold_status::unknown;
    }
    DWORD got = WaitForSingleObject(h, 0);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {
        handles_[0] = reinterpret_cast<std::intptr_t>(h);
        return hold_status::ours;
    }
    CloseHandle(h);
    return got == WAIT_TIMEOUT ? hold_status::others : hold_status::unknown;
}

hold_status look_at_hold(const char* dir) {
    mutex_name name{};
    if (!board_name(dir, name)) {
        return hold_status::unknown;
    }
    // The mutex exists only while a run, or one that has just found it held, has it open:
    // opening an existing one takes nothing, and a missing one is not created.
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, name.data());
    if (h != nullptr) {
        CloseHandle(h);
        return hold_status::others;
    }
    DWORD why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND) {
        return hold_status::none;
    }
    return why == ERROR_ACCESS_DENIED ? hold_status::others : hold_status::unknown;
}
