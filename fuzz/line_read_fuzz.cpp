// The bounded line read over arbitrary bytes, both as copies and as views. Input: one byte for the
// limit (1 to 256), one byte that may pad the data so that it straddles the reader's 64 KiB block
// (0xF0 to 0xFF: up to 15 bytes short of it), then the bytes of the file. Every piece must fit
// the limit it was read with, hold at most one line end and only as its last character, come
// with the reader's NUL flag set when it holds a NUL, and the pieces must be exactly the
// reference decoding cut at the same places.

#include "fuzz_util.h"
#include "text_file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t reader_block = std::size_t{64} * 1024;
constexpr const char* file = "f.txt";

// The padding: plain lines that end just short of the reader's block, so the fuzzed bytes
// cross its refill. Its whole lines are read with a limit each fits, one piece a line, and the
// rest with the fuzzed limit: a character at a time, the padding alone would take most of a
// run, and the reader is left at the same place either way.
constexpr std::string_view filler_line =
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\r\n";
constexpr std::size_t filler_limit = filler_line.size() - 1;

std::string filler(std::size_t size) {
    std::string s;
    while (s.size() < size) {
        s += filler_line;
    }
    s.resize(size);
    return s;
}

// The limits of a read: the filler's whole lines with filler_limit, every piece after them
// with the fuzzed limit.
struct limits {
    std::size_t filler_pieces = 0;
    std::size_t fuzzed = 1;
    std::size_t of(std::size_t piece) const {
        return piece < filler_pieces ? filler_limit : fuzzed;
    }
};

// The reference cut of the decoded text under those limits.
std::vector<std::string_view> reference_pieces(std::string_view decoded, const limits& l) {
    std::vector<std::string_view> pieces;
    while (!decoded.empty()) {
        pieces.push_back(fuzz::next_piece(decoded, l.of(pieces.size())));
    }
    return pieces;
}

// Checks the delivered piece number i, with the reader's NUL flag as it stood for it, against
// the reference.
void check_piece(std::string_view piece, bool may_hold_nul, std::size_t i,
                 const std::vector<std::string_view>& want, const limits& l) {
    fuzz::check(piece.size() <= l.of(i), "a piece fits the limit");
    fuzz::check(may_hold_nul || piece.find('\0') == std::string_view::npos,
                "a piece with a NUL comes flagged");
    std::size_t lf = piece.find('\n');
    fuzz::check(lf == std::string_view::npos || lf == piece.size() - 1,
                "a line end only as the last character of a piece");
    fuzz::check(i < want.size(), "no more pieces than the decoded text holds");
    fuzz::check(want[i].size() == piece.size() &&
                    std::memcmp(want[i].data(), piece.data(), piece.size()) == 0,
                "each piece equals the reference cut");
}

// read_line, which copies each piece out into the caller's buffer.
void check_copying_read(const std::vector<std::string_view>& want, const limits& l) {
    // Exactly as many bytes as the limit, so a write past the caller's buffer is an ASan finding.
    auto filler_out = std::make_unique<char[]>(filler_limit);
    auto out = std::make_unique<char[]>(l.fuzzed);
    text_reader in;
    fuzz::check(in.open(file), "a regular file opens");
    std::size_t i = 0;
    for (;; ++i) {
        char* buf = i < l.filler_pieces ? filler_out.get() : out.get();
        std::size_t n = in.read_line(buf, l.of(i));
        if (n == 0) {
            break;
        }
        check_piece(std::string_view(buf, n), in.may_hold_nul(), i, want, l);
    }
    fuzz::check(i == want.size(), "every piece of the decoded text delivered");
    fuzz::check(in.read_line(out.get(), l.fuzzed) == 0, "the end of the data stays the end");
    fuzz::check(in.close(), "a clean read closes cleanly");
}

// next_line, which hands out views into the reader's block.
void check_view_read(const std::vector<std::string_view>& want, const limits& l) {
    text_reader in;
    fuzz::check(in.open(file), "a regular file opens");
    std::size_t i = 0;
    for (std::string_view piece; !(piece = in.next_line(l.of(i))).empty(); ++i) {
        check_piece(piece, in.may_hold_nul(), i, want, l);
    }
    fuzz::check(i == want.size(), "every view of the decoded text delivered");
    fuzz::check(in.next_line(l.fuzzed).empty(), "the end of the data stays the end");
    fuzz::check(in.close(), "a clean read closes cleanly");
}

// take_lines, which hands the same views out in bulk, with the NUL flag of each; the filler's
// lines come first through next_line, as a bulk read carries on from where it stands.
void check_bulk_read(const std::vector<std::string_view>& want, const limits& l) {
    text_reader in;
    fuzz::check(in.open(file), "a regular file opens");
    std::size_t i = 0;
    for (; i < l.filler_pieces; ++i) {
        check_piece(in.next_line(filler_limit), in.may_hold_nul(), i, want, l);
    }
    in.take_lines(l.fuzzed, [&](std::string_view piece, bool may_hold_nul) {
        check_piece(piece, may_hold_nul, i++, want, l);
    });
    fuzz::check(i == want.size(), "every line of the decoded text delivered in bulk");
    fuzz::check(in.next_line(l.fuzzed).empty(), "the end of the data stays the end");
    fuzz::check(in.close(), "a clean read closes cleanly");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    fuzz::enter_scratch_dir();
    limits l;
    l.fuzzed = std::size_t{data[0]} + 1;
    std::string disk;
    if ((data[1] & 0xf0) == 0xf0) {
        disk = filler(reader_block - 1 - (data[1] & 0x0f));
        l.filler_pieces = disk.size() / filler_line.size();
    }
    disk.append(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzz::put_file(file, disk);

    const std::string decoded = fuzz::decode_dos(disk);
    const std::vector<std::string_view> want = reference_pieces(decoded, l);
    check_copying_read(want, l);
    check_view_read(want, l);
    check_bulk_read(want, l);
    return 0;
}
