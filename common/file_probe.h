#pragma once
// Questions about a file that the dry run asks without opening it for writing, so that no
// file is created, emptied or touched by asking. Each finds its file as an open does, by its
// DOS name (dos_path.h).

#include <cstdint>
#include <optional>

/// 0 when an open of path for reading ("r") would succeed now, otherwise the errno value it
/// would fail with, EISDIR for a directory; opens nothing.
int read_probe(const char* path);
/// 0 when an open of path for writing ("w" or "a") would succeed now, otherwise the errno
/// value it would fail with; creates, opens and changes nothing.
int write_probe(const char* path);
/// The size in bytes of the file at path, or nothing when it cannot be looked at.
std::optional<std::uint64_t> file_size(const char* path);
