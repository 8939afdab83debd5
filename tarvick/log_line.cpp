#include "log_line.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Event codes, in the first word of a log line.
constexpr std::string_view connect = "@";
constexpr std::string_view new_start = "N";
constexpr std::string_view new_user = "N+";
constexpr std::string_view disconnect = "@-";
// Its first character, standing second on a line, marks an error line.
constexpr std::string_view any_error = "!";

// The codes come in two pairs that share their first character, so one comparison with that
// character settles most lines.
static_assert(connect[0] == disconnect[0] && new_start[0] == new_user[0]);

constexpr std::string_view xtrn_sep = "@ ";
constexpr std::string_view off_sep = " @-TRPEFUDk:";

// A byte-indexed membership table, so that testing a character costs one lookup.
using char_set = std::array<bool, 256>;

constexpr char_set make_set(std::string_view members) {
    char_set set{};
    for (char c : members) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}

constexpr char_set name_separators = make_set(xtrn_sep);
constexpr char_set field_separators = make_set(off_sep);

bool in(const char_set& set, char c) {
    return set[static_cast<unsigned char>(c)];
}

// Index of the first character at or after from whose membership in set is want.
std::size_t find_from(std::string_view s, std::size_t from, const char_set& set, bool want) {
    while (from < s.size() && in(set, s[from]) != want) {
        ++from;
    }
    return from;
}

// Words are found eight bytes at a time ("SIMD within a register"): a chunk of a line is held
// in one 64-bit word, its first byte lowest, and a byte test gives the high bit of every byte
// that passes. A few operations on a chunk do the work of eight byte tests, and each word costs
// one hard-to-foresee branch instead of one at every byte.
constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t highs = ones * 0x80;
constexpr std::size_t chunk_size = 8;

// Eight bytes from p as one word, the first byte lowest whatever the machine's byte order.
std::uint64_t load_chunk(const char* p) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, chunk_size);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (std::size_t i = 0; i < chunk_size; ++i) {
            swapped = (swapped << 8) | ((x >> (8 * i)) & 0xFF);
        }
        x = swapped;
    }
    return x;
}

// The chunk of line that begins at at. Bytes past the line's end read as zero: nothing after
// the line is touched, though the reader's block may hold more.
std::uint64_t chunk_at(std::string_view line, std::size_t at) {
    std::size_t rest = line.size() - at;
    if (rest >= chunk_size) {
        return load_chunk(line.data() + at);
    }
    if (rest > 0 && line.size() >= chunk_size) {
        // The line's last eight bytes, shifted so that line[at] comes lowest.
        return load_chunk(line.data() + line.size() - chunk_size) >> (8 * (chunk_size - rest));
    }
    std::uint64_t x = 0;
    for (std::size_t i = 0; i < rest; ++i) {
        x |= std::uint64_t{static_cast<unsigned char>(line[at + i])} << (8 * i);
    }
    return x;
}

// The high bits of the bytes of x that lie on the line: all eight, or those of its rest.
std::uint64_t on_line(std::string_view line, std::size_t at) {
    std::size_t n = line.size() - at;
    return n >= chunk_size ? highs : highs & ((std::uint64_t{1} << (8 * n)) - 1);
}

// The high bit of each byte of x that equals b. Exact: no carry crosses from byte to byte,
// since the adding is done on the low seven bits of each.
std::uint64_t bytes_equal(std::uint64_t x, unsigned char b) {
    std::uint64_t y = x ^ (ones * b); // the bytes equal to b become zero
    return ~(((y & ~highs) + ~highs) | y) & highs;
}

// Index of the first blank of line at or after from; line.size() when there is none.
std::size_t blank_from(std::string_view line, std::size_t from) {
    for (std::size_t at = from; at < line.size(); at += chunk_size) {
        std::uint64_t blanks = bytes_equal(chunk_at(line, at), ' ') & on_line(line, at);
        if (blanks != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(blanks)) / 8;
        }
    }
    return line.size();
}

// True when the word that begins at line[at] is code: its characters, then a blank or the end.
// A code that ends its line carries the line end, so "N+\n" is no confirmation.
bool code_at(std::string_view line, std::size_t at, std::string_view code) {
    std::size_t end = at + code.size();
    return end <= line.size() && std::equal(code.begin(), code.end(), line.begin() + at) &&
           (end == line.size() || line[end] == ' ');
}

// A speed is looked up by mixing its length and first three bytes into one slot of a small
// table, so a word is compared with at most one row instead of all of them. The mix was
// chosen so that every row has a slot of its own, which is checked when compiling.
constexpr std::size_t rate_slots = 32;
constexpr std::size_t rate_mixed_bytes = 3;

constexpr std::size_t rate_slot(std::string_view s) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(s[i]));
    };
    return (s.size() * 4 + byte(0) + byte(1) * 8 + byte(2)) % rate_slots;
}

// The row of each slot; rate.size() in a slot that no row has.
using rate_index = std::array<std::uint8_t, rate_slots>;

constexpr rate_index make_rate_index() {
    rate_index rows{};
    rows.fill(static_cast<std::uint8_t>(rate.size()));
    for (std::size_t r = 0; r < rate.size(); ++r) {
        rows[rate_slot(rate[r])] = static_cast<std::uint8_t>(r);
    }
    return rows;
}

constexpr rate_index rate_index_of_slot = make_rate_index();

constexpr bool every_row_has_its_slot() {
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (rate[r].size() < rate_mixed_bytes || rate_index_of_slot[rate_slot(rate[r])] != r) {
            return false;
        }
    }
    return true;
}
static_assert(every_row_has_its_slot(), "two speeds share a slot: change the mix");

} // namespace

line_kind classify(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    // Only two characters can begin an event code; every other line can still be an error
    // line, which is told by the line's second character, not word 0's.
    if (at < line.size() && line[at] == connect[0]) {
        if (code_at(line, at, connect)) {
            return line_kind::connect;
        }
        if (code_at(line, at, disconnect)) {
            return line_kind::logoff;
        }
    } else if (at < line.size() && line[at] == new_start[0]) {
        if (code_at(line, at, new_start)) {
            return line_kind::new_name;
        }
        if (code_at(line, at, new_user)) {
            return line_kind::new_user;
        }
    }
    // No code can put the mark second on its line, so at most one kind applies.
    if (line.size() > 1 && line[1] == any_error[0]) {
        return line_kind::error;
    }
    return line_kind::other;
}

std::string_view word_at(std::string_view line, std::size_t n) {
    // A word starts at a non-blank whose previous byte is a blank or before the line; the
    // starts in each chunk are counted until the chunk that holds start n.
    // Whether the previous chunk ended in a non-blank, as the high bit of byte 0.
    std::uint64_t nonblank_before = 0;
    for (std::size_t at = 0; at < line.size(); at += chunk_size) {
        std::uint64_t nonblank = ~bytes_equal(chunk_at(line, at), ' ') & on_line(line, at);
        std::uint64_t starts = nonblank & ~((nonblank << 8) | nonblank_before);
        nonblank_before = nonblank >> 56;
        for (; starts != 0; starts &= starts - 1) { // the lowest start first
            if (n == 0) {
                std::size_t start = at + static_cast<std::size_t>(std::countr_zero(starts)) / 8;
                return line.substr(start, blank_from(line, start) - start);
            }
            --n;
        }
    }
    return {};
}

std::size_t rate_row(std::string_view speed) {
    if (speed.size() < rate_mixed_bytes) {
        return rate.size();
    }
    std::size_t row = rate_index_of_slot[rate_slot(speed)];
    return row < rate.size() && rate[row] == speed ? row : rate.size();
}

void capture_name(std::string_view line, std::array<char, username_size>& name) {
    std::size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        at = find_from(line, at, name_separators, true);
        at = find_from(line, at, name_separators, false);
    }
    std::string_view text = line.substr(at);
    constexpr std::size_t room = username_size - 1;
    std::size_t keep = std::min(text.size(), room);
    std::memcpy(name.data(), text.data(), keep);
    // A name cut short still ends with the line end it had, so its entry ends its line.
    if (text.size() > room && text.back() == '\n') {
        name[room - 1] = '\n';
    }
    name[keep] = '\0';
}

std::size_t logoff_values(std::string_view line, std::span<tally> values) {
    std::size_t count = 0;
    std::size_t at = find_from(line, 0, field_separators, false);
    while (at < line.size() && count < values.size()) {
        // The value is read on the way through the field: tabs, a plus sign, then its digits.
        while (at < line.size() && line[at] == '\t') {
            ++at;
        }
        if (at < line.size() && line[at] == '+') {
            ++at;
        }
        tally value = 0;
        for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
            tally digit = line[at] - '0';
            value = value > (tally_max - digit) / 10 ? tally_max : value * 10 + digit;
        }
        values[count++] = value;
        at = find_from(line, at, field_separators, true);
        at = find_from(line, at, field_separators, false);
    }
    return count;
}
