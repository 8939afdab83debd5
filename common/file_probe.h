#pragma once
// Questions about a file that the dry run asks without opening it for writing, so that no
// file is created, emptied or touched by asking. Each finds its file as an open does, by its
// DOS name (dos_path.h), and answers as the run's own open would.

#include "dos_path.h"
#include "sys_file.h"

#include <cerrno>
#include <cstdint>
#include <optional>

/// 0 when an open of path for reading ("r") of kind would succeed now, otherwise the errno
/// value it would fail with, EISDIR for a directory, or not_a_file; opens nothing.
int read_probe(const char* path, read_kind kind);
/// Whether a probe's or an open's answer why says that something is at its path, as an open
/// finds it: nothing is where the name is not there, or where the path goes on past a file.
inline bool something_there(int why) {
    return why != ENOENT && why != ENOTDIR;
}
/// Whether an open for reading that failed for why found no file to read: nothing there, or
/// something that is no file in its place (a directory, a device).
inline bool no_file_there(int why) {
    return why == ENOENT || why == EISDIR || why == not_a_file;
}
/// 0 when an open of path for writing ("w" or "a") would succeed now, otherwise the errno
/// value it would fail with, or not_a_file; creates, opens and changes nothing.
int write_probe(const char* path);
/// 0 when path could be replaced whole now (replace_file.h), otherwise as write_probe: a file
/// also needs its directory to take the new file beside it.
int replace_probe(const char* path);
/// 0 when a new file could be made beside path, where its links lead, as a replacement of it
/// makes one; otherwise the errno value that stops it, the directory that refuses it in dir.
int beside_probe(const char* path, path_room& dir);
/// Whether a failure for why to write path is its directory's doing: a permission or a
/// read-only file system that a new file beside path meets as well; the directory in dir.
inline bool refused_by_directory(const char* path, int why, path_room& dir) {
    return (why == EACCES || why == EPERM || why == EROFS) && beside_probe(path, dir) == why;
}
/// True when path is a named pipe, which a dry run must not read: what it took from the pipe,
/// the run would miss, and it would wait for a writer.
bool is_named_pipe(const char* path);
/// The size in bytes of the file at path, or nothing when it cannot be looked at.
std::optional<std::uint64_t> file_size(const char* path);
