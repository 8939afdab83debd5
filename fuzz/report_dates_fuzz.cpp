// The report's dates over arbitrary text. Input: the text, read both as an ISO date of the
// command line and as the name of a daily log; its first four bytes are also read as a day
// number. Any text is taken exactly when it is a real day of the calendar, and an ISO date
// comes back as the same text; a daily log's name gives its day, years 80 to 99 in the 1900s
// and 00 to 79 in the 2000s. The model counts days plainly: whole years, then whole months.

#include "calendar.h"
#include "fuzz_util.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

bool is_leap(int year) {
    if (year % 400 == 0) {
        return true;
    }
    return year % 100 != 0 && year % 4 == 0;
}

int month_days(int year, int month) {
    constexpr std::array<int, 13> days = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[static_cast<std::size_t>(month)];
}

// Leap years in [0, year).
long leaps_before(long year) {
    return year <= 0 ? 0 : (year + 3) / 4 - (year + 99) / 100 + (year + 399) / 400;
}

// Days from 0000-01-01 to the first of the year.
long year_start(long year) {
    return 365 * year + leaps_before(year);
}

// The day number of a date counted from 1970-01-01, or nothing when there is no such day.
std::optional<long> model_day(int year, int month, int day) {
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > month_days(year, month)) {
        return std::nullopt;
    }
    long n = year_start(year) - year_start(1970);
    for (int m = 1; m < month; ++m) {
        n += month_days(year, m);
    }
    return n + day - 1;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of the two or four digits at text[at], or -1 when one is not a digit.
int number_at(std::string_view text, std::size_t at, std::size_t width) {
    int n = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!digit(text[i])) {
            return -1;
        }
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

std::optional<long> model_iso(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int y = number_at(text, 0, 4);
    int m = number_at(text, 5, 2);
    int d = number_at(text, 8, 2);
    if (y < 0 || m < 0 || d < 0) {
        return std::nullopt;
    }
    return model_day(y, m, d);
}

std::optional<long> model_log_name(std::string_view text) {
    if (text.size() != 10 || text[6] != '.') {
        return std::nullopt;
    }
    std::string_view ext = text.substr(7);
    for (std::size_t i = 0; i < 3; ++i) {
        if (ext[i] != "log"[i] && ext[i] != "LOG"[i]) {
            return std::nullopt;
        }
    }
    int m = number_at(text, 0, 2);
    int d = number_at(text, 2, 2);
    int yy = number_at(text, 4, 2);
    if (m < 0 || d < 0 || yy < 0) {
        return std::nullopt;
    }
    return model_day(yy < 80 ? 2000 + yy : 1900 + yy, m, d);
}

// The text of a day as the model writes it.
std::array<char, 10> model_text(int year, int month, int day) {
    std::array<char, 10> t{};
    std::array<int, 8> digits = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                                 month / 10,  month % 10,      day / 10,       day % 10};
    std::size_t at = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = i == 4 || i == 7 ? '-' : static_cast<char>('0' + digits[at++]);
    }
    return t;
}

// A day number checked against the calendar: its text, its date and the day after it.
void check_day(day_number n) {
    const civil_date c = civil(n);
    std::optional<long> again = model_day(c.year, c.month, c.day);
    fuzz::check(again && *again == n, "a day's date is that day");
    const iso_date text = iso_text(n);
    const std::array<char, 10> want = model_text(c.year, c.month, c.day);
    fuzz::check(std::memcmp(text.data(), want.data(), want.size()) == 0, "a day's ISO text");
    std::optional<day_number> parsed = parse_iso_date(iso_view(text));
    fuzz::check(parsed && *parsed == n, "a day's ISO text reads as that day");
    fuzz::check(days_in_month(c.year, c.month) == month_days(c.year, c.month),
                "the length of a month");
    // 1970-01-01 was a Thursday, and weeks go round.
    fuzz::check(weekday(n) == static_cast<int>(((n % 7) + 7 + 3) % 7), "the weekday of a day");
    const iso_week w = iso_week_of(n);
    fuzz::check(w.week >= 1 && w.week <= 53 && w.year >= c.year - 1 && w.year <= c.year + 1,
                "an ISO week is of a year beside the day's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::optional<long> want = model_iso(text);
    std::optional<day_number> got = parse_iso_date(text);
    fuzz::check(want.has_value() == got.has_value(), "an ISO date is taken when it is a day");
    if (got) {
        fuzz::check(*got == *want, "an ISO date gives its day");
        fuzz::check(iso_view(iso_text(*got)) == text, "an ISO date comes back as it was");
        check_day(*got);
    }

    want = model_log_name(text);
    got = daily_log_day(text);
    fuzz::check(want.has_value() == got.has_value(), "a log's name is taken when it is a day");
    if (got) {
        fuzz::check(*got == *want, "a log's name gives its day");
        check_day(*got);
    }

    if (size >= 4) {
        // Any day of the years 0 to 9999.
        constexpr long first = -719528; // 0000-01-01
        constexpr long days = 3652425;  // to 9999-12-31
        std::uint32_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        const auto n = static_cast<day_number>(first + static_cast<long>(raw % days));
        check_day(n);
        if (n + 1 < first + days) {
            // The next day is the next of the month, or the first of the next month or year.
            const civil_date a = civil(n);
            const civil_date b = civil(n + 1);
            const bool next_in_month = b.year == a.year && b.month == a.month && b.day == a.day + 1;
            const bool next_month = b.day == 1 && a.day == month_days(a.year, a.month) &&
                                    ((b.year == a.year && b.month == a.month + 1) ||
                                     (b.year == a.year + 1 && a.month == 12 && b.month == 1));
            fuzz::check(next_in_month || next_month, "the day after a day");
        }
    }
    return 0;
}
