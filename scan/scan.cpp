#include "scan.h"

#include "log_line.h"
#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

constexpr std::string_view progress_mark = "\xFE";

// What the console says when an entry file does not open, and when a write of it fails.
struct entry_messages {
    std::string_view open_failed;
    std::string_view write_failed;
};

constexpr entry_messages new_user_messages = {"ERROR! opening newuser.asc\a",
                                              "ERROR! writing newuser.asc\a"};
// The open message keeps its long-standing wording, though the file is error.asc.
constexpr entry_messages error_messages = {"ERROR! opening allerror.asc\a",
                                           "ERROR! writing error.asc\a"};

// A hex escape swallows every hex digit after it, so the codes \x01b and \x01c are split.
constexpr std::string_view new_user_entry = "\x01n\x01"
                                            "c\xC3\xC4\x01h\xC4\xC4\x01n\x01h\xC4\xC4 \x01"
                                            "b%s";
constexpr std::string_view error_entry = "\x01r\x01hLine # %d\t\x01gError #%d\n\x01"
                                         "b%s";

// Characters of one read: 79 and the line end, or 80 of a longer line.
constexpr std::size_t line_max = 80;
// Room for any filled entry: the longer template, two ten-digit numbers and a whole line.
constexpr std::size_t entry_size = 192;

using entry_buffer = std::array<char, entry_size>;

// Fills tmpl into out: each %d takes the next of numbers, %s takes text. The templates are
// this file's own constants, so every conversion has its argument.
std::string_view fill(entry_buffer& out, std::string_view tmpl,
                      std::initializer_list<tally> numbers, std::string_view text) {
    std::size_t len = 0;
    auto put = [&](std::string_view s) {
        std::size_t n = std::min(s.size(), out.size() - len);
        std::copy_n(s.data(), n, out.data() + len);
        len += n;
    };
    const tally* number = numbers.begin();
    while (!tmpl.empty()) {
        std::size_t pct = tmpl.find('%');
        put(tmpl.substr(0, pct));
        if (pct == std::string_view::npos || pct + 1 == tmpl.size()) {
            break;
        }
        if (tmpl[pct + 1] == 'd' && number != numbers.end()) {
            tally_digits digits;
            put(tally_text(*number++, digits));
        } else if (tmpl[pct + 1] == 's') {
            put(text);
        }
        tmpl.remove_prefix(pct + 2);
    }
    return {out.data(), len};
}

// Appends one entry to path with its own open and close, so it is on disk before the next
// log line is read; a failed open or write is reported with its message.
file_status append_entry(console& con, const char* path, const entry_messages& messages,
                         std::string_view entry) {
    file_status s = write_text_file(path, text_writer::mode::append, entry);
    if (s != file_status::ok) {
        con.print(s == file_status::open_failed ? messages.open_failed : messages.write_failed);
    }
    return s;
}

// The daily run's sink: each entry appended to its file with its own open and close. An
// error-list entry that is not written whole ends the writing: the run stops after the scan,
// and the next run cuts the torn entry away and does the night again.
class entry_files final : public scan_sink {
  public:
    entry_files(console& con, const entry_paths& at) : con_(con), at_(at) { marks = &con; }

    bool new_user(std::string_view name) override {
        if (torn_) {
            return false;
        }
        entry_buffer buf;
        return append_entry(con_, at_.new_users, new_user_messages,
                            fill(buf, new_user_entry, {}, name)) == file_status::ok;
    }
    bool error_line(tally line_number, tally error_number, std::string_view line) override {
        if (torn_) {
            return false;
        }
        entry_buffer buf;
        file_status s = append_entry(con_, at_.errors, error_messages,
                                     fill(buf, error_entry, {line_number, error_number}, line));
        torn_ = s == file_status::io_failed;
        appended_ = appended_ || s == file_status::ok;
        return s == file_status::ok;
    }
    void unknown_speed(std::string_view /*word*/) override {}
    void logoff_line() override {}

    // The scan's outcome, given whether every entry was kept; the error list, when this scan
    // added to it, is flushed to the disk first.
    entries_status finish(bool kept) {
        if (!torn_ && appended_ && !sys_flush_file(at_.errors)) {
            con_.print(error_messages.write_failed);
            torn_ = true;
        }
        return torn_  ? entries_status::torn
               : kept ? entries_status::written
                      : entries_status::missed;
    }

  private:
    console& con_;
    entry_paths at_;
    bool torn_ = false;
    bool appended_ = false;
};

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

entries_status scan_daily_log(console& con, text_reader& log, run_tallies& t,
                              const entry_paths& at) {
    entry_files sink(con, at);
    bool kept = scan_log(log, t, sink);
    return sink.finish(kept);
}
