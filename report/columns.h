#pragma once
// The figures of a day, each defined once for every format: its name in words, which is the
// CSV header's and the page's, its head in the text table, and where the scan keeps it. The
// sums of the period and of its parts: weeks, months and weekdays.

#include "calendar.h"
#include "history.h"
#include "tallies.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct column {
    std::string_view name;                // the CSV header's and the page's name
    std::array<std::string_view, 2> head; // the text table's head, in two lines
    bool kilobytes;                       // shown in KB, MB or GB
    std::uint64_t (*value)(const day_figures& d);
};

/// Every figure of a day but the calls per speed, in the order of the CSV.
extern const std::array<column, 14> columns;

/// Where each figure stands in columns.
enum column_index : std::size_t {
    col_lines,
    col_calls,
    col_no_speed,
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

/// The figures of some days summed over those whose log was read, and how many days of each
/// kind there were.
struct figure_sums {
    std::array<std::uint64_t, columns.size()> sums{};
    std::array<std::uint64_t, rate.size()> speeds{};
    std::uint64_t days_read = 0; // days whose log was read
    std::uint64_t days_unreadable = 0;
    std::uint64_t days_missing = 0; // days without a log
    bool incomplete = false;        // today's log is among them, not yet complete

    /// Counts a day: d is its figures, or nullptr when it has no log.
    void add(const day_figures* d);
    std::uint64_t days() const { return days_read + days_unreadable + days_missing; }
    std::uint64_t days_with_log() const { return days_read + days_unreadable; }
};

struct period_totals : figure_sums {
    const day_figures* busiest = nullptr; // the most calls; the first such day on a tie
};

/// The totals of h.
period_totals sum_period(const history& h);

/// The average per day with a readable log of a sum, in tenths, rounded half up.
std::uint64_t tenths_per_day(std::uint64_t sum, std::uint64_t days);

/// How finely the charts divide a period: a bar a day up to about two months, then a bar an
/// ISO week (Monday to Sunday), then, beyond about two years, a bar a month; so that no bar is
/// thinner than a few pixels on a phone.
enum class span_kind { day, week, month };
span_kind chart_span(const period& p);

/// A day, an ISO week or a month of the calendar, cut to the period.
struct span_figures : figure_sums {
    day_number first = 0;
    day_number last = 0;
};

/// The spans of kind that h.days falls into, oldest first, each with the sums of its days.
std::vector<span_figures> split_period(const history& h, span_kind kind);

/// The sums of the days of h by weekday, Monday first.
std::array<figure_sums, 7> sum_weekdays(const history& h);
