#pragma once
// The three forms of the report, each written whole to out from the history and its totals.

#include "columns.h"
#include "history.h"
#include "output.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "clock.h"

struct report_heading {
    std::string_view directory; // the log directory, as given or read from tarvick.cfg
    std::string_view board;     // the board's name, for the page; empty when none was given
    bool names = false;         // the new users' names are shown
    dtime made{};               // when the report was made, in local time
    std::string_view version;   // of the program that made it
};

/// A table of the days for a terminal or a cron mail, 80 columns wide, then the period's
/// totals, averages, busiest day and speeds.
void write_text(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out);
/// One header line and one row per day, ISO dates, CR LF line ends (RFC 4180).
void write_csv(const history& h, report_output& out);
/// The calls per hour of the day of their logoff: a header line, one row an hour (0 to 23),
/// then the row "other" of the calls whose logoff has no hour; CR LF line ends.
void write_hours_csv(const period_totals& p, report_output& out);
/// One JSON document: the period, each day, the totals, months, weekdays, hours and speeds,
/// every figure an exact integer and every date ISO (tarvick-report(1) gives its layout).
void write_json(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out);
/// One self-contained page: the charts as inline SVG, then the tables of days.
void write_html(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out);

/// Text from a log, in code page 437, as UTF-8: a control character as a caret and a letter.
std::string log_text(std::string_view text);
/// How a speed word without a row of the chart is shown as text: between quotes, a control
/// character as a caret and a letter, a note when it was the last word of its line.
std::string speed_word_text(std::string_view word);
/// An hour of the day as the span it is: 21:00-22:00.
std::string hour_text(std::size_t hour);
/// text with each {} in it replaced in turn by the next of values (fill_in.h).
std::string filled(std::string_view text, std::initializer_list<std::string_view> values);
