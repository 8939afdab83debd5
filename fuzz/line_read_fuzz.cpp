// The bounded line read over arbitrary bytes, both as copies and as views. Input: one byte for the
// limit (1 to 256), one byte that may pad the data so that it straddles the reader's 64 KiB block
// (0xF0 to 0xFF: up to 15 bytes short of it; rarely, as the padding is slow), then the bytes of the
// file. Every piece must fit the limit, hold at most one line end and only as its last character,
// and the pieces must be exactly the reference decoding cut at the same places.

#include "fuzz_util.h"
#include "text_file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::size_t reader_block = std::size_t{64} * 1024;
constexpr const char* file = "f.txt";

// Plain lines that end just short of the reader's block, so the fuzzed bytes cross its refill.
std::string filler(std::size_t size) {
    std::string s;
    while (s.size() < size) {
        s += std::string(78, 'y') + "\r\n";
    }
    s.resize(size);
    return s;
}

// Checks one delivered piece against the next piece of the reference cut.
void check_piece(std::string_view piece, std::string_view& rest, std::size_t limit) {
    fuzz::check(piece.size() <= limit, "a piece fits the limit");
    std::size_t lf = piece.find('\n');
    fuzz::check(lf == std::string_view::npos || lf == piece.size() - 1,
                "a line end only as the last character of a piece");
    std::string_view want = fuzz::next_piece(rest, limit);
    fuzz::check(!want.empty(), "no more pieces than the decoded text holds");
    fuzz::check(want.size() == piece.size() &&
                    std::memcmp(want.data(), piece.data(), piece.size()) == 0,
                "each piece equals the reference cut");
}

// read_line, which copies each piece out into the caller's buffer.
void check_copying_read(std::string_view decoded, std::size_t limit) {
    std::string_view rest = decoded;
    // Exactly limit bytes, so a write past the caller's buffer is an ASan finding.
    auto out = std::make_unique<char[]>(limit);
    text_reader in;
    fuzz::check(in.open(file), "a regular file opens");
    while (std::size_t n = in.read_line(out.get(), limit)) {
        check_piece(std::string_view(out.get(), n), rest, limit);
    }
    fuzz::check(rest.empty(), "every piece of the decoded text delivered");
    fuzz::check(in.read_line(out.get(), limit) == 0, "the end of the data stays the end");
    fuzz::check(in.close(), "a clean read closes cleanly");
}

// next_line, which hands out views into the reader's block.
void check_view_read(std::string_view decoded, std::size_t limit) {
    std::string_view rest = decoded;
    text_reader in;
    fuzz::check(in.open(file), "a regular file opens");
    for (std::string_view piece; !(piece = in.next_line(limit)).empty();) {
        check_piece(piece, rest, limit);
    }
    fuzz::check(rest.empty(), "every view of the decoded text delivered");
    fuzz::check(in.next_line(limit).empty(), "the end of the data stays the end");
    fuzz::check(in.close(), "a clean read closes cleanly");
}

// take_lines, which hands the same views out in bulk, with the NUL flag of each.
void check_bulk_read(std::string_view decoded, std::size_t limit) {
    std::string_view rest = decoded;
    text_reader in;
    fuzz::check(in.open(file), "a regular file opens");
    in.take_lines(limit, [&](std::string_view piece, bool may_hold_nul) {
        fuzz::check(may_hold_nul == in.may_hold_nul(), "each line is told the reader's NUL flag");
        fuzz::check(may_hold_nul || piece.find('\0') == std::string_view::npos,
                    "a line with a NUL comes flagged");
        check_piece(piece, rest, limit);
    });
    fuzz::check(rest.empty(), "every line of the decoded text delivered in bulk");
    fuzz::check(in.next_line(limit).empty(), "the end of the data stays the end");
    fuzz::check(in.close(), "a clean read closes cleanly");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    fuzz::enter_scratch_dir();
    const std::size_t limit = std::size_t{data[0]} + 1;
    std::string disk;
    if ((data[1] & 0xf0) == 0xf0) {
        disk = filler(reader_block - 1 - (data[1] & 0x0f));
    }
    disk.append(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzz::put_file(file, disk);

    const std::string decoded = fuzz::decode_dos(disk);
    check_copying_read(decoded, limit);
    check_view_read(decoded, limit);
    check_bulk_read(decoded, limit);
    return 0;
}
