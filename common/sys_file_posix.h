#pragma once
// What the other POSIX files of the platform layer need of the files module.

#include "dos_path.h"

/// The directory of path, terminated, in dir: everything before its last '/', "." for a bare
/// name; false when it does not fit.
bool directory_of(const char* path, path_room& dir);

/// The file that path leads to, in target: path itself, or where its symbolic links lead, the
/// last of them dangling perhaps; false when the links go round or do not fit.
bool link_target(const char* path, path_room& target);
