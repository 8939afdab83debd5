#include "formats.h"

#include "cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

constexpr std::string_view title_head = "Board history of ";
constexpr std::string_view title_colon = ": ";
constexpr std::string_view to = " to ";
constexpr std::string_view days_word = " days, ";
constexpr std::string_view day_word = " day, ";
constexpr std::string_view with_log = " with a log";
constexpr std::string_view unreadable_note = ", unreadable: ";
constexpr std::string_view line_end = "\n";
constexpr std::string_view date_head = "Date      ";
constexpr std::string_view no_log = "  no log\n";
constexpr std::string_view unreadable = "  unreadable\n";
constexpr std::string_view total_head = "Total     ";
constexpr std::string_view average_head = "Per day   ";
constexpr std::string_view busiest_head = "Busiest day: ";
constexpr std::string_view calls_tail = " calls\n";
constexpr std::string_view call_tail = " call\n";
constexpr std::string_view no_calls = "Busiest day: none, no calls\n";
constexpr std::string_view speeds_title = "Calls per speed of the chart\n";
constexpr std::string_view no_row_name = "no row";
constexpr std::string_view percent = "%\n";
constexpr std::string_view words_title = "Most common speed words the chart has no row for\n";
constexpr std::string_view indent = "  ";
// Blanks between the columns of a table.
constexpr std::size_t gap = 1;
constexpr std::size_t speed_name_width = 10;
// The speed words listed, most common first.
constexpr std::size_t words_listed = 5;

// The two tables of days: the calls and what the callers did.
constexpr std::array<column_index, 6> call_table = {col_lines,     col_calls,  col_no_row,
                                                    col_new_users, col_errors, col_minutes};
constexpr std::array<column_index, 8> activity_table = {col_read,     col_posted,    col_email,
                                                        col_feedback, col_kb_up,     col_files_up,
                                                        col_kb_down,  col_files_down};

std::size_t digits(std::uint64_t n) {
    number_text text;
    return decimal(n, text).size();
}

template <std::size_t N>
void write_table(const history& h, const period_totals& p, const std::array<column_index, N>& table,
                 report_output& out) {
    // Each column as wide as its widest entry: head, day, total or average.
    std::array<std::size_t, N> width{};
    for (std::size_t i = 0; i < N; ++i) {
        const column_index c = table[i];
        std::uint64_t most = p.sums[c];
        for (const auto& d : h.logs) {
            most = std::max(most, d.readable ? columns[c].value(d) : 0);
        }
        number_text text;
        width[i] = std::max({columns[c].head.size(), digits(most),
                             decimal_tenths(tenths_per_day(p.sums[c], p.days_read), text).size()});
    }
    auto cell = [&](std::size_t i, std::string_view text) {
        out.blanks(gap + width[i] - std::min(width[i], text.size()));
        out.put(text);
    };
    out.put(date_head);
    for (std::size_t i = 0; i < N; ++i) {
        cell(i, columns[table[i]].head);
    }
    out.put(line_end);
    for_each_day(h, [&](day_number day, const day_figures* d) {
        out.put(iso_view(iso_text(day)));
        if (d == nullptr || !d->readable) {
            out.put(d == nullptr ? no_log : unreadable);
            return;
        }
        for (std::size_t i = 0; i < N; ++i) {
            number_text text;
            cell(i, decimal(columns[table[i]].value(*d), text));
        }
        out.put(line_end);
    });
    out.put(total_head);
    for (std::size_t i = 0; i < N; ++i) {
        number_text text;
        cell(i, decimal(p.sums[table[i]], text));
    }
    out.put(line_end);
    out.put(average_head);
    for (std::size_t i = 0; i < N; ++i) {
        number_text text;
        cell(i, decimal_tenths(tenths_per_day(p.sums[table[i]], p.days_read), text));
    }
    out.put(line_end);
}

void write_title(const history& h, const period_totals& p, const report_heading& heading,
                 report_output& out) {
    out.put(title_head);
    out.put(heading.directory.empty() ? std::string_view(".") : heading.directory);
    out.put(title_colon);
    out.put(iso_view(iso_text(h.days.first)));
    out.put(to);
    out.put(iso_view(iso_text(h.days.last)));
    out.put(line_end);
    out.number(static_cast<std::uint64_t>(h.days.length()));
    out.put(h.days.length() == 1 ? day_word : days_word);
    out.number(p.days_read + p.days_unreadable);
    out.put(with_log);
    if (p.days_unreadable > 0) {
        out.put(unreadable_note);
        out.number(p.days_unreadable);
    }
    out.put(line_end);
}

void write_speeds(const history& h, const period_totals& p, report_output& out) {
    out.put(speeds_title);
    std::uint64_t calls = p.sums[col_calls];
    auto row = [&](std::string_view name, std::uint64_t n) {
        out.put(indent);
        out.put(name);
        out.blanks(speed_name_width - std::min(speed_name_width, name.size()));
        number_text text;
        std::string_view count = decimal(n, text);
        out.blanks(gap + digits(calls) - std::min(digits(calls), count.size()));
        out.put(count);
        std::string_view share =
            decimal_tenths(calls == 0 ? 0 : (n * 2000 + calls) / (calls * 2), text);
        out.blanks(gap + 6 - std::min<std::size_t>(6, share.size()));
        out.put(share);
        out.put(percent);
    };
    for (std::size_t r = 0; r < rate.size(); ++r) {
        if (p.speeds[r] > 0) {
            row(rate[r], p.speeds[r]);
        }
    }
    if (p.sums[col_no_row] > 0) {
        row(no_row_name, p.sums[col_no_row]);
    }
    std::array<const speed_words::entry*, words_listed> common{};
    std::size_t n = h.speeds.most_common(common);
    if (n == 0) {
        return;
    }
    out.put(line_end);
    out.put(words_title);
    for (std::size_t i = 0; i < n; ++i) {
        out.put(indent);
        out.put(speed_word_text(common[i]->text()));
        out.put(indent);
        out.number(common[i]->calls);
        out.put(common[i]->calls == 1 ? call_tail : calls_tail);
    }
}

} // namespace

std::string log_text(std::string_view text) {
    std::string shown;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            shown += '^';
            shown += static_cast<char>(b ^ 0x40U);
        } else if (b >= 0x80) {
            shown += cp437_utf8(b);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string speed_word_text(std::string_view word) {
    speed_word_view v = view_speed_word(word);
    if (v.missing) {
        return "(no word 7)";
    }
    std::string text = "\"";
    text += log_text(v.word);
    text += '"';
    if (v.last_word) {
        text += " (the last word of its line)";
    }
    return text;
}

void write_text(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out) {
    write_title(h, p, heading, out);
    out.put(line_end);
    write_table(h, p, call_table, out);
    out.put(line_end);
    write_table(h, p, activity_table, out);
    out.put(line_end);
    if (p.busiest == nullptr || p.busiest->t.connection == 0) {
        out.put(no_calls);
    } else {
        out.put(busiest_head);
        out.put(iso_view(iso_text(p.busiest->day)));
        out.put(", ");
        out.number(static_cast<std::uint64_t>(p.busiest->t.connection));
        out.put(p.busiest->t.connection == 1 ? call_tail : calls_tail);
    }
    out.put(line_end);
    write_speeds(h, p, out);
}
