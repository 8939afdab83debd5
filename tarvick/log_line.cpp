#include "log_line.h"

#include <algorithm>
#include <cstring>

namespace {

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

} // namespace

std::string_view word_at(std::string_view line, std::size_t n) {
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        std::size_t start = at;
        while (at < line.size() && line[at] != ' ') {
            ++at;
        }
        if (n == 0 || start == at) {
            return line.substr(start, at - start);
        }
        --n;
    }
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
