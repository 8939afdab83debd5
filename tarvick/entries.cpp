#include "entries.h"

#include "scan.h"
#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace {

// Shown on the console for each logoff line, so that a long scan shows that it goes on.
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

// The daily run's sink: each entry appended to its file with its own open and close, and a
// progress mark on the console for each logoff line. An error-list entry that is not written
// whole ends the writing: the run stops after the scan, and the next run cuts the torn entry
// away and does the night again.
class entry_files final : public scan_sink {
  public:
    entry_files(console& con, const entry_paths& at) : con_(con), at_(at) {}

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
    void logoff_line(std::span<const tally> /*fields*/) override { con_.print(progress_mark); }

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

} // namespace

entries_status scan_daily_log(console& con, text_reader& log, run_tallies& t,
                              const entry_paths& at) {
    entry_files sink(con, at);
    bool kept = scan_log(log, t, sink);
    return sink.finish(kept);
}
