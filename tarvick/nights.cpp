#include "nights.h"

#include "clock.h"
#include "dos_path.h"
#include "file_probe.h"
#include "log_directory.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// The days from one day to another, first and last included, as bits: day first + i is bit i.
struct day_range {
    day_number first = 0;
    day_number last = -1;
    std::bitset<catch_up_days + 2> has_log;

    bool holds(day_number d) const { return d >= first && d <= last; }
    void mark(day_number d) {
        if (holds(d)) {
            has_log.set(static_cast<std::size_t>(d - first));
        }
    }
};

std::optional<day_number> day_of_name(const name_buffer& name) {
    return daily_log_day(std::string_view(name.data(), strnlen(name.data(), name.size() - 1)));
}

// Whether the daily log of day d is there, as a run's open of it would find it: anything at
// its path but nothing, a log it may fail to open included.
bool log_is_there(const path_buffer& directory, day_number d) {
    path_buffer path = directory;
    join_daily_log_path(path, log_name_of(d));
    return something_there(read_probe(path.data(), read_kind::file_or_pipe));
}

// Marks the days of range whose log the log directory holds, with one look through the
// directory, where a look at each name of a long range would look through it for each name
// missing as written; false when it cannot be listed.
bool list_logs(const path_buffer& directory, day_range& range) {
    return list_daily_logs(directory.data(), [&](std::string_view name, std::string_view /*path*/) {
        if (std::optional<day_number> d = daily_log_day(name)) {
            range.mark(*d);
        }
    });
}

} // namespace

log_day when_is(const name_buffer& name, day_number today) {
    const std::optional<day_number> d = day_of_name(name);
    if (!d || *d < today) {
        return log_day::past;
    }
    return *d == today ? log_day::today : log_day::after_today;
}

day_number today_by_clock() {
    const ddate d = local_date();
    return day_of(d.year, d.month, d.day).value_or(0);
}

name_buffer log_name_of(day_number d) {
    const civil_date c = civil(d);
    return daily_log_name({static_cast<std::uint8_t>(c.day), static_cast<std::uint8_t>(c.month),
                           static_cast<std::uint16_t>(c.year)});
}

void plan_nights(const path_buffer& directory, const name_buffer& first, bool taken,
                 day_number today, night_plan& plan) {
    plan.count = 0;
    plan.after = log_name_of(today);
    const day_number yesterday = today - 1;
    const std::optional<day_number> first_day = day_of_name(first);
    if (taken || !first_day || *first_day < yesterday - catch_up_days) {
        plan.logs[plan.count++] = first;
    }
    if (!first_day || *first_day < yesterday - catch_up_days) {
        return;
    }
    day_range range;
    range.first = taken ? *first_day + 1 : *first_day;
    range.last = yesterday;
    if (range.first == range.last) {
        range.has_log.set(0, log_is_there(directory, range.first));
    } else if (range.first < range.last && !list_logs(directory, range)) {
        // A directory that its user may search but not list (mode 0333): each name is tried.
        for (day_number d = range.first; d <= range.last; ++d) {
            range.has_log.set(static_cast<std::size_t>(d - range.first),
                              log_is_there(directory, d));
        }
    }
    for (day_number d = range.first; d <= range.last; ++d) {
        if (range.has_log.test(static_cast<std::size_t>(d - range.first))) {
            plan.logs[plan.count++] = log_name_of(d);
        }
    }
    if (plan.count == 0) {
        plan.logs[plan.count++] = first; // a day the board wrote no log: an empty day
    }
    // A record's night after today, on a clock that went back: date.now goes past it, and the
    // next run says that the clock is behind rather than read that day again.
    const std::optional<day_number> last = day_of_name(plan.logs[plan.count - 1]);
    if (last && *last >= today) {
        plan.after = log_name_of(*last + 1);
    }
}
