#pragma once
// The figures of a day, each defined once for every format: its name in words, which is the
// CSV header's and the page's, its head in the text table, and where the scan keeps it. The
// sums of the period and of its parts: weeks, months and weekdays.

#include "calendar.h"
#include "history.h"
#include "output.h"
#include "tallies.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct column {
    std::string_view name;                // the CSV header's and the page's name
    std::string_view key;                 // its name in the JSON document
    std::array<std::string_view, 2> head; // the text table's head, in two lines
    bool kilobytes;                       // shown in one unit of KB, MB or GB a column
    std::uint64_t (*value)(const day_figures& d);
};

/// Every figure of a day but the calls per speed, in the order of the CSV.
extern const std::array<column, 14> columns;

/// Where each figure stands in columns. The log lines come last: they say how the logs were
/// read rather than what the board did.
enum column_index : std::size_t {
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
    col_lines,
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
    std::array<std::uint64_t, hours_of_day> hours{}; // calls by the hour of their logoff
    std::uint64_t no_hour = 0;                       // calls whose logoff has no hour
    std::uint64_t days_read = 0;                     // days whose log was read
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
/// The average per day with a readable log of a sum of kilobytes, in kilobytes, rounded half up.
std::uint64_t kilobytes_per_day(std::uint64_t sum, std::uint64_t days);
/// The share of n in all, in tenths of a percent, rounded half up.
std::uint64_t tenths_of_percent(std::uint64_t n, std::uint64_t all);

/// How finely the charts divide a period: a bar a day up to about two months, then a bar an
/// ISO week (Monday to Sunday), then, beyond about two years, a bar a month; so that no bar is
/// thinner than a few pixels on a phone. The years are for the tables of long periods.
enum class span_kind { day, week, month, year };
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

/// Whether the period cuts span s of kind short, at its first or its last day.
bool cut_short(const span_figures& s, span_kind kind);

/// The unit of the kilobytes of column c over the days of h whose log was read.
kilobyte_unit day_unit(const history& h, column_index c);
/// The unit of the kilobytes of column c over all, sums of days, or over their averages per
/// day with a readable log.
template <class Sums>
kilobyte_unit sums_unit(const Sums& all, column_index c, bool averages = false) {
    std::vector<std::uint64_t> figures;
    figures.reserve(std::size(all));
    for (const figure_sums& s : all) {
        figures.push_back(averages ? kilobytes_per_day(s.sums[c], s.days_read) : s.sums[c]);
    }
    return unit_of(figures);
}

/// The unit of each of figures, day_unit(h, figures[i]) at i.
template <std::size_t N>
std::array<kilobyte_unit, N> day_units(const history& h,
                                       const std::array<column_index, N>& figures) {
    std::array<kilobyte_unit, N> units{};
    for (std::size_t i = 0; i < N; ++i) {
        units[i] = day_unit(h, figures[i]);
    }
    return units;
}
/// The unit of each of figures, sums_unit(all, figures[i], averages) at i.
template <class Sums, std::size_t N>
std::array<kilobyte_unit, N> sums_units(const Sums& all, const std::array<column_index, N>& figures,
                                        bool averages = false) {
    std::array<kilobyte_unit, N> units{};
    for (std::size_t i = 0; i < N; ++i) {
        units[i] = sums_unit(all, figures[i], averages);
    }
    return units;
}

/// The calls of s whose logoff has an hour.
std::uint64_t timed_calls(const figure_sums& s);
/// The hour of the day with the most calls, the earliest of equals; nothing without calls.
std::optional<std::size_t> busiest_hour(const figure_sums& s);
