#pragma once
// The board's history: the daily logs of a period, each scanned as the night's run scans it,
// so that a day's figures are the figures its bulletins showed.

#include "calendar.h"
#include "log_figures.h"
#include "tallies.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A daily log found in the log directory: its day, its name as the directory holds it, and
/// its path, as a night's run joins that name to the log directory text.
struct daily_log_file {
    day_number day = 0;
    std::string name;
    std::string path;
};

/// The daily logs that the log directory text dir (as given, or read from tarvick.cfg) leads
/// to, as a night's run finds them (log_directory.h), one per day, oldest first. Of two names
/// of one day (122494.log and 122494.LOG) the one a run writes in date.now is taken, otherwise
/// the first in byte order; the paths of the others go to doubles. False when dir cannot be
/// listed.
bool find_daily_logs(const std::string& dir, std::vector<daily_log_file>& logs,
                     std::vector<std::string>& doubles);

/// The days of a report, first and last included.
struct period {
    day_number first = 0;
    day_number last = 0;
    std::int64_t length() const { return std::int64_t{last} - first + 1; }
};

/// One day with a log in the period.
struct day_figures {
    day_number day = 0;
    std::string name; // the log's name in its directory
    std::string path;
    bool readable = true;    // false: the log could not be opened or a read of it failed
    std::string reason;      // why it could not be read, as the system says it
    bool incomplete = false; // the log of today, which the board is still writing
    run_tallies t;
    log_extras extras;
    std::string names; // the new users, each ended by an LF, when they were asked for
};

struct history {
    period days;
    std::vector<day_figures> logs; // the days of the period that have a log, oldest first
    speed_words speeds;            // the speed words without a row of the chart, whole period
};

/// The figures of day in h, or nullptr when it has no log there.
const day_figures* log_of(const history& h, day_number day);

/// Calls each(day, log) for every day of h.days in order, log being the day's figures or
/// nullptr when the day has no log.
template <class F> void for_each_day(const history& h, F each) {
    auto log = h.logs.begin();
    for (day_number day = h.days.first; day <= h.days.last; ++day) {
        bool has_log = log != h.logs.end() && log->day == day;
        each(day, has_log ? &*log++ : nullptr);
    }
}

/// Calls each(day, name) for every new user's name kept in h.logs, oldest day first and in
/// the order of its log, name without its ending LF. Nothing when the names were not kept.
template <class F> void for_each_new_user(const history& h, F each) {
    for (const auto& d : h.logs) {
        for (std::string_view rest = d.names; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            each(d.day, rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
    }
}

/// Scans every log of logs inside h.days into h.logs, keeping the new users' names when
/// keep_names; the log of today is marked incomplete. A log that cannot be read is named on
/// standard error with the reason and kept as unreadable. False when any log could not be read.
bool read_history(const std::vector<daily_log_file>& logs, bool keep_names, day_number today,
                  history& h);
