#include "chart.h"

#include "fill_in.h"
#include "formats.h"
#include "html.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// The geometry of a chart, in pixels, down the page: the plot, a strip under its axis for the
// weekends, a row of marks for the days without figures, the count of such days where a
// slot stands for several, two lines of labels.
constexpr int chart_height = 202;
constexpr int plot_top = 8;
constexpr int plot_height = 132;
constexpr int plot_bottom = plot_top + plot_height;
constexpr int weekend_top = plot_bottom + 1;
constexpr int weekend_height = 3;
constexpr int mark_top = plot_bottom + 6;
constexpr int mark_size = 8;
constexpr int count_line = mark_top + mark_size + 11;
constexpr std::array<int, 2> label_lines = {plot_bottom + 40, plot_bottom + 55};
// The labels' font, in pixels (the page's style says the same), and the room kept free
// between two labels and around the figures of the value axis.
constexpr int font_pixels = 11;
constexpr int label_gap = 2;
constexpr int axis_padding = 4;
// A slot's bar leaves a fifth of the slot free before it: a pixel of a slot of three, and
// never a share that rounds two ways.
constexpr std::int64_t bar_start = 200; // of a slot, in thousandths
// A phone held upright, 375 pixels wide, gives the page 359 of them; the plot has what its
// value axis leaves. The labels are chosen for that width, so that they fit every other.
constexpr int phone_width = 359;
// One hundred percent, in hundred-thousandths of a percent.
constexpr std::int64_t full_width = 10000000;
// The steps of the value axis: at most this many above zero.
constexpr std::uint64_t most_steps = 4;

constexpr std::string_view grid_colour = "#e2e2e2";
constexpr std::string_view axis_colour = "#767676";
// The band of a slot without figures, behind where its bar would stand.
constexpr std::string_view band_colour = "#ededed";
// The strip under Saturdays and Sundays and the marks (#333333, below), dark enough against
// the white to be seen as marks (3:1 and more); the marks are told apart by their shapes.
constexpr std::string_view weekend_colour = "#6b6b6b";
// A bar of a span that not all its days fill is drawn faint: its sum is of fewer days.
constexpr std::string_view faint_opacity = "0.45";

// The marks, drawn around the top middle of their place, once a page.
constexpr std::string_view marks_svg =
    "<svg class=\"marks\" width=\"0\" height=\"0\" aria-hidden=\"true\">\n<defs>\n"
    "<g id=\"mark-no-log\" transform=\"translate(-4 0)\"><rect width=\"8\" height=\"8\" "
    "fill=\"#ffffff\" stroke=\"#333333\"/></g>\n"
    "<g id=\"mark-unreadable\" transform=\"translate(-4 0)\"><rect width=\"8\" height=\"8\" "
    "fill=\"#ffffff\"/><path d=\"M0 0L8 8M8 0L0 8\" stroke=\"#333333\" stroke-width=\"2\"/></g>\n"
    "<g id=\"mark-today\"><circle cy=\"4\" r=\"4\" fill=\"#333333\"/></g>\n"
    "</defs>\n</svg>\n";
constexpr std::string_view no_log_mark = "#mark-no-log";
constexpr std::string_view unreadable_mark = "#mark-unreadable";
constexpr std::string_view today_mark = "#mark-today";
// What the day of today's mark is, in its slot's title and in the keys.
constexpr std::string_view today_words = "today, whose log is not complete yet";

// The widths of the printable ASCII characters in the labels' font, in thousandths of its
// size: those of DejaVu Sans, among the widest of the common sans-serif fonts.
constexpr std::array<int, 95> glyph_widths = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838};

number_text pixels(int n) {
    return decimal(static_cast<std::uint64_t>(std::max(n, 0)));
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

std::int64_t slot_share(std::size_t i, std::size_t n, std::int64_t thousandths = 0) {
    return (static_cast<std::int64_t>(i) * 1000 + thousandths) * full_width /
           (static_cast<std::int64_t>(n) * 1000);
}

// Where a slot stands across the plot, worked out once for every part of the chart.
struct slot_place {
    std::int64_t x;
    std::int64_t width;
    std::int64_t bar_x;
    std::int64_t bar_width;
    std::int64_t middle;
};

std::vector<slot_place> places(std::size_t n) {
    std::vector<slot_place> all;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t x = slot_share(i, n);
        const std::int64_t end = slot_share(i + 1, n);
        const std::int64_t bar_x = slot_share(i, n, bar_start);
        all.push_back({x, end - x, bar_x, end - bar_x, (x + end) / 2});
    }
    return all;
}

// The steps of a chart's value axis: round numbers of one unit (of kilobytes, the unit of
// its largest value), up to a top at or above the largest value. All is counted in tenths of
// the unit, since a step of kilobytes may be half a megabyte.
struct value_scale {
    std::uint64_t step = 10; // in tenths of the unit
    std::uint64_t steps = 1; // above zero
    kilobyte_unit unit;      // of kilobytes; KB, of size 1, for what is not kilobytes
    std::uint64_t top() const { return steps * step * unit.size(); } // in tenths of a count
};

value_scale choose_scale(std::uint64_t largest, bool kilobytes) {
    value_scale s;
    if (kilobytes) {
        const std::uint64_t figures[] = {largest};
        s.unit = unit_of(figures);
    }
    // Steps of 1, 2 and 5 of each power of ten; below one only where the unit is MB or GB.
    const std::uint64_t unit_size = s.unit.size();
    const std::uint64_t least = unit_size > 1 ? 1 : 10;
    for (std::uint64_t power = 1;; power *= 10) {
        for (std::uint64_t m : {1, 2, 5}) {
            const std::uint64_t step = m * power;
            const std::uint64_t per_step = step * unit_size;
            const std::uint64_t steps = (largest * 10 + per_step - 1) / per_step;
            if (step >= least && steps <= most_steps) {
                s.step = step;
                s.steps = std::max<std::uint64_t>(steps, 1);
                return s;
            }
        }
    }
}

// A step's figure on the axis, in the axis's unit: 1,500 or 1.5.
std::string step_text(std::uint64_t tenths, const value_scale& s) {
    return std::string(s.step % 10 == 0 ? grouped(tenths / 10) : grouped_tenths(tenths));
}

// The height in pixels above the axis of step i of the value axis.
int step_height(std::uint64_t i, const value_scale& s) {
    return static_cast<int>((i * plot_height * 2 + s.steps) / (s.steps * 2));
}

// The height in pixels of a bar of value: never none for a value above zero.
int bar_height(std::uint64_t value, const value_scale& s) {
    if (value == 0) {
        return 0;
    }
    const std::uint64_t top = s.top();
    auto h = static_cast<int>((value * 10 * plot_height * 2 + top) / (top * 2));
    return std::max(h, 1);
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

void put_hline(report_output& out, int y, std::string_view colour) {
    put_html(out, "<line x1=\"0\" x2=\"100%\" y1=\"{}\" y2=\"{}\" stroke=\"{}\"/>\n",
             {pixels(y), pixels(y), colour});
}

// The value axis: its figures, right-aligned in a column as wide as the widest of them.
int put_axis(const value_scale& s, report_output& out) {
    int width = 0;
    for (std::uint64_t i = 0; i <= s.steps; ++i) {
        width = std::max(width, label_width(step_text(i * s.step, s)));
    }
    width += 2 * axis_padding;
    put_html(out, "<svg class=\"axis\" width=\"{}\" height=\"{}\" aria-hidden=\"true\">\n",
             {pixels(width), pixels(chart_height)});
    for (std::uint64_t i = 0; i <= s.steps; ++i) {
        const int y = plot_bottom - step_height(i, s);
        put_html(out, "<text x=\"{}\" y=\"{}\">{}</text>\n",
                 {pixels(width - axis_padding), pixels(y + 4), step_text(i * s.step, s)});
    }
    out.put("</svg>\n");
    return width;
}

// The bands of the slots without figures, so that their days can be pointed at too.
void put_bands(const bar_chart& c, const std::vector<slot_place>& at, report_output& out) {
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        if (!c.slots[i].has_figures) {
            put_rect(out, at[i].x, at[i].width, plot_top, plot_height, band_colour,
                     c.slots[i].title);
        }
    }
}

void put_grid(const value_scale& s, report_output& out) {
    for (std::uint64_t i = 1; i <= s.steps; ++i) {
        put_hline(out, plot_bottom - step_height(i, s), grid_colour);
    }
}

void put_bars(const bar_chart& c, const value_scale& s, const std::vector<slot_place>& at,
              report_output& out) {
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        const chart_slot& slot = c.slots[i];
        if (slot.has_figures) {
            const int height = bar_height(slot.value, s);
            // A bar of zero is there all the same, for its title.
            put_rect(out, at[i].bar_x, at[i].bar_width, plot_bottom - height, height, c.colour,
                     slot.title, slot.faint);
        }
    }
}

// What a slot's mark says, and which it is: an unreadable log before a missing one, either
// before today's.
std::string_view mark_of(const chart_slot& s) {
    return s.unreadable > 0 ? unreadable_mark
           : s.missing > 0  ? no_log_mark
           : s.incomplete   ? today_mark
                            : std::string_view{};
}

std::string mark_title(const chart_slot& s) {
    std::string title;
    auto add = [&title](const std::string& part) { title += title.empty() ? part : ", " + part; };
    if (s.missing > 0) {
        add(filled("{} day{} without a log", {grouped(s.missing), plural(s.missing)}));
    }
    if (s.unreadable > 0) {
        add(filled("{} day{} whose log is unreadable",
                   {grouped(s.unreadable), plural(s.unreadable)}));
    }
    if (s.incomplete) {
        add(std::string(today_words));
    }
    return title;
}

// The weekend strip and the marks of the days without figures; where a slot stands for
// several days and has room, the number of them under its mark.
void put_marks(const bar_chart& c, const std::vector<slot_place>& at, int slot_pixels,
               report_output& out) {
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        const chart_slot& slot = c.slots[i];
        if (slot.weekend) {
            put_rect(out, at[i].x, at[i].width, weekend_top, weekend_height, weekend_colour);
        }
        const std::string_view mark = mark_of(slot);
        if (mark.empty()) {
            continue;
        }
        put_html(out, "<use href=\"{}\" x=\"{}\" y=\"{}\"><title>{}</title></use>\n",
                 {mark, share_text(at[i].middle), pixels(mark_top), mark_title(slot)});
        const std::uint64_t without = slot.missing + slot.unreadable;
        if (slot.days > 1 && without > 0 && label_width(grouped(without)) <= slot_pixels) {
            put_html(out, "<text class=\"count\" x=\"{}\" y=\"{}\">{}</text>\n",
                     {share_text(at[i].middle), pixels(count_line), grouped(without)});
        }
    }
}

void put_labels(const std::vector<chart_label>& labels, std::size_t n, report_output& out) {
    for (const auto& label : labels) {
        // A pixel in from its slot's edge, since a letter such as J reaches left of its start.
        put_html(out, "<text x=\"{}\" dx=\"1\" y=\"{}\">{}</text>\n",
                 {share_text(slot_share(label.slot, n)),
                  pixels(label_lines[static_cast<std::size_t>(label.line)]), label.text});
    }
}

void put_key(report_output& out, std::string_view swatch, std::string_view name) {
    put_html(out, "<span class=\"keyed\"><svg class=\"key\" width=\"12\" height=\"12\" "
                  "aria-hidden=\"true\">");
    out.put(swatch);
    put_html(out, "</svg>{}</span>\n", {name});
}

// A mark's key is the mark itself, at the middle of the swatch as it is at the middle of a slot.
void put_mark_key(report_output& out, std::string_view mark, std::string_view name) {
    put_key(out, filled("<use href=\"{}\" x=\"6\" y=\"2\"/>", {mark}), name);
}

void put_keys(const bar_chart& c, report_output& out) {
    auto any = [&](auto test) { return std::any_of(c.slots.begin(), c.slots.end(), test); };
    out.put("<p class=\"keys\">");
    put_key(out, filled("<rect width=\"12\" height=\"12\" fill=\"{}\"/>", {c.colour}), c.name);
    if (any([](const chart_slot& s) { return s.faint && s.has_figures; })) {
        put_key(out,
                filled("<rect width=\"12\" height=\"12\" fill=\"{}\" fill-opacity=\"{}\"/>",
                       {c.colour, faint_opacity}),
                c.part);
    }
    if (any([](const chart_slot& s) { return s.weekend; })) {
        put_key(out,
                filled("<rect y=\"8\" width=\"12\" height=\"3\" fill=\"{}\"/>", {weekend_colour}),
                "Saturday and Sunday");
    }
    if (any([](const chart_slot& s) { return s.missing > 0 && s.unreadable == 0; })) {
        put_mark_key(out, no_log_mark, "a day without a log");
    }
    if (any([](const chart_slot& s) { return s.unreadable > 0; })) {
        put_mark_key(out, unreadable_mark, "a day whose log is unreadable");
    }
    if (any([](const chart_slot& s) { return s.incomplete && s.missing + s.unreadable == 0; })) {
        put_mark_key(out, today_mark, today_words);
    }
    out.put("</p>\n");
}

// The forms of a label, longest first.
std::vector<std::string> month_forms(const civil_date& d, span_kind kind) {
    const std::string_view name = month_name(d.month);
    const std::string year(decimal(static_cast<std::uint64_t>(d.year)));
    std::vector<std::string> forms;
    if (kind == span_kind::day) {
        forms.push_back(filled("{} {}", {name, year}));
        forms.push_back(filled("{} {}", {month_abbreviation(d.month), year}));
    }
    if (kind != span_kind::month) {
        forms.emplace_back(name);
    }
    forms.emplace_back(month_abbreviation(d.month));
    forms.emplace_back(name.substr(0, 1));
    return forms;
}

std::vector<std::string> year_forms(int year) {
    const std::string digits(decimal(static_cast<std::uint64_t>(year)));
    return {digits, "'" + digits.substr(digits.size() - 2)};
}

// Runs of slots whose middle days share what key gives them, each labelled in the longest
// form that fits inside it.
template <class Key, class Forms>
void label_runs(const std::vector<span_figures>& spans, int slot_pixels, int line, Key key,
                Forms forms, std::vector<chart_label>& labels) {
    for (std::size_t first = 0; first < spans.size();) {
        const civil_date d =
            civil(spans[first].first + (spans[first].last - spans[first].first) / 2);
        std::size_t end = first + 1;
        while (end < spans.size() &&
               key(civil(spans[end].first + (spans[end].last - spans[end].first) / 2)) == key(d)) {
            ++end;
        }
        const int room = static_cast<int>(end - first) * slot_pixels - label_gap - 1;
        for (const std::string& form : forms(d)) {
            if (label_width(form) <= room) {
                labels.push_back({first, form, line});
                break;
            }
        }
        first = end;
    }
}

// The day of the month on the 1st and on Mondays, the 1st first: a Monday's that would run
// into another label is left out.
void label_days(const std::vector<span_figures>& spans, int slot_pixels,
                std::vector<chart_label>& labels) {
    const int end = static_cast<int>(spans.size()) * slot_pixels;
    std::vector<std::pair<int, int>> taken; // from and to, in pixels
    std::vector<chart_label> days;
    for (const bool firsts : {true, false}) {
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const civil_date d = civil(spans[i].first);
            if ((d.day == 1) != firsts || (!firsts && weekday(spans[i].first) != 0)) {
                continue;
            }
            std::string text(decimal(static_cast<std::uint64_t>(d.day)));
            const int from = static_cast<int>(i) * slot_pixels;
            const int to = from + 1 + label_width(text) + label_gap;
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const auto& t) {
                return from < t.second && t.first < to;
            });
            if (free && to - label_gap <= end) {
                taken.emplace_back(from, to);
                days.push_back({i, std::move(text), 0});
            }
        }
    }
    std::sort(days.begin(), days.end(),
              [](const chart_label& a, const chart_label& b) { return a.slot < b.slot; });
    labels.insert(labels.end(), days.begin(), days.end());
}

// The speed mix: a bar a speed, its start after the speed's name, its figures after it.
constexpr std::int64_t speed_bar_left = 3000000;
constexpr std::int64_t speed_bar_room = 4200000;
constexpr int speed_row_height = 20;
constexpr int speed_bar_height = 14;
constexpr std::string_view speed_colour = "#138a8a";
constexpr std::string_view other_speeds_colour = "#6b6b6b";
constexpr std::string_view other_speeds_label = "other speeds";

void put_text(report_output& out, std::int64_t x, int y, std::string_view text) {
    put_html(out, "<text x=\"{}\" y=\"{}\">{}</text>\n", {share_text(x), pixels(y), text});
}

} // namespace

int label_width(std::string_view text) {
    int thousandths = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            thousandths += glyph_widths[b - 0x20];
        } else if ((b & 0xC0U) != 0x80U) {
            thousandths += 1000;
        }
    }
    return (thousandths * font_pixels + 999) / 1000;
}

int narrowest_slot(span_kind kind, std::size_t n) {
    // A month's letter is up to 10 pixels wide; beyond four years only the years are named.
    constexpr std::size_t most_months_named = 48;
    return kind == span_kind::month && n <= most_months_named ? 13 : 3;
}

std::vector<chart_label> span_labels(const std::vector<span_figures>& spans, span_kind kind,
                                     int slot_pixels) {
    std::vector<chart_label> labels;
    auto month_key = [](const civil_date& d) { return d.year * 12 + d.month; };
    auto months = [kind](const civil_date& d) { return month_forms(d, kind); };
    if (kind == span_kind::day) {
        label_days(spans, slot_pixels, labels);
        label_runs(spans, slot_pixels, 1, month_key, months, labels);
        return labels;
    }
    label_runs(spans, slot_pixels, 0, month_key, months, labels);
    label_runs(
        spans, slot_pixels, 1, [](const civil_date& d) { return d.year; },
        [](const civil_date& d) { return year_forms(d.year); }, labels);
    return labels;
}

void write_chart_marks(report_output& out) {
    out.put(marks_svg);
}

void write_chart(const bar_chart& c, report_output& out) {
    const std::size_t n = c.slots.size();
    std::uint64_t largest = 0;
    for (const auto& slot : c.slots) {
        largest = std::max(largest, slot.has_figures ? slot.value : 0);
    }
    const value_scale scale = choose_scale(largest, c.kilobytes);
    const std::string caption =
        c.kilobytes ? filled("{}, in {}", {c.caption, scale.unit.name()}) : c.caption;
    put_html(out, "<figure>\n<figcaption>{}</figcaption>\n<div class=\"chart\">\n", {caption});
    const int axis = put_axis(scale, out);
    const int slot_pixels =
        std::max(c.narrowest, (phone_width - axis) / static_cast<int>(std::max<std::size_t>(n, 1)));
    put_html(out,
             "<div class=\"plot\" tabindex=\"0\" role=\"region\" aria-label=\"{}\">\n"
             "<svg height=\"{}\" style=\"min-width: {}px; width: 100%; width: round(down, 100%, "
             "{}px)\" role=\"img\" aria-label=\"{}\" shape-rendering=\"crispEdges\">\n",
             {caption, pixels(chart_height), decimal(n * static_cast<std::size_t>(c.narrowest)),
              decimal(n), c.description});
    const std::vector<slot_place> at = places(n);
    put_bands(c, at, out);
    put_grid(scale, out);
    put_bars(c, scale, at, out);
    put_marks(c, at, slot_pixels, out);
    put_hline(out, plot_bottom, axis_colour);
    put_labels(c.labels(slot_pixels), n, out);
    out.put("</svg>\n</div>\n</div>\n");
    put_keys(c, out);
    out.put("</figure>\n");
}

void write_speed_chart(const period_totals& p, report_output& out) {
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
        rows[n++] = {other_speeds_label, p.sums[col_no_speed], other_speeds_colour};
    }
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, rows[i].calls);
    }
    const std::uint64_t calls = p.sums[col_calls];
    out.put("<figure>\n");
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
        put_text(out, 0, top + speed_bar_height - 2, rows[i].name);
        auto width = static_cast<std::int64_t>(
            (rows[i].calls * static_cast<std::uint64_t>(speed_bar_room) * 2 + largest) /
            (largest * 2));
        width = std::max<std::int64_t>(width, full_width / 1000);
        put_rect(out, speed_bar_left, width, top, speed_bar_height, rows[i].colour,
                 filled("{}: {} call{}, {}% of all calls",
                        {rows[i].name, count, plural(rows[i].calls), share}));
        put_text(out, speed_bar_left + width + full_width / 100, top + speed_bar_height - 2,
                 filled("{} ({}%)", {count, share}));
    }
    out.put("</svg>\n");
    out.put("</figure>\n");
}
