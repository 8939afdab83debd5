#include "dos_path.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <span>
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

// A name looked for among the entries of a directory, and the best of them so far.
struct wanted {
    char* name; // overwritten with its match, which has its length
    std::size_t len;
    std::array<char, NAME_MAX + 1> best{};
    bool found = false;
};

// Looks through dir once for every name of names: each that an entry of dir equals ignoring
// case is overwritten with that entry, the first in byte order when several do. Equal names
// ignoring ASCII case have the same length, so the entry fits where the name was. The listing
// goes through getdents64 into a buffer of its own, since opendir would take one from the heap.
void match_in(const char* dir, std::span<wanted> names) {
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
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
            for (wanted& w : names) {
                if (same_ignoring_case(entry, {w.name, w.len}) &&
                    (!w.found || std::memcmp(entry.data(), w.best.data(), w.len) < 0)) {
                    std::memcpy(w.best.data(), entry.data(), w.len);
                    w.found = true;
                }
            }
        }
    }
    ::close(fd);
    for (wanted& w : names) {
        if (w.found) {
            std::memcpy(w.name, w.best.data(), w.len);
        }
    }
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
                wanted component = {p + start, end - start};
                if (start == 0) {
                    match_in(".", {&component, 1});
                } else {
                    char slash = p[start - 1];
                    p[start - 1] = '\0';
                    match_in(start == 1 ? "/" : p, {&component, 1});
                    p[start - 1] = slash;
                }
                if (!component.found) {
                    break;
                }
            }
        }
        start = end + 1;
    }
    return p;
}

void dos_match_names(std::span<const char* const> names, std::span<found_name> found) {
    // The names missing as written are looked for together, as many at once as fit here.
    std::array<wanted, 16> missing{};
    std::array<found_name*, 16> of{};
    std::size_t count = 0;
    auto look = [&] {
        if (count == 0) {
            return;
        }
        match_in(".", {missing.data(), count});
        for (std::size_t i = 0; i < count; ++i) {
            of[i]->exists = missing[i].found;
        }
        count = 0;
    };
    for (std::size_t i = 0; i < names.size() && i < found.size(); ++i) {
        found_name& f = found[i];
        std::size_t len = std::strlen(names[i]);
        std::memcpy(f.name.data(), names[i], len + 1);
        f.exists = exists(f.name.data());
        if (!f.exists && errno == ENOENT) {
            missing[count] = {f.name.data(), len};
            of[count++] = &f;
            if (count == missing.size()) {
                look();
            }
        }
    }
    look();
}

found_name own_name(const char* name) {
    found_name f;
    std::memcpy(f.name.data(), name, std::strlen(name) + 1);
    f.exists = exists(name);
    return f;
}

char path_separator() {
    return '/';
}

std::string_view example_log_directory() {
    return "/srv/bbs/logs/";
}

bool ends_in_separator(std::string_view directory) {
    return directory.empty() || directory.back() == '/';
}

std::size_t directory_length(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}
