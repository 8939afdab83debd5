/*
 * Reduces the daily figures of a history to sums over the whole period, over calendar spans and
 * over weekdays. sum_period, split_period and sum_weekdays each walk the days with for_each_day
 * and pass them on to figure_sums::add, where days are counted and figures added up. The place of
 * a column in the columns table is also its index in sums, so the two orders must stay the same.
 * Averages and shares are worked out in whole numbers, rounded to the nearest with halves up.
 */
#include "columns.h"

#include <algorithm>

namespace {

std::uint64_t slot(const day_figures& d, logoff_slot s) {
    return static_cast<std::uint64_t>(d.t.logoff(s));
}

// Beyond these lengths the charts show weeks, then months.
constexpr std::int64_t most_days_by_day = 62;
// 366 + 365: two years stay in weeks even with a leap day in them.
constexpr std::int64_t most_days_by_week = 731;

// The first day of the span of kind that holds day.
day_number span_start(day_number day, span_kind kind) {
    switch (kind) {
    case span_kind::day:
        return day;
    case span_kind::week:
        // weekday counts from 0 for Monday, so weeks start on Mondays.
        return day - weekday(day);
    case span_kind::month:
        return day - (civil(day).day - 1);
    case span_kind::year:
        return *day_of(civil(day).year, 1, 1);
    }
    // Reached only by a value outside the four kinds, which is then treated as a single day, here
    // and in next_span.
    return day;
}

// The first day of the span of kind after the one that starts on start.
day_number next_span(day_number start, span_kind kind) {
    switch (kind) {
    case span_kind::day:
        return start + 1;
    case span_kind::week:
        return start + 7;
    case span_kind::month:
        // Right only when start is the 1st, which is why callers pass the result of span_start.
        return start + days_in_month(civil(start).year, civil(start).month);
    case span_kind::year:
        return *day_of(civil(start).year + 1, 1, 1);
    }
    return start + 1;
}

} // namespace

// The logoff slots in the order the bulletins show them: the files of each direction before
// its kilobytes in file.asc, but here, as in the slots, the kilobytes first.
const std::array<column, 14> columns = {{
    {"Calls",
     "calls",
     {"", "Calls"},
     false,
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.connection); }},
    {"Calls at other speeds",
     "calls_at_other_speeds",
     {"Other", "speeds"},
     false,
     [](const day_figures& d) { return d.extras.unknown_speeds; }},
    {"New users",
     "new_users",
     {"New", "users"},
     false,
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.new_num); }},
    {"Error lines",
     "error_lines",
     {"Error", "lines"},
     false,
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.errors); }},
    {"Minutes used",
     "minutes_used",
     {"Minutes", "used"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::minutes); }},
    {"Messages read",
     "messages_read",
     {"Messages", "read"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::read); }},
    {"Messages posted",
     "messages_posted",
     {"Messages", "posted"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::posted); }},
    {"E-mail sent",
     "email_sent",
     {"E-mail", "sent"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::e_mail); }},
    {"Feedback",
     "feedback",
     {"", "Feedback"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::feedback); }},
    {"Kilobytes uploaded",
     "kilobytes_uploaded",
     {"", "Uploaded"},
     true,
     [](const day_figures& d) { return slot(d, logoff_slot::kilobytes_up); }},
    {"Files uploaded",
     "files_uploaded",
     {"Files", "up"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::files_up); }},
    {"Kilobytes downloaded",
     "kilobytes_downloaded",
     {"", "Downloaded"},
     true,
     [](const day_figures& d) { return slot(d, logoff_slot::kilobytes_down); }},
    {"Files downloaded",
     "files_downloaded",
     {"Files", "down"},
     false,
     [](const day_figures& d) { return slot(d, logoff_slot::files_down); }},
    {"Log lines",
     "log_lines",
     {"Log", "lines"},
     false,
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.line_count - 1); }},
}};

// Each call raises just one of days_missing, days_unreadable and days_read; only a readable day
// adds figures.
void figure_sums::add(const day_figures* d) {
    if (d == nullptr) {
        ++days_missing;
        return;
    }
    // Set before the test for readability, so that an incomplete day whose log is unreadable still
    // marks the sums as incomplete.
    incomplete |= d->incomplete;
    if (!d->readable) {
        ++days_unreadable;
        return;
    }
    ++days_read;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        sums[c] += columns[c].value(*d);
    }
    for (std::size_t r = 0; r < rate.size(); ++r) {
        speeds[r] += speed_calls(*d, r);
    }
    for (std::size_t h = 0; h < hours_of_day; ++h) {
        hours[h] += static_cast<std::uint64_t>(d->extras.hours[h]);
    }
    no_hour += static_cast<std::uint64_t>(d->extras.no_hour);
}

period_totals sum_period(const history& h) {
    period_totals p;
    for_each_day(h, [&](day_number /*day*/, const day_figures* d) {
        p.add(d);
        // The strict comparison keeps the day met first when several have the same number of
        // calls. busiest is a pointer to that day's figures, not a copy, and stays null when no
        // day is readable.
        if (d != nullptr && d->readable &&
            (p.busiest == nullptr || d->t.connection > p.busiest->t.connection)) {
            p.busiest = d;
        }
    });
    return p;
}

std::uint64_t tenths_per_day(std::uint64_t sum, std::uint64_t days) {
    // Doubling both sides lets half the divisor be added in whole numbers: 2 over 3 days is (40 +
    // 3) / 6 = 7, or 0.7 a day.
    return days == 0 ? 0 : (sum * 20 + days) / (days * 2);
}

std::uint64_t kilobytes_per_day(std::uint64_t sum, std::uint64_t days) {
    return days == 0 ? 0 : (sum * 2 + days) / (days * 2);
}

std::uint64_t tenths_of_percent(std::uint64_t n, std::uint64_t all) {
    // 2 of 3 gives (4000 + 3) / 6 = 667, which is 66.7%.
    return all == 0 ? 0 : (n * 2000 + all) / (all * 2);
}

kilobyte_unit day_unit(const history& h, column_index c) {
    std::vector<std::uint64_t> figures;
    for (const auto& d : h.logs) {
        if (d.readable) {
            figures.push_back(columns[c].value(d));
        }
    }
    return unit_of(figures);
}

// Both limits are inclusive: 62 days are shown by day, 63 by week, 732 by month.
span_kind chart_span(const period& p) {
    if (p.length() <= most_days_by_day) {
        return span_kind::day;
    }
    return p.length() <= most_days_by_week ? span_kind::week : span_kind::month;
}

std::vector<span_figures> split_period(const history& h, span_kind kind) {
    std::vector<span_figures> spans;
    for_each_day(h, [&](day_number day, const day_figures* d) {
        // Relies on the days coming in ascending order: the first day past the end of the last
        // span opens the next.
        if (spans.empty() || day > spans.back().last) {
            span_figures& s = spans.emplace_back();
            s.first = day;
            // Spans end at calendar boundaries, not after a fixed length. By week, a period from a
            // Wednesday to the next Tuesday gives one span of five days and one of two, cut off by
            // the period's end.
            s.last = std::min(next_span(span_start(day, kind), kind) - 1, h.days.last);
        }
        spans.back().add(d);
    });
    return spans;
}

std::array<figure_sums, 7> sum_weekdays(const history& h) {
    std::array<figure_sums, 7> days{};
    for_each_day(h, [&](day_number day, const day_figures* d) {
        days[static_cast<std::size_t>(weekday(day))].add(d);
    });
    return days;
}

// Compares the days in the span with those of its full calendar span; kind must be the one it was
// split by. Wednesday to Sunday is 5 of 7, so cut short.
bool cut_short(const span_figures& s, span_kind kind) {
    const day_number start = span_start(s.first, kind);
    return s.last - s.first + 1 < next_span(start, kind) - start;
}

// Calls counted in no_hour are not included.
std::uint64_t timed_calls(const figure_sums& s) {
    std::uint64_t n = 0;
    for (std::uint64_t calls : s.hours) {
        n += calls;
    }
    return n;
}

std::optional<std::size_t> busiest_hour(const figure_sums& s) {
    // max_element returns the first of equal values, so a tie goes to the earlier hour.
    auto most = std::max_element(s.hours.begin(), s.hours.end());
    if (*most == 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(most - s.hours.begin());
}
