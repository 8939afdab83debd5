#include "formats.h"

#include "html_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

constexpr std::string_view page_head =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
// No script and no link: the page is whole by itself, works offline and prints as it shows.
constexpr std::string_view page_style =
    "</title>\n"
    "<style>\n"
    "body { font-family: sans-serif; color: #222222; background: #ffffff; margin: 0 auto;"
    " padding: 0 12px 24px 12px; max-width: 1100px; }\n"
    "h1 { font-size: 1.5em; margin: 0.8em 0 0.2em 0; }\n"
    "h2 { font-size: 1.15em; margin: 1.6em 0 0.4em 0; }\n"
    "p { margin: 0.3em 0; }\n"
    "figure { margin: 0 0 1em 0; break-inside: avoid; }\n"
    "figcaption { font-weight: bold; margin: 0.6em 0 0.2em 0; }\n"
    "svg { display: block; width: 100%; overflow: hidden; }\n"
    "svg text { font-size: 12px; fill: #444444; }\n"
    ".key { display: inline-block; width: 0.8em; height: 0.8em; margin: 0 0.3em 0 0.8em;"
    " vertical-align: baseline; }\n"
    ".keys { font-size: 0.85em; margin: 0.2em 0 0 0; }\n"
    "table { border-collapse: collapse; font-size: 0.9em; font-variant-numeric: tabular-nums;"
    " margin: 0 0 1em 0; break-inside: auto; }\n"
    "th, td { padding: 2px 8px; text-align: right; border-bottom: 1px solid #dddddd; }\n"
    "th { vertical-align: bottom; }\n"
    "th:first-child, td:first-child { text-align: left; white-space: nowrap; padding-left: 0; }\n"
    "tr.none td { color: #777777; font-style: italic; text-align: left; }\n"
    "tfoot td { font-weight: bold; border-bottom: none; }\n"
    "ul { padding-left: 1.2em; }\n"
    "details { margin: 1.2em 0; }\n"
    "summary { font-weight: bold; cursor: pointer; }\n"
    ".wide { overflow-x: auto; }\n"
    "@media (max-width: 480px) {\n"
    "  body { padding: 0 8px 16px 8px; }\n"
    "  table { font-size: 0.78em; }\n"
    "  th, td { padding: 2px 3px; }\n"
    "}\n"
    "@media print { body { max-width: none; } }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
constexpr std::string_view page_tail = "</body>\n</html>\n";

constexpr std::string_view history_title = "The board's history";
constexpr std::string_view board_title_tail = ": the board's history";

// The colours of the series, each one of its own, so that a chart can be told by its colour.
constexpr std::string_view calls_colour = "#1f6fb4";
constexpr std::string_view minutes_colour = "#2a9d3a";
constexpr std::string_view up_colour = "#e07b00";
constexpr std::string_view down_colour = "#7b3fb0";
constexpr std::string_view new_users_colour = "#c0397a";
constexpr std::string_view errors_colour = "#d62728";
constexpr std::string_view speed_colour = "#138a8a";
constexpr std::string_view no_row_colour = "#777777";
// The background of a day without a log and of a day whose log could not be read.
constexpr std::string_view no_log_colour = "#e4e4e4";
constexpr std::string_view unreadable_colour = "#f6c8c8";
constexpr std::string_view axis_colour = "#bbbbbb";
// What a day without figures is called in a chart's key and in a table's row.
constexpr std::string_view no_log_label = "no log";
constexpr std::string_view unreadable_label = "log unreadable";

// The geometry of a chart of days, in pixels: a line for the largest value, the bars, a line
// for the dates. Across, everything is a share of the width, so the chart fills any screen
// and its text keeps its size.
constexpr int chart_height = 200;
constexpr int plot_top = 22;
constexpr int plot_height = 150;
constexpr int plot_bottom = plot_top + plot_height;
// Of a day's slot, in thousandths: the space before the first bar and the bars' share.
constexpr std::int64_t bar_start = 100;
constexpr std::int64_t bars_share = 800;
// One hundred percent, in thousandths of a percent.
constexpr std::int64_t full_width = 100000;

// A speed's bar starts at this share of the width, after its name.
constexpr std::int64_t speed_bar_left = 30000;
constexpr std::int64_t speed_bar_room = 60000;
constexpr int speed_row_height = 20;
constexpr int speed_bar_height = 14;

constexpr std::size_t words_listed = 5;

struct series {
    column_index figure;
    std::string_view name;
    std::string_view colour;
};

struct day_chart {
    std::string_view title;
    std::array<series, 2> lines; // the second is unused when its name is empty
};

constexpr std::array<day_chart, 4> day_charts = {{
    {"Calls per day", {{{col_calls, "calls", calls_colour}, {col_calls, "", ""}}}},
    {"Minutes online per day", {{{col_minutes, "minutes", minutes_colour}, {col_minutes, "", ""}}}},
    {"Kilobytes uploaded and downloaded per day",
     {{{col_kb_up, "uploaded", up_colour}, {col_kb_down, "downloaded", down_colour}}}},
    {"New users and error lines per day",
     {{{col_new_users, "new users", new_users_colour},
       {col_errors, "error lines", errors_colour}}}},
}};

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
    {"Calls", {col_lines, col_calls, col_no_row, col_new_users, col_errors}, 5},
    {"Time and messages", {col_minutes, col_read, col_posted, col_email, col_feedback}, 5},
    {"Files", {col_kb_up, col_files_up, col_kb_down, col_files_down, col_kb_down}, 4},
}};

// The HTML form of text already in UTF-8 or the terminal's encoding: only the characters that
// HTML gives a meaning are replaced.
void put_escaped(report_output& out, std::string_view text) {
    for (char c : text) {
        std::string_view entity = html_entity(c);
        out.put(entity.empty() ? std::string_view(&c, 1) : entity);
    }
}

// A share of the width, in thousandths of a percent, as an SVG length.
void put_share(report_output& out, std::int64_t thousandths) {
    number_text text;
    out.put(decimal(static_cast<std::uint64_t>(thousandths / 1000), text));
    std::array<char, 4> fraction = {'.', '0', '0', '0'};
    std::int64_t rest = thousandths % 1000;
    for (std::size_t i = 3; i > 0; --i) {
        fraction[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    out.put(std::string_view(fraction.data(), fraction.size()));
    out.put("%");
}

void put_rect(report_output& out, std::int64_t x, std::int64_t width, int y, int height,
              std::string_view colour) {
    out.put("<rect x=\"");
    put_share(out, x);
    out.put("\" width=\"");
    put_share(out, width);
    out.put("\" y=\"");
    out.number(static_cast<std::uint64_t>(y));
    out.put("\" height=\"");
    out.number(static_cast<std::uint64_t>(height));
    out.put("\" fill=\"");
    out.put(colour);
    out.put("\"/>\n");
}

void put_text(report_output& out, std::int64_t x, int y, std::string_view anchor,
              std::string_view text) {
    out.put("<text x=\"");
    put_share(out, x);
    out.put("\" y=\"");
    out.number(static_cast<std::uint64_t>(y));
    out.put("\" text-anchor=\"");
    out.put(anchor);
    out.put("\">");
    out.put(text);
    out.put("</text>\n");
}

// The height in pixels of a bar of value on a chart whose tallest bar is largest.
int bar_height(std::uint64_t value, std::uint64_t largest) {
    if (largest == 0) {
        return 0;
    }
    return static_cast<int>((value * plot_height * 2 + largest) / (largest * 2));
}

void put_key(report_output& out, std::string_view colour, std::string_view name) {
    out.put("<span class=\"key\" style=\"background: ");
    out.put(colour);
    out.put("\"></span>");
    out.put(name);
    out.put("\n");
}

void write_day_chart(const history& h, const period_totals& p, const day_chart& chart,
                     report_output& out) {
    std::size_t n_series = chart.lines[1].name.empty() ? 1 : 2;
    std::uint64_t largest = 0;
    for (const auto& d : h.logs) {
        for (std::size_t s = 0; s < n_series && d.readable; ++s) {
            largest = std::max(largest, columns[chart.lines[s].figure].value(d));
        }
    }
    auto days = static_cast<std::int64_t>(h.days.length());
    auto share = [&](std::int64_t day_index, std::int64_t thousandths) {
        return (day_index * 1000 + thousandths) * full_width / (days * 1000);
    };
    out.put("<figure>\n<figcaption>");
    out.put(chart.title);
    out.put("</figcaption>\n<svg height=\"");
    out.number(chart_height);
    out.put("\" role=\"img\" shape-rendering=\"crispEdges\">\n");
    out.put("<line x1=\"0\" x2=\"100%\" y1=\"");
    out.number(plot_top);
    out.put("\" y2=\"");
    out.number(plot_top);
    out.put("\" stroke=\"");
    out.put(axis_colour);
    out.put("\"/>\n<line x1=\"0\" x2=\"100%\" y1=\"");
    out.number(plot_bottom);
    out.put("\" y2=\"");
    out.number(plot_bottom);
    out.put("\" stroke=\"");
    out.put(axis_colour);
    out.put("\"/>\n");
    number_text text;
    put_text(out, 0, plot_top - 6, "start", decimal(largest, text));
    for_each_day(h, [&](day_number day, const day_figures* d) {
        const std::int64_t i = day - h.days.first;
        if (d == nullptr || !d->readable) {
            put_rect(out, share(i, 0), share(i, 1000) - share(i, 0), plot_top + 1, plot_height - 1,
                     d == nullptr ? no_log_colour : unreadable_colour);
            return;
        }
        for (std::size_t s = 0; s < n_series; ++s) {
            int height = bar_height(columns[chart.lines[s].figure].value(*d), largest);
            if (height == 0) {
                continue;
            }
            auto left = static_cast<std::int64_t>(bar_start + bars_share * s / n_series);
            auto right = static_cast<std::int64_t>(bar_start + bars_share * (s + 1) / n_series);
            put_rect(out, share(i, left), share(i, right) - share(i, left), plot_bottom - height,
                     height, chart.lines[s].colour);
        }
    });
    put_text(out, 0, chart_height - 12, "start", iso_view(iso_text(h.days.first)));
    put_text(out, full_width, chart_height - 12, "end", iso_view(iso_text(h.days.last)));
    out.put("</svg>\n<p class=\"keys\">");
    for (std::size_t s = 0; s < n_series; ++s) {
        put_key(out, chart.lines[s].colour, chart.lines[s].name);
    }
    if (p.days_missing > 0) {
        put_key(out, no_log_colour, no_log_label);
    }
    if (p.days_unreadable > 0) {
        put_key(out, unreadable_colour, unreadable_label);
    }
    out.put("</p>\n</figure>\n");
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
    if (p.sums[col_no_row] > 0) {
        rows[n++] = {"no chart row", p.sums[col_no_row], no_row_colour};
    }
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, rows[i].calls);
    }
    out.put("<figure>\n<figcaption>Speed mix of the period</figcaption>\n");
    if (n == 0) {
        out.put("<p>No calls.</p>\n</figure>\n");
        return;
    }
    out.put("<svg height=\"");
    out.number(static_cast<std::uint64_t>(n) * speed_row_height + 4);
    out.put("\" role=\"img\" shape-rendering=\"crispEdges\">\n");
    for (std::size_t i = 0; i < n; ++i) {
        int top = static_cast<int>(i) * speed_row_height + 2;
        put_text(out, 0, top + speed_bar_height - 2, "start", rows[i].name);
        auto width = static_cast<std::int64_t>(
            (rows[i].calls * static_cast<std::uint64_t>(speed_bar_room) * 2 + largest) /
            (largest * 2));
        put_rect(out, speed_bar_left, std::max<std::int64_t>(width, 1), top, speed_bar_height,
                 rows[i].colour);
        number_text text;
        put_text(out, speed_bar_left + width + 1000, top + speed_bar_height - 2, "start",
                 decimal(rows[i].calls, text));
    }
    out.put("</svg>\n");
    std::array<const speed_words::entry*, words_listed> common{};
    std::size_t words = h.speeds.most_common(common);
    if (words > 0) {
        out.put("<p>The speed words the chart has no row for, most common first:</p>\n<ul>\n");
        for (std::size_t i = 0; i < words; ++i) {
            out.put("<li>");
            put_escaped(out, speed_word_text(common[i]->text()));
            out.put(": ");
            out.number(common[i]->calls);
            out.put(common[i]->calls == 1 ? " call" : " calls");
            out.put("</li>\n");
        }
        out.put("</ul>\n");
    }
    out.put("</figure>\n");
}

void put_cell(report_output& out, std::string_view text) {
    out.put("<td>");
    out.put(text);
    out.put("</td>");
}

// A column of a table of days: a figure of columns, or the calls of one speed of the chart.
// cppcheck does not follow the columns through their span, so it takes title and head for unused.
struct table_column {
    // cppcheck-suppress unusedStructMember
    std::string_view title; // the full name, as the head's title
    // cppcheck-suppress unusedStructMember
    std::string_view head;  // short, so that a phone held upright shows every column
    std::size_t figure = 0; // into columns, unless speed names a row of the chart
    std::size_t speed = rate.size();
};

std::uint64_t day_value(const day_figures& d, const table_column& c) {
    return c.speed < rate.size() ? speed_calls(d, c.speed) : columns[c.figure].value(d);
}

std::uint64_t period_value(const period_totals& p, const table_column& c) {
    return c.speed < rate.size() ? p.speeds[c.speed] : p.sums[c.figure];
}

void write_day_table(const history& h, const period_totals& p, std::span<const table_column> table,
                     report_output& out) {
    out.put("<table>\n<thead><tr><th>Date</th>");
    for (const auto& c : table) {
        out.put("<th title=\"");
        out.put(c.title);
        out.put("\">");
        out.put(c.head);
        out.put("</th>");
    }
    out.put("</tr></thead>\n<tbody>\n");
    for_each_day(h, [&](day_number day, const day_figures* d) {
        if (d == nullptr || !d->readable) {
            out.put("<tr class=\"none\">");
            put_cell(out, iso_view(iso_text(day)));
            out.put("<td colspan=\"");
            out.number(table.size());
            out.put("\">");
            out.put(d == nullptr ? no_log_label : unreadable_label);
            out.put("</td></tr>\n");
            return;
        }
        out.put("<tr>");
        put_cell(out, iso_view(iso_text(day)));
        for (const auto& c : table) {
            number_text text;
            put_cell(out, decimal(day_value(*d, c), text));
        }
        out.put("</tr>\n");
    });
    out.put("</tbody>\n<tfoot>\n<tr class=\"total\">");
    put_cell(out, "Total");
    for (const auto& c : table) {
        number_text text;
        put_cell(out, decimal(period_value(p, c), text));
    }
    out.put("</tr>\n<tr class=\"average\">");
    put_cell(out, "Per day");
    for (const auto& c : table) {
        number_text text;
        put_cell(out, decimal_tenths(tenths_per_day(period_value(p, c), p.days_read), text));
    }
    out.put("</tr>\n</tfoot>\n</table>\n");
}

void write_figure_tables(const history& h, const period_totals& p, report_output& out) {
    for (const auto& t : day_tables) {
        std::array<table_column, 5> table{};
        for (std::size_t i = 0; i < t.count; ++i) {
            table[i] = {columns[t.figures[i]].csv, columns[t.figures[i]].head, t.figures[i]};
        }
        out.put("<h2>");
        out.put(t.title);
        out.put("</h2>\n");
        write_day_table(h, p, std::span(table.data(), t.count), out);
    }
}

// The calls of each speed day by day: a column for each speed that had calls in the period,
// too many for a phone's width, so the table scrolls within its box and is folded away until
// it is asked for.
void write_speed_table(const history& h, const period_totals& p, report_output& out) {
    std::array<table_column, rate.size() + 1> table{};
    std::size_t n = 0;
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (p.speeds[r] > 0) {
            table[n++] = {rate[r], rate[r], 0, r};
        }
    }
    if (p.sums[col_no_row] > 0) {
        table[n++] = {columns[col_no_row].csv, columns[col_no_row].head, col_no_row};
    }
    if (n == 0) {
        return;
    }
    out.put("<details>\n<summary>Calls per speed, day by day</summary>\n<div class=\"wide\">\n");
    write_day_table(h, p, std::span(table.data(), n), out);
    out.put("</div>\n</details>\n");
}

void write_summary(const history& h, const period_totals& p, report_output& out) {
    out.put("<p>");
    out.put(iso_view(iso_text(h.days.first)));
    out.put(" to ");
    out.put(iso_view(iso_text(h.days.last)));
    out.put(": ");
    out.number(static_cast<std::uint64_t>(h.days.length()));
    out.put(h.days.length() == 1 ? " day, " : " days, ");
    out.number(p.days_read + p.days_unreadable);
    out.put(" with a log");
    if (p.days_unreadable > 0) {
        out.put(", ");
        out.number(p.days_unreadable);
        out.put(" of them unreadable");
    }
    out.put(".</p>\n<p>");
    out.number(p.sums[col_calls]);
    out.put(" calls, ");
    out.tenths(tenths_per_day(p.sums[col_calls], p.days_read));
    out.put(" a day; ");
    out.number(p.sums[col_new_users]);
    out.put(" new users; ");
    out.number(p.sums[col_minutes]);
    out.put(" minutes online; ");
    out.number(p.sums[col_kb_up]);
    out.put(" KB uploaded and ");
    out.number(p.sums[col_kb_down]);
    out.put(" KB downloaded.");
    if (p.busiest != nullptr && p.busiest->t.connection > 0) {
        out.put(" The busiest day was ");
        out.put(iso_view(iso_text(p.busiest->day)));
        out.put(", with ");
        out.number(static_cast<std::uint64_t>(p.busiest->t.connection));
        out.put(p.busiest->t.connection == 1 ? " call." : " calls.");
    }
    out.put("</p>\n");
}

void write_new_users(const history& h, report_output& out) {
    out.put("<h2>New users</h2>\n");
    bool any = false;
    for (const auto& d : h.logs) {
        if (d.names.empty()) {
            continue;
        }
        out.put(any ? "" : "<ul>\n");
        any = true;
        out.put("<li>");
        out.put(iso_view(iso_text(d.day)));
        out.put(": ");
        std::string_view names = d.names;
        for (bool first = true; !names.empty(); first = false) {
            std::size_t end = names.find('\n');
            out.put(first ? "" : ", ");
            put_escaped(out, log_text(names.substr(0, end)));
            names.remove_prefix(end + 1);
        }
        out.put("</li>\n");
    }
    out.put(any ? "</ul>\n" : "<p>None.</p>\n");
}

} // namespace

void write_html(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out) {
    auto title = [&] {
        if (heading.board.empty()) {
            out.put(history_title);
        } else {
            put_escaped(out, heading.board);
            out.put(board_title_tail);
        }
    };
    out.put(page_head);
    title();
    out.put(page_style);
    out.put("<h1>");
    title();
    out.put("</h1>\n");
    write_summary(h, p, out);
    for (const auto& chart : day_charts) {
        write_day_chart(h, p, chart, out);
    }
    write_speed_chart(h, p, out);
    write_figure_tables(h, p, out);
    write_speed_table(h, p, out);
    write_new_users(h, out);
    out.put(page_tail);
}
