#pragma once
// The one pass over a daily log: every log line is classified, the tallies grow, and what the
// tallies do not hold goes to a sink the moment its line is read.

#include "tallies.h"
#include "text_file.h"

#include <span>
#include <string_view>

/// Where a scan hands on what it meets besides the tallies, at the moment its line is read: the
/// daily run writes the entry files, a report or a dry run only counts. The scan never knows
/// which.
class scan_sink {
  public:
    /// A new-user confirmation line, with the name captured last; false when it was not kept.
    virtual bool new_user(std::string_view name) = 0;
    /// An error line, whole with its line end, its line number and its number among the error
    /// lines; false when it was not kept.
    virtual bool error_line(tally line_number, tally error_number, std::string_view line) = 0;
    /// A connect line whose word 7 has no row of the speed chart: that word as it stands, its
    /// line end included, empty when the line has no word 7.
    virtual void unknown_speed(std::string_view word) = 0;
    /// A logoff line, its figures counted or not: the daily run shows a progress mark for each.
    /// fields are the values of its fields as they were counted, none for the sysop's own
    /// session; fields 0 and 1 are the hour and the minute of the logoff.
    virtual void logoff_line(std::span<const tally> fields) = 0;

  protected:
    scan_sink() = default;
    scan_sink(const scan_sink&) = default;
    scan_sink& operator=(const scan_sink&) = default;
    ~scan_sink() = default;
};

/// Reads log to the end of its data, fills t and hands the rest to sink; false when the sink
/// did not keep an entry.
bool scan_log(text_reader& log, run_tallies& t, scan_sink& sink);
