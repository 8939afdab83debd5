#pragma once
// Files as the system hands them out: descriptors that carry raw bytes, with no line-end
// translation of any kind, so that the DOS text rules of text_file stay the only ones. Every
// open lets other processes go on reading, writing and deleting the file. A name is found as
// DOS finds it, whatever its case (dos_path.h), except where a function says it takes its name
// as written. No open waits: a named pipe without its other side, a terminal or a modem line
// in the place of a file of the board is refused, not waited for. A call that fails leaves
// its reason in errno, for the line that says why: an errno value, or not_a_file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

/// How one file fared: a failed open is what the console reports, the rest only the exit status.
enum class file_status { ok, open_failed, io_failed };

/// What a program says when a file fails: one message for an open that fails, one for a write,
/// a flush or a close that fails after it.
struct failure_messages {
    std::string_view open_failed;
    std::string_view write_failed;

    /// The message for s, which is not ok.
    constexpr std::string_view for_status(file_status s) const {
        return s == file_status::open_failed ? open_failed : write_failed;
    }
};

/// The reason, where an errno value would stand, that a name is refused whatever its
/// permissions: a named pipe, a device or a socket in the place of a file.
inline constexpr int not_a_file = -1;

/// What an open for reading takes besides a regular file: nothing else, or a named pipe too,
/// which may deliver a daily log and is waited on for its writer. A directory, a device or a
/// socket never opens for reading.
enum class read_kind { file, file_or_pipe };

/// Opens an existing file for reading; -1 when it is missing, unreadable or not of kind.
int sys_open_read(const char* path, read_kind kind);
/// Opens path for writing, created or emptied, or with append, created or kept and written
/// only at its end; a path that matches no file is created as written. A character device
/// (/dev/null, /dev/full) is written as a file is; a named pipe, a socket, a block device or a
/// directory fails to open. -1 when that fails.
int sys_open_write(const char* path, bool append);
/// Reads up to size bytes into data, retrying interrupted reads; the count, 0 at the end of
/// the data, -1 when the read failed.
std::ptrdiff_t sys_read(int fd, char* data, std::size_t size);
/// Writes all size bytes of data to fd, retrying short and interrupted writes; false when a
/// write fails or writes nothing.
bool write_all(int fd, const char* data, std::size_t size);
/// Flushes what was written to fd to the disk, so that a power cut keeps it; true for a
/// device, which holds nothing to flush.
bool sys_flush(int fd);
/// Closes fd; false when the close failed.
bool sys_close(int fd);

/// Cuts the regular file at path, taken as written, back to size bytes when it is longer, and
/// flushes the cut to the disk; true when that is done or nothing is to be cut (no file there,
/// not a regular file, or not longer).
bool sys_cut(const char* path, std::uint64_t size);
/// Flushes the file at path, taken as written, to the disk; true when done or when there is
/// nothing there to flush.
bool sys_flush_file(const char* path);
/// Removes the file at path, taken as written, and flushes its removal to the disk; true when
/// it is gone, or was never there.
bool sys_remove(const char* path);
/// Flushes the entries of the directory dir to the disk, so that a file created in it stays
/// after a power cut on a file system that keeps no order of its own (FAT); true when done or
/// where the system flushes no directory.
bool sys_flush_directory(const char* dir);

/// The reason why, an errno value or not_a_file, in words: what the system says, or that a
/// named pipe, a device or a socket stands where a file was expected.
inline const char* failure_reason(int why) {
    return why == not_a_file ? "not a file: a run opens no pipe or device in its place"
                             : std::strerror(why);
}

/// Lets a write that fails for a reason the system signals (a console whose reader has gone, a
/// file past the size limit of the process) fail as any failed write does, instead of ending
/// the process: a run must finish its files and say what failed.
void survive_failed_writes();
