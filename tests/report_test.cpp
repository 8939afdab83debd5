// tarvick-report end to end: the built program on log directories in a scratch directory. Every
// CSV row must equal what tarvick's own bulletins show for that day's log; the text report of
// the demo history is a fixture; the errors and the exit status; and the dates of the names.

#include "calendar.h"
#include "chart.h"
#include "clock.h"
#include "columns.h"
#include "control.h"
#include "dir_list.h"
#include "formats.h"
#include "log_gen.h"
#include "output.h"
#include "sys_file.h"
#include "tallies.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One day of a log directory: its file's name, and how its log is made.
struct log_day {
    std::string name;
    std::uint64_t bytes = 0; // a generated log of about this size; 0 with text for a fixed one
    std::uint64_t seed = 1;
    const char* text = nullptr;
    bool unreadable = false; // a directory stands under the name
};

void make_log(const fs::path& dir, const log_day& d) {
    fs::create_directories(dir);
    if (d.unreadable) {
        fs::create_directory(dir / d.name);
    } else if (d.text != nullptr) {
        test::write_file(dir / d.name, d.text);
    } else {
        std::FILE* f = std::fopen((dir / d.name).string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        log_counts counts;
        EXPECT_TRUE(write_daily_log(f, d.bytes, d.seed, counts));
        EXPECT_EQ(std::fclose(f), 0);
    }
}

// The number that follows label in a bulletin, past attribute codes and tabs.
std::string number_after(const std::string& bulletin, const std::string& label) {
    std::size_t at = bulletin.find(label);
    if (at == std::string::npos) {
        return "<no " + label + ">";
    }
    at += label.size();
    // An attribute code is 0x01 and a letter; the letter is no digit, so it is passed over.
    while (at < bulletin.size() && (bulletin[at] < '0' || bulletin[at] > '9')) {
        ++at;
    }
    std::size_t end = at;
    while (end < bulletin.size() && bulletin[end] >= '0' && bulletin[end] <= '9') {
        ++end;
    }
    return bulletin.substr(at, end - at);
}

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// Runs tarvick on the log at logs/name from a board beside it, and reads its bulletins back
// into the columns of a CSV row, by the CSV header's names; lines are no bulletin's, and left out.
std::map<std::string, std::string> bulletin_figures(const fs::path& root, const std::string& name) {
    // The one log alone in the board's log directory: a run goes on with every later log there.
    const std::string date_now = name + "\r\n";
    test::board board({.date_now = date_now.c_str()});
    fs::copy_file(root / "logs" / name, board / "logs" / name);
    test::run_result r = board.run();
    EXPECT_EQ(r.status, 0) << name;
    const std::string connect = board.read("connect.asc");
    const std::string messages = board.read("message.asc");
    const std::string files = board.read("file.asc");
    const std::string times = board.read("time.asc");
    std::map<std::string, std::string> f;
    f["Calls"] = number_after(connect, "Total System Calls Yesterday:");
    long charted = 0;
    for (std::string_view speed : rate) {
        std::string line = "\x01"
                           "b" +
                           std::string(speed) + "\t";
        std::string n = connect.find(line) == std::string::npos ? "0" : number_after(connect, line);
        f[std::string(speed)] = n;
        charted += std::stol(n);
    }
    f["Calls at other speeds"] = std::to_string(std::stol(f["Calls"]) - charted);
    f["New users"] = number_after(board.read("newuser.asc"), "Total New Users Yesterday:");
    f["Error lines"] = std::to_string(count_of(board.read("error.asc"), "\x01gError #"));
    f["Minutes used"] = number_after(times, "Minutes Used:");
    EXPECT_EQ(number_after(times, "Number of Calls:"), f["Calls"]) << name;
    f["Messages read"] = number_after(messages, "Messages Read:");
    f["Messages posted"] = number_after(messages, "Messages Posted:");
    f["E-mail sent"] = number_after(messages, "E-Mail Sent:");
    f["Feedback"] = number_after(messages, "Feedback:");
    f["Kilobytes uploaded"] = number_after(files, "KiloBytes Uploaded:");
    f["Files uploaded"] = number_after(files, "Number of Files Uploaded:");
    f["Kilobytes downloaded"] = number_after(files, "KiloBytes Downloaded:");
    f["Files downloaded"] = number_after(files, "Number of Files Downloaded:");
    return f;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, sep)) {
        fields.push_back(field);
    }
    if (!text.empty() && text.back() == sep) {
        fields.emplace_back();
    }
    return fields;
}

struct history_case {
    const char* what;
    std::vector<log_day> logs;
    std::string from, to; // the period asked for
    // Per day of the period: the date and "read", "missing" or "unreadable".
    std::vector<std::pair<std::string, std::string>> days;
};

TEST(Report, CsvRowsEqualTheBulletins) {
    const history_case cases[] = {
        {"a week of several sizes and seeds, a day without a log",
         {{"120126.log", 3000, 1},
          {"120226.log", 40000, 2},
          {"120426.log", 12000, 3},
          {"120526.log", 300, 4},
          {"120626.log", 0, 1, ""}},
         "2026-12-01",
         "2026-12-06",
         {{"2026-12-01", "read"},
          {"2026-12-02", "read"},
          {"2026-12-03", "missing"},
          {"2026-12-04", "read"},
          {"2026-12-05", "read"},
          {"2026-12-06", "read"}}},
        {"1999 into 2000, an unreadable log, names in capitals",
         {{"123099.log", 5000, 7},
          {"123199.LOG", 8000, 8},
          {"010100.log", 0, 1, nullptr, true},
          {"010200.Log", 6000, 9},
          {"010300.log", 0, 1,
           "@ 1 2 3 4 5 6 33600bps x\r\n@ 1 2 3 4 5 6 2400bps x\r\n"
           "N 01:05 1 Jo Doe\r\nN+ 01:08\r\nx!y\r\n@- 00:39 T:25 R:12 P:1 E:0 F:2 U:7k:1 "
           "D:310k:3\r\n"}},
         "1999-12-29",
         "2000-01-03",
         {{"1999-12-29", "missing"},
          {"1999-12-30", "read"},
          {"1999-12-31", "read"},
          {"2000-01-01", "unreadable"},
          {"2000-01-02", "read"},
          {"2000-01-03", "read"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::scratch_dir root;
        bool any_unreadable = false;
        for (const auto& d : c.logs) {
            make_log(root / "logs", d);
            any_unreadable |= d.unreadable;
        }
        const std::string before = test::tree_snapshot(root.path());
        test::run_result r = test::run_args(
            root.path(), REPORT_BIN, {"--csv", "--logs", "logs", "--from", c.from, "--to", c.to});
        EXPECT_BYTES(before, test::tree_snapshot(root.path()));
        EXPECT_EQ(r.status, any_unreadable ? 1 : 0);
        for (const auto& d : c.logs) {
            bool named = r.errors.find(d.name) != std::string::npos;
            EXPECT_EQ(named, d.unreadable) << d.name << ": " << r.errors;
        }
        std::vector<std::string> lines = split(r.output, '\n');
        ASSERT_EQ(lines.size(), c.days.size() + 2) << r.output; // the header, and "" at the end
        EXPECT_EQ(lines.back(), "");
        std::vector<std::string> header = split(lines[0], ',');
        ASSERT_FALSE(header.empty());
        ASSERT_EQ(header.back(), "Log lines\r");
        header.back().pop_back();
        for (std::size_t i = 0; i < c.days.size(); ++i) {
            const std::string& row_text = lines[i + 1];
            ASSERT_TRUE(row_text.ends_with("\r")) << "CSV lines end in CR LF";
            std::vector<std::string> row = split(row_text.substr(0, row_text.size() - 1), ',');
            ASSERT_EQ(row.size(), header.size()) << row_text;
            EXPECT_EQ(row[0], c.days[i].first);
            EXPECT_EQ(row[1], c.days[i].second) << row[0];
            if (c.days[i].second != "read") {
                for (std::size_t k = 2; k < row.size(); ++k) {
                    EXPECT_EQ(row[k], "") << row[0] << " " << header[k];
                }
                continue;
            }
            const log_day* day = nullptr;
            for (const auto& d : c.logs) {
                if (iso_view(iso_text(*daily_log_day(d.name))) == row[0]) {
                    day = &d;
                }
            }
            ASSERT_NE(day, nullptr) << row[0];
            std::map<std::string, std::string> want = bulletin_figures(root.path(), day->name);
            for (std::size_t k = 2; k < row.size(); ++k) {
                if (header[k] == "Log lines") {
                    continue;
                }
                EXPECT_EQ(row[k], want[header[k]]) << day->name << " " << header[k];
            }
        }
    }
}

// The text report of the demo history, byte for byte: its tables fit 80 columns. On a day of
// December 2026 that day's log is marked as today's, in a blank the fixture keeps.
TEST(Report, DemoHistoryText) {
    const fs::path demo = fs::path(DEMO_DIR) / "history";
    test::run_result r = test::run_args(demo, REPORT_BIN, {"--to", "2026-12-31"});
    EXPECT_EQ(r.status, 0) << r.errors;
    std::string text = r.output;
    const std::string note = "* today: its log is not complete yet\n";
    if (std::size_t at = text.find(note); at != std::string::npos) {
        text.erase(at, note.size());
    }
    std::replace(text.begin(), text.end(), '*', ' ');
    EXPECT_BYTES(test::read_file(fs::path(TEST_DATA_DIR) / "demo_history.txt"), text);
    for (const std::string& line : split(r.output, '\n')) {
        EXPECT_LE(line.size(), 80U) << line;
    }
}

// The example log of the log format's manual page is the file shipped beside it, and gives the
// bulletins the page says it gives.
TEST(Report, ExampleLogOfTheManualPage) {
    const fs::path docs = fs::path(DOCS_DIR);
    const std::string log = test::read_file(docs / "examples/122494.log");
    const std::string page = test::read_file(docs / "tarvick-log.5");
    std::size_t from = page.find("\n.EX\n");
    std::size_t to = page.find("\n.EE\n");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    std::string shown = page.substr(from + 5, to + 1 - (from + 5));
    for (std::size_t at; (at = shown.find("\\-")) != std::string::npos;) {
        shown.erase(at, 1);
    }
    EXPECT_BYTES(test::crlf(shown), log);

    test::scratch_dir root;
    test::write_file(root / "logs/122494.log", log);
    std::map<std::string, std::string> f = bulletin_figures(root.path(), "122494.log");
    const std::map<std::string, std::string> want = {
        {"Calls", "3"},
        {"2400bps", "1"},
        {"14400bps", "1"},
        {"Calls at other speeds", "1"},
        {"New users", "1"},
        {"Error lines", "1"},
        {"Minutes used", "60"},
        {"Messages read", "20"},
        {"Messages posted", "3"},
        {"E-mail sent", "1"},
        {"Feedback", "1"},
        {"Kilobytes uploaded", "220"},
        {"Files uploaded", "1"},
        {"Kilobytes downloaded", "405"},
        {"Files downloaded", "3"},
    };
    for (const auto& [name, value] : want) {
        EXPECT_EQ(f[name], value) << name;
    }
}

// The page: what HTML gives a meaning is escaped in the board's name, it fetches and runs
// nothing and says so in its policy, and its foot says when it was made and by what.
TEST(Report, HtmlPage) {
    test::scratch_dir root;
    test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    const ddate before = local_date();
    test::run_result r =
        test::run_args(root.path(), REPORT_BIN,
                       {"--html", "--logs=logs", "--board=A&B's", "--days=2", "--to=2026-12-24"});
    const ddate after = local_date();
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.output.starts_with("<!DOCTYPE html>\n")) << r.output;
    EXPECT_TRUE(r.output.ends_with("</footer>\n</body>\n</html>\n"));
    EXPECT_NE(r.output.find("<h1>A&amp;B&#39;s: the board's history</h1>"), std::string::npos);
    EXPECT_NE(r.output.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                            "'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                            "form-action 'none'\">\n"),
              r.output.npos);
    EXPECT_NE(r.output.find("<th scope=\"row\">2026-12-23</th><td colspan=\"5\">no log</td>"),
              std::string::npos);
    EXPECT_NE(r.output.find("</h1>\n"), std::string::npos);
    EXPECT_TRUE(r.output.find("<main>\n<h1>") < r.output.find("</main>\n<footer>"));
    for (const char* outside : {"http:", "https:", "<script", "<link", "src=", "url("}) {
        EXPECT_EQ(r.output.find(outside), std::string::npos) << outside;
    }
    const std::size_t foot = r.output.find("<footer><p>Made on ");
    ASSERT_NE(foot, std::string::npos);
    const std::string made = r.output.substr(foot + 19, 10);
    EXPECT_TRUE(made == iso_view(iso_text(*day_of(before.year, before.month, before.day))) ||
                made == iso_view(iso_text(*day_of(after.year, after.month, after.day))))
        << made;
    EXPECT_EQ(r.output.substr(foot + 29, 4), " at ");
    EXPECT_EQ(r.output.substr(foot + 38), " local time by tarvick-report " TARVICK_VERSION
                                          ".</p></footer>\n</body>\n</html>\n");
}

// A new user's name is shown only when --names asks for it, on the page each name an item of
// its own, with what HTML gives a meaning escaped; otherwise only their number. The CSV never
// holds a name.
TEST(Report, NewUsersNamesOnlyWhenAsked) {
    test::scratch_dir root;
    test::write_file(root / "logs/122426.log",
                     "N 01:05 1 Caf\x82 \"Quote\", Comma\r\nN+ 01:08\r\nN 02:05 1 Ann <Lee>\r\n"
                     "N+ 02:08\r\n@ 1 2 3 4 5 6 2400bps x\r\n");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shown;  // on the page or in the text
        std::vector<std::string> hidden; // nowhere in it
    } cases[] = {
        {{"--html"},
         {"<p>2 new users in the period; their names are not shown on this page.</p>"},
         {"Quote", "Caf", "Ann", "Lee"}},
        {{"--html", "--names"},
         {"<ul>\n<li>2026-12-24: Caf\xC3\xA9 &quot;Quote&quot;, Comma</li>\n"
          "<li>2026-12-24: Ann &lt;Lee&gt;</li>\n</ul>\n"},
         {}},
        {{"--text"}, {}, {"Quote", "Caf", "Ann", "New users\n"}},
        {{"--text", "--names"},
         {"\nNew users\n  2026-12-24  Caf\xC3\xA9 \"Quote\", Comma\n  2026-12-24  Ann <Lee>\n"},
         {}},
        {{"--csv", "--names"}, {}, {"Quote", "Caf", "Ann"}},
        {{"--json"}, {}, {"Quote", "Caf", "Ann"}},
        {{"--json", "--names"},
         {"{\"date\": \"2026-12-24\", \"name\": \"Caf\xC3\xA9 \\\"Quote\\\", Comma\"}",
          "{\"date\": \"2026-12-24\", \"name\": \"Ann <Lee>\"}"},
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--logs",     "logs", "--from",
                                         "2026-12-24", "--to", "2026-12-24"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::run_result r = test::run_args(root.path(), REPORT_BIN, args);
        EXPECT_EQ(r.status, 0) << r.errors;
        for (const auto& text : c.shown) {
            EXPECT_NE(r.output.find(text), std::string::npos) << c.args.back() << ": " << text;
        }
        for (const auto& text : c.hidden) {
            EXPECT_EQ(r.output.find(text), std::string::npos) << c.args.back() << ": " << text;
        }
    }
}

// What program shows of the board's log of 1994-12-24 with args, its status 0: the report
// of that day, or the dry run.
std::string shown_of_the_day(const test::board& board, const char* program,
                             std::vector<std::string> args) {
    if (program == std::string_view(REPORT_BIN)) {
        args.insert(args.end(), {"--to", "1994-12-24", "--days", "1"});
    }
    const test::run_result r = board.run(program, args);
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.output;
}

struct shown_case {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> shown; // each a part of what the program shows
};

void expect_shown(const test::board& board, const std::vector<shown_case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const std::string output = shown_of_the_day(board, c.program, c.args);
        for (const std::string& text : c.shown) {
            EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
        }
        EXPECT_EQ(output.find_first_of("\x7f\x1b"), std::string::npos) << output;
    }
}

// The speed words the chart has no row for, past the 32 that the table holds: a word that
// comes once the table is full takes the place of the rarest and starts from its count, so the
// word of seven calls here, the one it took over and six of its own, is kept and listed first
// by the dry run and the report alike, while the words of one call come and go.
TEST(Report, MostCommonSpeedWordPastTheTable) {
    std::string log;
    int word = 0;
    auto calls_at = [&log](const std::string& speed) {
        log += "@ 1 2 3 4 5 6 " + speed + " x\r\n";
    };
    for (; word < 40; ++word) {
        calls_at("w" + std::to_string(word));
    }
    for (int i = 0; i < 6; ++i) {
        calls_at("fast");
        for (int k = 0; k < 5; ++k, ++word) {
            calls_at("w" + std::to_string(word));
        }
    }
    test::board board;
    board.write_log(log);
    expect_shown(board, {
                            {TARVICK_BIN,
                             {"--check"},
                             {"Calls:          76, the speed chart shows 0 of them\n"
                              "No chart row:   \"fast\" 7 calls\n                \"w"}},
                            {REPORT_BIN,
                             {"--text"},
                             {"\nOther connect speeds, most common first\n"
                              "  \"fast\"  7 calls\n  \"w"}},
                            {REPORT_BIN,
                             {"--html"},
                             {"Other connect speeds, most common first:</p>\n<ul>\n<li>&quot;"
                              "fast&quot;: 7 calls</li>\n<li>&quot;w"}},
                        });
}

// A control byte of a log, DEL among them, is shown as a caret and a letter wherever the text
// of a log is shown: in a new user's name and in a speed word, in the text, on the page and by
// the dry run. Nothing of a log drives a terminal.
TEST(Report, ControlBytesOfALogShownAsCarets) {
    test::board board;
    board.write_log("N 01:05 1 Del\x7f"
                    "Esc\x1b[m\r\nN+ 01:08\r\n@ 1 2 3 4 5 6 Sp\x7f\x1b x\r\n");
    expect_shown(board, {
                            {REPORT_BIN,
                             {"--text", "--names"},
                             {"\n  \"Sp^?^[\"  1 call\n", "\n  1994-12-24  Del^?Esc^[[m\n"}},
                            {REPORT_BIN,
                             {"--html", "--names"},
                             {"<li>&quot;Sp^?^[&quot;: 1 call</li>\n",
                              "<li>1994-12-24: Del^?Esc^[[m</li>\n"}},
                            {TARVICK_BIN, {"--check"}, {"\nNo chart row:   \"Sp^?^[\" 1 call\n"}},
                        });
}

// The name of the log of a day, as the board writes it.
std::string log_name_of(day_number day) {
    civil_date c = civil(day);
    return daily_log_name({static_cast<std::uint8_t>(c.day), static_cast<std::uint8_t>(c.month),
                           static_cast<std::uint16_t>(c.year)})
        .data();
}

// Without --to the period ends with the last complete day: yesterday, or the newest log before
// it. Today's log is shown only when --to asks for it, and marked as not complete.
TEST(Report, EmptyConfigReadsTheBoardsOwnDirectory) {
    // An empty tarvick.cfg puts the logs in the board's own directory, for the night and for
    // the report alike: the report reads the log there, not one under the root.
    test::board board({.config = "", .date_now = nullptr, .log_directory = false});
    board.write("122494.log", test::day_log);
    const test::run_result r =
        board.run(REPORT_BIN, {"--csv", "--to", "1994-12-24", "--days", "1"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::string row = r.output.substr(r.output.find('\n') + 1);
    EXPECT_TRUE(row.starts_with("1994-12-24,read,1,")) << r.output;
}

TEST(Report, DefaultPeriodEndsWithTheLastCompleteDay) {
    const struct {
        const char* what;
        std::vector<int> logs; // days before today that have a log
        bool to_today;         // --to names today
        int last;              // the last day of the period, in days before today
        int status;
    } cases[] = {
        {"a log today, yesterday and before", {0, 1, 3}, false, 1, 0},
        {"none yesterday", {0, 3, 4}, false, 3, 0},
        {"none today", {1, 2}, false, 1, 0},
        {"today asked for", {0, 1, 3}, true, 0, 0},
        {"only today's", {0}, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The date is read before and after each run; one that spans midnight is run again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const ddate before = local_date();
            const day_number today = *day_of(before.year, before.month, before.day);
            test::scratch_dir root;
            for (int back : c.logs) {
                test::write_file(root / "logs" / log_name_of(today - back),
                                 "@ 1 2 3 4 5 6 2400bps x\r\n");
            }
            std::vector<std::string> args = {"--csv", "--logs", "logs"};
            if (c.to_today) {
                args.insert(args.end(), {"--to", std::string(iso_view(iso_text(today)))});
            }
            test::run_result csv = test::run_args(root.path(), REPORT_BIN, args);
            args[0] = "--text";
            test::run_result text = test::run_args(root.path(), REPORT_BIN, args);
            const ddate after = local_date();
            if (attempt == 0 && (before.day != after.day || before.month != after.month)) {
                continue;
            }
            EXPECT_EQ(csv.status, c.status) << csv.errors;
            if (c.status != 0) {
                EXPECT_EQ(csv.output, "");
                EXPECT_NE(csv.errors.find("no daily log before today's"), std::string::npos)
                    << csv.errors;
                EXPECT_NE(csv.errors.find("--to " + std::string(iso_view(iso_text(today)))),
                          std::string::npos)
                    << csv.errors;
                break;
            }
            std::vector<std::string> rows = split(csv.output, '\n');
            ASSERT_EQ(rows.size(), 33U) << csv.output; // the header, 31 days, "" at the end
            const std::string last = rows[31];
            EXPECT_EQ(last.substr(0, 10), iso_view(iso_text(today - c.last))) << last;
            EXPECT_TRUE(last.substr(10).starts_with(c.to_today ? ",incomplete," : ",read,"))
                << last;
            EXPECT_EQ(csv.output.find("incomplete") != std::string::npos, c.to_today);
            const std::string today_row = std::string(iso_view(iso_text(today))) + "*";
            EXPECT_EQ(text.output.find(today_row) != std::string::npos, c.to_today) << text.output;
            EXPECT_EQ(text.output.find("* today: its log is not complete yet\n") !=
                          std::string::npos,
                      c.to_today);
            break;
        }
    }
}

// -o writes the report to its file, which is replaced whole: by the complete report, also
// when a log of the period could not be read; a report that cannot be written leaves the file
// as it was. No temporary file stays beside it.
TEST(Report, OutputFile) {
    const std::string old_page = "the page of yesterday\n";
    const struct {
        const char* what;
        const char* target; // the path after -o, in the scratch directory
        const char* error;  // what standard error holds
        std::vector<std::string> args;
        int status;
        bool unreadable_log; // the period holds a log that cannot be read
        bool replaced;       // the target holds the new report afterwards
    } cases[] = {
        {"a new file", "report.csv", "", {"--csv"}, 0, false, true},
        {"over an old file", "old.csv", "", {"--csv"}, 0, false, true},
        {"a log unreadable", "old.csv", "cannot be opened", {"--csv"}, 1, true, true},
        {"the text", "old.txt", "", {"--text"}, 0, false, true},
        {"--output=", "--output=old.csv", "", {"--csv"}, 0, false, true},
        {"into no directory", "nowhere/report.csv", "cannot write", {"--csv"}, 1, false, false},
        {"a directory", "folder", "cannot write folder", {"--csv"}, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::scratch_dir root;
        test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
        if (c.unreadable_log) {
            fs::create_directories(root / "logs/122326.log");
        }
        test::write_file(root / "old.csv", old_page);
        test::write_file(root / "old.txt", old_page);
        fs::create_directory(root / "folder");
        std::vector<std::string> args = {"--logs",     "logs", "--from",
                                         "2026-12-20", "--to", "2026-12-24"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::run_result plain = test::run_args(root.path(), REPORT_BIN, args);
        std::string target = c.target;
        if (target.starts_with("--output=")) {
            args.push_back(target);
            target = target.substr(9);
        } else {
            args.insert(args.end(), {"-o", target});
        }
        const std::string before = test::tree_snapshot(root.path());
        const test::run_result r = test::run_args(root.path(), REPORT_BIN, args);
        EXPECT_EQ(r.status, c.status) << r.errors;
        EXPECT_EQ(r.output, "");
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << r.errors;
        if (c.replaced) {
            EXPECT_BYTES(plain.output, test::read_file(root / target));
        } else {
            EXPECT_BYTES(before, test::tree_snapshot(root.path()));
        }
        for (const auto& e : fs::directory_iterator(root.path())) {
            EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
        }
    }
}

// A report that cannot be written whole, for want of room, leaves the old file as it was.
TEST(Report, OutputToAFullDevice) {
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    test::scratch_dir root;
    test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    const test::run_result r = test::run_args(
        root.path(), REPORT_BIN,
        {"--logs", "logs", "--to", "2026-12-24", "-o", test::full_device().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("cannot write"), std::string::npos) << r.errors;
}

// However large the figures, no line of the text is wider than a terminal's 80 columns: a
// table too wide is split, sums of eleven digits and all.
TEST(Report, TextFitsEightyColumns) {
    test::scratch_dir root;
    const std::string big = "2147483647";
    const std::string logoffs = "@- 0 0 " + big + " " + big + " " + big + " " + big + " " + big +
                                "\r\n@- 0 0 0 0 0 0 0 " + big + " " + big + " " + big + " " + big +
                                "\r\n@ 1 2 3 4 5 6 33600bps x\r\n";
    for (int day = 1; day <= 31; ++day) {
        test::write_file(
            root / "logs" / (std::string(day < 10 ? "120" : "12") + std::to_string(day) + "26.log"),
            logoffs);
    }
    test::write_file(root / "logs/112926.log", "@ 1 2 3 4 5 6 " + std::string(70, 'x') + " y\r\n");
    for (const std::string form : {"--text", "--html"}) {
        const test::run_result r =
            test::run_args(root.path(), REPORT_BIN,
                           {form, "--logs", "logs", "--from", "2026-11-29", "--to", "2026-12-31"});
        EXPECT_EQ(r.status, 0) << r.errors;
        if (form == "--html") {
            // The page's sums are those of the text.
            EXPECT_NE(r.output.find("<td title=\"66,571,993,057 KB\">63,488.0</td>"),
                      std::string::npos);
            continue;
        }
        EXPECT_NE(r.output.find("66,571,993,057"), std::string::npos) << r.output;
        for (const std::string& line : split(r.output, '\n')) {
            EXPECT_LE(text_columns(line), 80U) << line;
        }
    }
}

// Every row of figures of a text table is as wide as its heads, each figure right under its
// head, also where a sum is wider than any figure of a day: a long period's totals.
TEST(Report, TextColumnsLineUpUnderTheirHeads) {
    test::scratch_dir root;
    const std::string many = "600000000";
    const std::string logoffs = "@- 0 0 " + many + " " + many + " " + many + " 0 " + many +
                                "\r\n@- 0 0 0 0 0 0 0 " + many + " 7 " + many +
                                " 7\r\n@ 1 2 3 4 5 6 2400bps x\r\n";
    for (day_number day = *day_of(2025, 11, 1); day <= *day_of(2025, 12, 31); ++day) {
        if (day % 9 != 0) {
            test::write_file(root / "logs" / log_name_of(day), logoffs);
        }
    }
    const test::run_result r = test::run_args(
        root.path(), REPORT_BIN, {"--logs", "logs", "--from", "2025-11-01", "--to", "2025-12-31"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.output.find("\nTotal    "), std::string::npos) << r.output;
    std::size_t tables = 0;
    for (std::size_t at = 0, end; at < r.output.size(); at = end + 2) {
        end = std::min(r.output.find("\n\n", at), r.output.size());
        const std::vector<std::string> lines = split(r.output.substr(at, end - at), '\n');
        if (lines.size() < 3 || !(lines[1].starts_with("Date ") || lines[1].starts_with("Month ") ||
                                  lines[1].starts_with("Per weekday "))) {
            continue;
        }
        ++tables;
        for (const std::string& line : lines) {
            if (line.ends_with("  no log") || line.ends_with("  unreadable")) {
                continue;
            }
            EXPECT_EQ(text_columns(line), text_columns(lines[1])) << line << "\nunder\n"
                                                                  << lines[0] << "\n"
                                                                  << lines[1];
        }
    }
    EXPECT_EQ(tables, 5U) << r.output;
}

struct failure_case {
    const char* what;
    std::vector<std::string> args;
    bool with_config; // tarvick.cfg names logs/
    int status;
    std::string error; // what standard error must hold
};

TEST(Report, FailuresAndUsage) {
    const std::string usage = "usage: tarvick-report [";
    const failure_case cases[] = {
        {"no tarvick.cfg", {}, false, 1, "cannot open tarvick.cfg"},
        {"a directory that is none",
         {"--logs", "nowhere"},
         false,
         1,
         "cannot list the log directory \"nowhere\""},
        {"no log in the directory", {"--logs", "empty"}, false, 1, "no daily log (MMDDYY.log)"},
        {"no log in the period",
         {"--from", "2020-01-01", "--to", "2020-01-31"},
         true,
         1,
         "no daily log from 2020-01-01 to 2020-01-31"},
        {"unknown option", {"--bogus"}, true, 2, "unknown option --bogus\n" + usage},
        {"an argument", {"logs"}, true, 2, "unknown argument logs\n" + usage},
        {"no such date", {"--from", "2026-02-30"}, true, 2, "--from needs a date YYYY-MM-DD"},
        {"a date of the wrong form", {"--to", "12/24/26"}, true, 2, "--to needs a date"},
        {"no days", {"--days", "0"}, true, 2, "--days needs a number of days"},
        {"days not a number", {"--days=7x"}, true, 2, "--days needs a number of days"},
        {"value missing", {"--logs"}, true, 2, "--logs needs a value"},
        {"period turned round",
         {"--from", "2026-12-05", "--to", "2026-12-01"},
         true,
         2,
         "--from is after --to"},
        {"period said twice",
         {"--from", "2026-12-01", "--to", "2026-12-05", "--days", "5"},
         true,
         2,
         "say the period twice"},
        {"two formats", {"--csv", "--html"}, true, 2, "exclude each other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::board root({.config = c.with_config ? "logs/" : nullptr, .date_now = nullptr});
        root.write("logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
        fs::create_directory(root / "empty");
        const std::string before = test::tree_snapshot(root.path());
        test::run_result r = root.run(REPORT_BIN, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, "");
        std::string errors = r.errors;
        // A Windows program's standard error ends its lines in CR LF.
        for (std::size_t at; (at = errors.find("\r\n")) != std::string::npos;) {
            errors.erase(at, 1);
        }
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        EXPECT_EQ(count_of(errors, "\n"), c.status == 2 ? 2U : 1U) << errors;
        EXPECT_BYTES(before, test::tree_snapshot(root.path()));
    }
}

// --help and --version are answered wherever they stand, before anything is looked at.
TEST(Report, HelpAndVersion) {
    const struct {
        std::vector<std::string> args;
        const char* start;
    } cases[] = {
        {{"--help"}, "Usage: tarvick-report [OPTION]...\n"},
        {{"--csv", "--days", "3", "--help"}, "Usage: tarvick-report [OPTION]...\n"},
        {{"-h"}, "Usage: tarvick-report [OPTION]...\n"},
        {{"--html", "-h", "--days=3"}, "Usage: tarvick-report [OPTION]...\n"},
        {{"--version"}, "tarvick-report " TARVICK_VERSION "\n"},
    };
    for (const auto& c : cases) {
        test::scratch_dir empty;
        test::run_result r = test::run_args(empty.path(), REPORT_BIN, c.args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        // The answer goes through the console that every program shares, which on Windows
        // ends its lines in CR LF.
        EXPECT_TRUE(test::from_console(r.output).starts_with(c.start)) << r.output;
        EXPECT_EQ(r.errors, "");
    }
}

TEST(Report, OutputThatCannotBeWritten) {
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    test::board root({.date_now = nullptr});
    root.write("logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    for (const char* form : {"--text", "--csv", "--html"}) {
        test::scratch_dir io;
        test::redirect to_full{test::null_device(), test::full_device(), io / "stderr"};
        EXPECT_EQ(root.run(REPORT_BIN, {form}, to_full).status, 1) << form;
        EXPECT_NE(test::read_file(io / "stderr").find("cannot write the output"), std::string::npos)
            << form;
    }
}

TEST(ReportNumbers, AsTheSysopReadsThem) {
    const struct {
        std::uint64_t n;
        const char* grouped;
        const char* tenths;    // n as tenths
        const char* kilobytes; // n as kilobytes
    } cases[] = {
        {0, "0", "0.0", "0 KB"},
        {999, "999", "99.9", "999 KB"},
        {1023, "1,023", "102.3", "1,023 KB"},
        {1024, "1,024", "102.4", "1.0 MB"},
        {10684, "10,684", "1,068.4", "10.4 MB"},
        // 1,023.95 MB rounds up to a whole GB, not to 1,024.0 MB.
        {1048524, "1,048,524", "104,852.4", "1,023.9 MB"},
        {1048525, "1,048,525", "104,852.5", "1.0 GB"},
        {9839458, "9,839,458", "983,945.8", "9.4 GB"},
        {2147483647, "2,147,483,647", "214,748,364.7", "2,048.0 GB"},
        {UINT64_MAX / 32, "576,460,752,303,423,487", "57,646,075,230,342,348.7",
         "549,755,813,888.0 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grouped(c.n).view(), c.grouped) << c.n;
        EXPECT_EQ(grouped_tenths(c.n).view(), c.tenths) << c.n;
        EXPECT_EQ(kilobytes(c.n).view(), c.kilobytes) << c.n;
    }
    EXPECT_EQ(text_columns("Caf\xC3\xA9 \xE2\x80\xA6"), 6U);
}

TEST(ReportDates, WeekdaysAndIsoWeeks) {
    const struct {
        const char* date;
        int weekday; // Monday 0
        int week_year;
        int week;
    } cases[] = {
        {"1970-01-01", 3, 1970, 1},  {"2026-12-25", 4, 2026, 52}, {"2021-01-03", 6, 2020, 53},
        {"2021-01-04", 0, 2021, 1},  {"2024-12-30", 0, 2025, 1},  {"2026-12-31", 3, 2026, 53},
        {"2027-01-03", 6, 2026, 53}, {"2000-02-29", 1, 2000, 9},  {"1969-12-31", 2, 1970, 1},
    };
    for (const auto& c : cases) {
        day_number day = *parse_iso_date(c.date);
        EXPECT_EQ(weekday(day), c.weekday) << c.date;
        iso_week w = iso_week_of(day);
        EXPECT_EQ(w.year, c.week_year) << c.date;
        EXPECT_EQ(w.week, c.week) << c.date;
    }
}

// The spans of the charts: a bar a day up to two months, a week up to two years, then a
// month; the spans cut at the period's ends, and their sums those of their days.
TEST(ReportSpans, WeeksAndMonthsOfAPeriod) {
    const struct {
        const char* first;
        const char* last;
        span_kind kind;
        std::size_t spans;
        const char* first_span_end;
        const char* last_span_start;
    } cases[] = {
        {"2026-12-01", "2026-12-01", span_kind::day, 1, "2026-12-01", "2026-12-01"},
        {"2026-11-01", "2026-12-31", span_kind::day, 61, "2026-11-01", "2026-12-31"},
        {"2026-11-01", "2027-01-01", span_kind::day, 62, "2026-11-01", "2027-01-01"},
        {"2026-10-31", "2027-01-01", span_kind::week, 10, "2026-11-01", "2026-12-28"},
        {"2025-01-01", "2025-12-31", span_kind::week, 53, "2025-01-05", "2025-12-29"},
        {"2024-01-01", "2025-12-31", span_kind::week, 105, "2024-01-07", "2025-12-29"},
        {"2023-12-31", "2025-12-31", span_kind::month, 25, "2023-12-31", "2025-12-01"},
        {"2023-01-15", "2025-12-31", span_kind::month, 36, "2023-01-31", "2025-12-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last);
        history h;
        h.days = {*parse_iso_date(c.first), *parse_iso_date(c.last)};
        // A log every other day, each with as many calls as its day's number.
        for (day_number d = h.days.first; d <= h.days.last; d += 2) {
            day_figures& f = h.logs.emplace_back();
            f.day = d;
            f.t.connection = d % 1000;
            f.readable = d % 7 != 0;
        }
        EXPECT_EQ(chart_span(h.days), c.kind);
        const std::vector<span_figures> spans = split_period(h, c.kind);
        ASSERT_EQ(spans.size(), c.spans);
        EXPECT_EQ(spans.front().first, h.days.first);
        EXPECT_EQ(iso_view(iso_text(spans.front().last)), c.first_span_end);
        EXPECT_EQ(iso_view(iso_text(spans.back().first)), c.last_span_start);
        EXPECT_EQ(spans.back().last, h.days.last);
        const period_totals p = sum_period(h);
        figure_sums all;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(spans[i].first, spans[i - 1].last + 1);
            }
            all.sums[col_calls] += spans[i].sums[col_calls];
            all.days_read += spans[i].days_read;
            all.days_unreadable += spans[i].days_unreadable;
            all.days_missing += spans[i].days_missing;
        }
        EXPECT_EQ(all.sums[col_calls], p.sums[col_calls]);
        EXPECT_EQ(all.days_read, p.days_read);
        EXPECT_EQ(all.days_unreadable, p.days_unreadable);
        EXPECT_EQ(all.days_missing, p.days_missing);
        EXPECT_EQ(p.days(), static_cast<std::uint64_t>(h.days.length()));
    }
}

TEST(ReportDates, DailyLogNames) {
    const struct {
        const char* name;
        const char* date; // nullptr: not a daily log
    } cases[] = {
        {"122494.log", "1994-12-24"}, {"010100.log", "2000-01-01"}, {"123199.LOG", "1999-12-31"},
        {"022900.Log", "2000-02-29"}, {"123179.log", "2079-12-31"}, {"010180.log", "1980-01-01"},
        {"022999.log", nullptr},      {"133194.log", nullptr},      {"000194.log", nullptr},
        {"120094.log", nullptr},      {"12249.log", nullptr},       {"1224944.log", nullptr},
        {"12a494.log", nullptr},      {"122494.txt", nullptr},      {"122494.log~", nullptr},
    };
    for (const auto& c : cases) {
        std::optional<day_number> day = daily_log_day(c.name);
        if (c.date == nullptr) {
            EXPECT_FALSE(day.has_value()) << c.name;
        } else {
            ASSERT_TRUE(day.has_value()) << c.name;
            EXPECT_EQ(iso_view(iso_text(*day)), c.date) << c.name;
            EXPECT_EQ(parse_iso_date(c.date), day) << c.name;
        }
    }
    // Every day from 1980 to 2080 reads back as itself, one after the other.
    day_number first = *day_of(1980, 1, 1);
    EXPECT_EQ(first, 3652);
    for (day_number n = first; n < first + 36600; ++n) {
        iso_date text = iso_text(n);
        ASSERT_EQ(parse_iso_date(iso_view(text)), n) << iso_view(text);
    }
    EXPECT_FALSE(parse_iso_date("2026-1-01").has_value());
    EXPECT_FALSE(parse_iso_date("2026-12-32").has_value());
    EXPECT_TRUE(fits_name_pattern("122494.LoG", "######.log"));
    EXPECT_FALSE(fits_name_pattern("122494.lo", "######.log"));
}

} // namespace

namespace {

// The spans of kind over a period of days, each without figures: what the labels are made of.
std::vector<span_figures> spans_of(day_number first, day_number last, span_kind kind) {
    history h;
    h.days = {first, last};
    return split_period(h, kind);
}

// The month that a slot of spans belongs to, as year * 12 + month: that of its middle day.
int month_of_slot(const span_figures& s) {
    const civil_date d = civil(s.first + (s.last - s.first) / 2);
    return d.year * 12 + d.month;
}

// Under the charts of a period every label stands inside the slots of its own month or year,
// no two labels of a line touch, and every month that holds enough of the period (a week of a
// chart of days, three weeks of a chart of weeks, any of a chart of months) and every year that
// holds two such months is named: for periods of a month, a year and three years ending on
// every day of a year, and the default 31 days ending on every day of a month.
TEST(ReportAxis, EveryLabelUnderItsOwnMonthAndYear) {
    struct length_case {
        day_number days;
        day_number end_from, end_to; // the last days of the periods tried
    };
    const day_number y2026 = *day_of(2026, 1, 1);
    const length_case cases[] = {
        {31, *day_of(2026, 12, 1), *day_of(2026, 12, 31)},
        {31, y2026, y2026 + 364},
        {62, y2026, y2026 + 364},
        {365, y2026, y2026 + 364},
        {1096, y2026, y2026 + 364},
    };
    for (const auto& c : cases) {
        for (day_number end = c.end_from; end <= c.end_to; ++end) {
            const period p{end - c.days + 1, end};
            const span_kind kind = chart_span(p);
            const std::vector<span_figures> spans = spans_of(p.first, p.last, kind);
            // A phone's plot: 359 pixels less a value axis of up to 39.
            const int slot =
                std::max(narrowest_slot(kind, spans.size()), 320 / static_cast<int>(spans.size()));
            const std::string what = std::string(iso_view(iso_text(p.first))) + " to " +
                                     std::string(iso_view(iso_text(p.last)));
            const std::vector<chart_label> labels = span_labels(spans, kind, slot);
            std::map<int, int> named_months; // year * 12 + month: labels naming it
            std::map<int, int> named_years;
            std::array<int, 2> free_from = {0, 0};
            for (const auto& l : labels) {
                const int from = static_cast<int>(l.slot) * slot;
                const int to = from + 1 + label_width(l.text);
                ASSERT_GE(from, free_from[static_cast<std::size_t>(l.line)])
                    << what << " " << l.text;
                free_from[static_cast<std::size_t>(l.line)] = to + 1;
                // The slots under the label, all of one month, or of one year.
                const std::size_t last_slot = static_cast<std::size_t>((to - 1) / slot);
                ASSERT_LT(last_slot, spans.size()) << what << " " << l.text;
                const bool year_label = std::isdigit(static_cast<unsigned char>(l.text.back())) &&
                                        (l.text.size() == 4 || l.text[0] == '\'');
                const bool day_label = kind == span_kind::day && l.line == 0;
                for (std::size_t s = l.slot; s <= last_slot && !day_label; ++s) {
                    if (year_label) {
                        ASSERT_EQ(month_of_slot(spans[s]) / 12 -
                                      (month_of_slot(spans[s]) % 12 == 0),
                                  month_of_slot(spans[l.slot]) / 12 -
                                      (month_of_slot(spans[l.slot]) % 12 == 0))
                            << what << " " << l.text;
                    } else {
                        ASSERT_EQ(month_of_slot(spans[s]), month_of_slot(spans[l.slot]))
                            << what << " " << l.text;
                    }
                }
                if (!day_label) {
                    const civil_date d =
                        civil(spans[l.slot].first + (spans[l.slot].last - spans[l.slot].first) / 2);
                    (year_label ? named_years[d.year] : named_months[d.year * 12 + d.month]) += 1;
                    if (!year_label && l.text.find(std::to_string(d.year)) != std::string::npos) {
                        ++named_years[d.year];
                    }
                }
            }
            const int least = kind == span_kind::day ? 7 : kind == span_kind::week ? 21 : 1;
            std::map<int, int> held; // days of the period in each month
            for (day_number d = p.first; d <= p.last; ++d) {
                ++held[civil(d).year * 12 + civil(d).month];
            }
            std::map<int, int> months_of_year;
            for (const auto& [month, days] : held) {
                if (days >= least) {
                    EXPECT_EQ(named_months.count(month), 1U)
                        << what << ": month " << month % 12 << " of " << month / 12;
                    ++months_of_year[(month - 1) / 12];
                }
            }
            for (const auto& [year, months] : months_of_year) {
                if (months >= 2) {
                    EXPECT_GE(named_years[year], 1) << what << ": " << year;
                }
            }
        }
    }
}

// One unit for a column, that of its largest figure, with the decimals that keep different
// figures apart.
TEST(ReportNumbers, OneUnitAColumn) {
    const struct {
        std::vector<std::uint64_t> figures;
        const char* unit;
        std::vector<const char*> shown;
    } cases[] = {
        {{0, 812, 1023}, "KB", {"0", "812", "1,023"}},
        {{812, 1024, 10684}, "MB", {"0.8", "1.0", "10.4"}},
        {{1043046, 1048576}, "GB", {"0.99", "1.00"}},
        {{1043046, 1536000}, "GB", {"1.0", "1.5"}},
        {{1048576, 1048577}, "GB", {"1.00", "1.00"}},
        {{9839458, 3145728}, "GB", {"9.4", "3.0"}},
    };
    for (const auto& c : cases) {
        const kilobyte_unit u = unit_of(c.figures);
        EXPECT_EQ(u.name(), c.unit) << c.figures.back();
        for (std::size_t i = 0; i < c.figures.size(); ++i) {
            EXPECT_EQ(in_unit(c.figures[i], u).view(), c.shown[i]) << c.figures[i];
        }
    }
}

// What write gives report_output, as it reaches a file.
std::string written(const std::function<void(report_output&)>& write) {
    test::scratch_dir dir;
    const int fd = sys_open_write((dir / "out").string().c_str(), false);
    EXPECT_GE(fd, 0);
    {
        report_output out(fd);
        write(out);
        EXPECT_TRUE(out.flush());
    }
    EXPECT_TRUE(sys_close(fd));
    return test::read_file(dir / "out");
}

// The figure of the chart captioned caption in page, up to its end; empty when there is none.
std::string figure_of(const std::string& page, const std::string& caption) {
    const std::size_t at = page.find("<figcaption>" + caption + "</figcaption>");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no chart \"" << caption << "\" in " << page;
        return {};
    }
    return page.substr(at, page.find("</figure>", at) - at);
}

// The value of attribute name="..." in the element that starts at from.
std::string attribute(const std::string& svg, std::size_t from, const std::string& name) {
    const std::size_t end = svg.find('>', from);
    const std::size_t at = svg.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > end) {
        return {};
    }
    const std::size_t value = at + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

const report_heading heading{"logs", "", false, {{1, 1, 2027}, 0, 10}, "1.0"};

// A chart of one bar of largest and one of none, and what its value axis shows.
struct value_axis {
    std::vector<std::string> figures; // from zero up
    std::string caption;
    int top_line = -1; // the highest line of the grid, in pixels down the chart
    int bar_top = -1;  // of the bar of largest
};

value_axis axis_of(std::uint64_t largest, bool kilobytes) {
    bar_chart c;
    c.caption = "Made up";
    c.colour = "#010203";
    c.kilobytes = kilobytes;
    c.slots.resize(2);
    c.slots[0].value = largest;
    c.labels = [](int) { return std::vector<chart_label>{}; };
    const std::string svg = written([&](report_output& out) { write_chart(c, out); });
    value_axis a;
    const std::size_t caption = svg.find("<figcaption>") + 12;
    a.caption = svg.substr(caption, svg.find("</figcaption>") - caption);
    const std::size_t axis = svg.find("<svg class=\"axis\"");
    const std::size_t axis_end = svg.find("</svg>", axis);
    for (std::size_t at = svg.find("<text", axis); at < axis_end; at = svg.find("<text", at + 1)) {
        const std::size_t text = svg.find('>', at) + 1;
        a.figures.push_back(svg.substr(text, svg.find('<', text) - text));
    }
    for (std::size_t at = svg.find("<line"); at != std::string::npos;
         at = svg.find("<line", at + 1)) {
        const int y = std::stoi(attribute(svg, at, "y1"));
        a.top_line = a.top_line < 0 ? y : std::min(a.top_line, y);
    }
    const std::size_t bar = svg.find("<rect", svg.find("<svg height"));
    a.bar_top = std::stoi(attribute(svg, bar, "y"));
    return a;
}

// The value axis of a chart by its largest value: a step of 1, 2 or 5 times a power of ten, the
// least that reaches the largest value in four steps at most, and a top the first step at or
// over that value; kilobytes in the unit of the largest (KB up to 1,023, then MB up to 1,023.9
// MB, then GB), where the step may be a tenth of that unit.
const struct axis_case {
    std::uint64_t largest;
    bool kilobytes;
    const char* step;
    const char* top;
    const char* unit; // of kilobytes
} axis_cases[] = {
    {0, false, "1", "1", ""},
    {1, false, "1", "1", ""},
    {4, false, "1", "4", ""},
    {5, false, "2", "6", ""},
    {7, false, "2", "8", ""},
    {8, false, "2", "8", ""},
    {9, false, "5", "10", ""},
    {11, false, "5", "15", ""},
    {21, false, "10", "30", ""},
    {100, false, "50", "100", ""},
    {101, false, "50", "150", ""},
    {1234567, false, "500,000", "1,500,000", ""},
    {812, true, "500", "1,000", "KB"},
    {1023, true, "500", "1,500", "KB"},
    {1024, true, "0.5", "1.0", "MB"},
    {1800, true, "0.5", "2.0", "MB"},
    {7000, true, "2", "8", "MB"},
    {40000, true, "10", "40", "MB"},
    {1048575, true, "500", "1,500", "MB"},
    {1536000, true, "0.5", "1.5", "GB"},
};

std::string axis_row(const axis_case& c) {
    return std::to_string(c.largest) + (c.kilobytes ? " KB" : "");
}

TEST(ReportChart, ValueAxisOfAtMostFourRoundSteps) {
    for (const auto& c : axis_cases) {
        const value_axis a = axis_of(c.largest, c.kilobytes);
        ASSERT_GE(a.figures.size(), 2U) << axis_row(c);
        EXPECT_LE(a.figures.size(), 5U) << axis_row(c);
        EXPECT_EQ(a.figures[1], c.step) << axis_row(c);
    }
}

TEST(ReportChart, ValueAxisTopOverTheTallestBar) {
    for (const auto& c : axis_cases) {
        const value_axis a = axis_of(c.largest, c.kilobytes);
        ASSERT_FALSE(a.figures.empty()) << axis_row(c);
        EXPECT_EQ(a.figures.back(), c.top) << axis_row(c);
        EXPECT_GE(a.bar_top, a.top_line) << axis_row(c);
    }
}

TEST(ReportChart, KilobytesInTheUnitOfTheLargest) {
    for (const auto& c : axis_cases) {
        if (c.kilobytes) {
            EXPECT_EQ(axis_of(c.largest, true).caption, std::string("Made up, in ") + c.unit)
                << axis_row(c);
        }
    }
}

// The slots of a chart's figure in order across it, each as "name: bar", "faint bar" or "band",
// then its mark, the mark's title and the count under it, where it has them.
std::vector<std::string> slots_of(const std::string& chart) {
    const std::string figure = chart.substr(0, chart.find("<p class=\"keys\">"));
    struct slot {
        double from, to;
        std::string text;
    };
    std::vector<slot> slots;
    for (std::size_t at = figure.find("<rect"); at != std::string::npos;
         at = figure.find("<rect", at + 1)) {
        const std::size_t title = figure.find("<title>", at);
        if (title > figure.find('>', at) + 1) {
            continue; // the grid, the weekends and the keys have no title
        }
        const double x = std::stod(attribute(figure, at, "x"));
        std::string name = figure.substr(title + 7, figure.find_first_of(",:", title) - title - 7);
        const bool band = attribute(figure, at, "fill") == "#ededed";
        const bool faint = !attribute(figure, at, "fill-opacity").empty();
        name += band ? ": band" : faint ? ": faint bar" : ": bar";
        slots.push_back({x, x + std::stod(attribute(figure, at, "width")), name});
    }
    for (std::size_t at = figure.find("<use href=\"#mark-"); at != std::string::npos;
         at = figure.find("<use href=\"#mark-", at + 1)) {
        const double x = std::stod(attribute(figure, at, "x"));
        const std::size_t title = figure.find("<title>", at) + 7;
        std::string mark = ", " + attribute(figure, at, "href").substr(6) + " \"" +
                           figure.substr(title, figure.find("</title>", title) - title) + "\"";
        const std::size_t next = figure.find("</use>\n", at) + 7;
        if (figure.compare(next, 19, "<text class=\"count\"") == 0) {
            const std::size_t count = figure.find('>', next) + 1;
            mark += ", count " + figure.substr(count, figure.find('<', count) - count);
        }
        for (slot& s : slots) {
            if (s.from <= x && x < s.to) {
                s.text += mark;
            }
        }
    }
    std::sort(slots.begin(), slots.end(),
              [](const slot& a, const slot& b) { return a.from < b.from; });
    std::vector<std::string> texts;
    texts.reserve(slots.size());
    for (const slot& s : slots) {
        texts.push_back(s.text);
    }
    return texts;
}

// The weeks of a chart drawn faint for what made them so: the period cutting a week short at
// its start or its end (no mark), a day without a log, one whose log is unreadable (each
// marked, the mark counting them); a week without any log a band with its mark.
TEST(ReportChart, FaintSpansAndTheirMarks) {
    history h;
    h.days = {*day_of(2026, 10, 7), *day_of(2026, 12, 15)}; // a Wednesday to a Tuesday
    for (day_number d = h.days.first; d <= h.days.last; ++d) {
        const civil_date c = civil(d);
        const bool without = (c.month == 10 && (c.day == 21 || c.day == 29)) ||
                             (c.month == 11 && c.day >= 2 && c.day <= 8);
        if (!without) {
            day_figures& f = h.logs.emplace_back();
            f.day = d;
            f.t.connection = 3;
            f.readable = !(c.month == 10 && c.day == 28);
        }
    }
    const std::vector<std::string> want = {
        "Week 2026-W41: faint bar",
        "Week 2026-W42: bar",
        "Week 2026-W43: faint bar, no-log \"1 day without a log\", count 1",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one row, too long for a line
        "Week 2026-W44: faint bar, unreadable \"1 day without a log, 1 day whose log is "
        "unreadable\", count 2",
        "Week 2026-W45: band, no-log \"7 days without a log\", count 7",
        "Week 2026-W46: bar",
        "Week 2026-W47: bar",
        "Week 2026-W48: bar",
        "Week 2026-W49: bar",
        "Week 2026-W50: bar",
        "Week 2026-W51: faint bar",
    };
    const std::string figure =
        figure_of(written([&](report_output& out) { write_html(h, sum_period(h), heading, out); }),
                  "Calls per week");
    EXPECT_EQ(want, slots_of(figure)) << figure;
}

// The titles of a chart's bars and bands, in order across it.
std::vector<std::string> titles_of(const std::string& chart) {
    std::vector<std::pair<double, std::string>> titled;
    for (std::size_t at = chart.find("<rect"); at != std::string::npos;
         at = chart.find("<rect", at + 1)) {
        const std::size_t title = chart.find("<title>", at);
        if (title == chart.find('>', at) + 1) {
            titled.emplace_back(std::stod(attribute(chart, at, "x")),
                                chart.substr(title + 7, chart.find("</title>", title) - title - 7));
        }
    }
    std::sort(titled.begin(), titled.end());
    std::vector<std::string> titles;
    titles.reserve(titled.size());
    for (auto& t : titled) {
        titles.push_back(std::move(t.second));
    }
    return titles;
}

// The months of a period of weeks, each named in its bar's title: with its days only where
// the period cuts it short, at its start or its end; a whole month named whole, however few
// of its logs were read.
TEST(ReportChart, MonthsGiveTheirDaysOnlyWhereThePeriodCutsThem) {
    history h;
    h.days = {*day_of(2026, 10, 7), *day_of(2027, 3, 10)};
    for (day_number d = h.days.first; d <= h.days.last; ++d) {
        const civil_date c = civil(d);
        if ((c.month == 11 && c.day == 18) || (c.year == 2027 && c.month == 1)) {
            continue;
        }
        day_figures& f = h.logs.emplace_back();
        f.day = d;
        f.t.connection = 3;
        f.readable = !(c.month == 12 && c.day == 9);
    }
    const std::vector<std::string> want = {
        "October 2026, 2026-10-07 to 2026-10-31: 75 calls; 25 days read",
        "November 2026: 87 calls; 29 days read, 1 without a log",
        "December 2026: 90 calls; 30 days read, 1 unreadable",
        "January 2027; 0 days read, 31 without a log",
        "February 2027: 84 calls; 28 days read",
        "March 2027, 2027-03-01 to 2027-03-10: 30 calls; 10 days read",
    };
    const std::string figure =
        figure_of(written([&](report_output& out) { write_html(h, sum_period(h), heading, out); }),
                  "Calls per month");
    EXPECT_EQ(want, titles_of(figure)) << figure;
}

// What a chart of made-up weeks shows: a top of 1,500 MB read whole on its axis, which is as
// wide as its widest figure; a week with three days without a log drawn faint, its mark
// titled with its three days and the count under it; today's week faint and marked as today's.
TEST(ReportChart, AxisWholeAndWeeksWithoutLogsMarked) {
    history h;
    h.days = {*day_of(2026, 10, 5), *day_of(2026, 12, 13)}; // ten whole weeks, Monday on
    for (day_number d = h.days.first; d <= h.days.last; ++d) {
        const civil_date c = civil(d);
        if (c.month == 11 && c.day >= 10 && c.day <= 12) {
            continue;
        }
        day_figures& f = h.logs.emplace_back();
        f.day = d;
        f.t.logoff(logoff_slot::kilobytes_down) = 1536000 / 7;
        f.incomplete = d == h.days.last;
    }
    const std::string figure =
        figure_of(written([&](report_output& out) { write_html(h, sum_period(h), heading, out); }),
                  "Downloads per week, in GB");
    ASSERT_FALSE(figure.empty());
    EXPECT_NE(figure.find(">1.5</text>"), std::string::npos) << figure;
    EXPECT_NE(
        figure.find("<svg class=\"axis\" width=\"" + std::to_string(label_width("1.5") + 8) + "\""),
        std::string::npos)
        << figure;
    EXPECT_NE(figure.find("fill-opacity=\"0.45\"><title>Week 2026-W46, 2026-11-09 to 2026-11-15: "),
              std::string::npos)
        << figure;
    EXPECT_NE(figure.find("4 days read, 3 without a log</title>"), std::string::npos) << figure;
    EXPECT_NE(figure.find("<title>3 days without a log</title></use>\n<text class=\"count\""),
              std::string::npos)
        << figure;
    EXPECT_NE(figure.find("href=\"#mark-today\""), std::string::npos) << figure;
    EXPECT_NE(figure.find("today, whose log is not complete yet</span>"), std::string::npos);
}

// --hours is the calls per hour of their logoff, one CSV row an hour, and those without an
// hour apart; the text and the page name the busiest hour.
TEST(Report, HoursOfTheBoard) {
    test::scratch_dir root;
    test::write_file(root / "logs/122426.log",
                     "@- 21:10 T:1\r\n@- 21:59 T:1\r\n@- 07:00 T:1\r\n@- 25:00 T:1\r\n"
                     "@- 21:05 T:1 sysop\r\n");
    const std::vector<std::string> period = {"--logs", "logs", "--to", "2026-12-24", "--days", "1"};
    auto run = [&](const char* form) {
        std::vector<std::string> args = period;
        args.emplace_back(form);
        const test::run_result r = test::run_args(root.path(), REPORT_BIN, args);
        EXPECT_EQ(r.status, 0) << r.errors;
        return r.output;
    };
    std::string want = "Hour,Calls\r\n";
    for (int hour = 0; hour < 24; ++hour) {
        want += std::to_string(hour) + "," + (hour == 21 ? "2" : hour == 7 ? "1" : "0") + "\r\n";
    }
    want += "other,1\r\n";
    EXPECT_BYTES(want, run("--hours"));
    EXPECT_NE(run("--text").find("\nBusiest hour: 21:00-22:00, 66.7% of calls\n"),
              std::string::npos);
    EXPECT_NE(run("--html").find("The busiest hour was 21:00-22:00, with 66.7% of the calls."),
              std::string::npos);
}

} // namespace
