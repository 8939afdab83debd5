#include "replace_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies text into out with its terminating zero; false when it does not fit.
template <std::size_t N> bool copy_path(const char* text, std::array<char, N>& out) {
    std::size_t len = std::strlen(text);
    if (len >= N) {
        return false;
    }
    std::memcpy(out.data(), text, len + 1);
    return true;
}

// Flushes the directory that holds path, so that the rename survives a power cut. Some file
// systems cannot flush a directory; the rename has happened all the same.
void flush_directory_of(const char* path) {
    std::array<char, 4096> dir{};
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        dir[0] = '.';
    } else {
        std::memcpy(dir.data(), path, slash == path ? 1 : static_cast<std::size_t>(slash - path));
    }
    int fd = ::open(dir.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        ::close(fd);
    }
}

} // namespace

int file_replacement::open(const char* path) {
    abandon();
    error_ = 0;
    in_place_ = false;
    // The file a link points to is the one replaced, so that the link stays.
    struct stat st {};
    bool exists = stat(path, &st) == 0;
    std::array<char, PATH_MAX> resolved{};
    if (exists && realpath(path, resolved.data()) != nullptr) {
        path = resolved.data();
    }
    if (!copy_path(path, target_)) {
        error_ = ENAMETOOLONG;
        return -1;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        error_ = EISDIR;
        return -1;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        in_place_ = true;
        fd_ = ::open(target_.data(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        error_ = fd_ < 0 ? errno : 0;
        return fd_;
    }
    // The process id keeps two reports that write one page at once apart; a name left by a
    // process that was killed is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int n = std::snprintf(temporary_.data(), temporary_.size(), "%s.%ld-%d.tmp", target_.data(),
                              static_cast<long>(getpid()), attempt);
        if (n < 0 || static_cast<std::size_t>(n) >= temporary_.size()) {
            error_ = ENAMETOOLONG;
            break;
        }
        fd_ = ::open(temporary_.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        error_ = error_ != 0 ? error_ : errno;
        temporary_[0] = '\0';
        return -1;
    }
    if (exists) {
        (void)fchmod(fd_, st.st_mode & 07777);
    }
    return fd_;
}

bool file_replacement::commit() {
    if (fd_ < 0) {
        error_ = error_ != 0 ? error_ : EBADF;
        return false;
    }
    bool flushed = in_place_ || fsync(fd_) == 0;
    int why = flushed ? 0 : errno;
    bool closed = ::close(fd_) == 0;
    why = why != 0 ? why : closed ? 0 : errno;
    fd_ = -1;
    if (in_place_ || why != 0) {
        error_ = why;
        abandon();
        return why == 0;
    }
    if (std::rename(temporary_.data(), target_.data()) != 0) {
        error_ = errno;
        abandon();
        return false;
    }
    temporary_[0] = '\0';
    flush_directory_of(target_.data());
    return true;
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
