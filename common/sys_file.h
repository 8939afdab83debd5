#pragma once
// Files as the system hands them out: descriptors that carry raw bytes, with no line-end
// translation of any kind, so that the DOS text rules of text_file stay the only ones. Every
// open lets other processes go on reading, writing and deleting the file. A name is found as
// DOS finds it, whatever its case (dos_path.h).

#include <cstddef>

/// Opens an existing file for reading; -1 when it is missing, unreadable or a directory.
int sys_open_read(const char* path);
/// Opens path for writing, created or emptied, or with append, created or kept and written
/// only at its end; a path that matches no file is created as written; -1 when that fails.
int sys_open_write(const char* path, bool append);
/// Reads up to size bytes into data, retrying interrupted reads; the count, 0 at the end of
/// the data, -1 when the read failed.
std::ptrdiff_t sys_read(int fd, char* data, std::size_t size);
/// Writes all size bytes of data to fd, retrying short and interrupted writes; false when a
/// write fails or writes nothing.
bool write_all(int fd, const char* data, std::size_t size);
/// Closes fd; false when the close failed.
bool sys_close(int fd);
