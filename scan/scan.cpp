#include "scan.h"

#include "log_line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view progress_mark = "\xFE";

// Characters of one read: 79 and the line end, or 80 of a longer line.
constexpr std::size_t line_max = 80;

// What goes to the sink is rare, so it is kept out of the scan's loop, whose code stays small.
[[gnu::noinline]] void pass_unknown_speed(scan_sink& sink, std::string_view line) {
    sink.unknown_speed(word_at(line, 7));
}

[[gnu::noinline]] bool pass_new_user(scan_sink& sink, run_tallies& t) {
    tally_add(t.new_num, 1);
    return sink.new_user(t.username.data());
}

[[gnu::noinline]] bool pass_error_line(scan_sink& sink, std::string_view line, run_tallies& t) {
    tally_add(t.errors, 1);
    return sink.error_line(t.line_count, t.errors, line);
}

void count_connect(std::string_view line, run_tallies& t, scan_sink& sink) {
    tally_add(t.connection, 1);
    // A speed that carries the line end is not in the table, so it counts no speed.
    std::size_t row = connect_rate_row(line);
    if (row < rate.size()) {
        tally_add(t.connect_rate[row], 1);
    } else {
        pass_unknown_speed(sink, line);
    }
}

template <bool with_marks>
[[gnu::always_inline]] inline void count_logoff(scan_sink& sink, console* marks,
                                                std::string_view line, run_tallies& t) {
    // The sysop's own session still shows its mark, but none of its figures count.
    if constexpr (with_marks) {
        marks->print(progress_mark);
    } else {
        sink.logoff_line();
    }
    // Fields past the last slot are shown nowhere, so they are not looked for.
    std::array<tally, logoff_slots> values{};
    counted_logoff_values(line, values);
    // A slot past the line's last field holds 0, so every slot is added: a loop of fixed
    // length, which the compiler does several slots at a time.
    for (std::size_t i = 0; i < logoff_slots; ++i) {
        tally_add(t.logoff_stats[i], values[i]);
    }
}

// Handles one log line that is not plain; false when its entry could not be written. The line is
// never cut: words and fields are views into it, so the entries quote it whole. It is part of
// the scan's loop, whose registers are saved once, rather than a call that saves its own.
template <bool with_marks>
[[gnu::always_inline]] inline bool handle_line(scan_sink& sink, console* marks,
                                               std::string_view line, run_tallies& t) {
    switch (classify(line)) {
    case line_kind::connect:
        count_connect(line, t, sink);
        break;
    case line_kind::new_name:
        capture_name(line, t.username);
        break;
    case line_kind::new_user:
        return pass_new_user(sink, t);
    case line_kind::error:
        return pass_error_line(sink, line, t);
    case line_kind::logoff:
        count_logoff<with_marks>(sink, marks, line, t);
        break;
    case line_kind::other:
        break;
    }
    return true;
}

// The loop, once with the progress marks and once without, so that neither asks on every
// logoff line whether it shows them.
template <bool with_marks> bool scan_lines(text_reader& log, run_tallies& t, scan_sink& sink) {
    bool ok = true;
    console* const marks = with_marks ? sink.marks : nullptr;
    // Lines are counted here and saturated into the tally where it is read, so the count
    // stays in a register between lines.
    std::uint64_t lines = static_cast<std::uint64_t>(t.line_count);
    auto line_tally = [&] {
        return lines < std::uint64_t{tally_max} ? static_cast<tally>(lines) : tally_max;
    };
    // Each line is handled where the reader holds it, so no byte is copied on the way.
    log.take_lines(line_max, [&](std::string_view line, bool may_hold_nul) {
        // A NUL ends the line's text; what follows it in this read is passed over.
        if (may_hold_nul) {
            line = line.substr(0, line.find('\0'));
        }
        if (!is_plain(line)) {
            t.line_count = line_tally();
            ok &= handle_line<with_marks>(sink, marks, line, t);
        }
        ++lines;
    });
    t.line_count = line_tally();
    return ok;
}

} // namespace

bool scan_log(text_reader& log, run_tallies& t, scan_sink& sink) {
    return sink.marks != nullptr ? scan_lines<true>(log, t, sink) : scan_lines<false>(log, t, sink);
}
