#pragma once
// The pieces of one daily-log line that the scan looks at: its blank-separated words, the
// new-user name at its end, and the numbers of a logoff line. Each works on a view of the line
// and copies nothing, so the line stays whole for the entries that quote it.

#include "tallies.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

/// Returns the first word of rest (a run of non-blanks) and moves rest past it; empty when
/// only blanks are left. Tabs and the line end are part of a word.
std::string_view next_word(std::string_view& rest);
/// Word n of line, counted from 0; empty when the line has fewer words.
std::string_view word_at(std::string_view line, std::size_t n);

/// The name of a new-user name line: everything from its fourth field on, fields separated by
/// blanks and "@", kept in name with its line end; a longer name is cut to fit and keeps the
/// line end it had.
void capture_name(std::string_view line, std::array<char, username_size>& name);

/// Fills fields with the logoff fields of line in order and returns how many it found; a
/// line with more fields than fields.size() has the rest left out.
std::size_t split_fields(std::string_view line, std::span<std::string_view> fields);
/// The number a logoff field carries: tabs and one '+' skipped, then its leading digits;
/// 0 without digits, tally_max when it is larger.
tally field_value(std::string_view field);
