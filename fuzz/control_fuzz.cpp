// The two control-file reads and the join of the daily-log path, over arbitrary file contents.
// Input: one byte of flags (tarvick.cfg or date.now missing, or a directory in its place), one
// byte giving the length of the tarvick.cfg bytes, those bytes, then the date.now bytes. The
// joined path must be zero-terminated inside its buffer and equal the directory text followed
// by the name, each as the reference decoding of its file yields it (the directory without the
// CRs and LFs at its end), with the system's separator between them where the text ends in
// none, names a directory and the two joined directly name nothing; and the daily log must open
// exactly when the path, looked up as DOS looks names up, ignoring case, names a file.

#include "control.h"
#include "dos_path.h"
#include "fuzz_util.h"
#include "log_directory.h"

#include "sys_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

enum : std::uint8_t {
    config_missing = 1,
    config_is_dir = 2,
    date_missing = 4,
    date_is_dir = 8,
};

// Places a control file as the flags say; returns the text a reader should take from it.
std::string place(const char* path, std::string_view bytes, bool missing, bool is_dir,
                  std::size_t limit) {
    if (missing) {
        fuzz::remove_path(path);
        return {};
    }
    if (is_dir) {
        fuzz::put_dir(path);
        return {};
    }
    fuzz::put_file(path, bytes);
    std::string decoded = fuzz::decode_dos(bytes);
    std::string_view rest = decoded;
    return std::string(fuzz::c_text(fuzz::next_piece(rest, limit)));
}

// A relative path without a parent step stays inside the scratch directory, where nothing
// can block or have side effects when opened.
bool stays_inside(const std::string& path) {
    return !path.empty() && path[0] != '/' && path.find("..") == std::string::npos;
}

// The reference lookup of a relative path as DOS names work: each component as written when it
// exists, else the first entry in byte order of its directory that equals it ignoring ASCII
// case; the path as far as it could be followed.
std::filesystem::path dos_reference(const std::string& path) {
    namespace fs = std::filesystem;
    auto fold = [](std::string t) {
        for (char& c : t) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return t;
    };
    fs::path at;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        std::error_code ec;
        fs::path dir = at.empty() ? fs::path(".") : at;
        if (!fs::exists(fs::symlink_status(dir / part, ec))) {
            std::string best;
            for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
                std::string n = e.path().filename().string();
                if (fold(n) == fold(part) && (best.empty() || n < best)) {
                    best = n;
                }
            }
            part = best.empty() ? part : best;
        }
        at /= part;
    }
    // A path that ends in '/' names a directory, and a file there does not open.
    return path.ends_with('/') ? at / "" : at;
}

// Whether p is there as the system's open finds it: every directory on its way a directory.
// A path that goes on past a file (ends in a separator after it, or names something under it)
// finds nothing, which some std::filesystem of Windows says otherwise.
bool there_as_opened(const std::filesystem::path& p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::path up = p.parent_path(); !up.empty() && up != up.parent_path();
         up = up.parent_path()) {
        if (fs::exists(up, ec) && !fs::is_directory(up, ec)) {
            return false;
        }
    }
    return fs::exists(p, ec);
}

template <std::size_t N> bool terminated(const std::array<char, N>& buf) {
    return std::memchr(buf.data(), '\0', N) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    static bool logs_placed = false;
    fuzz::enter_scratch_dir();
    if (!logs_placed) {
        // A daily log the join can find, in a subdirectory as a sysop would keep it.
        fuzz::put_dir("logs");
        fuzz::put_file("logs/122494.log", "@- 1 2\r\n");
        logs_placed = true;
    }
    const std::uint8_t flags = data[0];
    std::size_t cfg_len = data[1] < size - 2 ? data[1] : size - 2;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string dir = place(config_file, rest.substr(0, cfg_len), (flags & config_missing) != 0,
                            (flags & config_is_dir) != 0, directory_max);
    dir.erase(dir.find_last_not_of("\r\n") + 1);
    std::string name = place(date_file, rest.substr(cfg_len), (flags & date_missing) != 0,
                             (flags & date_is_dir) != 0, log_name_len);

    path_buffer logfile{};
    name_buffer filename{};
    load_log_directory(logfile, config_file);
    fuzz::check(terminated(logfile), "the directory text is zero-terminated");
    fuzz::check(std::string_view(logfile.data()) == dir,
                "the directory text is what the file holds");
    load_daily_log_name(filename);
    fuzz::check(terminated(filename), "the name is zero-terminated");
    fuzz::check(std::string_view(filename.data()) == name, "the name is what the file holds");

    std::string joined = dir + name;
    if (stays_inside(joined)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!ends_in_separator(dir) && !there_as_opened(dos_reference(joined)) &&
            fs::is_directory(dos_reference(dir), ec)) {
            joined = dir + path_separator() + name;
        }
        join_daily_log_path(logfile, filename);
        text_reader log;
        bool opened = log.open(logfile.data());
        fuzz::check(terminated(logfile), "the joined path is zero-terminated");
        fuzz::check(std::string_view(logfile.data()) == joined,
                    "the joined path is the directory text followed by the name");
        fs::path found = dos_reference(joined);
        bool regular = there_as_opened(found) && !fs::is_directory(found, ec);
        fuzz::check(opened == regular, "the daily log opens when it is a file");
    }
    return 0;
}
