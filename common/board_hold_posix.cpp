#include "board_hold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The hold is two locks on the directory itself, opened for reading, the only way a directory
// opens. flock's exclusive lock keeps a second run out. Nothing can ask about a flock without
// taking it, and a look that took it even for a moment could turn away a run starting in that
// moment; so a shared record lock stands beside it as a mark, which F_GETLK shows without
// taking anything. The mark cannot be exclusive itself: that needs a descriptor open for
// writing. The system drops both locks when the process ends, however it ends.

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

} // namespace

board_hold::~board_hold() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

hold_status board_hold::take(const char* dir) {
    int fd = open_directory(dir);
    if (fd < 0) {
        return hold_status::unknown;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int why = errno;
        ::close(fd);
        return why == EWOULDBLOCK ? hold_status::others : hold_status::unknown;
    }
    // Without the mark the hold still keeps other runs out; only a look cannot see it.
    struct flock mark = whole_file(F_RDLCK);
    (void)fcntl(fd, set_mark, &mark);
    handle_ = fd;
    return hold_status::ours;
}

hold_status look_at_hold(const char* dir) {
    int fd = open_directory(dir);
    if (fd < 0) {
        return hold_status::unknown;
    }
    // Asks whether a write lock could be set: any run's mark stands in its way.
    struct flock probe = whole_file(F_WRLCK);
    int asked = fcntl(fd, ask_mark, &probe);
    ::close(fd);
    if (asked != 0) {
        return hold_status::unknown;
    }
    return probe.l_type == F_UNLCK ? hold_status::none : hold_status::others;
}
