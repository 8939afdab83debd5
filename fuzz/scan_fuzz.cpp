// A whole scan of an arbitrary daily log, in a scratch directory. Input: one byte of flags
// (error.asc or newuser.asc replaced by a directory, earlier entries already in both), then the
// bytes of the log. The tallies, both entry files and the console must be exactly what an
// independent model of the scan rules gives; in particular no counter is negative, line_count
// is one more than the number of reads, there is one error-list entry per error line, every LF
// on disk follows a CR, and the earlier entries stay in front.

#include "console.h"
#include "entries.h"
#include "fuzz_util.h"
#include "log_figures.h"
#include "tallies.h"
#include "text_file.h"

#include "sys_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

enum : std::uint8_t {
    error_list_is_dir = 1,
    new_user_file_is_dir = 2,
    earlier_entries = 4,
};

constexpr const char* log_path = "daily.log";
constexpr const char* console_path = "console.out";
// Already in disk form, with CR before LF, because the final comparison puts it in front of the
// expected text without passing it through crlf().
constexpr std::string_view earlier = "\x01r\x01hLine # 9\t\x01gError #1\r\n\x01"
                                     "bx!earlier\r\n";

// The model: the rules of the scan written out plainly, one log line at a time.
struct model {
    // Its line_count is expected to start at one, so while a line is being handled it holds that
    // line's own number.
    run_tallies t;
    std::string new_users; // newuser.asc as written, LF form
    std::string errors;    // error.asc as written, LF form
    std::string console;
};

// Finds the n-th word, counted from zero, or an empty view when the line has fewer. Only a blank
// separates words, so a line feed stays on the last one: word 1 of "N+ 5\n" is "5\n".
std::string_view word(std::string_view line, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t w = 0;; ++w) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        if (start == i || w == n) {
            return line.substr(start, i - start);
        }
    }
}

// The sum is formed in long long so that a tally near its limit can be capped rather than
// overflow.
void add(tally& t, long long amount) {
    long long sum = static_cast<long long>(t) + amount;
    t = sum > tally_max ? tally_max : static_cast<tally>(sum);
}

// Each pass skips one word and the separators behind it, and the name is all that remains, inner
// blanks and line feed included: "N a b Joe Doe\n" gives "Joe Doe\n". A leading blank uses up the
// first pass, so " N a b\n" gives "b\n".
void capture(std::string_view line, run_tallies& t) {
    auto sep = [](char c) { return c == ' ' || c == '@'; };
    std::size_t i = 0;
    for (int pass = 0; pass < 3; ++pass) {
        while (i < line.size() && !sep(line[i])) {
            ++i;
        }
        while (i < line.size() && sep(line[i])) {
            ++i;
        }
    }
    std::string name(line.substr(i));
    // A name that is too long is cut to leave room for the closing zero. If it ended in a line
    // feed, one more character goes so that the line feed can be put back and still ends the
    // entry.
    if (name.size() > username_size - 1) {
        bool line_end = name.back() == '\n';
        name.resize(username_size - (line_end ? 2 : 1));
        if (line_end) {
            name += '\n';
        }
    }
    // The buffer is cleared first because copy() writes no zero, and a shorter name would
    // otherwise keep the tail of the one before.
    t.username = {};
    name.copy(t.username.data(), name.size());
}

void logoff(std::string_view line, run_tallies& t) {
    // A line whose fourth word begins with a lower-case s adds nothing to the figures, though the
    // caller has already put its mark on the console.
    if (word(line, 3).starts_with('s')) {
        return;
    }
    // Letters and the minus sign separate fields, so no field is read as negative. In "@- T:5
    // R:12\n" the fields are "5" and "12\n", which go to the first and second slots. A line feed
    // is no separator, so one standing alone still takes up a slot, with the value 0.
    constexpr std::string_view seps = " @-TRPEFUDk:";
    std::size_t i = 0;
    for (std::size_t slot = 0; slot < t.logoff_stats.size(); ++slot) {
        while (i < line.size() && seps.find(line[i]) != std::string_view::npos) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        std::size_t end = i;
        while (end < line.size() && seps.find(line[end]) == std::string_view::npos) {
            ++end;
        }
        std::string_view field = line.substr(i, end - i);
        i = end;
        // Tabs and a single plus sign may precede the digits, and reading stops at the first other
        // character: "+7x" counts 7, "x7" counts 0.
        std::size_t k = 0;
        while (k < field.size() && field[k] == '\t') {
            ++k;
        }
        if (k < field.size() && field[k] == '+') {
            ++k;
        }
        long long value = 0;
        for (; k < field.size() && field[k] >= '0' && field[k] <= '9'; ++k) {
            value = value * 10 + (field[k] - '0');
            // Capping after each digit keeps a long run of digits from overflowing, and a value
            // that has reached the limit stays there.
            if (value > tally_max) {
                value = tally_max;
            }
        }
        add(t.logoff_stats[slot], value);
    }
}

model run_model(std::string_view log, std::uint8_t flags) {
    model m;
    std::string decoded = fuzz::decode_dos(log);
    std::string_view rest = decoded;
    // The literal is broken after some \x01 escapes because the c or b that follows is a
    // hexadecimal digit and would be read as part of the escape.
    constexpr std::string_view new_user_entry = "\x01n\x01"
                                                "c\xC3\xC4\x01h\xC4\xC4\x01n\x01h\xC4\xC4 \x01"
                                                "b";
    // Once an error-list entry cannot be added, the night stops writing entries: it is done
    // again by the next run, and no error line may be lost meanwhile.
    bool stopped = false;
    while (!rest.empty()) {
        // Codes are looked up per piece, not per log line: the rest of an overlong line is
        // classified and counted as a line of its own.
        std::string_view line = fuzz::c_text(fuzz::next_piece(rest, 80));
        std::string_view code = word(line, 0);
        // The code must match exactly, so a bare "@\n", whose first word keeps its line feed,
        // counts as a line but not as a call.
        if (code == "@") {
            add(m.t.connection, 1);
            for (std::size_t r = 0; r < rate.size(); ++r) {
                if (word(line, 7) == rate[r]) {
                    add(m.t.connect_rate[r], 1);
                }
            }
        } else if (code == "N") {
            capture(line, m.t);
        } else if (code == "N+") {
            // The user is counted before any entry is tried, so the tally is right even when no
            // entry can be written.
            add(m.t.new_num, 1);
            if (stopped) {
                // no more entries
            } else if ((flags & new_user_file_is_dir) != 0) {
                // Unlike a failure of the error list, this does not set stopped: the message comes
                // again for each further new user, and error entries go on.
                m.console += "ERROR! opening newuser.asc\a";
            } else {
                // The name is that of the latest N line. It is empty if there was none, and is
                // used again if two N+ lines follow one N line.
                m.new_users += std::string(new_user_entry) + m.t.username.data();
            }
        } else if (line.size() > 1 && line[1] == '!') {
            add(m.t.errors, 1);
            if (stopped) {
                // no more entries
            } else if ((flags & error_list_is_dir) != 0) {
                m.console += "ERROR! opening allerror.asc\a";
                stopped = true;
            } else {
                // The error is already counted but the line is not yet: a second error on the
                // third line reads "Line # 3" and "Error #2".
                m.errors += "\x01r\x01hLine # " + std::to_string(m.t.line_count) +
                            "\t\x01gError #" + std::to_string(m.t.errors) + "\n\x01" + "b" +
                            std::string(line);
            }
        } else if (code == "@-") {
            m.console += '\xFE';
            logoff(line, m.t);
        }
        add(m.t.line_count, 1);
    }
    return m;
}

// Every LF gains a CR, even one that already follows a CR.
std::string crlf(std::string_view lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

bool crlf_only(std::string_view disk) {
    for (std::size_t i = 0; i < disk.size(); ++i) {
        if (disk[i] == '\n' && (i == 0 || disk[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

bool same_tallies(const run_tallies& a, const run_tallies& b) {
    // Names are compared up to their first zero, so leftover bytes behind it make no difference.
    return a.connection == b.connection && a.connect_rate == b.connect_rate &&
           a.new_num == b.new_num &&
           std::string_view(a.username.data()) == std::string_view(b.username.data()) &&
           a.errors == b.errors && a.line_count == b.line_count && a.logoff_stats == b.logoff_stats;
}

bool none_negative(const run_tallies& t) {
    bool ok = t.connection >= 0 && t.new_num >= 0 && t.errors >= 0 && t.line_count >= 1;
    for (tally v : t.connect_rate) {
        ok = ok && v >= 0;
    }
    for (tally v : t.logoff_stats) {
        ok = ok && v >= 0;
    }
    return ok;
}

// The number of reads that deliver something, counted with the reader itself.
tally count_reads() {
    text_reader in;
    fuzz::check(in.open(log_path), "the log opens for counting");
    char buf[80];
    tally reads = 0;
    // The buffer size matches the 80 that run_model() cuts by, so both count the same pieces.
    while (in.read_line(buf, sizeof buf) > 0) {
        ++reads;
    }
    return reads;
}

void place_entry_file(const char* path, bool is_dir, bool with_earlier) {
    if (is_dir) {
        fuzz::put_dir(path);
    } else if (with_earlier) {
        fuzz::put_file(path, earlier);
    } else {
        // The fuzzer calls the entry point many times in one process, so a file left by an earlier
        // input must not pass for this one's.
        fuzz::remove_path(path);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    fuzz::enter_scratch_dir();
    const std::uint8_t flags = data[0];
    const bool with_earlier = (flags & earlier_entries) != 0;
    std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::put_file(log_path, log);
    place_entry_file("error.asc", (flags & error_list_is_dir) != 0, with_earlier);
    place_entry_file("newuser.asc", (flags & new_user_file_is_dir) != 0, with_earlier);

    run_tallies t;
    bool ok = false;
    {
        int fd = sys_open_write(console_path, false);
        fuzz::check(fd >= 0, "the console file opens");
        console con(fd);
        run_reasons reasons{};
        text_reader in;
        fuzz::check(in.open(log_path), "the log opens");
        ok = scan_daily_log({con, reasons}, in, t) == entries_status::written;
        fuzz::check(in.close(), "the log closes");
        // The console has to be flushed before its descriptor is closed, since the file is read
        // back below.
        con.flush();
        sys_close(fd);
    }

    const model m = run_model(log, flags);
    fuzz::check(none_negative(t), "no counter is negative");
    fuzz::check(t.line_count == count_reads() + 1, "line_count is one more than the reads");
    fuzz::check(t.username.back() == '\0', "the name is zero-terminated in its buffer");
    fuzz::check(same_tallies(t, m.t), "the tallies follow the scan rules");
    fuzz::check(fuzz::slurp(console_path) == m.console, "the console shows marks and messages");
    // A directory in the way fails only if an entry was tried. The marks contain no E and both
    // messages do, so a log of calls alone must still report success.
    bool entry_failed = (flags & (error_list_is_dir | new_user_file_is_dir)) != 0 &&
                        m.console.find('E') != std::string::npos;
    fuzz::check(ok == !entry_failed, "the scan reports a failed entry, and only then");

    // The quiet scan of the dry run and the report counts what the daily run wrote, and writes
    // nothing.
    {
        run_tallies quiet;
        log_extras extras;
        speed_words words;
        std::string names;
        counting_sink sink(extras, words, &names);
        text_reader in;
        fuzz::check(count_log(in, log_path, quiet, sink) == file_status::ok,
                    "the quiet scan reads");
        fuzz::check(same_tallies(quiet, t), "the quiet scan's tallies are the run's");
        std::string marks = fuzz::slurp(console_path);
        fuzz::check(extras.logoff_lines ==
                        static_cast<std::uint64_t>(std::count(marks.begin(), marks.end(), '\xFE')),
                    "one logoff line for each progress mark");
        // A call whose speed is not in the table raises only connection: with five calls, three of
        // them charted, two unknown speeds are expected.
        tally charted = 0;
        for (tally n : quiet.connect_rate) {
            charted += n;
        }
        fuzz::check(extras.unknown_speeds == static_cast<std::uint64_t>(quiet.connection - charted),
                    "every call the chart lacks is a speed word");
        fuzz::check(std::count(names.begin(), names.end(), '\n') == quiet.new_num,
                    "one name for each new user");
    }

    const std::string prefix = with_earlier ? std::string(earlier) : std::string();
    if ((flags & error_list_is_dir) == 0) {
        std::string disk = fuzz::slurp("error.asc");
        fuzz::check(crlf_only(disk), "every LF in error.asc follows a CR");
        fuzz::check(disk == prefix + crlf(m.errors),
                    "error.asc holds the earlier entries, then one entry per error line");
    }
    if ((flags & new_user_file_is_dir) == 0) {
        std::string disk = fuzz::slurp("newuser.asc");
        fuzz::check(crlf_only(disk), "every LF in newuser.asc follows a CR");
        // When error.asc is a directory, this holds only the users met before the first error
        // line, because the scan stops adding entries there.
        fuzz::check(disk == prefix + crlf(m.new_users),
                    "newuser.asc holds the earlier entries, then one entry per new user");
    }
    return 0;
}
