#include "dos_path.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const char* path) {
    struct stat st {};
    return fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Overwrites name with the entry of dir that equals it ignoring case, the first in byte order;
// false when none does. Equal names ignoring ASCII case have the same length, so the entry
// fits where the name was. The listing goes through getdents64 into a buffer of its own, since
// opendir would take one from the heap, and a board whose error list is ERROR.ASC comes here
// for every entry that the scan appends.
bool match_in(const char* dir, char* name, std::size_t len) {
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::string_view wanted(name, len);
    std::array<char, NAME_MAX + 1> best{};
    bool found = false;
    alignas(dirent64) std::array<char, 8192> entries{};
    for (;;) {
        ssize_t n = getdents64(fd, entries.data(), entries.size());
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(entries.data() + at);
            at += e->d_reclen;
            std::string_view entry(e->d_name);
            if (same_ignoring_case(entry, wanted) &&
                (!found || std::memcmp(entry.data(), best.data(), len) < 0)) {
                std::memcpy(best.data(), entry.data(), len);
                found = true;
            }
        }
    }
    ::close(fd);
    if (found) {
        std::memcpy(name, best.data(), len);
    }
    return found;
}

} // namespace

const char* dos_match(const char* path, path_room& room) {
    std::size_t len = std::strlen(path);
    if (exists(path) || errno != ENOENT || len >= room.size()) {
        return path;
    }
    std::memcpy(room.data(), path, len + 1);
    char* p = room.data();
    for (std::size_t start = 0; start < len;) {
        std::size_t end = start;
        while (end < len && p[end] != '/') {
            ++end;
        }
        if (end > start) {
            // The path up to this component's end, terminated for the look.
            char held = p[end];
            p[end] = '\0';
            bool here = exists(p);
            p[end] = held;
            if (!here) {
                if (errno != ENOENT) {
                    break;
                }
                // The directory that holds the component: everything before it, which ends
                // in a '/' unless it is the current directory.
                bool matched = false;
                if (start == 0) {
                    matched = match_in(".", p, end);
                } else {
                    char slash = p[start - 1];
                    p[start - 1] = '\0';
                    matched = match_in(start == 1 ? "/" : p, p + start, end - start);
                    p[start - 1] = slash;
                }
                if (!matched) {
                    break;
                }
            }
        }
        start = end + 1;
    }
    return p;
}

char path_separator() {
    return '/';
}

bool ends_in_separator(std::string_view directory) {
    return directory.empty() || directory.back() == '/';
}
