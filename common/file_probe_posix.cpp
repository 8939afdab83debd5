#include "file_probe.h"

#include "dos_path.h"
#include "sys_file_posix.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// access() with the effective ids, which are the ones an open is checked against. Root passes
// whatever the permission bits say, as its open would; a read-only file system still fails.
int may(const char* path, int what) {
    return faccessat(AT_FDCWD, path, what, AT_EACCESS) == 0 ? 0 : errno;
}

// Whether a new file can be made in the directory of path, after its links.
int may_create_beside(const char* path) {
    path_room dir;
    return beside_probe(path, dir);
}

// What a write open meets at path, which exists: 0, or why it fails.
int may_write(const char* path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) ? may(path, W_OK) : not_a_file;
}

} // namespace

int beside_probe(const char* path, path_room& dir) {
    path_room target;
    if (!link_target(path, target) || !directory_of(target.data(), dir)) {
        dir[0] = '\0';
        return ENAMETOOLONG;
    }
    return may(dir.data(), W_OK | X_OK);
}

int read_probe(const char* path, read_kind kind) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    if (stat(path, &st) != 0) {
        return errno;
    }
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    bool taken = S_ISREG(st.st_mode) || (kind == read_kind::file_or_pipe && S_ISFIFO(st.st_mode));
    return taken ? may(path, R_OK) : not_a_file;
}

int write_probe(const char* path) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    if (stat(path, &st) == 0) {
        return may_write(path, st);
    }
    // A missing file is created where its name, or the link in its place, leads.
    return errno == ENOENT ? may_create_beside(path) : errno;
}

int replace_probe(const char* path) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    if (stat(path, &st) != 0) {
        return errno == ENOENT ? may_create_beside(path) : errno;
    }
    int why = may_write(path, st);
    return why == 0 && S_ISREG(st.st_mode) ? may_create_beside(path) : why;
}

bool is_named_pipe(const char* path) {
    path_room room;
    path = dos_match(path, room);
    struct stat st {};
    return stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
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
