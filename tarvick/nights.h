#pragma once
// Which daily logs a run reads: the one date.now names and every later one that the log
// directory holds, up to yesterday's, oldest first, each its own night. So a night the machine
// was off, a run killed and run again only the next night, or a week of failed nights leave
// no day unread, and none is read twice.

#include "calendar.h"
#include "control.h"

#include <array>
#include <cstddef>

/// The longest gap a run catches up: a year and a day before yesterday. A date.now older than
/// that, from an old backup, is read as the one night it names, since no year of logs may be
/// added to the error list again.
inline constexpr day_number catch_up_days = 366;

/// The nights of one run, oldest first, and what date.now names once they are done.
struct night_plan {
    std::array<name_buffer, catch_up_days + 2> logs{};
    std::size_t count = 0;
    name_buffer after{};
};

/// Where a daily log's name stands against today: past, today's (which the board is still
/// writing), or after today by this machine's clock. A name of no day is past.
enum class log_day { past, today, after_today };
log_day when_is(const name_buffer& name, day_number today);

/// Today's day, by this machine's clock.
day_number today_by_clock();
/// The name of the daily log of day d.
name_buffer log_name_of(day_number d);

/// Plans the nights from first, the log of date.now or of a record: first itself when taken
/// is true (a record's night) or when no later log is there, and every daily log of the log
/// directory text directory from the day after first (first's own day when not taken) to the
/// day before today, found with one look through the directory. A first that names no day, or
/// a day more than catch_up_days before yesterday, is the one night.
void plan_nights(const path_buffer& directory, const name_buffer& first, bool taken,
                 day_number today, night_plan& plan);
