#pragma once
// Days of the calendar as numbers, so that a period is a range and a gap a difference: the
// dates of daily-log names and the ISO dates of the command line and of the report.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

/// A day, counted from 1970-01-01 (day 0).
using day_number = std::int32_t;

/// The day of year, month (1-12) and day (1-31); nothing when that day does not exist.
std::optional<day_number> day_of(int year, int month, int day);

/// The year, month (1-12) and day (1-31) of a day.
struct civil_date {
    int year;
    int month;
    int day;
};
civil_date civil(day_number n);

/// The number of days of a month (1-12) of a year.
int days_in_month(int year, int month);

/// The day of the week, Monday 0 to Sunday 6.
int weekday(day_number n);
/// The weekday's name, Monday for 0.
std::string_view weekday_name(int weekday);
/// The month's name, January for 1, and its first three letters.
std::string_view month_name(int month);
std::string_view month_abbreviation(int month);

/// An ISO week: the year it belongs to (that of its Thursday) and its number, 1 to 53.
struct iso_week {
    int year;
    int week;
};
iso_week iso_week_of(day_number n);

/// A day as YYYY-MM-DD, for the years 0 to 9999.
using iso_date = std::array<char, 10>;
iso_date iso_text(day_number n);
inline std::string_view iso_view(const iso_date& d) {
    return {d.data(), d.size()};
}

/// The day of an ISO date YYYY-MM-DD; nothing when text is no such day.
std::optional<day_number> parse_iso_date(std::string_view text);

/// The day of a daily-log name MMDDYY.log, in any case; years 80 to 99 are 1980 to 1999 and
/// 00 to 79 are 2000 to 2079. Nothing when name is no such name or no such day.
std::optional<day_number> daily_log_day(std::string_view name);
