#pragma once
// What the other POSIX files of the platform layer need of the files module.

#include "dos_path.h"

/// The directory of path, terminated, in dir: everything before its last '/', "." for a bare
/// name; false when it does not fit.
bool directory_of(const char* path, path_room& dir);

/// The file that path leads to, in target: path itself, or where its symbolic links lead, the
/// last of them dangling perhaps; false when the links go round or do not fit.
bool link_target(const char* path, path_room& target);

/// Flushes the directory that holds path, and with it the name, to the disk; true also where
/// that is left to the system (a directory that cannot be read, a file system that flushes
/// no directory).
bool flush_directory_of(const char* path);

/// Makes the reads and writes of fd wait again, as a file's do; false when that fails.
bool make_blocking(int fd);
