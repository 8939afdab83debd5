// The report's layout over a made-up history. Input: two bytes for the period's first day
// (from 1980 on), two for its length (1 to 40 days, or from 0xF800 on 1 to 1,500 days: the
// long periods, whose reports take the longest to write, are the few the corpus keeps), then for
// each day one byte, a log there when it is odd (unreadable when it is 0xFF), and the figures of
// each log from the bytes after, as large as a tally holds. The spans of the charts must cover the
// period once, in order, each inside one day, ISO week or month; their sums must be the period's;
// the text must fit 80 columns and name the period's first and last day, as the page must; and no
// bar or chart of the page may have a negative, infinite or empty size.

#include "columns.h"
#include "formats.h"
#include "fuzz_util.h"
#include "history.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The bytes of the input, as many as asked for, zeros past its end.
struct bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint32_t take(std::size_t n) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = v << 8 | (at < size ? data[at] : 0U);
            ++at;
        }
        return v;
    }
};

tally figure(bytes& in) {
    std::uint32_t raw = in.take(2);
    // Mostly small, now and then near the largest a tally holds.
    return (raw & 0x8000U) != 0 ? tally_max - static_cast<tally>(raw & 0x7FFFU)
                                : static_cast<tally>(raw);
}

history made_up(bytes& in) {
    history h;
    const day_number first = 3652 + static_cast<day_number>(in.take(2) % 36500); // 1980-01-01 on
    constexpr std::uint32_t long_period = 0xF800;
    const std::uint32_t raw = in.take(2);
    const day_number length =
        1 + static_cast<day_number>(raw >= long_period ? (raw - long_period) % 1500 : raw % 40);
    h.days = {first, first + length - 1};
    std::string_view days(reinterpret_cast<const char*>(in.data) + std::min(in.at, in.size),
                          std::min<std::size_t>(static_cast<std::size_t>(length),
                                                in.size - std::min(in.at, in.size)));
    in.at += days.size();
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(days[i]);
        if ((b & 1) == 0) {
            continue;
        }
        day_figures& d = h.logs.emplace_back();
        d.day = first + static_cast<day_number>(i);
        d.name = "log";
        d.readable = b != 0xFF;
        d.reason = "a read of it failed";
        d.t.connection = figure(in);
        for (tally& r : d.t.connect_rate) {
            r = (b & 2) != 0 ? figure(in) : 0;
        }
        d.t.new_num = figure(in);
        d.t.errors = figure(in);
        d.t.line_count = figure(in);
        for (tally& s : d.t.logoff_stats) {
            s = figure(in);
        }
    }
    return h;
}

void check_spans(const history& h, const period_totals& p) {
    const span_kind kind = chart_span(h.days);
    if (h.days.length() > 1) {
        const period shorter{h.days.first, h.days.last - 1};
        fuzz::check(chart_span(shorter) <= kind, "a longer period never gets finer bars");
    }
    day_number next = h.days.first;
    std::uint64_t read = 0;
    std::uint64_t calls = 0;
    for (const span_figures& s : split_period(h, kind)) {
        fuzz::check(s.first == next && s.last >= s.first && s.last <= h.days.last,
                    "the spans follow each other through the period");
        const civil_date a = civil(s.first);
        const civil_date b = civil(s.last);
        switch (kind) {
        case span_kind::day:
            fuzz::check(s.first == s.last, "a bar a day");
            break;
        case span_kind::week:
            fuzz::check(s.last - s.first <= 6 &&
                            (weekday(s.first) == 0 || s.first == h.days.first) &&
                            (weekday(s.last) == 6 || s.last == h.days.last),
                        "a bar a week, Monday to Sunday");
            break;
        case span_kind::month:
            fuzz::check(a.year == b.year && a.month == b.month &&
                            (a.day == 1 || s.first == h.days.first) &&
                            (b.day == days_in_month(b.year, b.month) || s.last == h.days.last),
                        "a bar a month");
            break;
        case span_kind::year:
            fuzz::check(false, "no chart of years");
            break;
        }
        fuzz::check(s.days() == static_cast<std::uint64_t>(s.last - s.first) + 1,
                    "every day of a span counted once");
        read += s.days_read;
        calls += s.sums[col_calls];
        next = s.last + 1;
    }
    fuzz::check(next == h.days.last + 1, "the spans reach the period's end");
    fuzz::check(read == p.days_read && calls == p.sums[col_calls], "the spans sum to the period");
}

std::string written(const history& h, const period_totals& p, bool page) {
    const report_heading heading{"logs", "Board", false, {{1, 1, 2000}, 0, 0}, "1.2.0"};
    return fuzz::written_report(h, p, heading, page);
}

void check_text(std::string_view text, const history& h) {
    for (std::string_view rest = text; !rest.empty();) {
        std::size_t end = std::min(rest.find('\n'), rest.size());
        fuzz::check(text_columns(rest.substr(0, end)) <= 80, "a line of the text fits 80 columns");
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    fuzz::check(text.find(iso_view(iso_text(h.days.first))) != std::string_view::npos &&
                    text.find(iso_view(iso_text(h.days.last))) != std::string_view::npos,
                "the text names the period's first and last day");
}

void check_page(std::string_view page, const history& h) {
    fuzz::check(page.find(iso_view(iso_text(h.days.first))) != std::string_view::npos &&
                    page.find(iso_view(iso_text(h.days.last))) != std::string_view::npos,
                "the page names the period's first and last day");
    // Each attribute of a size or a place, found in one pass over the page's attributes.
    auto sized = [](std::string_view name) {
        return name == "width" || name == "height" || name == "x" || name == "y";
    };
    for (std::size_t at = page.find('='); at != std::string_view::npos;
         at = page.find('=', at + 1)) {
        if (at + 1 == page.size() || page[at + 1] != '"') {
            continue;
        }
        std::size_t start = at;
        while (start > 0 && page[start - 1] >= 'a' && page[start - 1] <= 'z') {
            --start;
        }
        if (sized(page.substr(start, at - start)) && start > 0 && page[start - 1] == ' ') {
            const char c = at + 2 < page.size() ? page[at + 2] : '\0';
            fuzz::check(c >= '0' && c <= '9', "every size and place of the page a number >= 0");
        }
    }
    for (std::size_t at = page.find("min-width: "); at != std::string_view::npos;
         at = page.find("min-width: ", at + 1)) {
        const char c = at + 11 < page.size() ? page[at + 11] : '\0';
        fuzz::check(c >= '0' && c <= '9', "every size and place of the page a number >= 0");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_dir();
    bytes in{data, size};
    const history h = made_up(in);
    const period_totals p = sum_period(h);
    check_spans(h, p);
    check_text(written(h, p, false), h);
    check_page(written(h, p, true), h);
    return 0;
}
