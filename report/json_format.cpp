#include "formats.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The JSON document is written as it goes, a day at a time, like the other forms: ten years
// of days take no more memory than a month. Every figure is an exact integer, every date ISO.

namespace {

// A string of JSON: the text is UTF-8 already (log_text), so only the quote, the backslash
// and control characters are escaped.
void put_string(report_output& out, std::string_view text) {
    constexpr std::string_view hex = "0123456789abcdef";
    out.put("\"");
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '"' && c != '\\' && c >= 0x20) {
            continue;
        }
        out.put(text.substr(plain, i - plain));
        if (c == '"' || c == '\\') {
            const std::array<char, 2> escaped = {'\\', static_cast<char>(c)};
            out.put(std::string_view(escaped.data(), escaped.size()));
        } else {
            const std::array<char, 6> escaped = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.put(std::string_view(escaped.data(), escaped.size()));
        }
        plain = i + 1;
    }
    out.put(text.substr(plain));
    out.put("\"");
}

// "name": first, then ", " before every later member of an object or element of an array.
void put_key(report_output& out, std::string_view name, bool& first) {
    out.put(first ? "" : ", ");
    first = false;
    put_string(out, name);
    out.put(": ");
}

// Each element of an array on a line of its own, after a comma but for the first.
void start_element(report_output& out, bool first) {
    out.put(first ? "\n  " : ",\n  ");
}

void put_member(report_output& out, std::string_view name, std::uint64_t n, bool& first) {
    put_key(out, name, first);
    out.number(n);
}

void put_member(report_output& out, std::string_view name, std::string_view text, bool& first) {
    put_key(out, name, first);
    put_string(out, text);
}

// The figures of some days: each figure of the columns, then the calls of each speed.
void put_figures(report_output& out, const figure_sums& s) {
    out.put("\"figures\": {");
    bool first = true;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        put_member(out, columns[c].key, s.sums[c], first);
    }
    out.put("}, \"speeds\": {");
    first = true;
    for (std::size_t r = 0; r < rate.size(); ++r) {
        put_member(out, rate[r], s.speeds[r], first);
    }
    out.put("}");
}

// How many days of some days had a readable log, none or an unreadable one.
void put_days(report_output& out, const figure_sums& s, bool& first) {
    put_member(out, "days", s.days(), first);
    put_member(out, "days_read", s.days_read, first);
    put_member(out, "days_without_log", s.days_missing, first);
    put_member(out, "days_unreadable", s.days_unreadable, first);
}

void put_day(report_output& out, day_number day, const day_figures* d) {
    bool first = true;
    out.put("{");
    put_member(out, "date", iso_view(iso_text(day)), first);
    if (d == nullptr) {
        put_member(out, "log", "missing", first);
        out.put("}");
        return;
    }
    put_member(out, "name", d->name, first);
    if (!d->readable) {
        put_member(out, "log", "unreadable", first);
        put_member(out, "reason", d->reason, first);
        out.put("}");
        return;
    }
    put_member(out, "log", d->incomplete ? "incomplete" : "read", first);
    out.put(", ");
    figure_sums one;
    one.add(d);
    put_figures(out, one);
    out.put("}");
}

// The spans of kind, months or years, of h, each with its figures.
void put_spans(report_output& out, const history& h, span_kind kind) {
    const std::vector<span_figures> spans = split_period(h, kind);
    const bool years = kind == span_kind::year;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        bool first = true;
        start_element(out, i == 0);
        out.put("{");
        put_member(out, "first", iso_view(iso_text(spans[i].first)), first);
        put_member(out, "last", iso_view(iso_text(spans[i].last)), first);
        put_member(out, years ? "year" : "month",
                   iso_view(iso_text(spans[i].first)).substr(0, years ? 4 : 7), first);
        put_days(out, spans[i], first);
        out.put(", ");
        put_figures(out, spans[i]);
        out.put("}");
    }
}

void put_speed_words(report_output& out, const history& h) {
    std::array<const speed_words::entry*, speed_words::capacity> common{};
    const std::size_t n = h.speeds.most_common(common);
    for (std::size_t i = 0; i < n; ++i) {
        const speed_word_view v = view_speed_word(common[i]->text());
        bool first = true;
        start_element(out, i == 0);
        out.put("{");
        put_member(out, "word", log_text(v.word), first);
        put_member(out, "calls", common[i]->calls, first);
        put_key(out, "end_of_line", first);
        out.put(v.last_word ? "true" : "false");
        out.put("}");
    }
}

void put_names(report_output& out, const history& h) {
    bool any = false;
    for_each_new_user(h, [&](day_number day, std::string_view name) {
        bool first = true;
        start_element(out, !any);
        out.put("{");
        put_member(out, "date", iso_view(iso_text(day)), first);
        put_member(out, "name", log_text(name), first);
        out.put("}");
        any = true;
    });
}

} // namespace

void write_json(const history& h, const period_totals& p, const report_heading& heading,
                report_output& out) {
    bool first = true;
    out.put("{\"period\": {");
    put_member(out, "first", iso_view(iso_text(h.days.first)), first);
    put_member(out, "last", iso_view(iso_text(h.days.last)), first);
    put_days(out, p, first);
    out.put("},\n\"days\": [");
    bool first_day = true;
    for_each_day(h, [&](day_number day, const day_figures* d) {
        start_element(out, first_day);
        first_day = false;
        put_day(out, day, d);
    });
    out.put("],\n\"totals\": {");
    put_figures(out, p);
    out.put("},\n\"months\": [");
    put_spans(out, h, span_kind::month);
    out.put("],\n\"years\": [");
    put_spans(out, h, span_kind::year);
    out.put("],\n\"weekdays\": [");
    const std::array<figure_sums, 7> weekdays = sum_weekdays(h);
    for (std::size_t w = 0; w < weekdays.size(); ++w) {
        bool first_member = true;
        start_element(out, w == 0);
        out.put("{");
        put_member(out, "weekday", weekday_name(static_cast<int>(w)), first_member);
        put_days(out, weekdays[w], first_member);
        out.put(", ");
        put_figures(out, weekdays[w]);
        out.put("}");
    }
    out.put("],\n\"hours\": [");
    for (std::size_t hour = 0; hour < hours_of_day; ++hour) {
        out.put(hour == 0 ? "" : ", ");
        out.number(p.hours[hour]);
    }
    out.put("],\n\"calls_without_hour\": ");
    out.number(p.no_hour);
    out.put(",\n\"other_speeds\": [");
    put_speed_words(out, h);
    out.put("]");
    if (heading.names) {
        out.put(",\n\"new_users\": [");
        put_names(out, h);
        out.put("]");
    }
    out.put("}\n");
}
