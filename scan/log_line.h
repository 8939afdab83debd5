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
line_kind classify(std::string_view line);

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

/// logoff_values for a session whose figures count; 0 and no values for the sysop's own
/// session at the board, whose word 3 begins with 's'.
std::size_t counted_logoff_values(std::string_view line, std::span<tally> values);

// classify is defined here, so that the scan tells each line's kind without a call: a call for
// each of a day's lines took 7 % more instructions for the whole run.
namespace log_line_detail {
// Event codes, in the first word of a log line: two pairs, each a character and the same
// character with one more.
inline constexpr std::string_view connect = "@";
inline constexpr std::string_view disconnect = "@-";
inline constexpr std::string_view new_start = "N";
inline constexpr std::string_view new_user = "N+";
// Its first character, standing second on a line, marks an error line.
inline constexpr std::string_view any_error = "!";

// What a line whose word 0 is a code can begin with: a blank or a code's first character. A
// line that begins with anything else is told by its second character alone, as most are.
constexpr std::array<bool, 256> make_code_firsts() {
    std::array<bool, 256> set{};
    for (char c : {' ', connect[0], new_start[0]}) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}
inline constexpr std::array<bool, 256> code_first = make_code_firsts();
} // namespace log_line_detail

inline line_kind classify(std::string_view line) {
    using namespace log_line_detail;
    if (line.size() > 1 && !code_first[static_cast<unsigned char>(line[0])]) {
        return line[1] == any_error[0] ? line_kind::error : line_kind::other;
    }
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    // A code is a whole word: after its characters comes a blank or the line's end, which is
    // read here as a blank.
    auto byte = [&](std::size_t i) { return i < line.size() ? line[i] : ' '; };
    const char first = byte(at);
    const char second = byte(at + 1);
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
    return line.size() > 1 && line[1] == any_error[0] ? line_kind::error : line_kind::other;
}
