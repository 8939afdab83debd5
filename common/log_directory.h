#pragma once
// The daily logs of a log directory text, as the night, the dry run and the report all find
// them: the one join of the text with a log's name, and the one listing of the logs the text
// leads to, which gives each log the path that the join gives it. The text is used as a prefix
// of a path, as it always was: it is expected to end in a separator, and one left out is put
// in only where the log joined without it is not there and the text names a directory.

#include "control.h"

#include <functional>
#include <span>
#include <string_view>

/// How the daily-log name was joined to the directory text.
enum class log_join {
    direct,       // the text ends in a separator, or is empty (the current directory)
    prefix,       // the name follows directly, since that file exists: the text is a prefix
    separator,    // one separator between, since the direct join is missing and the text names
                  // a directory
    no_directory, // the name follows directly: the direct join is missing, and the text names
                  // no directory
};

/// Appends name to the directory text that path holds, zero-terminated in its room, as much
/// of it as the room holds: the daily log's path. Says which join it made.
log_join join_daily_log_path(std::span<char> path, std::string_view name);
/// The same for the night's buffers: filename appended to the directory text in logfile.
log_join join_daily_log_path(path_buffer& logfile, const name_buffer& filename);

/// The directory part of a daily log's path as the join made it, up to and with its last
/// separator: empty for a log of the current directory.
path_buffer log_directory_of(std::string_view log_path);
/// Whether dir, the directory part of a log's path, names no directory: a log not there is
/// then missing for its directory (a mistyped tarvick.cfg, a share not mounted), not its day.
bool names_no_directory(const path_buffer& dir);

/// Calls found(name, path) for every daily log (MMDDYY.log, in any case) that the directory
/// text leads to: its name, and its path as join_daily_log_path gives it for that name, each
/// found with one look through the directory the join leads into, as DOS finds names. False
/// when a directory the logs would be in cannot be listed, or the text leads nowhere: without
/// its separator it names no directory, nor begins the name of a log beside it.
bool list_daily_logs(
    std::string_view directory,
    const std::function<void(std::string_view name, std::string_view path)>& found);
