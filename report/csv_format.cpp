#include "formats.h"

#include <cstddef>

namespace {

// RFC 4180: every record ends in CR LF. No field holds a comma, a quote or a line end, so
// none is quoted. The figures are plain digits, without separators, for any spreadsheet.
constexpr std::string_view record_end = "\r\n";
constexpr std::string_view separator = ",";
constexpr std::string_view date_name = "Date";
constexpr std::string_view log_name = "Log";
constexpr std::string_view read = "read";
constexpr std::string_view missing = "missing";
constexpr std::string_view unreadable = "unreadable";
constexpr std::string_view incomplete = "incomplete"; // today's log, read as it stands
// The calls whose logoff has no hour of the day, in the table of the hours.
constexpr std::string_view other_hour = "other";

// A day without figures: its date, what became of its log, and every figure left empty.
void write_empty_row(day_number day, std::string_view state, report_output& out) {
    out.put(iso_view(iso_text(day)));
    out.put(separator);
    out.put(state);
    for (std::size_t i = 0; i < columns.size() + rate.size(); ++i) {
        out.put(separator);
    }
    out.put(record_end);
}

} // namespace

// The columns: the date, the log's state, the lines and calls, the calls of each speed row,
// then the other figures.
void write_csv(const history& h, report_output& out) {
    out.put(date_name);
    out.put(separator);
    out.put(log_name);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        out.put(separator);
        out.put(columns[c].name);
        if (c == col_calls) {
            for (std::string_view speed : rate) {
                out.put(separator);
                out.put(speed);
            }
        }
    }
    out.put(record_end);
    for_each_day(h, [&](day_number day, const day_figures* d) {
        if (d == nullptr || !d->readable) {
            write_empty_row(day, d == nullptr ? missing : unreadable, out);
            return;
        }
        out.put(iso_view(iso_text(day)));
        out.put(separator);
        out.put(d->incomplete ? incomplete : read);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            out.put(separator);
            out.number(columns[c].value(*d));
            if (c == col_calls) {
                for (std::size_t r = 0; r < rate.size(); ++r) {
                    out.put(separator);
                    out.number(speed_calls(*d, r));
                }
            }
        }
        out.put(record_end);
    });
}

void write_hours_csv(const period_totals& p, report_output& out) {
    out.put("Hour,Calls");
    out.put(record_end);
    for (std::size_t hour = 0; hour < hours_of_day; ++hour) {
        out.number(hour);
        out.put(separator);
        out.number(p.hours[hour]);
        out.put(record_end);
    }
    out.put(other_hour);
    out.put(separator);
    out.number(p.no_hour);
    out.put(record_end);
}
