#include "replace_file.h"

#include "sys_file_posix.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view board_name = "tarvick.tmp";
// Second names tried before a unique replacement gives up: each is passed over only when a
// process of the same id, killed, left it.
constexpr int unique_tries = 100;

constexpr int create_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The board's second name beside target, in temp; false when it does not fit.
bool board_name_beside(const char* target, path_room& temp) {
    const char* slash = std::strrchr(target, '/');
    std::size_t keep = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target) + 1;
    if (keep + board_name.size() >= temp.size()) {
        return false;
    }
    std::memcpy(temp.data(), target, keep);
    board_name.copy(temp.data() + keep, board_name.size());
    temp[keep + board_name.size()] = '\0';
    return true;
}

// Creates the board's second file afresh: one that a killed run left is removed first.
int create_board_file(const char* target, path_room& temp) {
    if (!board_name_beside(target, temp)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = ::open(temp.data(), create_flags, 0666);
    if (fd < 0 && errno == EEXIST && unlink(temp.data()) == 0) {
        fd = ::open(temp.data(), create_flags, 0666);
    }
    return fd;
}

// Creates a second file of this process's own beside target, under the first of its names
// that no other file has.
int create_unique_file(const char* target, path_room& temp) {
    for (int n = 0; n < unique_tries; ++n) {
        int len = std::snprintf(temp.data(), temp.size(), "%s.%ld-%d.tmp", target,
                                static_cast<long>(getpid()), n);
        if (len < 0 || static_cast<std::size_t>(len) >= temp.size()) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = ::open(temp.data(), create_flags, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1; // errno is EEXIST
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
                                        : create_unique_file(target_.data(), temporary_);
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
    int why = (in_place_ || fdatasync(written) == 0) ? 0 : errno;
    if (::close(written) != 0 && why == 0) {
        why = errno;
    }
    if (why == 0 && !in_place_ && std::rename(temporary_.data(), target_.data()) != 0) {
        why = errno;
    }
    if (why != 0) {
        return failed(file_status::io_failed, why);
    }
    temporary_[0] = '\0';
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
