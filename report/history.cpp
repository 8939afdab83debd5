/*
 * Turns a log directory into the figures of a period's days. find_daily_logs lists the logs, sorts
 * them and keeps one per day; read_history takes that list and scans those inside h.days into
 * h.logs. The ascending day order set by the sort carries through, and log_of's binary search
 * depends on it.
 */
#include "history.h"

#include "file_probe.h"
#include "log_directory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace {

// The name a run asks for: digits and ".log" in lower case, as date.now holds it.
bool run_spelling(std::string_view name) {
    return name.ends_with(".log");
}

// Why an open of path failed, as the system says it when it still fails.
std::string open_failure(const char* path) {
    // The scan's status carries no system reason, so the path is probed again; a result of 0
    // leaves only the general wording.
    int why = read_probe(path, read_kind::file);
    if (why == not_a_file) {
        return "cannot be opened: not a file (a pipe or a device)";
    }
    return why == 0 ? "cannot be opened" : std::string("cannot be opened: ") + std::strerror(why);
}

} // namespace

bool find_daily_logs(const std::string& dir, std::vector<daily_log_file>& logs,
                     std::vector<std::string>& doubles) {
    std::vector<daily_log_file> found;
    bool listed = list_daily_logs(dir, [&](std::string_view name, std::string_view path) {
        if (std::optional<day_number> day = daily_log_day(name)) {
            found.push_back({*day, std::string(name), std::string(path)});
        }
    });
    if (!listed) {
        return false;
    }
    // By day, and within a day the run's own spelling first, then byte order.
    std::sort(found.begin(), found.end(), [](const daily_log_file& a, const daily_log_file& b) {
        // False sorts before true, so the negation puts 122494.log ahead of 122494.LOG, where byte
        // order alone would put LOG first.
        return std::make_tuple(a.day, !run_spelling(a.name), a.name) <
               std::make_tuple(b.day, !run_spelling(b.name), b.name);
    });
    for (auto& f : found) {
        if (!logs.empty() && logs.back().day == f.day) {
            doubles.push_back(std::move(f.path));
        } else {
            logs.push_back(std::move(f));
        }
    }
    return true;
}

const day_figures* log_of(const history& h, day_number day) {
    auto log = std::lower_bound(h.logs.begin(), h.logs.end(), day,
                                [](const day_figures& d, day_number n) { return d.day < n; });
    // The search may stop at a later day: with logs on days 10 and 12, asking for 11 finds 12,
    // hence the test for equality.
    return log != h.logs.end() && log->day == day ? &*log : nullptr;
}

bool read_history(const std::vector<daily_log_file>& logs, bool keep_names, day_number today,
                  history& h) {
    bool ok = true;
    text_reader log;
    for (const auto& f : logs) {
        if (f.day < h.days.first || f.day > h.days.last) {
            continue;
        }
        // Added before the scan, so a log that fails still keeps its place in the day order.
        day_figures& d = h.logs.emplace_back();
        d.day = f.day;
        d.name = f.name;
        d.path = f.path;
        d.incomplete = f.day == today;
        counting_sink sink(d.extras, h.speeds, keep_names ? &d.names : nullptr);
        file_status s = count_log(log, d.path.c_str(), d.t, sink);
        if (s != file_status::ok) {
            d.readable = false;
            d.reason = s == file_status::open_failed ? open_failure(d.path.c_str())
                                                     : "a read of it failed";
            ok = false;
            (void)std::fprintf(stderr, "tarvick-report: %s: %s\n", d.path.c_str(),
                               d.reason.c_str());
        }
    }
    return ok;
}
