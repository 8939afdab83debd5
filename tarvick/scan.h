#pragma once
// The one pass over the daily log: every log line is classified, the tallies grow, and each
// new-user entry and error-list entry is on disk before the next line is read.

#include "console.h"
#include "tallies.h"
#include "text_file.h"

/// The error list, which every run appends to and none empties.
inline constexpr const char* error_file = "error.asc";

/// Reads log to the end of its data and fills t; false when an entry file could not be
/// opened or written (each failed open is reported on the console).
bool scan_daily_log(console& con, text_reader& log, run_tallies& t);
