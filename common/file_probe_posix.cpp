#include "file_probe.h"

#include "dos_path.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The directory a missing file would be created in: everything before the last '/', or the
// current directory for a bare name. False when that does not fit in dir.
template <std::size_t N> bool parent_of(const char* path, std::array<char, N>& dir) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        dir[0] = '.';
        dir[1] = '\0';
        return true;
    }
    auto len = static_cast<std::size_t>(slash - path);
    if (len == 0) {
        len = 1; // the root directory
    }
    if (len >= N) {
        return false;
    }
    std::memcpy(dir.data(), path, len);
    dir[len] = '\0';
    return true;
}

// access() with the effective ids, which are the ones an open is checked against. Root passes
// whatever the permission bits say, as its open would; a read-only file system still fails.
int may(const char* path, int what) {
    return faccessat(AT_FDCWD, path, what, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

int read_probe(const char* path) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    if (stat(path, &st) != 0) {
        return errno;
    }
    return S_ISDIR(st.st_mode) ? EISDIR : may(path, R_OK);
}

int write_probe(const char* path) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    if (stat(path, &st) == 0) {
        return S_ISDIR(st.st_mode) ? EISDIR : may(path, W_OK);
    }
    if (errno != ENOENT) {
        return errno;
    }
    // A missing file is created: its directory must exist and take a new name.
    std::array<char, 4096> dir{};
    if (!parent_of(path, dir)) {
        return ENAMETOOLONG;
    }
    return may(dir.data(), W_OK | X_OK);
}

std::optional<std::uint64_t> file_size(const char* path) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    if (stat(path, &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}
