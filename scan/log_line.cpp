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
static_assert(connect.size() == 1 && new_start.size() == 1 && disconnect.size() == 2 &&
              new_user.size() == 2);
static_assert(connect[0] == log_line_detail::connect_first &&
              disconnect[1] == log_line_detail::disconnect_second &&
              new_start[0] == log_line_detail::new_first &&
              any_error[0] == log_line_detail::error_mark);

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

// Sixteen bytes of a line as lanes, and how many low bits of their masks lie before the
// place they were asked for.
struct lanes_at {
    byte_mask::bytes16 v;
    unsigned before;
};

// The sixteen bytes of line from at, for at < line.size(). Nothing after the line is read,
// though the reader's block may hold more: near its end the line's last sixteen bytes are
// taken instead, or a copy padded with NUL bytes, which no test here passes.
lanes_at lanes_from(std::string_view line, std::size_t at) {
    std::size_t rest = line.size() - at;
    if (rest >= lanes) {
        return {byte_mask::load(line.data() + at), 0};
    }
    if (line.size() >= lanes) {
        return {byte_mask::load(line.data() + line.size() - lanes),
                static_cast<unsigned>(lanes - rest)};
    }
    std::array<char, lanes> tail{};
    std::memcpy(tail.data(), line.data() + at, rest);
    return {byte_mask::load(tail.data()), 0};
}

// Bit i of the mask of hits for line[at + i], from lanes l taken at at.
std::uint64_t bits_of(byte_mask::bytes16 hits, const lanes_at& l) {
    return std::uint64_t{to_mask(hits) >> l.before};
}

// The bits of the window at at that lie on the line.
std::uint64_t on_line(std::string_view line, std::size_t at) {
    std::size_t n = line.size() - at;
    return n >= window ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Bit i set where line[at + i], i < 64, is a blank.
std::uint64_t blanks_at(std::string_view line, std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < window && at + i < line.size(); i += lanes) {
        lanes_at l = lanes_from(line, at + i);
        bits |= bits_of(byte_mask::equal(l.v, ' '), l) << i;
    }
    return bits;
}

// Index of the first blank of line at or after from; line.size() when there is none.
std::size_t blank_from(std::string_view line, std::size_t from) {
    for (std::size_t at = from; at < line.size(); at += window) {
        std::uint64_t b = blanks_at(line, at);
        if (b != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(b));
        }
    }
    return line.size();
}

// A line of 16 to 64 bytes, which is nearly every line the scan reads, is tested sixteen
// bytes at a time from its start, the last sixteen ending at its end: the pieces overlap
// rather than read past the line, and a byte they share gets the same bit from both.
constexpr std::size_t short_line = window;

bool is_short(std::string_view line) {
    return line.size() >= lanes && line.size() <= short_line;
}

// Where the piece of a short line that begins at or near i begins.
std::size_t piece_at(std::string_view line, std::size_t i) {
    return std::min(i, line.size() - lanes);
}

std::string_view short_word_at(std::string_view line, std::size_t n) {
    std::uint64_t blank = 0;
    for (std::size_t i = 0; i < line.size(); i += lanes) {
        std::size_t at = piece_at(line, i);
        auto v = byte_mask::load(line.data() + at);
        blank |= std::uint64_t{to_mask(byte_mask::equal(v, ' '))} << at;
    }
    std::uint64_t nonblank = ~blank & on_line(line, 0);
    std::uint64_t starts = nonblank & ~(nonblank << 1);
    // Passing a start of an empty mask leaves it empty, so the loop need not look.
    for (; n > 0; --n) {
        starts &= starts - 1;
    }
    if (starts == 0) {
        return {};
    }
    auto first = static_cast<std::size_t>(std::countr_zero(starts));
    std::uint64_t after = blank >> first;
    std::size_t end =
        after != 0 ? first + static_cast<std::size_t>(std::countr_zero(after)) : line.size();
    return {line.data() + first, end - first};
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

// Texts of one size from 4 to 16 bytes, compared by two overlapping words from each instead
// of a call: the first bytes and the last.
constexpr std::size_t same_text_min = 4;
constexpr std::size_t same_text_max = 16;

template <class Word> Word word_of(std::string_view s, std::size_t at) {
    Word w;
    std::memcpy(&w, s.data() + at, sizeof w);
    return w;
}

bool same_text(std::string_view a, std::string_view b) {
    std::size_t n = a.size();
    if (n >= sizeof(std::uint64_t)) {
        constexpr std::size_t w = sizeof(std::uint64_t);
        return word_of<std::uint64_t>(a, 0) == word_of<std::uint64_t>(b, 0) &&
               word_of<std::uint64_t>(a, n - w) == word_of<std::uint64_t>(b, n - w);
    }
    constexpr std::size_t w = sizeof(std::uint32_t);
    return word_of<std::uint32_t>(a, 0) == word_of<std::uint32_t>(b, 0) &&
           word_of<std::uint32_t>(a, n - w) == word_of<std::uint32_t>(b, n - w);
}

constexpr bool every_row_fits_same_text() {
    for (std::string_view r : rate) {
        if (r.size() < same_text_min || r.size() > same_text_max) {
            return false;
        }
    }
    return true;
}
static_assert(every_row_fits_same_text());

// The field separators are told in nine comparisons instead of twelve: setting a low bit
// that two of them differ in makes one comparison find both (D and E, T and U, P and R).
struct merged_pair {
    unsigned char bit;
    unsigned char both; // the pair with bit set
};
constexpr std::array<merged_pair, 3> separator_pairs = {{{1, 'E'}, {1, 'U'}, {2, 'R'}}};
constexpr std::string_view separator_singles = "F@ -:k";

constexpr bool merged_separator(unsigned char c) {
    for (merged_pair m : separator_pairs) {
        if ((c | m.bit) == m.both) {
            return true;
        }
    }
    return separator_singles.find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr bool merged_separators_are_the_separators() {
    for (int c = 0; c < 256; ++c) {
        bool sep = off_sep.find(static_cast<char>(c)) != std::string_view::npos;
        if (merged_separator(static_cast<unsigned char>(c)) != sep) {
            return false;
        }
    }
    return true;
}
static_assert(merged_separators_are_the_separators());

// All ones in the lanes of v that hold a field separator.
byte_mask::bytes16 field_separators(byte_mask::bytes16 v) {
    byte_mask::bytes16 hits{};
    for (merged_pair m : separator_pairs) {
        hits |= byte_mask::equal(v | m.bit, m.both);
    }
    for (char c : separator_singles) {
        hits |= byte_mask::equal(v, static_cast<unsigned char>(c));
    }
    return hits;
}

// What a logoff line's fields are made of, bit i for line[at + i], i < 64.
struct field_bytes {
    std::uint64_t separators;
    std::uint64_t digits;
    std::uint64_t leads; // tabs and '+', which a value may begin with
};

field_bytes field_bytes_at(std::string_view line, std::size_t at) {
    field_bytes f{};
    for (std::size_t i = 0; i < window && at + i < line.size(); i += lanes) {
        lanes_at l = lanes_from(line, at + i);
        byte_mask::bytes16 seps = field_separators(l.v);
        f.separators |= bits_of(seps, l) << i;
        f.digits |= bits_of(byte_mask::in_range(l.v, '0', '9'), l) << i;
        f.leads |= bits_of(byte_mask::equal(l.v, '\t') | byte_mask::equal(l.v, '+'), l) << i;
    }
    return f;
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

// Nine digits never reach tally_max, so a shorter number needs no test on the way.
constexpr std::size_t safe_digits = 9;
static_assert(999'999'999 < tally_max);

// A logoff line of up to 64 bytes, which is every real one, is read in a single pass over a
// copy of it: the separators and digits as masks, and for each place the value of its digit
// and the one before it, so that a field of up to four digits costs two lookups.
constexpr std::size_t quick_digits = 4;

// The first character of a session's word 3 that marks it as the sysop's own, at the board.
constexpr char sysop_mark = 's';

template <bool counted_only>
std::size_t short_logoff_values(std::string_view line, std::span<tally> values) {
    using byte_mask::bytes16;
    using byte_mask::splat;
    using pairs16 = std::uint16_t __attribute__((vector_size(16)));
    // digit[lanes + i]: the value of the digit line[i], 0 where there is none or before the line.
    std::array<unsigned char, lanes + short_line> digit;
    std::memset(digit.data(), 0, lanes);
    // two[2 + i]: line[i - 1] and line[i] read as one number, counting only digits; 0 before
    // the line.
    std::array<unsigned char, 2 + short_line> two;
    two[0] = two[1] = 0;
    std::uint64_t separators = 0;
    std::uint64_t digits = 0;
    std::uint64_t blank = 0;
    for (std::size_t i = 0; i < line.size(); i += lanes) {
        std::size_t at = piece_at(line, i);
        bytes16 v = byte_mask::load(line.data() + at);
        bytes16 seps = field_separators(v);
        if constexpr (counted_only) {
            blank |= std::uint64_t{to_mask(byte_mask::equal(v, ' '))} << at;
        }
        bytes16 d = v - splat('0');
        auto is_digit = std::bit_cast<bytes16>(d <= splat(9));
        d &= is_digit;
        std::memcpy(digit.data() + lanes + at, &d, lanes);
        bytes16 before =
            byte_mask::load(reinterpret_cast<const char*>(digit.data()) + lanes + at - 1);
        // Times ten in sixteen-bit lanes: no byte here exceeds 9, so none carries into the next.
        bytes16 tens = std::bit_cast<bytes16>(std::bit_cast<pairs16>(before) * std::uint16_t{10});
        bytes16 pair = d + tens;
        std::memcpy(two.data() + 2 + at, &pair, lanes);
        separators |= std::uint64_t{to_mask(seps)} << at;
        digits |= std::uint64_t{to_mask(is_digit)} << at;
    }
    if constexpr (counted_only) {
        // Word 3 from the same pass: the fourth start of a run of non-blanks.
        std::uint64_t nonblank = ~blank & on_line(line, 0);
        std::uint64_t words = nonblank & ~(nonblank << 1);
        for (int n = 0; n < 3; ++n) {
            words &= words - 1;
        }
        if (words != 0 && line[static_cast<std::size_t>(std::countr_zero(words))] == sysop_mark) {
            return 0;
        }
    }
    std::uint64_t field = ~separators & on_line(line, 0);
    std::uint64_t starts = field & ~(field << 1);
    std::size_t count = 0;
    // Where every field begins with its only run of digits, of at most four, as on every
    // real logoff line, the runs are the fields and each value stands where its run ends:
    // the pair there, and the pair two places back as hundreds when the run goes back so far.
    std::uint64_t run_starts = digits & ~(digits << 1);
    std::uint64_t three = digits & (digits << 1) & (digits << 2);
    if (run_starts == starts && (three & (digits << 3) & (digits << 4)) == 0) {
        std::uint64_t run_ends = digits & ~(digits >> 1);
        for (; run_ends != 0 && count < values.size(); run_ends &= run_ends - 1) {
            auto last = static_cast<std::uint32_t>(std::countr_zero(run_ends));
            tally value = two[2 + last];
            // Runs of three or four digits are few, so they are tested for rather than
            // computed for every run.
            if (((three >> last) & 1) != 0) {
                value += 100 * two[last];
            }
            values[count++] = value;
        }
        return count;
    }
    for (; starts != 0 && count < values.size(); starts &= starts - 1) {
        auto first = static_cast<std::size_t>(std::countr_zero(starts));
        auto run = static_cast<std::size_t>(std::countr_one(digits >> first));
        if (run - 1 < quick_digits) {
            std::size_t last = first + run - 1;
            values[count++] = two[2 + last] + (run > 2 ? 100 * two[last] : 0);
        } else {
            // No digit first (perhaps a tab or '+'), or a long number.
            values[count++] = field_value(line, first);
        }
    }
    return count;
}

// The general forms of the two pieces, for lines outside the short ones' sizes, are kept
// out of line so that the common path saves no registers for them.
[[gnu::noinline]] std::string_view long_word_at(std::string_view line, std::size_t n) {
    // A word starts at a non-blank whose previous byte is a blank or before the line; the
    // starts in each window are counted off until the window that holds start n.
    // Whether the previous window ended in a non-blank, as bit 0.
    std::uint64_t nonblank_before = 0;
    for (std::size_t at = 0; at < line.size(); at += window) {
        std::uint64_t blank = blanks_at(line, at);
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

[[gnu::noinline]] std::size_t long_logoff_values(std::string_view line, std::span<tally> values) {
    // A field starts at a non-separator whose previous byte is a separator or before the line.
    // Tabs, '+' and digits are no separators, so a field's value never reaches the next one.
    std::size_t count = 0;
    std::uint64_t field_before = 0; // whether the previous window ended inside a field, as bit 0
    for (std::size_t at = 0; at < line.size() && count < values.size(); at += window) {
        field_bytes f = field_bytes_at(line, at);
        std::uint64_t field = ~f.separators & on_line(line, at);
        std::uint64_t starts = field & ~((field << 1) | field_before);
        field_before = field >> (window - 1);
        // Where no field begins with a tab or '+', a value is its run of digits, which the
        // digit mask measures; a long run, or one that may go on past the window, is read
        // the slow way.
        bool plain = (starts & f.leads) == 0;
        for (; starts != 0 && count < values.size(); starts &= starts - 1) {
            auto first = static_cast<std::size_t>(std::countr_zero(starts));
            auto run = static_cast<std::size_t>(std::countr_one(f.digits >> first));
            if (!plain || run > safe_digits || first + run == window) {
                values[count++] = field_value(line, at + first);
                continue;
            }
            const char* digit = line.data() + at + first;
            tally value = 0;
            for (std::size_t k = 0; k < run; ++k) {
                value = value * 10 + (digit[k] - '0');
            }
            values[count++] = value;
        }
    }
    return count;
}

} // namespace

line_kind log_line_detail::classify_by_code(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    // A code is a whole word: after its characters comes a blank or the line's end, which is
    // read here as a blank. The second code of each pair is the first and one more character.
    auto byte = [&](std::size_t i) { return i < line.size() ? line[i] : ' '; };
    char first = byte(at);
    char second = byte(at + 1);
    // Only two characters can begin an event code; every other line can still be an error
    // line, which is told by the line's second character, not word 0's.
    if (first == connect[0]) {
        if (second == ' ') {
            return line_kind::connect;
        }
        if (second == disconnect[1] && byte(at + 2) == ' ') {
            return line_kind::logoff;
        }
    } else if (first == new_start[0]) {
        if (second == ' ') {
            return line_kind::new_name;
        }
        if (second == new_user[1] && byte(at + 2) == ' ') {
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
    return is_short(line) ? short_word_at(line, n) : long_word_at(line, n);
}

std::size_t rate_row(std::string_view speed) {
    if (speed.size() < rate_mixed_bytes) {
        return rate.size();
    }
    std::size_t row = rate_index_of_slot[rate_slot(speed)];
    return row < rate.size() && rate[row].size() == speed.size() && same_text(rate[row], speed)
               ? row
               : rate.size();
}

std::size_t connect_rate_row(std::string_view line) {
    // Word 7 by a fixed count of starts passed, which the compiler unrolls.
    constexpr std::size_t speed_word = 7;
    return rate_row(is_short(line) ? short_word_at(line, speed_word)
                                   : long_word_at(line, speed_word));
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
    return is_short(line) && line.size() < short_line ? short_logoff_values<false>(line, values)
                                                      : long_logoff_values(line, values);
}

std::size_t counted_logoff_values(std::string_view line, std::span<tally> values) {
    if (is_short(line) && line.size() < short_line) {
        return short_logoff_values<true>(line, values);
    }
    return word_at(line, 3).starts_with(sysop_mark) ? 0 : long_logoff_values(line, values);
}
