#include "formats.h"

#include "fill_in.h"
#include "html_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::string_view page_head = "<!DOCTYPE html>\n"
                                       "<html lang=\"en\">\n"
                                       "<head>\n"
                                       "<meta charset=\"utf-8\">\n";
constexpr std::string_view page_viewport =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
// No script and no link: the page is whole by itself, works offline and prints as it shows.
// A chart's bars stand in slots of whole pixels: the width of its plot is rounded down to a
// whole number of pixels for each slot, so every bar is drawn alike, and a bar is never
// thinner than the few pixels its min-width keeps: the plot scrolls in its box instead.
constexpr std::string_view page_style =
    "</title>\n"
    "<style>\n"
    "body { font-family: sans-serif; color: #222222; background: #ffffff; margin: 0 auto;"
    " padding: 0 12px 24px 12px; max-width: 1100px; }\n"
    "h1 { font-size: 1.5em; margin: 0.8em 0 0.2em 0; }\n"
    "h2 { font-size: 1.15em; margin: 1.6em 0 0.4em 0; break-after: avoid; }\n"
    "p { margin: 0.3em 0; }\n"
    ".note { color: #8a1f1f; }\n"
    ".charts { display: grid; grid-template-columns: minmax(0, 1fr); column-gap: 32px; }\n"
    "@media (min-width: 900px) {\n"
    "  .charts { grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); }\n"
    "}\n"
    "figure { margin: 0 0 1em 0; min-width: 0; break-inside: avoid; }\n"
    "figcaption { font-weight: bold; margin: 0.6em 0 0.2em 0; }\n"
    ".chart { display: flex; }\n"
    ".chart svg { display: block; overflow: hidden; }\n"
    ".axis { flex: none; width: 56px; }\n"
    ".axis text { text-anchor: end; }\n"
    ".plot { flex: 1 1 0; min-width: 0; overflow-x: auto; }\n"
    ".speeds { display: block; width: 100%; overflow: hidden; }\n"
    "svg text { font-size: 12px; fill: #444444; }\n"
    ".key { display: inline-block; width: 0.8em; height: 0.8em; margin: 0 0.3em 0 0.8em;"
    " vertical-align: baseline; }\n"
    ".keys { font-size: 0.85em; margin: 0.2em 0 0 0; }\n"
    ".keyed { white-space: nowrap; }\n"
    "table { border-collapse: collapse; font-size: 0.9em; font-variant-numeric: tabular-nums;"
    " margin: 0 0 1em 0; }\n"
    "th, td { padding: 2px 8px; text-align: right; border-bottom: 1px solid #dddddd; }\n"
    "th { vertical-align: bottom; font-weight: normal; color: #444444; }\n"
    "th:first-child, td:first-child { text-align: left; white-space: nowrap; padding-left: 0; }\n"
    "tr.none td { color: #777777; font-style: italic; text-align: left; }\n"
    "tr.total td, tr.average td { font-weight: bold; border-bottom: none; }\n"
    "tr.total td { border-top: 2px solid #999999; }\n"
    "ul { padding-left: 1.2em; }\n"
    "details { margin: 1.2em 0; }\n"
    "summary { font-weight: bold; cursor: pointer; }\n"
    ".wide { overflow-x: auto; }\n"
    ".print { display: none; }\n"
    "footer { margin: 2em 0 0 0; padding: 0.4em 0 0 0; border-top: 1px solid #dddddd;"
    " color: #666666; font-size: 0.85em; }\n"
    "@media (max-width: 480px) {\n"
    "  body { padding: 0 8px 16px 8px; }\n"
    "  table { font-size: 0.78em; }\n"
    "  th, td { padding: 2px 3px; }\n"
    "}\n"
    "@media print {\n"
    "  body { max-width: none; padding: 0; font-size: 10pt; }\n"
    "  .charts { grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); }\n"
    "  .plot { overflow: visible; }\n"
    "  table { font-size: 7.5pt; }\n"
    "  th, td { padding: 1px 4px; }\n"
    "  details::details-content { content-visibility: visible; }\n"
    "  .screen { display: none; }\n"
    "  .print { display: block; }\n"
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
constexpr std::string_view page_tail = "</body>\n</html>\n";

// The colours of the series, each one of its own, so that a chart can be told by its colour.
constexpr std::string_view calls_colour = "#1f6fb4";
constexpr std::string_view minutes_colour = "#2a9d3a";
constexpr std::string_view up_colour = "#e07b00";
constexpr std::string_view down_colour = "#7b3fb0";
constexpr std::string_view new_users_colour = "#c0397a";
constexpr std::string_view errors_colour = "#d62728";
constexpr std::string_view speed_colour = "#138a8a";
constexpr std::string_view no_speed_colour = "#777777";
// The background of a span without any log and of one whose logs could not be read, and the
// mark under the axis of every span with such a day, however many days it holds.
constexpr std::string_view no_log_colour = "#e4e4e4";
constexpr std::string_view unreadable_colour = "#f6c8c8";
constexpr std::string_view no_log_mark_colour = "#8c8c8c";
constexpr std::string_view unreadable_mark_colour = "#d0404a";
// Saturdays and Sundays, behind the bars of a chart of days.
constexpr std::string_view weekend_colour = "#eef2f7";
constexpr std::string_view grid_colour = "#e2e2e2";
constexpr std::string_view axis_colour = "#999999";
// A bar of a week or a month that the period cuts short is drawn faint: its sum is of fewer
// days than the others'.
constexpr std::string_view faint_opacity = "0.45";
// What a day without figures is called in a chart's key and in a table's row.
constexpr std::string_view no_log_label = "no log";
constexpr std::string_view unreadable_label = "log unreadable";

// The geometry of a chart, in pixels, down the page: the plot, the mark of the days without a
// log under its axis, two lines of labels. Across, the slots of the spans are shares of the
// plot's width, which the page makes a whole number of pixels for each slot.
constexpr int chart_height = 184;
constexpr int plot_top = 8;
constexpr int plot_height = 132;
constexpr int plot_bottom = plot_top + plot_height;
constexpr int mark_top = plot_bottom + 2;
constexpr int mark_height = 5;
constexpr int label_line = plot_bottom + 24;
constexpr int second_label_line = plot_bottom + 39;
constexpr int axis_label_x = 50;
// A slot's bar leaves a fifth of the slot free before it: a pixel of a slot of three, and
// never a share that rounds two ways.
constexpr std::int64_t bar_start = 200; // of a slot, in thousandths
// The narrowest slot, in pixels, and the width of the plot on a phone held upright, which
// decides which labels have room.
constexpr int narrowest_slot = 3;
constexpr int phone_plot = 330;
// About the width of a character of the labels, and the room between two, in pixels.
constexpr int label_char = 6;
constexpr int label_gap = 4;
// The steps of the value axis: at most this many above zero.
constexpr std::uint64_t most_steps = 4;
// One hundred percent, in hundred-thousandths of a percent.
constexpr std::int64_t full_width = 10000000;

// A speed's bar starts at this share of the width, after its name.
constexpr std::int64_t speed_bar_left = 3000000;
constexpr std::int64_t speed_bar_room = 4200000;
constexpr int speed_row_height = 20;
constexpr int speed_bar_height = 14;

constexpr std::size_t words_listed = 5;

// A figure drawn over the spans of the period.
struct series {
    column_index figure;
    std::string_view colour;
    std::string_view one;  // what one of it is called in a bar's value
    std::string_view many; // and more than one
};

constexpr std::array<series, 6> charts = {{
    {col_calls, calls_colour, "call", "calls"},
    {col_minutes, minutes_colour, "minute", "minutes"},
    {col_kb_down, down_colour, "downloaded", "downloaded"},
    {col_kb_up, up_colour, "uploaded", "uploaded"},
    {col_new_users, new_users_colour, "new user", "new users"},
    {col_errors, errors_colour, "error line", "error lines"},
}};

// The HTML form of text already in UTF-8 or the terminal's encoding: only the characters that
// HTML gives a meaning are replaced.
void put_escaped(report_output& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity = html_entity(text[i]);
        if (!entity.empty()) {
            out.put(text.substr(plain, i - plain));
            out.put(entity);
            plain = i + 1;
        }
    }
    out.put(text.substr(plain));
}

// Writes html as it stands, each {} in it replaced in turn by the next of values, escaped: a
// value is text (a number, a colour, a name, a figure in words), never markup (fill_in.h).
void put_html(report_output& out, std::string_view html,
              std::initializer_list<std::string_view> values = {}) {
    fill_in(html, values, [&out](std::string_view piece, bool value) {
        if (value) {
            put_escaped(out, piece);
        } else {
            out.put(piece);
        }
    });
}

// text with each {} in it replaced in turn by the next of values, for a caption or a title
// that is escaped as a whole where it is put.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string whole;
    fill_in(text, values, [&whole](std::string_view piece, bool) { whole += piece; });
    return whole;
}

std::string_view span_word(span_kind kind) {
    return kind == span_kind::day ? "day" : kind == span_kind::week ? "week" : "month";
}

// A share of the width, in hundred-thousandths of a percent, as an SVG length: 12.34567%.
number_text share_text(std::int64_t share) {
    number_text text = decimal(static_cast<std::uint64_t>(share / 100000));
    std::array<char, 7> fraction = {'.', '0', '0', '0', '0', '0', '%'};
    std::int64_t rest = share % 100000;
    for (std::size_t i = 5; i > 0; --i) {
        fraction[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    text += std::string_view(fraction.data(), fraction.size());
    return text;
}

number_text pixels(int n) {
    return decimal(static_cast<std::uint64_t>(std::max(n, 0)));
}

// A rectangle across a share of the width and down in pixels, with its title when it has one.
void put_rect(report_output& out, std::int64_t x, std::int64_t width, int y, int height,
              std::string_view colour, std::string_view title = {}, bool faint = false) {
    put_html(out, "<rect x=\"{}\" width=\"{}\" y=\"{}\" height=\"{}\" fill=\"{}\"",
             {share_text(x), share_text(width), pixels(y), pixels(height), colour});
    if (faint) {
        put_html(out, " fill-opacity=\"{}\"", {faint_opacity});
    }
    if (title.empty()) {
        out.put("/>\n");
    } else {
        put_html(out, "><title>{}</title></rect>\n", {title});
    }
}

void put_text(report_output& out, std::int64_t x, int y, std::string_view anchor,
              std::string_view text) {
    put_html(out, "<text x=\"{}\" y=\"{}\" text-anchor=\"{}\">{}</text>\n",
             {share_text(x), pixels(y), anchor, text});
}

void put_hline(report_output& out, int y, std::string_view colour) {
    put_html(out, "<line x1=\"0\" x2=\"100%\" y1=\"{}\" y2=\"{}\" stroke=\"{}\"/>\n",
             {pixels(y), pixels(y), colour});
}

void put_key(report_output& out, std::string_view colour, std::string_view name,
             std::string_view opacity = "1") {
    put_html(out,
             "<span class=\"keyed\"><span class=\"key\" style=\"background: {}; opacity: {}\">"
             "</span>{}</span>\n",
             {colour, opacity, name});
}

// A figure as its table cell and a bar's value show it: kilobytes in KB, MB or GB.
std::string figure_text(std::uint64_t value, bool kilobytes) {
    return std::string(kilobytes ? ::kilobytes(value) : grouped(value));
}

// A bar's value in words: 26 calls; kilobytes also exactly, 18.7 MB (19,110 KB) downloaded.
std::string value_words(std::uint64_t value, const series& s) {
    const std::string_view unit = value == 1 ? s.one : s.many;
    if (!columns[s.figure].kilobytes) {
        return filled("{} {}", {grouped(value), unit});
    }
    if (value < 1024) {
        return filled("{} {}", {kilobytes(value), unit});
    }
    return filled("{} ({} KB) {}", {kilobytes(value), grouped(value), unit});
}

// Whether the period cuts the week or month of s short, at its first or its last day.
bool cut_short(const span_figures& s, span_kind kind) {
    const civil_date first = civil(s.first);
    const std::uint64_t whole =
        kind == span_kind::day ? 1
        : kind == span_kind::week
            ? 7
            : static_cast<std::uint64_t>(days_in_month(first.year, first.month));
    return s.days() < whole;
}

// A span as its bar's title names it: Saturday 2026-12-05; week 2026-W49, 2026-11-30 to
// 2026-12-06; December 2026. A week or month cut by the period gives its days.
std::string span_name(const span_figures& s, span_kind kind) {
    const civil_date first = civil(s.first);
    if (kind == span_kind::day) {
        return filled("{} {}", {weekday_name(weekday(s.first)), iso_view(iso_text(s.first))});
    }
    std::string name;
    if (kind == span_kind::week) {
        const iso_week w = iso_week_of(s.first);
        name = filled("Week {}-W{}{}",
                      {decimal(static_cast<std::uint64_t>(w.year)), w.week < 10 ? "0" : "",
                       decimal(static_cast<std::uint64_t>(w.week))});
    } else {
        name = filled("{} {}",
                      {month_name(first.month), decimal(static_cast<std::uint64_t>(first.year))});
    }
    if (kind == span_kind::week || cut_short(s, kind)) {
        name += filled(", {} to {}", {iso_view(iso_text(s.first)), iso_view(iso_text(s.last))});
    }
    return name;
}

// What a span's days were, for its bar's title: of a day, only when it has no figures; of a
// longer span, how many of its days had a log, and how many had none or an unreadable one.
std::string days_note(const span_figures& s, span_kind kind) {
    std::string note;
    if (kind == span_kind::day) {
        if (s.days_missing > 0) {
            note = filled(": {}", {no_log_label});
        } else if (s.days_unreadable > 0) {
            note = filled(": {}", {unreadable_label});
        }
    } else {
        const std::uint64_t logs = s.days_with_log();
        note = filled("; {} day{} with a log", {grouped(logs), plural(logs)});
        if (s.days_missing > 0) {
            note += filled(", {} without", {grouped(s.days_missing)});
        }
        if (s.days_unreadable > 0) {
            note += filled(", {} unreadable", {grouped(s.days_unreadable)});
        }
    }
    if (s.incomplete) {
        note += "; today's log, not complete yet";
    }
    return note;
}

// The steps of a chart's value axis: round numbers, kilobytes in round KB, MB or GB, up to
// a top at or above the largest value.
struct value_scale {
    std::uint64_t step = 1;
    std::uint64_t top = 1;
};

value_scale choose_scale(std::uint64_t largest, bool kilobytes) {
    // Steps of 1, 2 and 5 of each power of ten; of kilobytes, those below 1,000 KB, then the
    // same in MB and then in GB, since 1,000 KB is no round step.
    const std::uint64_t wanted = largest / most_steps + (largest % most_steps != 0 ? 1 : 0);
    std::uint64_t unit = 1;
    std::uint64_t power = 1;
    for (;;) {
        for (std::uint64_t m : {1, 2, 5}) {
            const std::uint64_t step = m * power * unit;
            if (step >= wanted) {
                const std::uint64_t steps = std::max<std::uint64_t>(1, (largest + step - 1) / step);
                return {step, steps * step};
            }
        }
        power *= 10;
        if (kilobytes && power == 1000 && unit < std::uint64_t{1024} * 1024) {
            unit *= 1024;
            power = 1;
        }
    }
}

// A step of the value axis: a round number, millions as 2M, kilobytes in the unit they are
// round in (500 KB, 2 MB), and zero as 0 whatever it counts.
std::string step_text(std::uint64_t value, bool kilobytes) {
    constexpr std::uint64_t million = 1000000;
    if (!kilobytes && value >= million) {
        return filled("{}M", {grouped(value / million)});
    }
    if (!kilobytes || value == 0) {
        return std::string(grouped(value));
    }
    std::size_t unit = 0;
    while (unit + 1 < kilobyte_units.size() && value % 1024 == 0) {
        value /= 1024;
        ++unit;
    }
    return filled("{}{}", {grouped(value), kilobyte_units[unit]});
}

// The height in pixels of a bar of value on a scale: never none for a value above zero.
int bar_height(std::uint64_t value, const value_scale& scale) {
    if (value == 0) {
        return 0;
    }
    auto h = static_cast<int>((value * plot_height * 2 + scale.top) / (scale.top * 2));
    return std::max(h, 1);
}

struct axis_label {
    std::size_t slot;
    std::string text;
    int line;
};

// The labels under a chart's slots: of a chart of days, the day of the month on Mondays and
// the 1st, and each month's name and year; of weeks, the months (only the quarters' when
// there are many) and the years; of months, the quarters and the years. A label that would
// run into the one before it on a phone, or past the end, is left out.
std::vector<axis_label> slot_labels(const std::vector<span_figures>& spans, span_kind kind) {
    const std::size_t n = spans.size();
    const int slot =
        std::max(narrowest_slot, phone_plot / static_cast<int>(std::max<std::size_t>(n, 1)));
    std::vector<axis_label> labels;
    std::array<int, 2> free_from = {0, 0}; // where each line has room again, in pixels
    auto add = [&](std::size_t i, std::string text, int line) {
        const int x = static_cast<int>(i) * slot;
        const int width = static_cast<int>(text.size()) * label_char + label_gap;
        std::size_t l = line == label_line ? 0 : 1;
        if (x < free_from[l] || x + width > static_cast<int>(n) * slot + slot) {
            return;
        }
        free_from[l] = x + width;
        labels.push_back({i, std::move(text), line});
    };
    for (std::size_t i = 0; i < n; ++i) {
        const civil_date first = civil(spans[i].first);
        // The first day of a month within the span: a week holds it anywhere in its days.
        const civil_date last = civil(spans[i].last);
        const bool month_starts =
            first.day == 1 || (kind == span_kind::week && last.day < first.day);
        const civil_date month = month_starts && first.day != 1 ? last : first;
        std::string year(decimal(static_cast<std::uint64_t>(month.year)));
        switch (kind) {
        case span_kind::day:
            if (first.day == 1 || weekday(spans[i].first) == 0) {
                add(i, std::string(decimal(static_cast<std::uint64_t>(first.day))), label_line);
            }
            if (first.day == 1 || i == 0) {
                add(i, filled("{} {}", {month_name(first.month), year}), second_label_line);
            }
            break;
        case span_kind::week:
            if (month_starts && (n <= 60 || (month.month - 1) % 3 == 0)) {
                add(i, std::string(month_abbreviation(month.month)), label_line);
            }
            if (i == 0 || (month_starts && month.month == 1)) {
                add(i, year, second_label_line);
            }
            break;
        case span_kind::month:
            if (n <= 48 && (first.month - 1) % 3 == 0) {
                add(i, std::string(month_abbreviation(first.month)), label_line);
            }
            if (i == 0 || first.month == 1) {
                add(i, year, second_label_line);
            }
            break;
        }
    }
    return labels;
}

std::int64_t slot_share(std::size_t i, std::size_t n, std::int64_t thousandths = 0) {
    return (static_cast<std::int64_t>(i) * 1000 + thousandths) * full_width /
           (static_cast<std::int64_t>(n) * 1000);
}

void write_chart(const std::vector<span_figures>& spans, span_kind kind, const period_totals& p,
                 const series& s, report_output& out) {
    const column& c = columns[s.figure];
    const std::size_t n = spans.size();
    std::uint64_t largest = 0;
    for (const auto& span : spans) {
        largest = std::max(largest, span.sums[s.figure]);
    }
    const value_scale scale = choose_scale(largest, c.kilobytes);
    const std::string caption = filled("{} per {}", {c.name, span_word(kind)});

    put_html(out,
             "<figure>\n<figcaption>{}</figcaption>\n<div class=\"chart\">\n"
             "<svg class=\"axis\" height=\"{}\" aria-hidden=\"true\">\n",
             {caption, pixels(chart_height)});
    for (std::uint64_t v = 0; v <= scale.top; v += scale.step) {
        put_html(out, "<text x=\"{}\" y=\"{}\">{}</text>\n",
                 {pixels(axis_label_x), pixels(plot_bottom - bar_height(v, scale) + 4),
                  step_text(v, c.kilobytes)});
    }
    put_html(
        out,
        "</svg>\n<div class=\"plot\">\n<svg height=\"{}\" style=\"min-width: {}px; width: 100%; "
        "width: round(down, 100%, {}px)\" role=\"img\" aria-label=\"{}, {} to {}: {} in all\" "
        "shape-rendering=\"crispEdges\">\n",
        {pixels(chart_height), decimal(static_cast<std::uint64_t>(n) * narrowest_slot), decimal(n),
         caption, span_name(spans.front(), kind), span_name(spans.back(), kind),
         value_words(p.sums[s.figure], s)});
    for (std::size_t i = 0; i < n; ++i) {
        const span_figures& span = spans[i];
        const std::int64_t x = slot_share(i, n);
        const std::int64_t width = slot_share(i + 1, n) - x;
        if (kind == span_kind::day && weekday(span.first) >= 5 && span.days_read > 0) {
            put_rect(out, x, width, plot_top, plot_height, weekend_colour);
        }
        if (span.days_read == 0) {
            put_rect(out, x, width, plot_top, plot_height,
                     span.days_unreadable > 0 ? unreadable_colour : no_log_colour,
                     span_name(span, kind) + days_note(span, kind));
        }
    }
    for (std::uint64_t v = scale.step; v <= scale.top; v += scale.step) {
        put_hline(out, plot_bottom - bar_height(v, scale), grid_colour);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const span_figures& span = spans[i];
        const std::int64_t x = slot_share(i, n, bar_start);
        const std::int64_t width = slot_share(i + 1, n) - x;
        if (span.days_read > 0) {
            const std::uint64_t v = span.sums[s.figure];
            const int height = bar_height(v, scale);
            // A bar of zero is there all the same, for its title.
            put_rect(out, x, width, plot_bottom - height, height, s.colour,
                     span_name(span, kind) + ": " + value_words(v, s) + days_note(span, kind),
                     cut_short(span, kind));
        }
        if (span.days_unreadable > 0 || span.days_missing > 0) {
            put_rect(out, slot_share(i, n), slot_share(i + 1, n) - slot_share(i, n), mark_top,
                     mark_height,
                     span.days_unreadable > 0 ? unreadable_mark_colour : no_log_mark_colour);
        }
    }
    put_hline(out, plot_bottom, axis_colour);
    for (const auto& label : slot_labels(spans, kind)) {
        put_text(out, slot_share(label.slot, n), label.line, "start", label.text);
    }
    out.put("</svg>\n</div>\n</div>\n<p class=\"keys\">");
    put_key(out, s.colour, c.name);
    if (kind == span_kind::day) {
        put_key(out, weekend_colour, "Saturday and Sunday");
    } else if (cut_short(spans.front(), kind) || cut_short(spans.back(), kind)) {
        put_key(out, s.colour, kind == span_kind::week ? "part of a week" : "part of a month",
                faint_opacity);
    }
    if (p.days_missing > 0) {
        put_key(out, no_log_mark_colour,
                kind == span_kind::day ? no_log_label : "a day without a log");
    }
    if (p.days_unreadable > 0) {
        put_key(out, unreadable_mark_colour,
                kind == span_kind::day ? unreadable_label : "a day whose log is unreadable");
    }
    out.put("</p>\n</figure>\n");
}

// The share of all calls, in tenths of a percent, rounded half up.
std::uint64_t tenths_of_percent(std::uint64_t n, std::uint64_t all) {
    return all == 0 ? 0 : (n * 2000 + all) / (all * 2);
}

void write_speed_chart(const history& h, const period_totals& p, report_output& out) {
    // cppcheck does not follow the rows through the array, so it takes name and colour for unused.
    struct speed_row {
        std::string_view name; // cppcheck-suppress unusedStructMember
        std::uint64_t calls;
        std::string_view colour; // cppcheck-suppress unusedStructMember
    };
    std::array<speed_row, rate.size() + 1> rows{};
    std::size_t n = 0;
    std::uint64_t largest = 0;
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (p.speeds[r] > 0) {
            rows[n++] = {rate[r], p.speeds[r], speed_colour};
        }
    }
    if (p.sums[col_no_speed] > 0) {
        rows[n++] = {"no chart speed", p.sums[col_no_speed], no_speed_colour};
    }
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, rows[i].calls);
    }
    const std::uint64_t calls = p.sums[col_calls];
    out.put("<h2>Speed mix</h2>\n<figure>\n");
    if (n == 0) {
        out.put("<p>No calls.</p>\n</figure>\n");
        return;
    }
    put_html(out,
             "<svg class=\"speeds\" height=\"{}\" role=\"img\" aria-label=\"Calls per speed of the "
             "period, {} calls in all\" shape-rendering=\"crispEdges\">\n",
             {decimal(static_cast<std::uint64_t>(n) * speed_row_height + 4), grouped(calls)});
    for (std::size_t i = 0; i < n; ++i) {
        const int top = static_cast<int>(i) * speed_row_height + 2;
        const number_text share = grouped_tenths(tenths_of_percent(rows[i].calls, calls));
        const number_text count = grouped(rows[i].calls);
        put_text(out, 0, top + speed_bar_height - 2, "start", rows[i].name);
        auto width = static_cast<std::int64_t>(
            (rows[i].calls * static_cast<std::uint64_t>(speed_bar_room) * 2 + largest) /
            (largest * 2));
        width = std::max<std::int64_t>(width, full_width / 1000);
        put_rect(out, speed_bar_left, width, top, speed_bar_height, rows[i].colour,
                 filled("{}: {} call{}, {}% of all calls",
                        {rows[i].name, count, plural(rows[i].calls), share}));
        put_text(out, speed_bar_left + width + full_width / 100, top + speed_bar_height - 2,
                 "start", filled("{} ({}%)", {count, share}));
    }
    out.put("</svg>\n");
    std::array<const speed_words::entry*, words_listed> common{};
    std::size_t words = h.speeds.most_common(common);
    if (words > 0) {
        out.put("<p>The speed words the chart has no row for, most common first:</p>\n<ul>\n");
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint64_t n_calls = common[i]->calls;
            put_html(out, "<li>{}: {} call{}</li>\n",
                     {speed_word_text(common[i]->text()), grouped(n_calls), plural(n_calls)});
        }
        out.put("</ul>\n");
    }
    out.put("</figure>\n");
}

void put_cell(report_output& out, std::string_view text) {
    put_html(out, "<td>{}</td>", {text});
}

// A figure's cell: kilobytes in KB, MB or GB, with the exact kilobytes as its title.
void put_figure_cell(report_output& out, std::uint64_t value, bool kilobytes) {
    if (kilobytes && value >= 1024) {
        put_html(out, "<td title=\"{} KB\">{}</td>", {grouped(value), ::kilobytes(value)});
        return;
    }
    put_cell(out, figure_text(value, kilobytes));
}

// The average per day with a readable log of a sum: tenths, or kilobytes.
void put_average_cell(report_output& out, std::uint64_t sum, std::uint64_t days, bool kilobytes) {
    if (kilobytes) {
        put_cell(out, ::kilobytes(days == 0 ? 0 : (sum * 2 + days) / (days * 2)));
    } else {
        put_cell(out, grouped_tenths(tenths_per_day(sum, days)));
    }
}

// A column of a table of days: a figure of columns, or the calls of one speed of the chart.
struct table_column {
    std::string_view name;
    std::size_t figure = 0; // into columns, unless speed names a row of the chart
    std::size_t speed = rate.size();
    bool kilobytes() const { return speed == rate.size() && columns[figure].kilobytes; }
};

std::uint64_t sums_value(const figure_sums& s, const table_column& c) {
    return c.speed < rate.size() ? s.speeds[c.speed] : s.sums[c.figure];
}

void put_head(report_output& out, std::initializer_list<std::string_view> firsts,
              std::span<const table_column> table) {
    out.put("<div class=\"wide\">\n<table>\n<thead><tr>");
    for (std::string_view first : firsts) {
        put_html(out, "<th>{}</th>", {first});
    }
    for (const auto& c : table) {
        put_html(out, "<th>{}</th>", {c.name});
    }
    out.put("</tr></thead>\n<tbody>\n");
}

// The end of a table that put_head began.
void put_table_end(report_output& out) {
    out.put("</tbody>\n</table>\n</div>\n");
}

// The total and the average per day with a log, at the end of the table once, also in print.
void put_totals(report_output& out, const figure_sums& p, std::span<const table_column> table) {
    out.put("<tr class=\"total\">");
    put_cell(out, "Total");
    for (const auto& c : table) {
        put_figure_cell(out, sums_value(p, c), c.kilobytes());
    }
    out.put("</tr>\n<tr class=\"average\">");
    put_cell(out, "Per day with a log");
    for (const auto& c : table) {
        put_average_cell(out, sums_value(p, c), p.days_read, c.kilobytes());
    }
    out.put("</tr>\n");
    put_table_end(out);
}

// A row of a span without a readable log: its name and what became of its logs.
void put_empty_row(report_output& out, std::string_view name, std::string_view state,
                   std::size_t columns_count) {
    out.put("<tr class=\"none\">");
    put_cell(out, name);
    put_html(out, "<td colspan=\"{}\">{}</td></tr>\n", {decimal(columns_count), state});
}

std::string_view empty_state(const figure_sums& s) {
    return s.days_unreadable > 0 ? unreadable_label : no_log_label;
}

// A row of a span: its figures, or what became of its logs when none was read.
void put_span_row(report_output& out, const span_figures& span, span_kind kind,
                  std::span<const table_column> table) {
    std::string name = kind == span_kind::day ? std::string(iso_view(iso_text(span.first)))
                                              : span_name(span, kind);
    if (span.incomplete) {
        name += " (today, not complete)";
    }
    if (span.days_read == 0) {
        put_empty_row(out, name, empty_state(span), table.size());
        return;
    }
    out.put("<tr>");
    put_cell(out, name);
    for (const auto& c : table) {
        put_figure_cell(out, sums_value(span, c), c.kilobytes());
    }
    out.put("</tr>\n");
}

// A table of the spans of kind, one row each, then the totals.
void write_span_table(const std::vector<span_figures>& spans, span_kind kind,
                      const period_totals& p, std::span<const table_column> table,
                      report_output& out) {
    put_head(out,
             {kind == span_kind::day    ? "Date"
              : kind == span_kind::week ? "Week"
                                        : "Month"},
             table);
    for (const auto& span : spans) {
        put_span_row(out, span, kind, table);
    }
    put_totals(out, p, table);
}

// A table of the days, one row each, then the totals: made a day at a time, so that ten years
// of them take no more memory than a month.
void write_day_table(const history& h, const period_totals& p, std::span<const table_column> table,
                     report_output& out) {
    put_head(out, {"Date"}, table);
    for_each_day(h, [&](day_number day, const day_figures* d) {
        span_figures one;
        one.first = day;
        one.last = day;
        one.add(d);
        put_span_row(out, one, span_kind::day, table);
    });
    put_totals(out, p, table);
}

constexpr std::array<column_index, 6> month_figures = {col_calls,   col_minutes,   col_kb_up,
                                                       col_kb_down, col_new_users, col_errors};

std::array<table_column, month_figures.size()> figure_columns() {
    std::array<table_column, month_figures.size()> table{};
    for (std::size_t i = 0; i < month_figures.size(); ++i) {
        table[i] = {columns[month_figures[i]].name, month_figures[i]};
    }
    return table;
}

// The months of the period, with their days, the AWStats way: where a sysop looks first.
void write_month_table(const history& h, const period_totals& p, report_output& out) {
    const std::vector<span_figures> months = split_period(h, span_kind::month);
    const auto table = figure_columns();
    out.put("<h2>Months</h2>\n");
    put_head(out, {"Month", "Days with a log"}, table);
    for (const auto& m : months) {
        const civil_date first = civil(m.first);
        out.put("<tr>");
        put_cell(out, filled("{} {}", {month_name(first.month),
                                       decimal(static_cast<std::uint64_t>(first.year))}));
        put_cell(out, filled("{} of {}", {grouped(m.days_with_log()), decimal(m.days())}));
        for (const auto& c : table) {
            put_figure_cell(out, sums_value(m, c), c.kilobytes());
        }
        out.put("</tr>\n");
    }
    out.put("<tr class=\"total\">");
    put_cell(out, "Total");
    put_cell(out, filled("{} of {}", {grouped(p.days_with_log()), grouped(p.days())}));
    for (const auto& c : table) {
        put_figure_cell(out, sums_value(p, c), c.kilobytes());
    }
    out.put("</tr>\n");
    put_table_end(out);
}

// Which days of the week are busy: the average of each weekday over its days with a log.
void write_weekday_table(const history& h, report_output& out) {
    const std::array<figure_sums, 7> days = sum_weekdays(h);
    const auto table = figure_columns();
    out.put("<h2>Average per weekday</h2>\n");
    put_head(out, {"Weekday", "Days whose log was read"}, table);
    for (std::size_t w = 0; w < days.size(); ++w) {
        out.put("<tr>");
        put_cell(out, weekday_name(static_cast<int>(w)));
        put_cell(out, grouped(days[w].days_read));
        for (const auto& c : table) {
            put_average_cell(out, sums_value(days[w], c), days[w].days_read, c.kilobytes());
        }
        out.put("</tr>\n");
    }
    put_table_end(out);
}

// The tables of days, narrow enough for a phone held upright. cppcheck does not follow them
// through the loop over day_tables, so it takes their members for unused.
struct day_table {
    // cppcheck-suppress unusedStructMember
    std::string_view title;
    // cppcheck-suppress unusedStructMember
    std::array<column_index, 5> figures;
    // cppcheck-suppress unusedStructMember
    std::size_t count;
};

constexpr std::array<day_table, 3> day_tables = {{
    {"Calls", {col_lines, col_calls, col_no_speed, col_new_users, col_errors}, 5},
    {"Time and messages", {col_minutes, col_read, col_posted, col_email, col_feedback}, 5},
    {"Files", {col_kb_up, col_files_up, col_kb_down, col_files_down, col_kb_down}, 4},
}};

// Day by day, in three tables. A period of weeks or months holds too many days to read them
// first or to print them: they are folded away, and left out of print, where the CSV has them.
void write_day_tables(const history& h, const period_totals& p, span_kind kind,
                      report_output& out) {
    const bool folded = kind != span_kind::day;
    if (folded) {
        put_html(out, "<details class=\"screen\">\n<summary>Day by day: {} days</summary>\n",
                 {grouped(static_cast<std::uint64_t>(h.days.length()))});
    }
    for (const auto& t : day_tables) {
        std::array<table_column, 5> table{};
        for (std::size_t i = 0; i < t.count; ++i) {
            table[i] = {columns[t.figures[i]].name, t.figures[i]};
        }
        put_html(out, folded ? "<h2>{}, day by day</h2>\n" : "<h2>{}</h2>\n", {t.title});
        write_day_table(h, p, std::span(table.data(), t.count), out);
    }
    if (folded) {
        out.put("</details>\n<p class=\"print\">The days one by one are left out of print: "
                "they are on the page and in the CSV.</p>\n");
    }
}

// The calls of each speed span by span: a column for each speed that had calls in the period,
// too many for a phone's width, so the table scrolls within its box and is folded away until
// it is asked for.
void write_speed_table(const std::vector<span_figures>& spans, const period_totals& p,
                       span_kind kind, report_output& out) {
    std::array<table_column, rate.size() + 1> table{};
    std::size_t n = 0;
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (p.speeds[r] > 0) {
            table[n++] = {rate[r], 0, r};
        }
    }
    if (p.sums[col_no_speed] > 0) {
        table[n++] = {columns[col_no_speed].name, col_no_speed};
    }
    if (n == 0) {
        return;
    }
    put_html(out, "<details>\n<summary>Calls per speed, {} by {}</summary>\n",
             {span_word(kind), span_word(kind)});
    write_span_table(spans, kind, p, std::span(table.data(), n), out);
    out.put("</details>\n");
}

void write_summary(const history& h, const period_totals& p, report_output& out) {
    put_html(out, "<p>{} to {}: {} day{}, {} with a log",
             {iso_view(iso_text(h.days.first)), iso_view(iso_text(h.days.last)), grouped(p.days()),
              plural(p.days()), grouped(p.days_with_log())});
    if (p.days_unreadable > 0) {
        put_html(out, ", {} of them unreadable", {grouped(p.days_unreadable)});
    }
    const std::uint64_t calls = p.sums[col_calls];
    const std::uint64_t new_users = p.sums[col_new_users];
    const std::uint64_t minutes = p.sums[col_minutes];
    put_html(out,
             ".</p>\n<p>{} call{}, {} a day; {} new user{}; {} minute{} online; {} uploaded and {} "
             "downloaded.",
             {grouped(calls), plural(calls), grouped_tenths(tenths_per_day(calls, p.days_read)),
              grouped(new_users), plural(new_users), grouped(minutes), plural(minutes),
              kilobytes(p.sums[col_kb_up]), kilobytes(p.sums[col_kb_down])});
    if (p.busiest != nullptr && p.busiest->t.connection > 0) {
        const auto busiest_calls = static_cast<std::uint64_t>(p.busiest->t.connection);
        put_html(out, " The busiest day was {} {}, with {} call{}.",
                 {weekday_name(weekday(p.busiest->day)), iso_view(iso_text(p.busiest->day)),
                  grouped(busiest_calls), plural(busiest_calls)});
    }
    out.put("</p>\n");
    for (const auto& d : h.logs) {
        if (!d.readable) {
            put_html(out,
                     "<p class=\"note\">The log of {}, {}, {}: its day counts as one without "
                     "figures.</p>\n",
                     {iso_view(iso_text(d.day)), log_text(d.name), d.reason});
        }
        if (d.incomplete) {
            put_html(out, "<p class=\"note\">{} is today: its log is not complete yet.</p>\n",
                     {iso_view(iso_text(d.day))});
        }
    }
}

// The new users' names only when they were asked for: a page is made to be published, and a
// caller's name is theirs. Each is an item of its own, as a comma may stand in a name.
void write_new_users(const history& h, const period_totals& p, bool names, report_output& out) {
    out.put("<h2>New users</h2>\n");
    const std::uint64_t new_users = p.sums[col_new_users];
    if (!names) {
        put_html(out,
                 "<p>{} new user{} in the period; their names are not shown on this page.</p>\n",
                 {grouped(new_users), plural(new_users)});
        return;
    }
    bool any = false;
    for (const auto& d : h.logs) {
        for (std::string_view rest = d.names; !rest.empty();) {
            std::size_t end = rest.find('\n');
            put_html(out, any ? "<li>{}: {}</li>\n" : "<ul>\n<li>{}: {}</li>\n",
                     {iso_view(iso_text(d.day)), log_text(rest.substr(0, end))});
            any = true;
            rest.remove_prefix(end + 1);
        }
    }
    out.put(any ? "</ul>\n" : "<p>None.</p>\n");
}

void write_foot(const report_heading& heading, report_output& out) {
    const dtime& t = heading.made;
    const day_number day = day_of(t.date.year, t.date.month, t.date.day).value_or(0);
    const std::array<char, 5> clock = {
        static_cast<char>('0' + t.hour / 10), static_cast<char>('0' + t.hour % 10), ':',
        static_cast<char>('0' + t.minute / 10), static_cast<char>('0' + t.minute % 10)};
    put_html(
        out, "<footer><p>Made on {} at {} local time by tarvick-report {}.</p></footer>\n",
        {iso_view(iso_text(day)), std::string_view(clock.data(), clock.size()), heading.version});
}

} // namespace

void write_html(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out) {
    auto put_title = [&] {
        if (heading.board.empty()) {
            out.put("The board's history");
        } else {
            put_html(out, "{}: the board's history", {heading.board});
        }
    };
    out.put(page_head);
    out.put(html_policy);
    out.put(page_viewport);
    put_title();
    out.put(page_style);
    out.put("<h1>");
    put_title();
    out.put("</h1>\n");
    write_summary(h, p, out);
    const span_kind kind = chart_span(h.days);
    const std::vector<span_figures> spans = split_period(h, kind);
    out.put("<div class=\"charts\">\n");
    for (const auto& s : charts) {
        write_chart(spans, kind, p, s, out);
    }
    out.put("</div>\n");
    write_speed_chart(h, p, out);
    write_month_table(h, p, out);
    if (h.days.length() > 14) {
        write_weekday_table(h, out);
    }
    write_day_tables(h, p, kind, out);
    write_speed_table(spans, p, kind, out);
    write_new_users(h, p, heading.names, out);
    write_foot(heading, out);
    out.put(page_tail);
}
