#pragma once
// DOS names have no case. A board under an emulator writes LOGS/122494.LOG and ERROR.ASC, a
// directory from the DOS years holds TARVICK.CFG and DATE.NOW, and DOS finds them all by the
// names the programs use. Windows' file systems match names so already; on POSIX a name that
// is missing as written is looked for here, among the entries of its directory.

#include <array>
#include <cstddef>
#include <span>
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

/// A bare name of the current directory as dos_match_names found it.
struct found_name {
    std::array<char, 256> name{}; // the name an open reaches, with its terminating zero
    bool exists = false;          // whether an entry stands under it (a dangling link counts)
};

/// What dos_match gives for each of names, bare names in the current directory, into found,
/// and whether each exists: the directory is looked through once for all that are missing as
/// written, where dos_match would look once for each, so that a run that opens a board's files
/// again and again looks for their names only once. Each name fits found_name::name.
void dos_match_names(std::span<const char* const> names, std::span<found_name> found);

/// A bare name of this program's own in the current directory, which no DOS program writes:
/// taken as written, and never looked for in other cases.
found_name own_name(const char* name);

/// The separator the system writes between a directory and a name in it: '/', on Windows '\\'.
char path_separator();

/// A log directory as the sysop of this system types it, for the examples of the prose:
/// /srv/bbs/logs/, on Windows C:\BBS\LOGS\.
std::string_view example_log_directory();

/// True when a file name joined to directory lands inside it: directory is empty (the current
/// directory) or ends in a separator.
bool ends_in_separator(std::string_view directory);
/// The length of the directory part of path, up to and with its last separator: 0 for a name
/// of the current directory.
std::size_t directory_length(std::string_view path);
