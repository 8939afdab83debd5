#pragma once
// The two control files that the setup writes and every daily run reads: tarvick.cfg holds the
// log directory, date.now the name of the daily log the next run processes.

#include "clock.h"
#include "console.h"
#include "text_file.h"

#include <array>
#include <cstddef>
#include <string_view>

/// Characters of the log directory that a reader takes from tarvick.cfg.
inline constexpr std::size_t directory_max = 79;
/// Characters of a daily-log name: MMDDYY.log.
inline constexpr std::size_t log_name_len = 10;

/// The log directory, then the directory joined with the daily-log name: room for both and a
/// separator between them.
using path_buffer = std::array<char, directory_max + 1 + log_name_len + 1>;
/// A daily-log name and its terminating zero.
using name_buffer = std::array<char, log_name_len + 1>;

inline constexpr const char* config_file = "tarvick.cfg";
inline constexpr const char* date_file = "date.now";

/// The daily-log name of a date, MMDDYY.log, and its terminating zero.
name_buffer daily_log_name(const ddate& d);

/// Rewrites date.now with the daily-log name of d and a line end.
file_status write_date_semaphore(const ddate& d);
/// Rewrites tarvick.cfg with exactly the directory text, no line end.
file_status write_log_directory(std::string_view directory);

/// Fills logfile with the directory text: up to 79 characters of the first line, without the
/// CRs and LFs at its end. Leaves it as it was when tarvick.cfg is missing or empty; says
/// nothing on the console.
file_status load_log_directory(path_buffer& logfile);
/// Fills filename with the daily-log name (up to 10 characters); says nothing on the console.
file_status load_daily_log_name(name_buffer& filename);

/// How the daily-log name was joined to the directory text.
enum class log_join {
    direct,       // the text ends in a separator, or is empty (the current directory)
    prefix,       // the name follows directly, since that file exists: the text is a prefix
    separator,    // one separator between, since the direct join is missing and the text names
                  // a directory
    no_directory, // the name follows directly: the direct join is missing, and the text names
                  // no directory
};
/// Appends filename to the directory text in logfile, as much of it as the buffer holds: the
/// daily log's path. A text without its separator that names a directory gets one, unless the
/// log joined directly exists. Says which join it made.
log_join join_daily_log_path(path_buffer& logfile, const name_buffer& filename);

/// load_log_directory, and a failed open reported on the console.
file_status read_log_directory(console& con, path_buffer& logfile);
/// load_daily_log_name, and a failed open reported on the console.
file_status read_daily_log_name(console& con, name_buffer& filename);
/// Joins filename to logfile as join_daily_log_path does and opens that path; reports a failed
/// open.
bool open_daily_log(console& con, path_buffer& logfile, const name_buffer& filename,
                    text_reader& log);
/// Clears the screen and stores today's daily-log name in date.now; reports a failed open.
file_status get_date(console& con);
