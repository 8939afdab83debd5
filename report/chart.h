#pragma once
// The page's bar charts: inline SVG of whole-pixel slots, each a bar with its value in its
// title, the days without figures marked under the axis, and labels that stand each under its
// own month or year.

#include "columns.h"
#include "output.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One slot of a chart: a day, a week, a month or an hour.
struct chart_slot {
    std::uint64_t value = 0;
    bool has_figures = true;      // false: no log of it was read, a band stands in its place
    bool faint = false;           // not all of its days have figures, or today's is among them
    bool weekend = false;         // a Saturday or a Sunday, marked under the axis
    std::uint64_t days = 1;       // the days it stands for
    std::uint64_t missing = 0;    // of them, the days without a log
    std::uint64_t unreadable = 0; // and those whose log could not be read
    bool incomplete = false;      // today is among them, whose log is not complete
    std::string title;            // of its bar, or of its band
};

/// A label under the slots, starting at slot, on the first line (0) or the second (1).
struct chart_label {
    std::size_t slot;
    std::string text;
    int line;
};

struct bar_chart {
    std::string caption;     // what it counts, and per what
    std::string description; // its accessible name: the caption, its period and its total
    std::string_view colour; // of its bars
    std::string_view name;   // of its series, in its key
    std::string_view part;   // the key of a faint bar; empty when no slot is faint
    bool kilobytes = false;  // its values are kilobytes, shown in one unit
    int narrowest = 3;       // the narrowest a slot may be, in pixels
    std::vector<chart_slot> slots;
    /// The labels for slots of a width in pixels.
    std::function<std::vector<chart_label>(int slot_pixels)> labels;
};

/// About the width in pixels of text in the charts' labels.
int label_width(std::string_view text);
/// The narrowest slot of a chart of n spans of kind, in pixels: wide enough for a month's
/// letter where every month is labelled.
int narrowest_slot(span_kind kind, std::size_t n);
/// The labels under the slots of spans of kind, each slot slot_pixels wide: of days, the day
/// of the month on Mondays and the 1st, and each month; of weeks and months, each month and
/// each year. A slot belongs to the month of its middle day. Each label stands inside its own
/// month's or year's slots, in the longest of its forms that fits there ("December 2026",
/// "Dec", "D"; "2026", "'26"), and is left out only where none fits.
std::vector<chart_label> span_labels(const std::vector<span_figures>& spans, span_kind kind,
                                     int slot_pixels);
/// The marks under the charts, once a page, for the charts and their keys to use.
void write_chart_marks(report_output& out);
/// A chart as a figure: its caption, its value axis, its plot and its key.
void write_chart(const bar_chart& c, report_output& out);
/// The calls per speed of the period, a bar each, the calls at other speeds last.
void write_speed_chart(const period_totals& p, report_output& out);
