#include "log_line.h"

#include "byte_mask.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

using byte_mask::bytes16;
using byte_mask::to_mask;

// The separators of a new-user name line's fields and of a logoff line's fields.
constexpr std::string_view xtrn_sep = "@ ";
constexpr std::string_view off_sep = " @-TRPEFUDk:";

// The first character of a session's word 3 that marks it as the sysop's own, at the board.
constexpr char sysop_mark = 's';

// A byte-indexed membership table, so that testing a character costs one lookup.
using char_set = std::array<bool, 256>;

constexpr char_set make_set(std::string_view members) {
    char_set set{};
    for (char c : members) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}

constexpr char_set blank_set = make_set(" ");
constexpr char_set name_separators = make_set(xtrn_sep);
constexpr char_set field_separators = make_set(off_sep);

// Index of the first character at or after from whose membership in set is want.
std::size_t find_from(std::string_view s, std::size_t from, const char_set& set, bool want) {
    while (from < s.size() && set[static_cast<unsigned char>(s[from])] != want) {
        ++from;
    }
    return from;
}

// Words and logoff fields are found from bit masks of the line, 64 bytes of it at a time: a
// byte test runs sixteen bytes at once (byte_mask), and the starts and ends of words and fields
// are then walked with bit operations, one hard-to-foresee branch a word instead of one at
// every byte. Reading the words of a day's connect lines a byte at a time took a fifth more of
// the whole run.
constexpr std::size_t window = 64;
constexpr std::size_t lanes = byte_mask::lanes;

constexpr auto blanks = [](bytes16 v) { return byte_mask::equal(v, ' '); };

constexpr auto separators = [](bytes16 v) {
    bytes16 hits{};
    for (char c : off_sep) {
        hits |= byte_mask::equal(v, static_cast<unsigned char>(c));
    }
    return hits;
};

// Bit i set where test passes line[at + i], for the bytes of the window at at that lie on the
// line. The window is tested sixteen bytes at a time, the last sixteen ending where its bytes
// end, so that nothing after the line is read, though the reader's block may hold more: a byte
// tested twice gets the same bit. A line of fewer than sixteen bytes is copied first, padded
// with NUL bytes, which no test here passes.
template <class Test> std::uint64_t mask_at(std::string_view line, std::size_t at, Test test) {
    auto mask = [&](const char* p) { return std::uint64_t{to_mask(test(byte_mask::load(p)))}; };
    std::size_t n = std::min(line.size() - at, window);
    if (n >= lanes) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < n; i += lanes) {
            std::size_t from = std::min(i, n - lanes);
            bits |= mask(line.data() + at + from) << from;
        }
        return bits;
    }
    if (line.size() >= lanes) {
        return mask(line.data() + line.size() - lanes) >> (lanes - n);
    }
    bytes16 copy{};
    for (std::size_t i = 0; i < n; ++i) {
        copy[i] = static_cast<unsigned char>(line[i]);
    }
    return to_mask(test(copy));
}

// The bits of the window at at that lie on the line.
std::uint64_t on_line(std::string_view line, std::size_t at) {
    std::size_t n = line.size() - at;
    return n >= window ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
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

// A logoff line of 16 to 63 bytes whose fields are each one run of up to four digits, as every
// real logoff line, is read in one pass over its bytes: its separators, digits and blanks as
// masks, and for each place the value of its digit and the one before it, so that a field costs
// two lookups. A day's logoff lines read a byte at a time, as the rest are, took half as long
// again as the whole run does. Nothing when the line is not of that shape.
std::optional<std::size_t> quick_counted_values(std::string_view line, std::span<tally> values) {
    using byte_mask::splat;
    using pairs16 = std::uint16_t __attribute__((vector_size(16)));
    if (line.size() < lanes || line.size() >= window) {
        return std::nullopt;
    }
    // digit[lanes + i]: the value of the digit line[i], 0 where there is none or before the line.
    std::array<unsigned char, lanes + window> digit;
    std::memset(digit.data(), 0, lanes);
    // two[2 + i]: line[i - 1] and line[i] read as one number, counting only digits; 0 before
    // the line.
    std::array<unsigned char, 2 + window> two;
    two[0] = two[1] = 0;
    std::uint64_t separator = 0;
    std::uint64_t digits = 0;
    std::uint64_t blank = 0;
    // Sixteen bytes at a time, the last sixteen ending at the line's end, as in mask_at.
    for (std::size_t i = 0; i < line.size(); i += lanes) {
        std::size_t at = std::min(i, line.size() - lanes);
        bytes16 v = byte_mask::load(line.data() + at);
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
        separator |= std::uint64_t{to_mask(separators(v))} << at;
        digits |= std::uint64_t{to_mask(is_digit)} << at;
        blank |= std::uint64_t{to_mask(blanks(v))} << at;
    }
    std::uint64_t field = ~separator & on_line(line, 0);
    std::uint64_t three = digits & (digits << 1) & (digits << 2);
    if ((digits & ~(digits << 1)) != (field & ~(field << 1)) ||
        (three & (digits << 3) & (digits << 4)) != 0) {
        return std::nullopt;
    }
    // Word 3: the fourth start of a run of non-blanks.
    std::uint64_t nonblank = ~blank & on_line(line, 0);
    std::uint64_t words = nonblank & ~(nonblank << 1);
    for (int n = 0; n < 3; ++n) {
        words &= words - 1;
    }
    if (words != 0 && line[static_cast<std::size_t>(std::countr_zero(words))] == sysop_mark) {
        return 0;
    }
    // Each value stands where its run ends: the pair there, and the pair two places back as
    // hundreds when the run goes back so far.
    std::size_t count = 0;
    std::uint64_t run_ends = digits & ~(digits >> 1);
    for (; run_ends != 0 && count < values.size(); run_ends &= run_ends - 1) {
        auto last = static_cast<std::uint32_t>(std::countr_zero(run_ends));
        tally value = two[2 + last];
        // Runs of three or four digits are few, so they are tested for rather than computed
        // for every run.
        if (((three >> last) & 1) != 0) {
            value += 100 * two[last];
        }
        values[count++] = value;
    }
    return count;
}

} // namespace

std::string_view word_at(std::string_view line, std::size_t n) {
    // Whether the byte before the window is a blank, or the window is the line's first, as bit 0.
    std::uint64_t blank_before = 1;
    for (std::size_t at = 0; at < line.size(); at += window) {
        std::uint64_t blank = mask_at(line, at, blanks);
        std::uint64_t starts = ~blank & on_line(line, at) & ((blank << 1) | blank_before);
        blank_before = blank >> (window - 1);
        // Passing a start of an empty mask leaves it empty, so only a window before the last
        // stops when its starts run out.
        if (at + window < line.size()) {
            for (; n > 0 && starts != 0; --n) {
                starts &= starts - 1;
            }
        } else {
            for (; n > 0; --n) {
                starts &= starts - 1;
            }
        }
        if (starts != 0) {
            auto first = static_cast<std::size_t>(std::countr_zero(starts));
            std::uint64_t after = blank >> first;
            std::size_t start = at + first;
            // A word that reaches the window's end goes on to the next blank, if any.
            std::size_t end =
                after != 0 ? start + static_cast<std::size_t>(std::countr_zero(after))
                           : find_from(line, std::min(at + window, line.size()), blank_set, true);
            return {line.data() + start, end - start};
        }
    }
    return {};
}

std::size_t rate_row(std::string_view speed) {
    return static_cast<std::size_t>(std::find(rate.begin(), rate.end(), speed) - rate.begin());
}

std::size_t connect_rate_row(std::string_view line) {
    constexpr std::size_t speed_word = 7;
    return rate_row(word_at(line, speed_word));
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
    // Tabs, '+' and digits are no separators, so a field's number never reaches the next one.
    std::size_t count = 0;
    for (std::size_t at = find_from(line, 0, field_separators, false);
         at < line.size() && count < values.size();
         at = find_from(line, find_from(line, at, field_separators, true), field_separators,
                        false)) {
        values[count++] = field_value(line, at);
    }
    return count;
}

std::size_t counted_logoff_values(std::string_view line, std::span<tally> values) {
    if (std::optional<std::size_t> count = quick_counted_values(line, values)) {
        return *count;
    }
    return word_at(line, 3).starts_with(sysop_mark) ? 0 : logoff_values(line, values);
}
