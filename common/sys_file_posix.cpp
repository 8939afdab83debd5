#include "sys_file.h"

#include "dos_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each open tries the name as written first, so that a name that exists costs no more than the
// open itself; only a missing one sends the look through its directory for its DOS match.

int sys_open_read(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        path_room room;
        const char* match = dos_match(path, room);
        if (std::strcmp(match, path) != 0) {
            fd = ::open(match, O_RDONLY | O_CLOEXEC);
        }
    }
    if (fd < 0) {
        return -1;
    }
    // A directory opens on POSIX, but it is no file to read: the open fails as it would on DOS.
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int sys_open_write(const char* path, bool append) {
    // Without O_CREAT first: a name that is missing as written is created only when it has no
    // DOS match either, or the board would get a lower-case twin of its ERROR.ASC.
    int flags = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path, flags);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    path_room room;
    return ::open(dos_match(path, room), flags | O_CREAT, 0666);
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
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sys_close(int fd) {
    return ::close(fd) == 0;
}
