#pragma once
// The record of a night's run in progress, which makes a run all or nothing. It is written
// and flushed to the disk before the run's first change and removed once everything the run
// wrote is on the disk: that removal is the moment the night counts as done. A run that finds
// a record cuts error.asc back to the size it gives and does the night it names again, so
// that a run killed anywhere, then any later run, leaves the files of one whole run. A night
// whose entries and date.now are done but not every bulletin keeps a record that says so,
// and the next run rebuilds the bulletins alone.

#include "board_files.h"
#include "control.h"
#include "dos_path.h"
#include "sys_file.h"

#include <cstdint>

/// What is left of a night: all of it, or the bulletins alone.
enum class night_left { all, bulletins };

/// What a night needs to be done again whole: the daily log it scans, by the name date.now
/// gave it, the size error.asc had before the night's first entry, and what is left to do.
struct night_record {
    name_buffer log{};
    std::uint64_t errors_size = 0;
    night_left left = night_left::all;
};

/// What a look for a record found.
enum class record_status { none, found, unreadable };

/// Reads the record at at, a night that did not finish, into r: none when nothing is there,
/// unreadable when what is there cannot be read (the reason in why) or is no record of this
/// program's, whose contents do not check (why 0).
record_status read_night_record(const found_name& at, night_record& r, int& why);
/// Writes r at path, taken as written, whole and flushed to the disk; the reason of a failure
/// to why, when given.
file_status write_night_record(const char* path, const night_record& r, int* why = nullptr);
/// Removes the record at path, and with it the night's last trace; false when it stays, the
/// reason in errno.
bool remove_night_record(const char* path);

/// The size of the error list at at, which a record keeps: 0 when there is none.
std::uint64_t error_list_size(const found_name& at);
/// Cuts the error list at at back to size bytes, the entries of an unfinished run taken away;
/// false when that fails, the reason in errno.
bool cut_error_list(const found_name& at, std::uint64_t size);
