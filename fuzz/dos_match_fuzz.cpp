// The DOS-name lookup over a tree the fuzzer builds. Input: one byte of flags, a path to look
// up, then the tree under t/, one entry a line: 'd' a directory, 'f' a file, 'p' a named pipe,
// 'l' a symbolic link (its name, a tab, where it points). The flags put the scratch
// directory's own path in front of the path with every letter's case swapped, so that the
// lookup starts right under '/', and pad the path with "./" to about the length limit. A
// directory of 600 entries, made once, needs several listing calls. The lookup must reach what
// the model reaches, a component at a time: the name as written when it exists, else the
// first entry in byte order that equals it ignoring ASCII case, else the path stays as it is
// from there on. The bare names of t/, each as written and with its case swapped, must be
// found alike when looked up together.

#include "dos_path.h"
#include "fuzz_util.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum : std::uint8_t {
    absolute = 1,
    near_limit = 2,
};

constexpr std::size_t path_limit = 4096;

bool missing(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

char swap_case(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return c;
}

std::string swapped(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), swap_case);
    return s;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

// The entry of dir equal to name ignoring case, the first in byte order; empty when none is
// or dir cannot be listed.
std::string match_of(const std::string& dir, std::string_view name) {
    std::error_code ec;
    std::string best;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (same_ignoring_case(entry, name) && (best.empty() || entry < best)) {
            best = entry;
        }
    }
    return best;
}

// The model of the lookup.
std::string model(const std::string& path) {
    if (path.size() >= path_limit || !missing(path)) {
        return path;
    }
    std::string p = path;
    for (std::size_t start = 0; start < p.size();) {
        std::size_t end = std::min(p.find('/', start), p.size());
        if (end > start) {
            const std::string upto = p.substr(0, end);
            if (!exists(upto)) {
                if (!missing(upto)) {
                    break;
                }
                const std::string dir = start == 0   ? std::string(".")
                                        : start == 1 ? std::string("/")
                                                     : p.substr(0, start - 1);
                std::string m = match_of(dir, std::string_view(p).substr(start, end - start));
                if (m.empty()) {
                    break;
                }
                p.replace(start, m.size(), m);
            }
        }
        start = end + 1;
    }
    return p;
}

// A path of the tree that stays inside t/.
bool inside(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/' ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Builds the tree; returns the bare names at its top.
std::set<std::string> build_tree(std::string_view text) {
    namespace fs = std::filesystem;
    fuzz::put_dir("t");
    std::set<std::string> top;
    for (int n = 0; n < 64 && !text.empty(); ++n) {
        std::size_t eol = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(std::min(eol + 1, text.size()));
        if (line.empty()) {
            continue;
        }
        const char kind = line.front();
        line.remove_prefix(1);
        std::string_view target;
        if (kind == 'l') {
            std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos) {
                continue;
            }
            target = line.substr(tab + 1);
            line = line.substr(0, tab);
            if (!inside(target)) {
                continue;
            }
        }
        if (!inside(line)) {
            continue;
        }
        const std::string path = "t/" + std::string(line);
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        switch (kind) {
        case 'd':
            fs::create_directories(path, ec);
            break;
        case 'f':
            // A file under a file or a pipe cannot be made: the tree is what could be made.
            // Nothing is opened where an entry stands already, which may be a pipe.
            if (!exists(path)) {
                (void)std::ofstream(path);
            }
            break;
        case 'p':
            (void)mkfifo(path.c_str(), 0600);
            break;
        case 'l':
            fs::create_symlink(std::string(target), path, ec);
            break;
        default:
            continue;
        }
        std::string first(line.substr(0, line.find('/')));
        if (!first.empty() && first.size() < 256) {
            top.insert(first);
        }
    }
    return top;
}

// A directory with a long name, made once, for padding a path cheaply.
const std::string long_dir(250, 'p');

// Made once: more entries than one listing call holds, and three spellings of one name, the
// one found first in byte order made last; and the directory of the padding.
void make_fixed_dirs() {
    static bool made = false;
    if (made) {
        return;
    }
    fuzz::put_dir("big");
    fuzz::put_file("big/zZ", "");
    for (int i = 0; i < 600; ++i) {
        fuzz::put_file(("big/an-entry-with-a-longer-name-" + std::to_string(i)).c_str(), "");
        if (i == 300) {
            fuzz::put_file("big/Zz", "");
        }
    }
    fuzz::put_file("big/ZZ", "");
    fuzz::put_dir(long_dir.c_str());
    made = true;
}

// The path with long_dir/../ and ./ in front, so that it is limit long: few components, as a
// look checks each of them in turn.
std::string padded(const std::string& path, std::size_t limit) {
    if (path.size() + 3 > limit) {
        return path;
    }
    std::size_t pad = limit - path.size();
    const std::string pair = long_dir + "/../";
    std::string p;
    while (p.size() + pair.size() + 3 <= pad) {
        p += pair;
    }
    if ((pad - p.size()) % 2 == 1) {
        p += ".//";
    }
    while (p.size() + 2 <= pad) {
        p += "./";
    }
    return p + path;
}

void check_names(const std::set<std::string>& top) {
    std::vector<std::string> names;
    names.reserve(top.size() * 3);
    for (const std::string& n : top) {
        names.push_back(n);
        names.push_back(swapped(n));
        names.push_back(n + "x");
    }
    std::vector<const char*> ptrs;
    ptrs.reserve(names.size());
    for (const std::string& n : names) {
        ptrs.push_back(n.c_str());
    }
    std::vector<found_name> found(names.size());
    fuzz::check(chdir("t") == 0, "into the tree");
    dos_match_names(ptrs, found);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string want = model(names[i]);
        fuzz::check(found[i].name.data() == want, "a bare name is found as the lookup finds it");
        fuzz::check(found[i].exists == exists(want), "a bare name found exists");
    }
    fuzz::check(chdir("..") == 0, "out of the tree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    fuzz::enter_scratch_dir();
    make_fixed_dirs();
    const std::uint8_t flags = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t eol = std::min(text.find('\n'), text.size());
    std::string query(text.substr(0, eol));
    text.remove_prefix(std::min(eol + 1, text.size()));
    if (query.find('\0') != std::string::npos) {
        return 0;
    }
    const std::set<std::string> top = build_tree(text);

    if ((flags & absolute) != 0) {
        query = swapped(std::filesystem::current_path().string()) + "/" + query;
    }
    if ((flags & near_limit) != 0) {
        query = padded(query, path_limit - 8 + (flags >> 4));
    }
    path_room room;
    const std::string got = dos_match(query.c_str(), room);
    fuzz::check(got == model(query), "a path reaches what the model reaches");
    check_names(top);
    return 0;
}
