#pragma once
// The daily run's entries: the scan of the daily log with a sink that appends each new-user
// entry and each error-list entry to its file, on disk before the next line is read.

#include "board_files.h"
#include "reasons.h"
#include "tallies.h"
#include "text_file.h"

/// Where the daily run's entries go: the names of newuser.asc and error.asc in the board.
struct entry_paths {
    const char* new_users = new_user_file;
    const char* errors = error_file;
};

/// How the daily run's entries fared: all written; a new-user entry not (its file would not
/// open, or the entry was not written whole), and the run goes on; or an error-list entry not
/// (its file would not open, or the entry was not written whole), or the error list not
/// flushed to the disk, and the run must stop there.
enum class entries_status { written, missed, torn };

/// Which entries a scan writes: both kinds, or the new-user entries alone, for bulletins that
/// are rebuilt from a night whose error-list entries are already in their list.
enum class entries_wanted { all, new_users };

/// The daily run's scan: scan_log with the progress marks on v's console, each new-user entry
/// appended to its file and each error-list entry to its own, and the error list flushed to
/// the disk at the end. Each failed open or write is told through v; once the error list has
/// failed no more entries are written.
entries_status scan_daily_log(const night_voice& v, text_reader& log, run_tallies& t,
                              const entry_paths& at = {},
                              entries_wanted wanted = entries_wanted::all);
