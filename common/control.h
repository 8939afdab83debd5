#pragma once
// The two control files that the setup writes and every daily run reads: tarvick.cfg holds the
// log directory, date.now the name of the daily log the next run processes.

#include "board_files.h"
#include "clock.h"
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

/// The daily-log name of a date, MMDDYY.log, and its terminating zero.
name_buffer daily_log_name(const ddate& d);

/// True when filename names the daily log of today, which the board is still writing.
bool is_todays_log(const name_buffer& filename);

/// Replaces the date file at path, taken as written, whole with the daily-log name of d and a
/// line end.
file_status write_date_semaphore(const ddate& d, const char* path);
/// Replaces the date file at path, taken as written, whole with name and a line end; the
/// reason of a failure to why, when given.
file_status write_date_file(const name_buffer& name, const char* path, int* why = nullptr);
/// Replaces the configuration file at path, taken as written, whole with exactly the directory
/// text, no line end.
file_status write_log_directory(std::string_view directory, const char* path);

/// Fills logfile with the directory text: up to 79 characters of the first line, without the
/// CRs and LFs at its end. Leaves it as it was when the configuration file at path is missing
/// or empty; the reason of a failure to why, when given.
file_status load_log_directory(path_buffer& logfile, const char* path = config_file,
                               int* why = nullptr);
/// Fills filename with the daily-log name (up to 10 characters) from the date file at path;
/// the reason of a failure to why, when given.
file_status load_daily_log_name(name_buffer& filename, const char* path = date_file,
                                int* why = nullptr);
