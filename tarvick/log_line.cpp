#include "log_line.h"

#include "byte_mask.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using byte_mask::to_mask;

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

// Words and fields are found from bit masks of a line, 64 bytes of it at a time: a byte test
// runs sixteen bytes at once (byte_mask), and the starts and ends of words and fields are then
// walked with bit operations, one hard-to-foresee branch a word instead of one at every byte.
constexpr std::size_t window = 64;
constexpr std::size_t lanes = byte_mask::lanes;

// Bit i for each byte of line[at + i], i < 16, that passes test; no bit past the line's end.
// Nothing after the line is read, though the reader's block may hold more.
template <class Test>
std::uint64_t lanes_passing(std::string_view line, std::size_t at, Test test) {
    std::size_t rest = line.size() - at;
    if (rest >= lanes) {
        return to_mask(test(byte_mask::load(line.data() + at)));
    }
    if (line.size() >= lanes) {
        // The line's last sixteen bytes, their mask shifted so that line[at] comes lowest.
        return to_mask(test(byte_mask::load(line.data() + line.size() - lanes))) >> (lanes - rest);
    }
    std::array<char, lanes> tail{};
    std::memcpy(tail.data(), line.data() + at, rest);
    return to_mask(test(byte_mask::load(tail.data()))) & ((std::uint32_t{1} << rest) - 1);
}

// Bit i for each byte of line[at + i], i < 64, that passes test.
template <class Test>
std::uint64_t window_passing(std::string_view line, std::size_t at, Test test) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < window && at + i < line.size(); i += lanes) {
        bits |= lanes_passing(line, at + i, test) << i;
    }
    return bits;
}

// The bits of the window at at that lie on the line.
std::uint64_t on_line(std::string_view line, std::size_t at) {
    std::size_t n = line.size() - at;
    return n >= window ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

byte_mask::bytes16 blanks(byte_mask::bytes16 v) {
    return byte_mask::equal(v, ' ');
}

// Index of the first blank of line at or after from; line.size() when there is none.
std::size_t blank_from(std::string_view line, std::size_t from) {
    for (std::size_t at = from; at < line.size(); at += window) {
        std::uint64_t b = window_passing(line, at, blanks);
        if (b != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(b));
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

// All ones in the lanes that hold a logoff field separator.
byte_mask::bytes16 field_separators(byte_mask::bytes16 v) {
    byte_mask::bytes16 hits{};
    for (char c : off_sep) {
        hits |= byte_mask::equal(v, static_cast<unsigned char>(c));
    }
    return hits;
}

// The number of the field that starts at line[at]: tabs and one '+' skipped, then its leading
// digits; 0 without digits, tally_max when it is larger.
tally field_value(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == '\t') {
        ++at;
    }
    if (at < line.size() && line[at] == '+') {
        ++at;
    }
    std::uint64_t value = 0;
    for (; at < line.size(); ++at) {
        auto digit = static_cast<unsigned char>(line[at] - '0');
        if (digit > 9) {
            break;
        }
        value = std::min<std::uint64_t>(value * 10 + digit, tally_max);
    }
    return static_cast<tally>(value);
}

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
    // starts in each window are counted off until the window that holds start n.
    // Whether the previous window ended in a non-blank, as bit 0.
    std::uint64_t nonblank_before = 0;
    for (std::size_t at = 0; at < line.size(); at += window) {
        std::uint64_t blank = window_passing(line, at, blanks);
        std::uint64_t nonblank = ~blank & on_line(line, at);
        std::uint64_t starts = nonblank & ~((nonblank << 1) | nonblank_before);
        nonblank_before = nonblank >> (window - 1);
        for (; n > 0 && starts != 0; --n) {
            starts &= starts - 1; // the lowest start is passed
        }
        if (starts != 0) {
            auto first = static_cast<std::size_t>(std::countr_zero(starts));
            std::uint64_t after = blank >> first;
            std::size_t start = at + first;
            std::size_t end = after != 0 ? start + static_cast<std::size_t>(std::countr_zero(after))
                                         : blank_from(line, at + window);
            return line.substr(start, end - start);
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
    // A field starts at a non-separator whose previous byte is a separator or before the line.
    // Tabs, '+' and digits are no separators, so a field's value never reaches the next one.
    std::size_t count = 0;
    std::uint64_t field_before = 0; // whether the previous window ended inside a field, as bit 0
    for (std::size_t at = 0; at < line.size() && count < values.size(); at += window) {
        std::uint64_t field = ~window_passing(line, at, field_separators) & on_line(line, at);
        std::uint64_t starts = field & ~((field << 1) | field_before);
        field_before = field >> (window - 1);
        for (; starts != 0 && count < values.size(); starts &= starts - 1) {
            values[count++] =
                field_value(line, at + static_cast<std::size_t>(std::countr_zero(starts)));
        }
    }
    return count;
}
