#include "columns.h"

namespace {

constexpr std::size_t minutes_slot = 2;

std::uint64_t slot(const day_figures& d, std::size_t n) {
    return static_cast<std::uint64_t>(d.t.logoff_stats[n]);
}

} // namespace

// The logoff slots in the order the bulletins show them: the files of each direction before
// its kilobytes in file.asc, but here, as in the slots, the kilobytes first.
const std::array<column, 14> columns = {{
    {"Lines", "Lines",
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.line_count - 1); }},
    {"Calls", "Calls",
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.connection); }},
    {"Calls without a chart row", "No row",
     [](const day_figures& d) { return d.extras.unknown_speeds; }},
    {"New users", "New",
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.new_num); }},
    {"Error lines", "Errors",
     [](const day_figures& d) { return static_cast<std::uint64_t>(d.t.errors); }},
    {"Minutes used", "Minutes", [](const day_figures& d) { return slot(d, minutes_slot); }},
    {"Messages read", "Read", [](const day_figures& d) { return slot(d, 3); }},
    {"Messages posted", "Posted", [](const day_figures& d) { return slot(d, 4); }},
    {"E-mail sent", "E-mail", [](const day_figures& d) { return slot(d, 5); }},
    {"Feedback", "Feedback", [](const day_figures& d) { return slot(d, 6); }},
    {"Kilobytes uploaded", "KB up", [](const day_figures& d) { return slot(d, 7); }},
    {"Files uploaded", "Files up", [](const day_figures& d) { return slot(d, 8); }},
    {"Kilobytes downloaded", "KB down", [](const day_figures& d) { return slot(d, 9); }},
    {"Files downloaded", "Files down", [](const day_figures& d) { return slot(d, 10); }},
}};

period_totals sum_period(const history& h) {
    period_totals p;
    for (const auto& d : h.logs) {
        if (!d.readable) {
            ++p.days_unreadable;
            continue;
        }
        ++p.days_read;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            p.sums[c] += columns[c].value(d);
        }
        for (std::size_t r = 0; r < rate.size(); ++r) {
            p.speeds[r] += speed_calls(d, r);
        }
        if (p.busiest == nullptr || d.t.connection > p.busiest->t.connection) {
            p.busiest = &d;
        }
    }
    p.days_missing = static_cast<std::uint64_t>(h.days.length()) - h.logs.size();
    return p;
}

std::uint64_t tenths_per_day(std::uint64_t sum, std::uint64_t days) {
    return days == 0 ? 0 : (sum * 20 + days) / (days * 2);
}
