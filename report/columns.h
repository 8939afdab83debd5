#pragma once
// The figures of a day, each defined once for every format: its name in the CSV header and the
// table heads, and where the scan keeps it. The period's totals, averages and busiest day.

#include "history.h"
#include "tallies.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct column {
    std::string_view csv;  // the CSV header's name
    std::string_view head; // the head of a table column, short enough for the text table
    std::uint64_t (*value)(const day_figures& d);
};

/// Every figure of a day but the calls per speed, in the order of the CSV.
extern const std::array<column, 14> columns;

/// Where each figure stands in columns.
enum column_index : std::size_t {
    col_lines,
    col_calls,
    col_no_row,
    col_new_users,
    col_errors,
    col_minutes,
    col_read,
    col_posted,
    col_email,
    col_feedback,
    col_kb_up,
    col_files_up,
    col_kb_down,
    col_files_down,
};

/// The calls of row r of the speed chart on day d.
inline std::uint64_t speed_calls(const day_figures& d, std::size_t r) {
    return static_cast<std::uint64_t>(d.t.connect_rate[r]);
}

struct period_totals {
    std::array<std::uint64_t, columns.size()> sums{};
    std::array<std::uint64_t, rate.size()> speeds{};
    std::uint64_t days_read = 0; // days whose log was read
    std::uint64_t days_unreadable = 0;
    std::uint64_t days_missing = 0;       // days of the period without a log
    const day_figures* busiest = nullptr; // the most calls; the first such day on a tie
};

/// The totals of the readable days of h.
period_totals sum_period(const history& h);

/// The average per day with a readable log of a sum, in tenths, rounded half up.
std::uint64_t tenths_per_day(std::uint64_t sum, std::uint64_t days);
