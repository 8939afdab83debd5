#include "entries.h"

#include "board.h"
#include "bulletins.h"
#include "fill_in.h"
#include "fixed_text.h"
#include "scan.h"
#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>

namespace {

// Shown on the console for each logoff line, so that a long scan shows that it goes on.
constexpr std::string_view progress_mark = "\xFE";

// The error-list entry: the line's number, the error's, then the log line, which brings its own
// line end. Attribute codes as \001 and a letter, as in bulletins.cpp.
constexpr std::string_view error_entry = "\001r\001hLine # {}\t\001gError #{}\n\001b{}";

// Room for any filled entry: the longer template, two ten-digit numbers and a whole line.
using entry_text = fixed_text<192>;

// Appends one entry to path with its own open and close, so it is on disk before the next
// log line is read; a failed open or write is told with its message.
file_status append_entry(const night_voice& v, const char* path, const failure_messages& said,
                         std::string_view entry) {
    int why = 0;
    file_status s = write_text_file(path, text_writer::mode::append, entry, &why);
    if (s != file_status::ok) {
        v.tell(said.for_status(s), path, cannot_write, why);
    }
    return s;
}

// The daily run's sink: each entry appended to its file with its own open and close, and a
// progress mark on the console for each logoff line. An error-list entry that is not written,
// whether its file would not open or the entry was torn, ends the writing: the run stops
// after the scan, and the next run cuts what the night added away and does it again, so that
// no error line of the night is lost.
class entry_files final : public scan_sink {
  public:
    entry_files(const night_voice& v, const entry_paths& at, entries_wanted wanted)
        : v_(v), at_(at), errors_too_(wanted == entries_wanted::all) {}

    bool new_user(std::string_view name) override {
        if (torn_) {
            return false;
        }
        entry_text entry;
        entry += new_user_lead_in;
        entry += name;
        return append_entry(v_, at_.new_users, bulletin_messages[0].writing, entry) ==
               file_status::ok;
    }
    bool error_line(tally line_number, tally error_number, std::string_view line) override {
        if (torn_ || !errors_too_) {
            return !torn_;
        }
        entry_text entry;
        fill_in(error_entry, {decimal(line_number), decimal(error_number), line},
                [&entry](std::string_view piece, bool /*value*/) { entry += piece; });
        file_status s = append_entry(v_, at_.errors, error_list_messages.writing, entry);
        torn_ = s != file_status::ok;
        appended_ = appended_ || s == file_status::ok;
        return s == file_status::ok;
    }
    void unknown_speed(std::string_view /*word*/) override {}
    void logoff_line(std::span<const tally> /*fields*/) override { v_.con.print(progress_mark); }

    // The scan's outcome, given whether every entry was kept; the error list, when this scan
    // added to it, is flushed to the disk first.
    entries_status finish(bool kept) {
        if (!torn_ && appended_ && !sys_flush_file(at_.errors)) {
            v_.tell(error_list_messages.writing.write_failed, at_.errors, cannot_write, errno);
            torn_ = true;
        }
        return torn_  ? entries_status::torn
               : kept ? entries_status::written
                      : entries_status::missed;
    }

  private:
    const night_voice& v_;
    entry_paths at_;
    bool errors_too_;
    bool torn_ = false;
    bool appended_ = false;
};

} // namespace

entries_status scan_daily_log(const night_voice& v, text_reader& log, run_tallies& t,
                              const entry_paths& at, entries_wanted wanted) {
    entry_files sink(v, at, wanted);
    bool kept = scan_log(log, t, sink);
    return sink.finish(kept);
}
