#pragma once
// A file replaced whole: its new bytes go under a second name beside it, in the same
// directory, are flushed to the disk and renamed over it. A reader sees the old file or the
// new one, never a part of either, even after a power cut, and a failure anywhere before the
// rename leaves the old file as it was; the old file is never opened for writing.
//
// What stands at the name decides. A regular file is replaced, and the new one keeps its
// permissions and, where the system lets it, its owner: a run as root must not take the
// board's files from the board's user. A symbolic link stays a link: the file it leads to is
// replaced, or created when the link dangles. A character device (/dev/null, /dev/full)
// cannot be renamed over and is written in place. A directory, a named pipe, a socket or a
// block device is refused. The name is taken as written.

#include "board_files.h"
#include "dos_path.h"
#include "sys_file.h"

/// The second name that a replacement writes under.
enum class temporary_name {
    // tarvick.tmp, the board's own 8.3 name, since a DOS board may share the directory. One
    // that a killed run left is simply replaced: a run holds the board's directory. Where
    // something stands under it that a run cannot replace (a directory), board_spare serves.
    board,
    // <file>.part, one name for each file, so that the leftover of a killed process is
    // replaced by the next; two processes that write one file at once (two reports of one
    // page) take turns, the second waiting until the first has renamed its file.
    page,
};

/// True when the board's second name beside path is taken by something a run cannot replace,
/// a directory, so that replacements there write under board_spare.
bool board_temporary_taken(const char* path);

class file_replacement {
  public:
    file_replacement() = default;
    /// Without a commit, removes the second file: the target stays as it was.
    ~file_replacement() { abandon(); }
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;

    /// Makes the second file for path, under name, or opens the device at path to be written
    /// in place; the new bytes then go to fd(). ok, or open_failed when path cannot be
    /// written or nothing can be made beside it, with the reason in error().
    file_status open(const char* path, temporary_name name);
    /// The descriptor of sys_file.h that takes the new bytes; -1 when none is open.
    int fd() const { return fd_; }
    /// Flushes the new bytes to the disk, closes the second file, renames it over the target
    /// and flushes the directory; ok, or io_failed with the reason in error(). A failure before
    /// the rename removes the second file and leaves the target as it was.
    file_status commit();
    /// Why the last open or commit failed: an errno value, or not_a_file for what is refused.
    int error() const { return error_; }

  private:
    file_status failed(file_status s, int why);
    void abandon();

    int fd_ = -1;
    bool in_place_ = false;
    int error_ = 0;
    // The target's name and the second file's, as the system's calls take them: on Windows
    // the wide characters of each, in the same room.
    path_room target_{};
    path_room temporary_{};
};
