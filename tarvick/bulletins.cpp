#include "bulletins.h"

#include "board.h"
#include "decimal.h"
#include "fixed_text.h"
#include "text_file.h"

#include <cstddef>
#include <string_view>

// Every byte of a bulletin comes from a named constant here, beside the code that writes it,
// since the board shows these bytes as they are; the sysop's prose of the dry run and the
// report is written otherwise, a whole line at a time (fill_in.h). Attribute codes are written
// as \001 and a letter: a hex escape would swallow the letters a to f that follow it.

namespace {

// The title line of each bulletin, in the order of bulletin_files.
constexpr std::array<std::string_view, 5> titles = {
    "\001h\001y@BBS@ Would Like To Welcome These New People:\n\001n",
    "\001h\001y@BBS@'s Connect Speeds\n\001n",
    "\001h\001y@BBS@'s Message Statistics For Yesterday\n\001n",
    "\001h\001y@BBS@'s File Statistics For Yesterday\n\001n",
    "\001h\001yYesterday's Time Statistics For @BBS@\n\001n",
};

constexpr std::string_view header_mark = "\001c\xB3\n";
constexpr std::string_view no_new_people = "No New People\n";
constexpr std::string_view rule_start = "\001n\001c\xC0";
constexpr char rule_byte = '\xC4';
constexpr std::size_t rule_width = 74;
constexpr std::string_view rule_end = "\n";
constexpr std::string_view signature = "\001n\001mQuillmox \001n\n\n";

// A line with one number in it: the text before the number and the text after it.
struct number_line {
    std::string_view head;
    std::string_view tail;
};

constexpr number_line new_user_total = {"\001n\001cTotal New Users Yesterday:\001h ", "\001n\n"};
constexpr number_line call_total = {"\001n\001cTotal System Calls Yesterday:\001h ", "\001n\n"};

// A speed line: the speed's name, its calls, then one bar byte per call.
constexpr std::string_view speed_head = "\001n\001c\xB3 \001h\001b";
constexpr std::string_view speed_middle = "\t\001g";
constexpr std::string_view speed_bar_start = "\t\001r";
constexpr char speed_bar_byte = '\xFE';
constexpr std::string_view speed_end = "\n";

// A body line and the slot of the logoff sums that it shows.
struct slot_line {
    number_line text;
    logoff_slot slot;
};

constexpr std::array<slot_line, 4> message_lines = {{
    {{"\001n\001c\xB3 \001h\001gMessages Read:\001h\001b\t", "\n"}, logoff_slot::read},
    {{"\001n\001c\xB3 \001h\001gMessages Posted:\001h\001b\t", "\n"}, logoff_slot::posted},
    {{"\001n\001c\xB3 \001h\001gE-Mail Sent:\001h\001b\t\t", "\n"}, logoff_slot::e_mail},
    {{"\001n\001c\xB3 \001h\001gFeedback:\001h\001b\t\t", "\n"}, logoff_slot::feedback},
}};

// The sums hold the kilobytes before the files of each direction; the bulletin names the
// files first.
constexpr std::array<slot_line, 4> file_lines = {{
    {{"\001n\001c\xB3 \001h\001gNumber of Files Uploaded:\001h\001b\t", "\n"},
     logoff_slot::files_up},
    {{"\001n\001c\xB3 \001h\001gKiloBytes Uploaded:\001h\001b\t\t", "K\n"},
     logoff_slot::kilobytes_up},
    {{"\001n\001c\xB3 \001h\001gNumber of Files Downloaded:\001h\001b\t", "\n"},
     logoff_slot::files_down},
    {{"\001n\001c\xB3 \001h\001gKiloBytes Downloaded:\001h\001b\t\t", "K\n"},
     logoff_slot::kilobytes_down},
}};

constexpr number_line minutes_used = {"\001n\001c\xB3 \001h\001gMinutes Used:\001h\001b\t\t\t",
                                      "\n"};
constexpr number_line number_of_calls = {"\001n\001c\xB3 \001h\001gNumber of Calls:\001h\001b\t\t",
                                         "\n"};
constexpr number_line average_per_call = {
    "\001n\001c\xB3 \001h\001gAverage Time Per Call:\001h\001b\t", "\n"};
constexpr number_line share_of_day = {
    "\001n\001c\xB3 \001h\001gPercentage Of The Day Used:\001h\001b\t", "%\n"};

// One percent of a day of 24 hours, in minutes.
constexpr double minutes_per_percent = 14.4;

void write_line(text_writer& out, const number_line& line, tally n) {
    out.write(line.head);
    out.write(decimal(n));
    out.write(line.tail);
}

void write_line(text_writer& out, const number_line& line, float v) {
    decimal_buffer text{};
    out.write(line.head);
    out.write(two_decimals(v, text));
    out.write(line.tail);
}

void write_rule(text_writer& out) {
    out.write(rule_start);
    out.repeat(rule_byte, rule_width);
    out.write(rule_end);
}

void write_slot_lines(text_writer& out, const std::array<slot_line, 4>& lines,
                      const run_tallies& t) {
    for (const auto& line : lines) {
        write_line(out, line.text, t.logoff(line.slot));
    }
}

void write_new_users(text_writer& out, const run_tallies& t) {
    if (t.new_num == 0) {
        out.write(new_user_lead_in);
        out.write(no_new_people);
    }
    write_rule(out);
    write_line(out, new_user_total, t.new_num);
}

void write_speeds(text_writer& out, const run_tallies& t) {
    for (std::size_t r = 0; r < rate.size(); ++r) {
        tally calls = t.connect_rate[r];
        if (calls == 0) {
            continue;
        }
        out.write(speed_head);
        out.write(rate[r]);
        out.write(speed_middle);
        out.write(decimal(calls));
        out.write(speed_bar_start);
        out.repeat(speed_bar_byte, calls > 0 ? static_cast<std::size_t>(calls) : 0);
        out.write(speed_end);
    }
    write_rule(out);
    write_line(out, call_total, t.connection);
}

void write_messages(text_writer& out, const run_tallies& t) {
    write_slot_lines(out, message_lines, t);
    write_rule(out);
}

void write_files(text_writer& out, const run_tallies& t) {
    write_slot_lines(out, file_lines, t);
    write_rule(out);
}

void write_times(text_writer& out, const run_tallies& t) {
    tally minutes = t.logoff(logoff_slot::minutes);
    auto time_used = static_cast<float>(static_cast<double>(minutes) / minutes_per_percent);
    // The average is kept in whole minutes, as the board has always shown it; a day without
    // calls has none and shows 0.00 rather than dividing by zero.
    tally whole_minutes = t.connection == 0 ? 0 : minutes / t.connection;
    auto time_pcall = static_cast<float>(whole_minutes);
    write_line(out, minutes_used, minutes);
    write_line(out, number_of_calls, t.connection);
    write_line(out, average_per_call, time_pcall);
    write_line(out, share_of_day, time_used);
    write_rule(out);
}

// Opens one bulletin with m, reports a failed open with its message, and lets fill write the
// body, which reaches the disk when durable asks for it; false when the open, a write, the
// flush or the close failed, a failure after the open reported as its write failure.
template <typename Fill>
bool write_bulletin(const night_voice& v, const char* path, text_writer::mode m,
                    const board_messages& said, bool durable, Fill fill) {
    text_writer out;
    if (!out.open(path, m)) {
        v.tell(m == text_writer::mode::create ? said.opening : said.writing.open_failed, path,
               cannot_write, out.error());
        return false;
    }
    fill(out);
    bool ok = !durable || out.sync();
    ok = out.close() && ok;
    if (!ok) {
        v.tell(said.writing.write_failed, path, cannot_write, out.error());
    }
    return ok;
}

} // namespace

bool create_bulletins(const night_voice& v, const bulletin_paths& paths) {
    bool ok = true;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        ok &= write_bulletin(v, paths[i], text_writer::mode::create, bulletin_messages[i], false,
                             [i](text_writer& out) {
                                 out.write(titles[i]);
                                 out.write(header_mark);
                             });
    }
    return ok;
}

bool write_final_sections(const night_voice& v, const run_tallies& t, const bulletin_paths& paths) {
    using section = void (*)(text_writer&, const run_tallies&);
    // Each bulletin is done once its final section is on the disk: the run counts as done
    // only after all of them are.
    const std::array<section, 5> sections = {write_new_users, write_speeds, write_messages,
                                             write_files, write_times};
    bool ok = true;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        ok &= write_bulletin(v, paths[i], text_writer::mode::append, bulletin_messages[i], true,
                             [&](text_writer& out) {
                                 sections[i](out, t);
                                 out.write(signature);
                             });
    }
    return ok;
}
