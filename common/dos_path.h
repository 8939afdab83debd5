#pragma once
// DOS names have no case. A board under an emulator writes LOGS/122494.LOG and ERROR.ASC, a
// directory from the DOS years holds TARVICK.CFG and DATE.NOW, and DOS finds them all by the
// names the programs use. Windows' file systems match names so already; on POSIX a name that
// is missing as written is looked for here, among the entries of its directory.

#include <array>
#include <string_view>

/// c in lower case when it is an ASCII capital, every other byte as it is: DOS folds no other.
inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Room for a path as the programs open it, and its terminating zero.
using path_room = std::array<char, 4096>;

/// The path an open of path reaches: path itself when it exists as written; otherwise, in
/// room, path with each component that is missing as written replaced by the entry of its
/// directory that equals it ignoring ASCII case, the first in byte order when several do. A
/// component that matches nothing stays as written, and so does everything after it.
const char* dos_match(const char* path, path_room& room);

/// The separator the system writes between a directory and a name in it: '/', on Windows '\\'.
char path_separator();

/// True when a file name joined to directory lands inside it: directory is empty (the current
/// directory) or ends in a separator.
bool ends_in_separator(std::string_view directory);
