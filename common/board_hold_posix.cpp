#include "board_hold.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The hold is two locks on the directory itself, opened for reading, the only way a directory
// opens. flock's exclusive lock keeps a second run out. Nothing can ask about a flock without
// taking it, and a look that took it even for a moment could turn away a run starting in that
// moment; so a shared record lock stands beside it as a mark, which F_GETLK shows without
// taking anything. The mark cannot be exclusive itself: that needs a descriptor open for
// writing. The system drops both locks when the process ends, however it ends.
//
// A directory whose user may write and search it but not list it does not open for reading.
// So the hold is also a name, made of the directory's device and inode numbers, bound in
// Linux's abstract socket namespace: only one socket can be bound to a name, the name is gone
// with the process, and a look connects to it without taking it. Every run binds it, so that a
// run that cannot open the directory and one that can keep each other out alike. A name is seen
// only within its network namespace (a container, a service with a private network): there
// the lock on the directory still holds where the directory opens.

namespace {

// Record locks of the open file description belong to the descriptor: a look from this same
// process sees them, and another open and close of the directory leaves them be. Where there
// are none, the process's own serve, which any close of the directory by it drops.
#ifdef F_OFD_SETLK
constexpr int set_mark = F_OFD_SETLK;
constexpr int ask_mark = F_OFD_GETLK;
#else
constexpr int set_mark = F_SETLK;
constexpr int ask_mark = F_GETLK;
#endif

int open_directory(const char* dir) {
    return ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct flock whole_file(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

// The abstract socket address of dir's name, its length in length; false when dir cannot be
// looked at.
bool board_address(const char* dir, sockaddr_un& address, socklen_t& length) {
    struct stat st {};
    if (stat(dir, &st) != 0) {
        return false;
    }
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The name starts after a zero byte, which puts it in the abstract namespace.
    int n = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                          "tarvick board %llx:%llx", static_cast<unsigned long long>(st.st_dev),
                          static_cast<unsigned long long>(st.st_ino));
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof address.sun_path - 1) {
        return false;
    }
    length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(n));
    return true;
}

// Binds dir's name for this process: its socket, or -1 and why in held (others when another
// process has it, unknown when it cannot be had here).
int bind_name(const char* dir, hold_status& held) {
    held = hold_status::unknown;
    sockaddr_un address{};
    socklen_t length = 0;
    if (!board_address(dir, address, length)) {
        return -1;
    }
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return -1;
    }
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        held = errno == EADDRINUSE ? hold_status::others : hold_status::unknown;
        ::close(s);
        return -1;
    }
    // Listening lets a look connect to the name, which tells it that the name is bound.
    (void)listen(s, 1);
    held = hold_status::ours;
    return s;
}

// Whether another process has dir's name bound: others or none, unknown when that cannot be
// told.
hold_status look_at_name(const char* dir) {
    sockaddr_un address{};
    socklen_t length = 0;
    if (!board_address(dir, address, length)) {
        return hold_status::unknown;
    }
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return hold_status::unknown;
    }
    // A full queue of the holder's (EAGAIN) still shows that it listens.
    int connected = connect(s, reinterpret_cast<const sockaddr*>(&address), length);
    int why = errno;
    ::close(s);
    if (connected == 0 || why == EAGAIN) {
        return hold_status::others;
    }
    return why == ECONNREFUSED ? hold_status::none : hold_status::unknown;
}

} // namespace

board_hold::~board_hold() {
    for (std::intptr_t h : handles_) {
        if (h >= 0) {
            ::close(static_cast<int>(h));
        }
    }
}

hold_status board_hold::take(const char* dir) {
    hold_status named = hold_status::unknown;
    int name = bind_name(dir, named);
    if (named == hold_status::others) {
        return named;
    }
    int fd = open_directory(dir);
    hold_status locked = hold_status::unknown;
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Without the mark the hold still keeps other runs out; only a look cannot see it.
        struct flock mark = whole_file(F_RDLCK);
        (void)fcntl(fd, set_mark, &mark);
        locked = hold_status::ours;
    } else if (fd >= 0) {
        locked = errno == EWOULDBLOCK ? hold_status::others : hold_status::unknown;
        ::close(fd);
        fd = -1;
    }
    if (locked == hold_status::others) {
        if (name >= 0) {
            ::close(name);
        }
        return locked;
    }
    handles_ = {fd, name};
    return named == hold_status::ours || locked == hold_status::ours ? hold_status::ours
                                                                     : hold_status::unknown;
}

hold_status look_at_hold(const char* dir) {
    hold_status named = look_at_name(dir);
    if (named == hold_status::others) {
        return named;
    }
    int fd = open_directory(dir);
    if (fd < 0) {
        return named;
    }
    // Asks whether a write lock could be set: any run's mark stands in its way.
    struct flock probe = whole_file(F_WRLCK);
    int asked = fcntl(fd, ask_mark, &probe);
    ::close(fd);
    if (asked != 0) {
        return named;
    }
    return probe.l_type == F_UNLCK ? hold_status::none : hold_status::others;
}
