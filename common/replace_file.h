#pragma once
// A file replaced whole: its new bytes go to a temporary file beside it, in the same directory,
// which is flushed to the disk and then renamed over it. A reader sees the old file or the new
// one, never a part of either, and a failure anywhere leaves the old file as it was.

#include <array>

class file_replacement {
  public:
    file_replacement() = default;
    /// Without a commit, removes the temporary file: the target stays as it was.
    ~file_replacement() { abandon(); }
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;

    /// Makes the temporary file beside path, with the permissions of the file it replaces. A
    /// symbolic link stays a link: what it points to is replaced. A path that is there but is
    /// no regular file (a device, a pipe) is opened to be written in place instead, since it
    /// cannot be renamed over. The descriptor of sys_file.h to write the new bytes to, or -1.
    int open(const char* path);
    /// Flushes the new bytes to the disk, closes the file and renames it over the target; false
    /// when any of that failed, the temporary file then removed and the target unchanged.
    bool commit();
    /// Why the last open or commit failed, as an errno value (EISDIR, ENOSPC, ...).
    int error() const { return error_; }

  private:
    void abandon();

    int fd_ = -1;
    bool in_place_ = false;
    int error_ = 0;
    std::array<char, 4096> target_{};
    std::array<char, 4096> temporary_{};
};
