#include "calendar.h"

#include "dir_list.h"

namespace {

// The proleptic Gregorian calendar counted in eras of 400 years, which repeat exactly.
constexpr int days_per_era = 146097;
constexpr int days_before_1970 = 719468; // from 0000-03-01

bool leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr std::array<std::string_view, 7> weekday_names = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> month_names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The value of the digits of text, which are all digits.
int digits_value(std::string_view text) {
    int n = 0;
    for (char c : text) {
        n = n * 10 + (c - '0');
    }
    return n;
}

void put_digits(char* out, int n, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
}

} // namespace

int days_in_month(int year, int month) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

std::optional<day_number> day_of(int year, int month, int day) {
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month)) {
        return std::nullopt;
    }
    // Years begin in March, so that the leap day is the last day of a year.
    int y = month <= 2 ? year - 1 : year;
    int era = (y >= 0 ? y : y - 399) / 400;
    int year_of_era = y - era * 400;
    int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * days_per_era + day_of_era - days_before_1970;
}

civil_date civil(day_number n) {
    int z = n + days_before_1970;
    int era = (z >= 0 ? z : z - days_per_era + 1) / days_per_era;
    int day_of_era = z - era * days_per_era;
    int year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int mp = (5 * day_of_year + 2) / 153;
    int day = day_of_year - (153 * mp + 2) / 5 + 1;
    int month = mp < 10 ? mp + 3 : mp - 9;
    int year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

int weekday(day_number n) {
    // 1970-01-01 was a Thursday.
    int w = (n + 3) % 7;
    return w < 0 ? w + 7 : w;
}

std::string_view weekday_name(int weekday) {
    return weekday_names[static_cast<std::size_t>(weekday)];
}

std::string_view month_name(int month) {
    return month_names[static_cast<std::size_t>(month - 1)];
}

std::string_view month_abbreviation(int month) {
    return month_name(month).substr(0, 3);
}

iso_week iso_week_of(day_number n) {
    // A week belongs to the year of its Thursday, and week 1 is the one with the year's first
    // Thursday.
    day_number thursday = n - weekday(n) + 3;
    int year = civil(thursday).year;
    day_number first = day_of(year, 1, 1).value_or(thursday);
    return {year, static_cast<int>((thursday - first) / 7 + 1)};
}

iso_date iso_text(day_number n) {
    civil_date c = civil(n);
    iso_date out{};
    put_digits(out.data(), c.year, 4);
    out[4] = '-';
    put_digits(out.data() + 5, c.month, 2);
    out[7] = '-';
    put_digits(out.data() + 8, c.day, 2);
    return out;
}

std::optional<day_number> parse_iso_date(std::string_view text) {
    if (!fits_name_pattern(text, "####-##-##")) {
        return std::nullopt;
    }
    return day_of(digits_value(text.substr(0, 4)), digits_value(text.substr(5, 2)),
                  digits_value(text.substr(8, 2)));
}

std::optional<day_number> daily_log_day(std::string_view name) {
    if (!fits_name_pattern(name, "######.log")) {
        return std::nullopt;
    }
    int yy = digits_value(name.substr(4, 2));
    // A board that crossed 1999 names its logs 99 and then 00: both sort by the full year.
    int year = yy >= 80 ? 1900 + yy : 2000 + yy;
    return day_of(year, digits_value(name.substr(0, 2)), digits_value(name.substr(2, 2)));
}
