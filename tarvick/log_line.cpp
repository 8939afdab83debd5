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

std::string_view next_word(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && rest[start] == ' ') {
        ++start;
    }
    std::size_t end = rest.find(' ', start);
    if (end == std::string_view::npos) {
        end = rest.size();
    }
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::string_view word_at(std::string_view line, std::size_t n) {
    std::string_view word = next_word(line);
    while (n-- > 0 && !word.empty()) {
        word = next_word(line);
    }
    return word;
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

std::size_t split_fields(std::string_view line, std::span<std::string_view> fields) {
    std::size_t count = 0;
    std::size_t at = find_from(line, 0, field_separators, false);
    while (at < line.size() && count < fields.size()) {
        std::size_t end = find_from(line, at, field_separators, true);
        fields[count++] = line.substr(at, end - at);
        at = find_from(line, end, field_separators, false);
    }
    return count;
}

tally field_value(std::string_view field) {
    std::size_t at = 0;
    while (at < field.size() && field[at] == '\t') {
        ++at;
    }
    if (at < field.size() && field[at] == '+') {
        ++at;
    }
    tally value = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
        tally digit = field[at] - '0';
        value = value > (tally_max - digit) / 10 ? tally_max : value * 10 + digit;
    }
    return value;
}
