/*
 * Gives a fuzz process its own working directory, puts input files into it, reads results back,
 * and holds the reference decoding and text checks that targets compare against. enter_scratch_dir
 * has to run before relative paths are used, because the file helpers and written_report resolve
 * them against the current directory. A target typically writes its bytes with put_file, then cuts
 * the output of decode_dos with next_piece to learn what a reader should deliver. Broken
 * expectations end in an abort through check.
 */
#include "fuzz_util.h"

#include "columns.h"
#include "formats.h"
#include "history.h"
#include "output.h"
#include "sys_file.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace {

// Removed when the process ends normally; after a finding it stays, holding the files of the
// input that made it.
std::string scratch;

void remove_scratch() {
    std::error_code ec;
    // Failure lands in ec and is ignored: a filesystem_error leaving an atexit handler would
    // terminate the process.
    std::filesystem::remove_all(scratch, ec);
}

} // namespace

namespace fuzz {

void enter_scratch_dir() {
    // A non-empty scratch marks the work as done, so a target can call this for every input.
    if (!scratch.empty()) {
        return;
    }
    // Every run writes files, so a memory file system is much faster than a disk.
    namespace fs = std::filesystem;
    std::error_code ec;
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp != nullptr                     ? fs::path(tmp)
                    : fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")
                                                       : fs::temp_directory_path(ec);
    // A random name that nobody else holds yet: create_directory says whether it was new.
    std::random_device seed;
    std::mt19937_64 pick(seed());
    fs::path dir;
    for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
        fs::path p = base / ("tarvick-fuzz-" + std::to_string(pick()));
        if (fs::create_directory(p, ec)) {
            dir = p;
        }
    }
    // This overwrites ec, so the test below sees the directory change alone; a hundred failed
    // names show as an empty dir.
    fs::current_path(dir, ec);
    if (dir.empty() || ec) {
        (void)std::fprintf(stderr, "tarvick fuzz: no scratch directory under %s\n",
                           base.string().c_str());
        std::abort();
    }
    scratch = dir.string();
    if (std::atexit(remove_scratch) != 0) {
        std::abort();
    }
}

void remove_path(const char* path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void put_file(const char* path, std::string_view bytes) {
    // An output stream cannot open a directory, so one left at path by an earlier input must go
    // first.
    remove_path(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out), "scratch file written");
}

void put_dir(const char* path) {
    remove_path(path);
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
    check(!ec, "scratch directory made");
}

std::string slurp(const char* path) {
    // A block at a time: a stream read a character at a time took as long as the report.
    std::string bytes;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        return bytes;
    }
    std::array<char, 65536> block{};
    for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) {
        bytes.append(block.data(), n);
    }
    (void)std::fclose(f);
    return bytes;
}

std::string decode_dos(std::string_view disk) {
    std::size_t end = disk.find('\x1a');
    if (end != std::string_view::npos) {
        disk = disk.substr(0, end);
    }
    std::string out;
    out.reserve(disk.size());
    for (;;) {
        std::size_t pair = disk.find("\r\n");
        if (pair == std::string_view::npos) {
            out.append(disk);
            return out;
        }
        out.append(disk.substr(0, pair));
        // Skips the text and the CR but leaves the LF in front, to go out with the next append.
        // For "a\r\nb", pair is 1, out takes "a" and disk becomes "\nb". A CR without an LF is
        // kept.
        disk.remove_prefix(pair + 1);
    }
}

// The limit must be at least 1: with 0 nothing is taken off rest, and split_pieces would never
// finish. A line end past the limit gets a piece of its own, so "abcd\n" at limit 4 gives "abcd",
// then "\n". Pieces are views, valid while the decoded text lives.
std::string_view next_piece(std::string_view& rest, std::size_t limit) {
    std::size_t n = rest.size() < limit ? rest.size() : limit;
    std::size_t lf = rest.substr(0, n).find('\n');
    if (lf != std::string_view::npos) {
        n = lf + 1;
    }
    std::string_view piece = rest.substr(0, n);
    rest.remove_prefix(n);
    return piece;
}

std::vector<std::string_view> split_pieces(std::string_view decoded, std::size_t limit) {
    std::vector<std::string_view> pieces;
    while (!decoded.empty()) {
        pieces.push_back(next_piece(decoded, limit));
    }
    return pieces;
}

std::string_view c_text(std::string_view piece) {
    return piece.substr(0, piece.find('\0'));
}

bool clean_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The sequence length comes from the lead byte; 0 marks a stray continuation byte or an
        // impossible lead.
        std::size_t n = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        std::uint32_t cp = n == 1 ? b : b & (0x7FU >> n);
        for (std::size_t k = 1; k < n; ++k) {
            auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0U) != 0x80U) {
                return false;
            }
            cp = cp << 6 | (cont & 0x3FU);
        }
        // Smallest code point for each length, indexed by n; C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        // Tab and CR are refused too, as are DEL and the controls from 0x80 to 0x9F, which are
        // well-formed two-byte sequences.
        if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) {
            return false;
        }
        i += n;
    }
    return true;
}

void check(bool ok, const char* what) {
    if (!ok) {
        // Nothing is left to do if stderr is gone: the abort reports the input anyway.
        (void)std::fprintf(stderr, "tarvick fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

std::string written_report(const history& h, const period_totals& p, const report_heading& heading,
                           bool page) {
    const char* file = page ? "report.html" : "report.txt";
    int fd = sys_open_write(file, false);
    check(fd >= 0, "the report's file opens");
    {
        // The inner scope ends the life of out while fd is still open; the file is read back after
        // the flush and the close have both succeeded.
        report_output out(fd);
        if (page) {
            write_html(h, p, heading, out);
        } else {
            write_text(h, p, heading, out);
        }
        check(out.flush(), "the report is written");
    }
    check(sys_close(fd), "the report's file closes");
    return slurp(file);
}

} // namespace fuzz
