#include "scan.h"

#include "log_line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Characters of one read: 79 and the line end, or 80 of a longer line.
constexpr std::size_t line_max = 80;

void count_connect(std::string_view line, run_tallies& t, scan_sink& sink) {
    tally_add(t.connection, 1);
    // A speed that carries the line end is not in the table, so it counts no speed.
    std::size_t row = connect_rate_row(line);
    if (row < rate.size()) {
        tally_add(t.connect_rate[row], 1);
    } else {
        sink.unknown_speed(word_at(line, 7));
    }
}

void count_logoff(std::string_view line, run_tallies& t, scan_sink& sink) {
    // Fields past the last slot are shown nowhere, so they are not looked for.
    std::array<tally, logoff_slots> values{};
    const std::size_t fields = counted_logoff_values(line, values);
    // The sysop's own session still shows its mark, but none of its figures count.
    sink.logoff_line(std::span<const tally>(values.data(), fields));
    // A slot past the line's last field holds 0, so every slot is added: a loop of fixed
    // length, which the compiler does several slots at a time.
    for (std::size_t i = 0; i < logoff_slots; ++i) {
        tally_add(t.logoff_stats[i], values[i]);
    }
}

// Handles one log line of kind; false when its entry could not be written. The line is never
// cut: words and fields are views into it, so the entries quote it whole.
bool handle_line(std::string_view line, line_kind kind, run_tallies& t, scan_sink& sink) {
    switch (kind) {
    case line_kind::connect:
        count_connect(line, t, sink);
        break;
    case line_kind::new_name:
        capture_name(line, t.username);
        break;
    case line_kind::new_user:
        tally_add(t.new_num, 1);
        return sink.new_user(t.username.data());
    case line_kind::error:
        tally_add(t.errors, 1);
        return sink.error_line(t.line_count, t.errors, line);
    case line_kind::logoff:
        count_logoff(line, t, sink);
        break;
    case line_kind::other:
        break;
    }
    return true;
}

} // namespace

bool scan_log(text_reader& log, run_tallies& t, scan_sink& sink) {
    bool ok = true;
    // Lines are counted in a plain counter, saturated into the tally where it is read.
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
        if (line_kind kind = classify(line); kind != line_kind::other) {
            t.line_count = line_tally();
            ok &= handle_line(line, kind, t, sink);
        }
        ++lines;
    });
    t.line_count = line_tally();
    return ok;
}
