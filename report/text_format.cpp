#include "formats.h"

#include "caret.h"
#include "cp437.h"
#include "fill_in.h"
#include "log_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The text is the sysop's prose, each line written as it reads (fill_in.h), laid out in
// tables for a terminal.

namespace {

// Every line fits a terminal of 80 columns, whatever the figures: a table too wide for it is
// split into several, each with the dates, and long texts are cut or wrapped.
constexpr std::size_t line_width = 80;
// Blanks between the columns of a table.
constexpr std::size_t gap = 1;
constexpr std::size_t speed_name_width = 14;
// The speed words listed, most common first, and the columns one of them may take.
constexpr std::size_t words_listed = 5;
constexpr std::size_t word_columns = 50;
constexpr std::string_view cut_mark = "\xE2\x80\xA6"; // U+2026, the ellipsis
constexpr std::string_view incomplete_mark = "*";
// The row of the speeds of the period for the calls at speeds the chart has no row for.
constexpr std::string_view other_speeds_row = "other speeds";

// A table as the terminal shows it: a column of labels (dates, months, weekdays), then the
// figures, each column as wide as its widest text and right-aligned under its head of two
// lines. A row with a note instead of figures (a day without a log) shows the note after its
// label. The rows are made when they are shown, and once more to measure them, so that ten
// years of days take no more memory than one.
struct text_column {
    std::array<std::string_view, 2> head;
    std::size_t group = 0; // columns of one group stay in one table where they fit
    std::size_t width = 0;
};

struct text_row {
    std::string label;
    std::string note;    // instead of figures
    bool marked = false; // today's, marked in the blank after its label
    std::vector<std::string> cells;
};

struct text_table {
    std::string_view corner; // the head of the labels
    std::vector<text_column> columns;
    std::size_t rows = 0;
    std::function<void(std::size_t row, text_row& out)> make;
};

void put_cell(report_output& out, std::string_view text, std::size_t width) {
    out.blanks(gap + width - std::min(width, text_columns(text)));
    out.put(text);
}

void write_table(text_table& t, report_output& out) {
    std::size_t label_width = t.corner.size();
    for (auto& c : t.columns) {
        c.width = std::max(c.head[0].size(), c.head[1].size());
    }
    text_row row;
    for (std::size_t r = 0; r < t.rows; ++r) {
        t.make(r, row);
        label_width = std::max(label_width, text_columns(row.label));
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            t.columns[c].width = std::max(t.columns[c].width, text_columns(row.cells[c]));
        }
    }
    // As many groups of columns to a table as fit the line, the rest in the next table; a
    // group wider than the line by itself is split.
    auto group_width = [&](std::size_t from) {
        std::size_t width = 0;
        for (std::size_t c = from;
             c < t.columns.size() && t.columns[c].group == t.columns[from].group; ++c) {
            width += gap + t.columns[c].width;
        }
        return width;
    };
    for (std::size_t from = 0; from < t.columns.size();) {
        std::size_t to = from;
        std::size_t width = label_width;
        while (to < t.columns.size()) {
            const bool group_starts = to == from || t.columns[to].group != t.columns[to - 1].group;
            const std::size_t wanted = group_starts ? group_width(to) : gap + t.columns[to].width;
            if (to > from && width + wanted > line_width) {
                break;
            }
            width += gap + t.columns[to].width;
            ++to;
        }
        if (from > 0) {
            out.put("\n");
        }
        for (std::size_t line = 0; line < 2; ++line) {
            std::string_view corner = line == 1 ? t.corner : "";
            out.put(corner);
            out.blanks(label_width - corner.size());
            for (std::size_t c = from; c < to; ++c) {
                put_cell(out, t.columns[c].head[line], t.columns[c].width);
            }
            out.put("\n");
        }
        for (std::size_t r = 0; r < t.rows; ++r) {
            t.make(r, row);
            out.put(row.label);
            out.blanks(label_width - text_columns(row.label));
            // The mark takes the first blank of the gap, so the columns stay where they are.
            const std::size_t mark = row.marked ? 1 : 0;
            out.put(row.marked ? incomplete_mark : "");
            if (!row.note.empty()) {
                out.blanks(2 - mark);
                out.put(row.note);
                out.put("\n");
                continue;
            }
            for (std::size_t c = from; c < to; ++c) {
                const std::string& cell = row.cells[c];
                out.blanks(gap + t.columns[c].width - text_columns(cell) - (c == from ? mark : 0));
                out.put(cell);
            }
            out.put("\n");
        }
        from = to;
    }
}

// A row of figures: its label, and no note.
void start_row(text_row& row, std::string label, bool marked = false) {
    row.label = std::move(label);
    row.note.clear();
    row.marked = marked;
    row.cells.clear();
}

// The groups of the figures, which a table keeps together: the calls, the messages, the files.
std::size_t figure_group(column_index c) {
    return c <= col_minutes ? 0 : c <= col_feedback ? 1 : c <= col_files_down ? 2 : 3;
}

// The second line of the head of a column of kilobytes: its unit.
constexpr std::array<std::string_view, kilobyte_units.size()> unit_heads = {"in KB", "in MB",
                                                                            "in GB"};

// The figures of a table, each with the unit of its kilobytes.
template <std::size_t N> struct figure_set {
    std::array<column_index, N> figures;
    std::array<kilobyte_unit, N> units{};
};

std::string figure_text(std::uint64_t value, column_index c, kilobyte_unit unit) {
    return std::string(columns[c].kilobytes ? in_unit(value, unit) : grouped(value));
}

std::string average_text(std::uint64_t sum, std::uint64_t days, column_index c,
                         kilobyte_unit unit) {
    if (columns[c].kilobytes) {
        return std::string(in_unit(kilobytes_per_day(sum, days), unit));
    }
    return std::string(grouped_tenths(tenths_per_day(sum, days)));
}

// A column of the table for each figure; one of kilobytes says its unit under its name.
template <std::size_t N> void add_columns(text_table& t, const figure_set<N>& set) {
    for (std::size_t i = 0; i < N; ++i) {
        const column& c = columns[set.figures[i]];
        const std::array<std::string_view, 2> head =
            c.kilobytes ? std::array{c.head[1], unit_heads[set.units[i].unit]} : c.head;
        t.columns.push_back({head, figure_group(set.figures[i])});
    }
}

template <std::size_t N>
void add_figures(text_row& row, const figure_set<N>& set, const figure_sums& s) {
    for (std::size_t i = 0; i < N; ++i) {
        row.cells.push_back(figure_text(s.sums[set.figures[i]], set.figures[i], set.units[i]));
    }
}

template <std::size_t N>
void add_averages(text_row& row, const figure_set<N>& set, const figure_sums& s) {
    for (std::size_t i = 0; i < N; ++i) {
        row.cells.push_back(
            average_text(s.sums[set.figures[i]], s.days_read, set.figures[i], set.units[i]));
    }
}

constexpr std::array<column_index, columns.size()> every_figure = {
    col_calls, col_no_speed, col_new_users, col_errors,   col_minutes, col_read,       col_posted,
    col_email, col_feedback, col_kb_up,     col_files_up, col_kb_down, col_files_down, col_lines};
constexpr std::array<column_index, 6> month_figures = {col_calls,   col_minutes,   col_kb_up,
                                                       col_kb_down, col_new_users, col_errors};

// Every figure of every day, then the totals and the average per day with a log.
void write_days(const history& h, const period_totals& p, report_output& out) {
    const auto days = static_cast<std::size_t>(h.days.length());
    const figure_set<every_figure.size()> set{every_figure, day_units(h, every_figure)};
    text_table t{"Date", {}, days + 2, {}};
    add_columns(t, set);
    t.make = [&](std::size_t r, text_row& row) {
        if (r == days) {
            start_row(row, "Total");
            add_figures(row, set, p);
            return;
        }
        if (r == days + 1) {
            start_row(row, "Per day");
            add_averages(row, set, p);
            return;
        }
        const day_number day = h.days.first + static_cast<day_number>(r);
        const day_figures* d = log_of(h, day);
        start_row(row, std::string(iso_view(iso_text(day))), d != nullptr && d->incomplete);
        if (d == nullptr || !d->readable) {
            row.note = d == nullptr ? "no log" : "unreadable";
            return;
        }
        figure_sums one;
        one.add(d);
        add_figures(row, set, one);
    };
    write_table(t, out);
}

// The figures of the months, each month's days read and, where the period has them, the
// days without a log and those whose log could not be read, as the totals count them.
void write_months(const history& h, const period_totals& p, report_output& out) {
    const std::vector<span_figures> months = split_period(h, span_kind::month);
    const figure_set<month_figures.size()> set{month_figures, sums_units(months, month_figures)};
    text_table t{"Month", {{{"Days", "read"}, 0}}, months.size() + 1, {}};
    if (p.days_missing > 0) {
        t.columns.push_back({{"No", "log"}, 0});
    }
    if (p.days_unreadable > 0) {
        t.columns.push_back({{"Unread-", "able"}, 0});
    }
    add_columns(t, set);
    t.make = [&](std::size_t r, text_row& row) {
        const figure_sums& s = r < months.size() ? static_cast<const figure_sums&>(months[r]) : p;
        start_row(row, r < months.size()
                           ? std::string(iso_view(iso_text(months[r].first)).substr(0, 7))
                           : std::string("Total"));
        row.cells.emplace_back(grouped(s.days_read));
        if (p.days_missing > 0) {
            row.cells.emplace_back(grouped(s.days_missing));
        }
        if (p.days_unreadable > 0) {
            row.cells.emplace_back(grouped(s.days_unreadable));
        }
        add_figures(row, set, s);
    };
    write_table(t, out);
}

void write_weekdays(const history& h, report_output& out) {
    const std::array<figure_sums, 7> days = sum_weekdays(h);
    const figure_set<month_figures.size()> set{month_figures,
                                               sums_units(days, month_figures, true)};
    text_table t{"Per weekday", {{{"Days", "read"}, 0}}, days.size(), {}};
    add_columns(t, set);
    t.make = [&](std::size_t r, text_row& row) {
        start_row(row, std::string(weekday_name(static_cast<int>(r))));
        row.cells.emplace_back(grouped(days[r].days_read));
        add_averages(row, set, days[r]);
    };
    write_table(t, out);
}

// Text as the terminal shows it: control characters as a caret and a letter, and of a log's
// text the code page 437 characters in UTF-8.
std::string shown_text(std::string_view text, bool cp437) {
    std::string shown;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (is_control(b)) {
            shown += caret_form(b);
        } else if (b >= 0x80 && cp437) {
            shown += cp437_utf8(b);
        } else {
            shown += c;
        }
    }
    return shown;
}

// Text cut to at most width columns, an ellipsis at the end of what was cut.
std::string fit_columns(std::string text, std::size_t width) {
    if (text_columns(text) <= width) {
        return text;
    }
    std::size_t columns_kept = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U && ++columns_kept == width) {
            break;
        }
    }
    text.resize(at);
    return text + std::string(cut_mark);
}

// label, then text over as many lines as it needs, each within the line width; the lines
// after the first start under the text.
void put_wrapped(report_output& out, std::string_view label, std::string_view text) {
    out.put(label);
    const std::size_t room = line_width - label.size();
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool starts_character = (static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U;
        if (starts_character && taken == room) {
            out.put("\n");
            out.blanks(label.size());
            taken = 0;
        }
        taken += starts_character ? 1 : 0;
        out.put(text.substr(at, 1));
    }
    out.put("\n");
}

void write_title(const history& h, const period_totals& p, const report_heading& heading,
                 report_output& out) {
    out.put("Board history: {} to {}\n",
            {iso_view(iso_text(h.days.first)), iso_view(iso_text(h.days.last))});
    put_wrapped(out, "Log directory: ",
                heading.directory.empty() ? std::string(".")
                                          : shown_text(heading.directory, false));
    if (p.days_unreadable == 0) {
        out.put("{} day{}, {} with a log\n",
                {grouped(p.days()), plural(p.days()), grouped(p.days_with_log())});
    } else {
        out.put("{} day{}, {} with a log, unreadable: {}\n",
                {grouped(p.days()), plural(p.days()), grouped(p.days_with_log()),
                 grouped(p.days_unreadable)});
    }
    for (const auto& d : h.logs) {
        if (!d.readable) {
            put_wrapped(out, "Not read: ", shown_text(d.path + ": " + d.reason, false));
        }
    }
}

void write_speeds(const history& h, const period_totals& p, report_output& out) {
    out.put("Calls per speed of the chart\n");
    std::uint64_t calls = p.sums[col_calls];
    const std::size_t count_width = grouped(calls).view().size();
    auto row = [&](std::string_view name, std::uint64_t n) {
        out.put("  {}", {name});
        out.blanks(speed_name_width - std::min(speed_name_width, name.size()));
        put_cell(out, grouped(n), count_width);
        put_cell(out, grouped_tenths(tenths_of_percent(n, calls)), 6);
        out.put("%\n");
    };
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (p.speeds[r] > 0) {
            row(rate[r], p.speeds[r]);
        }
    }
    if (p.sums[col_no_speed] > 0) {
        row(other_speeds_row, p.sums[col_no_speed]);
    }
    std::array<const speed_words::entry*, words_listed> common{};
    std::size_t n = h.speeds.most_common(common);
    if (n == 0) {
        return;
    }
    out.put("\nOther connect speeds, most common first\n");
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t word_calls = common[i]->calls;
        out.put("  {}  {} call{}\n", {fit_columns(speed_word_text(common[i]->text()), word_columns),
                                      grouped(word_calls), plural(word_calls)});
    }
}

void write_names(const history& h, report_output& out) {
    out.put("New users\n");
    bool any = false;
    for_each_new_user(h, [&](day_number day, std::string_view name) {
        out.put("  {}  {}\n", {iso_view(iso_text(day)), log_text(name)});
        any = true;
    });
    if (!any) {
        out.put("  none\n");
    }
}

} // namespace

std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string whole;
    fill_in(text, values, [&whole](std::string_view piece, bool) { whole += piece; });
    return whole;
}

std::string log_text(std::string_view text) {
    return shown_text(text, true);
}

std::string speed_word_text(std::string_view word) {
    const speed_word_view v = view_speed_word(word);
    if (v.missing) {
        return "no speed on the line";
    }
    std::string text = '"' + log_text(v.word) + '"';
    if (!v.last_word) {
        return text;
    }
    // The chart counts a speed only when something follows it on its line.
    if (rate_row(v.word) < rate.size()) {
        return text + " last on its line, not counted";
    }
    return text + " last on its line";
}

std::string hour_text(std::size_t hour) {
    const std::array<char, 11> text = {static_cast<char>('0' + hour / 10),
                                       static_cast<char>('0' + hour % 10),
                                       ':',
                                       '0',
                                       '0',
                                       '-',
                                       static_cast<char>('0' + (hour + 1) / 10),
                                       static_cast<char>('0' + (hour + 1) % 10),
                                       ':',
                                       '0',
                                       '0'};
    return {text.data(), text.size()};
}

void write_text(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out) {
    write_title(h, p, heading, out);
    const std::uint64_t calls = p.sums[col_calls];
    const std::uint64_t new_users = p.sums[col_new_users];
    const std::uint64_t minutes = p.sums[col_minutes];
    put_wrapped(
        out, "Totals: ",
        filled("{} call{}, {} a day; {} new user{}; {} minute{} online",
               {grouped(calls), plural(calls), grouped_tenths(tenths_per_day(calls, p.days_read)),
                grouped(new_users), plural(new_users), grouped(minutes), plural(minutes)}));
    if (p.busiest == nullptr || p.busiest->t.connection == 0) {
        out.put("Busiest day: none, no calls\n");
    } else {
        const auto busiest_calls = static_cast<std::uint64_t>(p.busiest->t.connection);
        out.put("Busiest day: {} {}, {} call{}\n",
                {weekday_name(weekday(p.busiest->day)), iso_view(iso_text(p.busiest->day)),
                 grouped(busiest_calls), plural(busiest_calls)});
    }
    if (const std::optional<std::size_t> hour = busiest_hour(p)) {
        out.put(
            "Busiest hour: {}, {}% of calls\n",
            {hour_text(*hour), grouped_tenths(tenths_of_percent(p.hours[*hour], timed_calls(p)))});
    } else {
        out.put("Busiest hour: none, no logoff with a time\n");
    }
    if (civil(h.days.first).month != civil(h.days.last).month || h.days.length() > 31) {
        out.put("\n");
        write_months(h, p, out);
    }
    if (h.days.length() > 14) {
        out.put("\n");
        write_weekdays(h, out);
    }
    out.put("\n");
    write_speeds(h, p, out);
    out.put("\n");
    write_days(h, p, out);
    if (p.incomplete) {
        out.put("{} today: its log is not complete yet\n", {incomplete_mark});
    }
    out.put("\nLog lines: each log's lines as the night's run reads them, a line of more than\n"
            "79 characters counting as several.\n");
    if (heading.names) {
        out.put("\n");
        write_names(h, out);
    }
}
