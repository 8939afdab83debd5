#include "sys_file.h"

#include "dos_path.h"
#include "sys_file_posix.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each open tries the name as written first, so that a name that exists costs no more than the
// open itself; only a missing one sends the look through its directory for its DOS match.
// Opens are non-blocking, so that a named pipe without its other side fails at once instead of
// waiting, and the file opened is then asked what it is.

namespace {

// Links followed to the file a replacement replaces, as many as the system itself follows.
constexpr int links_max = 40;

int open_found(const char* path, int flags) {
    int fd = ::open(path, flags);
    if (fd < 0 && errno == ENOENT) {
        path_room room;
        const char* match = dos_match(path, room);
        if (std::strcmp(match, path) != 0) {
            fd = ::open(match, flags);
        }
    }
    return fd;
}

bool is_kind(const struct stat& st, read_kind kind) {
    return S_ISREG(st.st_mode) || (kind == read_kind::file_or_pipe && S_ISFIFO(st.st_mode));
}

// fd, for blocking reads or writes again, or -1 (and fd closed) when it is not of the kind of
// file that is taken: a regular file, a named pipe where pipes are taken, a character device
// where devices are.
int settle(int fd, read_kind kind, bool devices) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(is_kind(st, kind) || (devices && S_ISCHR(st.st_mode)))) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : not_a_file;
        return -1;
    }
    // O_NONBLOCK changes nothing for a regular file, so a file's open costs no call for it.
    if (!S_ISREG(st.st_mode) && !make_blocking(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens the file at path as written for its upkeep, without waiting and without creating it:
// -1 when nothing is there, or it is not a regular file, or it cannot be opened.
int open_regular(const char* path) {
    int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

bool make_blocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool flush_directory_of(const char* path) {
    path_room dir;
    if (!directory_of(path, dir)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return sys_flush_directory(dir.data());
}

bool directory_of(const char* path, path_room& dir) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::memcpy(dir.data(), ".", 2);
        return true;
    }
    auto len = static_cast<std::size_t>(slash - path);
    len = len == 0 ? 1 : len; // the root directory
    if (len >= dir.size()) {
        return false;
    }
    std::memcpy(dir.data(), path, len);
    dir[len] = '\0';
    return true;
}

bool link_target(const char* path, path_room& target) {
    std::size_t len = std::strlen(path);
    if (len >= target.size()) {
        return false;
    }
    std::memcpy(target.data(), path, len + 1);
    for (int hops = 0; hops < links_max; ++hops) {
        struct stat st {};
        if (lstat(target.data(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        path_room link;
        ssize_t n = readlink(target.data(), link.data(), link.size() - 1);
        if (n <= 0) {
            if (n == 0) {
                errno = EIO; // a write that takes nothing and says nothing
            }
            return false;
        }
        auto link_len = static_cast<std::size_t>(n);
        link[link_len] = '\0';
        // A relative link is taken from the directory that holds it.
        const std::size_t keep = link[0] == '/' ? 0 : directory_length(target.data());
        if (keep + link_len >= target.size()) {
            return false;
        }
        std::memcpy(target.data() + keep, link.data(), link_len + 1);
    }
    return false;
}

int sys_open_read(const char* path, read_kind kind) {
    if (kind == read_kind::file) {
        int fd = open_found(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return fd < 0 ? -1 : settle(fd, kind, false);
    }
    // A pipe is opened to wait for its writer: a look at the name tells one beforehand, since
    // a non-blocking open of it and a close would let a writer in and then leave it no reader.
    path_room room;
    const char* match = dos_match(path, room);
    struct stat st {};
    bool pipe = stat(match, &st) == 0 && S_ISFIFO(st.st_mode);
    int fd = ::open(match, O_RDONLY | O_CLOEXEC | (pipe ? 0 : O_NONBLOCK));
    return fd < 0 ? -1 : settle(fd, kind, false);
}

int sys_open_write(const char* path, bool append) {
    // Without O_CREAT first: a name that is missing as written is created only when it has no
    // DOS match either, or the board would get a lower-case twin of its ERROR.ASC. O_TRUNC
    // empties only a regular file, the one kind of file taken that it touches.
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path, flags);
    if (fd < 0 && errno == ENOENT) {
        path_room room;
        fd = ::open(dos_match(path, room), flags | O_CREAT, 0666);
    }
    return fd < 0 ? -1 : settle(fd, read_kind::file, true);
}

std::ptrdiff_t sys_read(int fd, char* data, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, data, size);
        if (n >= 0 || errno != EINTR) {
            return n < 0 ? -1 : n;
        }
    }
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO; // a write that takes nothing and says nothing
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sys_flush(int fd) {
    // A device or a pipe has nothing on a disk to flush, and says so with EINVAL; a read-only
    // file system, which keeps no writes to flush, says EROFS.
    return fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool sys_close(int fd) {
    return ::close(fd) == 0;
}

bool sys_cut(const char* path, std::uint64_t size) {
    int fd = open_regular(path);
    if (fd < 0) {
        return errno == ENOENT || errno == EINVAL;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (ok && static_cast<std::uint64_t>(st.st_size) > size) {
        ok = size <= static_cast<std::uint64_t>(LLONG_MAX) &&
             ftruncate(fd, static_cast<off_t>(size)) == 0 && fdatasync(fd) == 0;
    }
    return ::close(fd) == 0 && ok;
}

bool sys_flush_file(const char* path) {
    int fd = open_regular(path);
    if (fd < 0) {
        return errno == ENOENT || errno == EINVAL;
    }
    bool ok = fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool sys_remove(const char* path) {
    if (unlink(path) != 0) {
        return errno == ENOENT;
    }
    return flush_directory_of(path);
}

bool sys_flush_directory(const char* dir) {
    // A board's user may have write and search permission on its directory but not read (mode
    // 0333), and a directory opens for reading only: the system then keeps its own order, as
    // it does for a file system that flushes no directory (EINVAL) or takes no writes (EROFS).
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno == EACCES;
    }
    bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int why = errno;
    if (::close(fd) != 0) {
        return false;
    }
    errno = why;
    return ok;
}

void survive_failed_writes() {
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}
