#pragma once
// The pieces of one daily-log line that the scan looks at: its kind, its blank-separated
// words, the speed of a connect line, the new-user name at its end, and the numbers of a
// logoff line. Each works on a view of the line and copies nothing, so the line stays whole
// for the entries that quote it.

#include "tallies.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

/// What a line is: by its event code (word 0, and only when the code is the whole word), or
/// an error line by its second character; other when neither.
enum class line_kind { other, connect, new_name, new_user, error, logoff };
inline line_kind classify(std::string_view line);

/// Word n of line, counted from 0; empty when the line has fewer words. Words are the runs of
/// non-blanks, so tabs and the line end belong to them.
std::string_view word_at(std::string_view line, std::size_t n);

/// The row of rate whose text equals speed, whole text against whole text; rate.size() when
/// there is none.
std::size_t rate_row(std::string_view speed);

/// The row of rate of a connect line's speed, its word 7: rate_row(word_at(line, 7)).
std::size_t connect_rate_row(std::string_view line);

/// The name of a new-user name line: everything from its fourth field on, fields separated by
/// blanks and "@", kept in name with its line end; a longer name is cut to fit and keeps the
/// line end it had.
void capture_name(std::string_view line, std::array<char, username_size>& name);

/// Fills values with the numbers of the logoff fields of line, in order, and returns how many
/// fields it read; fields past values.size() are left out. A field's number: tabs and one '+'
/// skipped, then its leading digits; 0 without digits, tally_max when it is larger.
std::size_t logoff_values(std::string_view line, std::span<tally> values);

/// logoff_values for a session whose figures count, from the same pass over the line; 0 and
/// no values for the sysop's own session at the board, whose word 3 begins with 's'.
std::size_t counted_logoff_values(std::string_view line, std::span<tally> values);

namespace log_line_detail {
// The characters that can begin an event code, and the error mark, which stands second on
// its line. Most lines begin with neither code nor blank and are told by these alone, where
// the scan reads them; the rest are told by their whole code.
inline constexpr char connect_first = '@';
inline constexpr char new_first = 'N';
inline constexpr char error_mark = '!';
inline constexpr char disconnect_second = '-';
line_kind classify_by_code(std::string_view line);

// The first characters after which the kind needs the whole code: a blank (the code may
// follow it) and the two that begin one. A table, so that the test is one lookup.
constexpr std::array<bool, 256> make_code_firsts() {
    std::array<bool, 256> set{};
    for (char c : {' ', connect_first, new_first}) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}
inline constexpr std::array<bool, 256> code_first = make_code_firsts();

inline bool told_by_first_two(std::string_view line) {
    return line.size() > 1 && !code_first[static_cast<unsigned char>(line[0])];
}
} // namespace log_line_detail

/// True for a line that classify calls other from its first two characters alone, as it does
/// most lines; the scan passes them over without asking for their kind.
inline bool is_plain(std::string_view line) {
    using namespace log_line_detail;
    return told_by_first_two(line) && line[1] != error_mark;
}

inline line_kind classify(std::string_view line) {
    using namespace log_line_detail;
    if (told_by_first_two(line)) {
        return line[1] == error_mark ? line_kind::error : line_kind::other;
    }
    // A connect and a logoff line, one of each a call, as they stand at the start of a line.
    if (line.size() > 2 && line[0] == connect_first) {
        if (line[1] == ' ') {
            return line_kind::connect;
        }
        if (line[1] == disconnect_second && line[2] == ' ') {
            return line_kind::logoff;
        }
    }
    return classify_by_code(line);
}
