#include "replace_file.h"

#include "dos_path.h"
#include "sys_file_posix.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int create_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// name beside target, in temp; false when it does not fit.
bool name_beside(const char* target, std::string_view name, path_room& temp) {
    const std::size_t keep = directory_length(target);
    if (keep + name.size() >= temp.size()) {
        return false;
    }
    std::memcpy(temp.data(), target, keep);
    name.copy(temp.data() + keep, name.size());
    temp[keep + name.size()] = '\0';
    return true;
}

// Creates the board's second file afresh: one that a killed run left is removed first, and
// where something stands that cannot be removed (a directory), the spare name serves.
int create_board_file(const char* target, path_room& temp) {
    for (std::string_view name : {board_temporary, board_spare}) {
        if (!name_beside(target, name, temp)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = ::open(temp.data(), create_flags, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        if (unlink(temp.data()) == 0) {
            return ::open(temp.data(), create_flags, 0666);
        }
    }
    return -1;
}

// Takes the page's second file, <target>.part, for this process: created when missing, and
// locked, so that a second writer of the same page waits here until the first has renamed
// its file over the page. A leftover of a killed process holds no lock and is emptied.
int create_page_file(const char* target, path_room& temp) {
    int len = std::snprintf(temp.data(), temp.size(), "%s.part", target);
    if (len < 0 || static_cast<std::size_t>(len) >= temp.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (;;) {
        int fd =
            ::open(temp.data(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            return -1;
        }
        struct stat mine {};
        if (fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
            ::close(fd);
            errno = not_a_file;
            return -1;
        }
        int locked = 0;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // A file system that cannot lock (some network ones) writes without taking turns.
        if (locked != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
            ::close(fd);
            return -1;
        }
        // The name still leads to the file locked, unless the writer before has renamed it
        // over the page meanwhile: then the name is taken afresh.
        struct stat now {};
        if (lstat(temp.data(), &now) == 0 && now.st_dev == mine.st_dev &&
            now.st_ino == mine.st_ino) {
            if (ftruncate(fd, 0) != 0) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        ::close(fd);
    }
}

// Opens the character device at path for writing where it stands: -1 when it cannot be
// opened or is no longer a device.
int open_device(const char* path) {
    int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !make_blocking(fd)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

bool board_temporary_taken(const char* path) {
    path_room target;
    path_room temp;
    struct stat st {};
    return link_target(path, target) && name_beside(target.data(), board_temporary, temp) &&
           lstat(temp.data(), &st) == 0 && S_ISDIR(st.st_mode);
}

file_status file_replacement::open(const char* path, temporary_name name) {
    abandon();
    error_ = 0;
    in_place_ = false;
    // What stands there, behind its links, decides. Whether a file may be written is asked as
    // its open would be answered, without opening it.
    struct stat old {};
    const bool had_file = stat(path, &old) == 0;
    if (!had_file && errno != ENOENT) {
        return failed(file_status::open_failed, errno);
    }
    if (had_file && S_ISCHR(old.st_mode)) {
        fd_ = open_device(path);
        in_place_ = fd_ >= 0;
        return fd_ >= 0 ? file_status::ok : failed(file_status::open_failed, errno);
    }
    if (had_file && !S_ISREG(old.st_mode)) {
        return failed(file_status::open_failed, S_ISDIR(old.st_mode) ? EISDIR : not_a_file);
    }
    if (had_file && faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) {
        return failed(file_status::open_failed, errno);
    }
    if (!link_target(path, target_)) {
        return failed(file_status::open_failed, ELOOP);
    }
    fd_ = name == temporary_name::board ? create_board_file(target_.data(), temporary_)
                                        : create_page_file(target_.data(), temporary_);
    if (fd_ < 0) {
        temporary_[0] = '\0';
        return failed(file_status::open_failed, errno);
    }
    if (had_file) {
        (void)fchown(fd_, old.st_uid, old.st_gid);
        (void)fchmod(fd_, old.st_mode & 07777);
    }
    return file_status::ok;
}

file_status file_replacement::commit() {
    if (fd_ < 0) {
        return failed(file_status::io_failed, error_ != 0 ? error_ : EBADF);
    }
    const int written = fd_;
    fd_ = -1;
    // Renamed while it is still open, and so still locked: a page's next writer takes its
    // name only once it leads to a file of its own.
    int why = (in_place_ || fdatasync(written) == 0) ? 0 : errno;
    if (why == 0 && !in_place_) {
        if (std::rename(temporary_.data(), target_.data()) != 0) {
            why = errno;
        } else {
            temporary_[0] = '\0'; // the name is the target's now, not to be removed
        }
    }
    if (::close(written) != 0 && why == 0) {
        why = errno;
    }
    if (why != 0) {
        return failed(file_status::io_failed, why);
    }
    if (!in_place_ && !flush_directory_of(target_.data())) {
        return failed(file_status::io_failed, errno);
    }
    return file_status::ok;
}

file_status file_replacement::failed(file_status s, int why) {
    error_ = why;
    abandon();
    return s;
}

void file_replacement::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (temporary_[0] != '\0') {
        (void)unlink(temporary_.data());
        temporary_[0] = '\0';
    }
}
