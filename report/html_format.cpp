#include "formats.h"

#include "chart.h"
#include "fill_in.h"
#include "html.h"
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
// thinner than the few pixels its min-width keeps: the plot scrolls in its box instead. A
// table too wide for a phone scrolls in its box too, its first column standing still. Every
// colour of text has 4.5 times the lightness of the white behind it or more.
constexpr std::string_view page_style =
    "</title>\n"
    "<style>\n"
    "body { font-family: sans-serif; color: #222222; background: #ffffff; margin: 0 auto;"
    " padding: 0 12px 24px 12px; max-width: 1100px; }\n"
    "h1 { font-size: 1.5em; margin: 0.8em 0 0.2em 0; }\n"
    "h2 { font-size: 1.15em; margin: 1.6em 0 0.4em 0; break-after: avoid; }\n"
    "p { margin: 0.3em 0; }\n"
    "a { color: #1a5a96; }\n"
    ".note { color: #8a1f1f; }\n"
    ".contents { list-style: none; padding: 0; margin: 0.6em 0; }\n"
    ".contents li { display: inline-block; margin: 0 1em 0.2em 0; }\n"
    ".charts { display: grid; grid-template-columns: minmax(0, 1fr); column-gap: 32px; }\n"
    "@media (min-width: 900px) {\n"
    "  .charts { grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); }\n"
    "}\n"
    "figure { margin: 0 0 1em 0; min-width: 0; break-inside: avoid; }\n"
    "figcaption { font-weight: bold; margin: 0.6em 0 0.2em 0; }\n"
    ".chart { display: flex; }\n"
    ".chart svg { display: block; overflow: hidden; }\n"
    ".axis { flex: none; }\n"
    ".axis text { text-anchor: end; }\n"
    ".plot { flex: 1 1 0; min-width: 0; overflow-x: auto; }\n"
    ".marks { position: absolute; }\n"
    ".speeds { display: block; width: 100%; overflow: hidden; }\n"
    "svg text { font-size: 11px; fill: #444444; }\n"
    "svg text.count { font-size: 10px; fill: #222222; text-anchor: middle; }\n"
    ".key { display: inline-block; margin: 0 0.3em 0 0.8em; vertical-align: -1px; }\n"
    ".keys { font-size: 0.85em; margin: 0.2em 0 0 0; }\n"
    ".keyed { white-space: nowrap; }\n"
    "table { border-collapse: collapse; font-size: 0.9em; font-variant-numeric: tabular-nums;"
    " margin: 0 0 1em 0; }\n"
    "th, td { padding: 2px 8px; text-align: right; border-bottom: 1px solid #dddddd; }\n"
    "thead th { vertical-align: bottom; font-weight: normal; color: #444444; }\n"
    "tbody th { font-weight: normal; }\n"
    "th:first-child, td:first-child { text-align: left; white-space: nowrap; padding-left: 0; }\n"
    ".wide th:first-child { position: sticky; left: 0; background: #ffffff; }\n"
    "tr.none td, tr.none th { color: #595959; font-style: italic; text-align: left; }\n"
    "tr.total th, tr.total td, tr.average th, tr.average td { font-weight: bold;"
    " border-bottom: none; }\n"
    "tr.total th, tr.total td { border-top: 2px solid #999999; }\n"
    "ul { padding-left: 1.2em; }\n"
    "details { margin: 1.2em 0; }\n"
    "summary { font-weight: bold; cursor: pointer; }\n"
    ".wide { overflow-x: auto; }\n"
    ".hint { display: none; font-size: 0.85em; color: #444444; }\n"
    ".print { display: none; }\n"
    "footer { margin: 2em 0 0 0; padding: 0.4em 0 0 0; border-top: 1px solid #dddddd;"
    " color: #595959; font-size: 0.85em; }\n"
    "@media (max-width: 600px) {\n"
    "  body { padding: 0 8px 16px 8px; }\n"
    "  table { font-size: 0.78em; }\n"
    "  th, td { padding: 2px 3px; }\n"
    "  .hint { display: block; }\n"
    "}\n"
    "@media print {\n"
    "  body { max-width: none; padding: 0; font-size: 10pt; }\n"
    "  .charts { grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); }\n"
    "  .plot, .wide { overflow: visible; }\n"
    "  .plot svg { min-width: 0 !important; }\n"
    "  table { font-size: 7.5pt; }\n"
    "  th, td { padding: 1px 4px; }\n"
    "  details::details-content { content-visibility: visible; }\n"
    "  .screen, .hint, .contents { display: none; }\n"
    "  .print { display: block; }\n"
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<main>\n";
constexpr std::string_view page_tail = "</body>\n</html>\n";

// The colours of the series, each one of its own, so that a chart can be told by its colour.
constexpr std::string_view calls_colour = "#1f6fb4";
constexpr std::string_view minutes_colour = "#2a9d3a";
constexpr std::string_view up_colour = "#e07b00";
constexpr std::string_view down_colour = "#7b3fb0";
constexpr std::string_view new_users_colour = "#c0397a";
constexpr std::string_view errors_colour = "#d62728";
// What a day without figures is called in a table's row.
constexpr std::string_view no_log_label = "no log";
constexpr std::string_view unreadable_label = "log unreadable";
// A table of more columns than this does not fit a phone held upright, and says it scrolls.
constexpr std::size_t phone_columns = 5;
// The speeds of the chart in one table of the calls per speed, so that each table fits a
// phone and a printed page; the others follow in tables of their own, as the text does.
constexpr std::size_t speeds_a_table = 5;
// A period longer than a year has a table of its years.
constexpr std::int64_t year_days = 366;

constexpr std::size_t words_listed = 5;

// A figure drawn over the spans of the period.
struct series {
    column_index figure;
    std::string_view title; // what a chart of it counts
    std::string_view colour;
    std::string_view one;  // what one of it is called in a bar's value
    std::string_view many; // and more than one
};

constexpr std::array<series, 6> charts = {{
    {col_calls, "Calls", calls_colour, "call", "calls"},
    {col_minutes, "Minutes online", minutes_colour, "minute", "minutes"},
    {col_kb_down, "Downloads", down_colour, "downloaded", "downloaded"},
    {col_kb_up, "Uploads", up_colour, "uploaded", "uploaded"},
    {col_new_users, "New users", new_users_colour, "new user", "new users"},
    {col_errors, "Error lines", errors_colour, "error line", "error lines"},
}};

std::string_view span_word(span_kind kind) {
    switch (kind) {
    case span_kind::day:
        return "day";
    case span_kind::week:
        return "week";
    case span_kind::month:
        return "month";
    case span_kind::year:
        return "year";
    }
    return "day";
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

// A span as its bar's title names it: Saturday 2026-12-05; week 2026-W49, 2026-11-30 to
// 2026-12-06; December 2026; 2026. A week, month or year cut by the period gives its days.
std::string span_name(const span_figures& s, span_kind kind) {
    const civil_date first = civil(s.first);
    if (kind == span_kind::day) {
        return filled("{} {}", {weekday_name(weekday(s.first)), iso_view(iso_text(s.first))});
    }
    const std::string year(decimal(static_cast<std::uint64_t>(first.year)));
    std::string name;
    if (kind == span_kind::week) {
        const iso_week w = iso_week_of(s.first);
        name = filled("Week {}-W{}{}",
                      {decimal(static_cast<std::uint64_t>(w.year)), w.week < 10 ? "0" : "",
                       decimal(static_cast<std::uint64_t>(w.week))});
    } else if (kind == span_kind::month) {
        name = filled("{} {}", {month_name(first.month), year});
    } else {
        name = year;
    }
    if (kind == span_kind::week || cut_short(s, kind)) {
        name += filled(", {} to {}", {iso_view(iso_text(s.first)), iso_view(iso_text(s.last))});
    }
    return name;
}

// What a span's days were, for its bar's title: of a day, only when it has no figures; of a
// longer span, how many of its days had their log read, and how many had none or an
// unreadable one.
std::string days_note(const span_figures& s, span_kind kind) {
    std::string note;
    if (kind == span_kind::day) {
        if (s.days_missing > 0) {
            note = filled(": {}", {no_log_label});
        } else if (s.days_unreadable > 0) {
            note = filled(": {}", {unreadable_label});
        }
    } else {
        note = filled("; {} day{} read", {grouped(s.days_read), plural(s.days_read)});
        if (s.days_missing > 0) {
            note += filled(", {} without a log", {grouped(s.days_missing)});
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

// The slots of a chart of figure over spans of kind: a bar for each span with figures, faint
// where not all its days have them (cut short by the period, a day without a log or an
// unreadable one, today's log); a band for each without.
bar_chart span_chart(const std::vector<span_figures>& spans, span_kind kind, const period_totals& p,
                     const series& s) {
    bar_chart c;
    const std::string_view word = span_word(kind);
    c.caption = filled("{} per {}", {s.title, word});
    c.description = filled("{}, {} to {}: {} in all",
                           {c.caption, span_name(spans.front(), kind),
                            span_name(spans.back(), kind), value_words(p.sums[s.figure], s)});
    c.colour = s.colour;
    c.name = s.title;
    c.part = kind == span_kind::day    ? "today's log so far"
             : kind == span_kind::week ? "part of a week, or a week of fewer logs read"
                                       : "part of a month, or a month of fewer logs read";
    c.kilobytes = columns[s.figure].kilobytes;
    c.narrowest = narrowest_slot(kind, spans.size());
    for (const auto& span : spans) {
        chart_slot& slot = c.slots.emplace_back();
        slot.value = span.sums[s.figure];
        slot.has_figures = span.days_read > 0;
        slot.faint = cut_short(span, kind) || span.days_read < span.days() || span.incomplete;
        slot.weekend = kind == span_kind::day && weekday(span.first) >= 5;
        slot.days = span.days();
        slot.missing = span.days_missing;
        slot.unreadable = span.days_unreadable;
        slot.incomplete = span.incomplete;
        slot.title = span_name(span, kind);
        if (slot.has_figures) {
            slot.title += ": " + value_words(slot.value, s);
        }
        slot.title += days_note(span, kind);
    }
    c.labels = [&spans, kind](int slot_pixels) { return span_labels(spans, kind, slot_pixels); };
    return c;
}

// The calls per hour of the day of their logoff, a bar an hour, labelled every three hours.
bar_chart hour_chart(const period_totals& p) {
    bar_chart c;
    const std::uint64_t timed = timed_calls(p);
    c.caption = "Calls per hour of the day";
    c.description = filled("Calls per hour of the day of their logoff: {} call{} in all",
                           {grouped(timed), plural(timed)});
    c.colour = calls_colour;
    c.name = "Calls";
    for (std::size_t h = 0; h < hours_of_day; ++h) {
        chart_slot& slot = c.slots.emplace_back();
        slot.value = p.hours[h];
        slot.title =
            filled("{}: {} call{}, {}%", {hour_text(h), grouped(p.hours[h]), plural(p.hours[h]),
                                          grouped_tenths(tenths_of_percent(p.hours[h], timed))});
    }
    c.labels = [](int slot_pixels) {
        constexpr std::size_t every = 3;
        std::vector<chart_label> labels;
        for (std::size_t h = 0; h < hours_of_day; h += every) {
            std::string text = hour_text(h).substr(0, 5);
            if (label_width(text) > slot_pixels * static_cast<int>(every) - 3) {
                text = decimal(h);
            }
            labels.push_back({h, std::move(text), 0});
        }
        return labels;
    };
    return c;
}

// A column of a table: a figure of columns, or the calls of one speed of the chart; kilobytes
// in one unit for the column, which its head names.
struct table_column {
    std::string head;
    std::size_t figure = 0; // into columns, unless speed names a row of the chart
    std::size_t speed = rate.size();
    kilobyte_unit unit{};
    bool kilobytes() const { return speed == rate.size() && columns[figure].kilobytes; }
};

table_column figure_column(column_index c, kilobyte_unit unit) {
    const column& f = columns[c];
    return {f.kilobytes ? filled("{} ({})", {f.head[1], unit.name()}) : std::string(f.name), c,
            rate.size(), unit};
}

std::uint64_t sums_value(const figure_sums& s, const table_column& c) {
    return c.speed < rate.size() ? s.speeds[c.speed] : s.sums[c.figure];
}

void put_cell(report_output& out, std::string_view text) {
    put_html(out, "<td>{}</td>", {text});
}

// A figure's cell: kilobytes in the column's unit, with the exact kilobytes as its title.
void put_figure_cell(report_output& out, std::uint64_t value, const table_column& c) {
    if (c.kilobytes()) {
        put_html(out, "<td title=\"{} KB\">{}</td>", {grouped(value), in_unit(value, c.unit)});
        return;
    }
    put_cell(out, grouped(value));
}

// The average per day with a readable log of a sum: tenths, or kilobytes.
void put_average_cell(report_output& out, std::uint64_t sum, std::uint64_t days,
                      const table_column& c) {
    if (c.kilobytes()) {
        put_cell(out, in_unit(kilobytes_per_day(sum, days), c.unit));
    } else {
        put_cell(out, grouped_tenths(tenths_per_day(sum, days)));
    }
}

void put_row_head(report_output& out, std::string_view text) {
    put_html(out, "<th scope=\"row\">{}</th>", {text});
}

// The start of a table named name, in a box that scrolls where it is too wide, which says so
// on a phone: its heads, firsts and then one for each column.
void put_head(report_output& out, std::string_view name,
              const std::vector<std::string_view>& firsts, std::span<const table_column> table) {
    if (firsts.size() + table.size() > phone_columns) {
        out.put("<p class=\"hint\" aria-hidden=\"true\">The table scrolls sideways.</p>\n");
    }
    put_html(out,
             "<div class=\"wide\" tabindex=\"0\" role=\"region\" aria-label=\"{}\">\n<table>\n"
             "<thead><tr>",
             {name});
    for (std::string_view first : firsts) {
        put_html(out, "<th scope=\"col\">{}</th>", {first});
    }
    for (const auto& c : table) {
        put_html(out, "<th scope=\"col\">{}</th>", {c.head});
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
    put_row_head(out, "Total");
    for (const auto& c : table) {
        put_figure_cell(out, sums_value(p, c), c);
    }
    out.put("</tr>\n<tr class=\"average\">");
    put_row_head(out, "Per day with a log read");
    for (const auto& c : table) {
        put_average_cell(out, sums_value(p, c), p.days_read, c);
    }
    out.put("</tr>\n");
    put_table_end(out);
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
        out.put("<tr class=\"none\">");
        put_row_head(out, name);
        put_html(out, "<td colspan=\"{}\">{}</td></tr>\n",
                 {decimal(table.size()), empty_state(span)});
        return;
    }
    out.put("<tr>");
    put_row_head(out, name);
    for (const auto& c : table) {
        put_figure_cell(out, sums_value(span, c), c);
    }
    out.put("</tr>\n");
}

// A table of the days, one row each, then the totals: made a day at a time, so that ten years
// of them take no more memory than a month.
void write_day_table(const history& h, const period_totals& p, std::string_view name,
                     std::span<const table_column> table, report_output& out) {
    put_head(out, name, {"Date"}, table);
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

// The columns of month_figures, kilobytes in the unit of the largest of figures of each.
template <class Sums>
std::array<table_column, month_figures.size()> month_columns(const Sums& all, bool averages) {
    const auto units = sums_units(all, month_figures, averages);
    std::array<table_column, month_figures.size()> table{};
    for (std::size_t i = 0; i < month_figures.size(); ++i) {
        table[i] = figure_column(month_figures[i], units[i]);
    }
    return table;
}

// The months or the years of the period with their days, the AWStats way: where a sysop looks
// first. Each counts its days read apart from those without a log and those whose log could
// not be read, as every other table does.
void write_span_sums(const history& h, const period_totals& p, span_kind kind,
                     std::string_view title, report_output& out) {
    const std::vector<span_figures> spans = split_period(h, kind);
    const auto table = month_columns(spans, false);
    put_html(out, "<h2 id=\"{}\">{}</h2>\n", {kind == span_kind::year ? "years" : "months", title});
    std::vector<std::string_view> firsts = {kind == span_kind::year ? "Year" : "Month",
                                            "Days read"};
    if (p.days_missing > 0) {
        firsts.emplace_back("Days without a log");
    }
    if (p.days_unreadable > 0) {
        firsts.emplace_back("Days unreadable");
    }
    put_head(out, title, firsts, table);
    auto row = [&](std::string_view name, const figure_sums& s) {
        put_row_head(out, name);
        put_cell(out, grouped(s.days_read));
        if (p.days_missing > 0) {
            put_cell(out, grouped(s.days_missing));
        }
        if (p.days_unreadable > 0) {
            put_cell(out, grouped(s.days_unreadable));
        }
        for (const auto& c : table) {
            put_figure_cell(out, sums_value(s, c), c);
        }
        out.put("</tr>\n");
    };
    for (const auto& s : spans) {
        const civil_date first = civil(s.first);
        out.put("<tr>");
        const std::string year(decimal(static_cast<std::uint64_t>(first.year)));
        row(kind == span_kind::year ? year : filled("{} {}", {month_name(first.month), year}), s);
    }
    out.put("<tr class=\"total\">");
    row("Total", p);
    put_table_end(out);
}

// Which days of the week are busy: the average of each weekday over its days with a log read.
void write_weekday_table(const history& h, report_output& out) {
    const std::array<figure_sums, 7> days = sum_weekdays(h);
    const auto table = month_columns(days, true);
    out.put("<h2 id=\"weekdays\">Average per weekday</h2>\n");
    put_head(out, "Average per weekday", {"Weekday", "Days read"}, table);
    for (std::size_t w = 0; w < days.size(); ++w) {
        out.put("<tr>");
        put_row_head(out, weekday_name(static_cast<int>(w)));
        put_cell(out, grouped(days[w].days_read));
        for (const auto& c : table) {
            put_average_cell(out, sums_value(days[w], c), days[w].days_read, c);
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
    {"Calls", {col_calls, col_no_speed, col_new_users, col_errors, col_lines}, 5},
    {"Time and messages", {col_minutes, col_read, col_posted, col_email, col_feedback}, 5},
    {"Files", {col_kb_up, col_files_up, col_kb_down, col_files_down, col_kb_down}, 4},
}};

// Day by day, in three tables. A period of weeks or months holds too many days to read them
// first or to print them: they are folded away, and left out of print, where the CSV has them.
void write_day_tables(const history& h, const period_totals& p, span_kind kind,
                      report_output& out) {
    const bool folded = kind != span_kind::day;
    if (folded) {
        put_html(out,
                 "<details class=\"screen\" id=\"days\">\n<summary>Day by day: {} days</summary>\n",
                 {grouped(static_cast<std::uint64_t>(h.days.length()))});
    } else {
        out.put("<div id=\"days\">\n");
    }
    for (const auto& t : day_tables) {
        std::array<table_column, 5> table{};
        for (std::size_t i = 0; i < t.count; ++i) {
            table[i] = figure_column(t.figures[i], day_unit(h, t.figures[i]));
        }
        const std::string title = filled(folded ? "{}, day by day" : "{}", {t.title});
        put_html(out, "<h2>{}</h2>\n", {title});
        if (t.figures[0] == col_calls) {
            out.put("<p>Log lines are the lines of each log as the night's run reads them: a "
                    "line of more than 79 characters counts as several.</p>\n");
        }
        write_day_table(h, p, title, std::span(table.data(), t.count), out);
    }
    if (folded) {
        out.put("</details>\n<p class=\"print\">The days one by one are left out of print: "
                "they are on the page and in the CSV.</p>\n");
    } else {
        out.put("</div>\n");
    }
}

// The calls of each speed span by span, a table for each few speeds that had calls in the
// period, so that every table fits a phone and a printed page; folded away until it is asked
// for.
void write_speed_tables(const std::vector<span_figures>& spans, const period_totals& p,
                        span_kind kind, report_output& out) {
    std::vector<table_column> speeds;
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (p.speeds[r] > 0) {
            speeds.push_back({std::string(rate[r]), 0, r});
        }
    }
    if (p.sums[col_no_speed] > 0) {
        speeds.push_back(figure_column(col_no_speed, {}));
    }
    if (speeds.empty()) {
        return;
    }
    put_html(out, "<details id=\"speeds-table\">\n<summary>Calls per speed, {} by {}</summary>\n",
             {span_word(kind), span_word(kind)});
    for (std::size_t from = 0; from < speeds.size(); from += speeds_a_table) {
        const std::span<const table_column> part(speeds.data() + from,
                                                 std::min(speeds_a_table, speeds.size() - from));
        const std::string name =
            filled("Calls per speed, {} to {}", {part.front().head, part.back().head});
        put_head(out, name,
                 {kind == span_kind::day    ? "Date"
                  : kind == span_kind::week ? "Week"
                                            : "Month"},
                 part);
        for (const auto& span : spans) {
            put_span_row(out, span, kind, part);
        }
        put_totals(out, p, part);
    }
    out.put("</details>\n");
}

void write_hours(const period_totals& p, report_output& out) {
    const std::uint64_t timed = timed_calls(p);
    out.put("<h2 id=\"hours\">The board's hours</h2>\n");
    if (p.no_hour > 0) {
        put_html(out,
                 "<p>The calls by the hour of their logoff; {} logoff line{} gave no hour of the "
                 "day, and count in none.</p>\n",
                 {grouped(p.no_hour), plural(p.no_hour)});
    } else {
        out.put("<p>The calls by the hour of their logoff.</p>\n");
    }
    write_chart(hour_chart(p), out);
    out.put("<details>\n<summary>Calls per hour as a table</summary>\n");
    put_head(out, "Calls per hour", {"Hour", "Calls", "Share"}, {});
    for (std::size_t h = 0; h < hours_of_day; ++h) {
        out.put("<tr>");
        put_row_head(out, hour_text(h));
        put_cell(out, grouped(p.hours[h]));
        put_html(out, "<td>{}%</td></tr>\n",
                 {grouped_tenths(tenths_of_percent(p.hours[h], timed))});
    }
    put_table_end(out);
    out.put("</details>\n");
}

void write_speed_words(const history& h, report_output& out) {
    std::array<const speed_words::entry*, words_listed> common{};
    std::size_t words = h.speeds.most_common(common);
    if (words == 0) {
        return;
    }
    out.put("<p>Other connect speeds, most common first:</p>\n<ul>\n");
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint64_t n_calls = common[i]->calls;
        put_html(out, "<li>{}: {} call{}</li>\n",
                 {speed_word_text(common[i]->text()), grouped(n_calls), plural(n_calls)});
    }
    out.put("</ul>\n");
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
    if (const std::optional<std::size_t> hour = busiest_hour(p)) {
        put_html(
            out, " The busiest hour was {}, with {}% of the calls.",
            {hour_text(*hour), grouped_tenths(tenths_of_percent(p.hours[*hour], timed_calls(p)))});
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

// A short table of contents, so that a phone need not pass every chart to reach a table.
void write_contents(const history& h, span_kind kind, report_output& out) {
    out.put("<nav aria-label=\"Contents\">\n<ul class=\"contents\">\n");
    put_html(out, "<li><a href=\"#charts\">Charts per {}</a></li>\n", {span_word(kind)});
    out.put("<li><a href=\"#hours\">Hours</a></li>\n<li><a href=\"#speeds\">Speeds</a></li>\n"
            "<li><a href=\"#months\">Months</a></li>\n");
    if (h.days.length() > year_days) {
        out.put("<li><a href=\"#years\">Years</a></li>\n");
    }
    if (h.days.length() > 14) {
        out.put("<li><a href=\"#weekdays\">Weekdays</a></li>\n");
    }
    out.put("<li><a href=\"#days\">Days</a></li>\n<li><a href=\"#new-users\">New users</a></li>\n"
            "</ul>\n</nav>\n");
}

// The new users' names only when they were asked for: a page is made to be published, and a
// caller's name is theirs. Each is an item of its own, as a comma may stand in a name.
void write_new_users(const history& h, const period_totals& p, bool names, report_output& out) {
    out.put("<h2 id=\"new-users\">New users</h2>\n");
    const std::uint64_t new_users = p.sums[col_new_users];
    if (!names) {
        put_html(out,
                 "<p>{} new user{} in the period; their names are not shown on this page.</p>\n",
                 {grouped(new_users), plural(new_users)});
        return;
    }
    bool any = false;
    for_each_new_user(h, [&](day_number day, std::string_view name) {
        put_html(out, any ? "<li>{}: {}</li>\n" : "<ul>\n<li>{}: {}</li>\n",
                 {iso_view(iso_text(day)), log_text(name)});
        any = true;
    });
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
    write_contents(h, kind, out);
    const std::vector<span_figures> spans = split_period(h, kind);
    write_chart_marks(out);
    put_html(out, "<h2 id=\"charts\">Per {}</h2>\n<div class=\"charts\">\n", {span_word(kind)});
    for (const auto& s : charts) {
        write_chart(span_chart(spans, kind, p, s), out);
    }
    out.put("</div>\n");
    if (kind == span_kind::week) {
        // A chart of weeks shows a year's seasons; its months show them at a glance.
        const std::vector<span_figures> months = split_period(h, span_kind::month);
        write_chart(span_chart(months, span_kind::month, p, charts[0]), out);
    }
    write_hours(p, out);
    out.put("<h2 id=\"speeds\">Speed mix</h2>\n");
    write_speed_chart(p, out);
    write_speed_words(h, out);
    write_span_sums(h, p, span_kind::month, "Months", out);
    if (h.days.length() > year_days) {
        write_span_sums(h, p, span_kind::year, "Years", out);
    }
    if (h.days.length() > 14) {
        write_weekday_table(h, out);
    }
    write_day_tables(h, p, kind, out);
    write_speed_tables(spans, p, kind, out);
    write_new_users(h, p, heading.names, out);
    out.put("</main>\n");
    write_foot(heading, out);
    out.put(page_tail);
}
