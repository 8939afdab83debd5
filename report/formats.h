#pragma once
// The three forms of the report, each written whole to out from the history and its totals.

#include "columns.h"
#include "history.h"
#include "output.h"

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
/// One self-contained page: the charts as inline SVG, then the tables of days.
void write_html(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out);

/// Text from a log, in code page 437, as UTF-8: a control character as a caret and a letter.
std::string log_text(std::string_view text);
/// How a speed word without a row of the chart is shown as text: between quotes, a control
/// character as a caret and a letter, a note when it was the last word of its line.
std::string speed_word_text(std::string_view word);
