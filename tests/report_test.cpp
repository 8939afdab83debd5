// tarvick-report end to end: the built program on log directories in a scratch directory. Every
// CSV row must equal what tarvick's own bulletins show for that day's log; the text report of
// the demo history is a fixture; the errors and the exit status; and the dates of the names.

#include "calendar.h"
#include "dir_list.h"
#include "log_gen.h"
#include "tallies.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
    test::scratch_dir board;
    test::write_file(board / "tarvick.cfg", (root / "logs").string() + "/");
    test::write_file(board / "date.now", name + "\r\n");
    test::run_result r = test::run_in(board.path(), TARVICK_BIN);
    EXPECT_EQ(r.status, 0) << name;
    const std::string connect = test::read_file(board / "connect.asc");
    const std::string messages = test::read_file(board / "message.asc");
    const std::string files = test::read_file(board / "file.asc");
    const std::string times = test::read_file(board / "time.asc");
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
    f["Calls without a chart row"] = std::to_string(std::stol(f["Calls"]) - charted);
    f["New users"] =
        number_after(test::read_file(board / "newuser.asc"), "Total New Users Yesterday:");
    f["Error lines"] =
        std::to_string(count_of(test::read_file(board / "error.asc"), "\x01gError #"));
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
        ASSERT_EQ(header.back(), "Files downloaded\r");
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
                if (header[k] == "Lines") {
                    continue;
                }
                EXPECT_EQ(row[k], want[header[k]]) << day->name << " " << header[k];
            }
        }
    }
}

// The text report of the demo history, byte for byte: its table fits 80 columns.
TEST(Report, DemoHistoryText) {
    const fs::path demo = fs::path(DEMO_DIR) / "history";
    test::run_result r = test::run_args(demo, REPORT_BIN, {});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_BYTES(test::read_file(fs::path(TEST_DATA_DIR) / "demo_history.txt"), r.output);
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
        {"Calls without a chart row", "1"},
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

// The page names each day's new users, code page 437 shown as its characters, and escapes what
// HTML gives a meaning in the board's name and the names; it fetches nothing.
TEST(Report, HtmlPage) {
    test::scratch_dir root;
    test::write_file(root / "logs/122426.log",
                     "N 01:05 1 Jos\x82 <Ruiz>\r\nN+ 01:08\r\nN 02:05 1 Ann Lee\r\nN+ 02:08\r\n"
                     "@ 1 2 3 4 5 6 2400bps x\r\n");
    test::run_result r = test::run_args(root.path(), REPORT_BIN,
                                        {"--html", "--logs=logs", "--board=A&B's", "--days=2"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.output.starts_with("<!DOCTYPE html>\n")) << r.output;
    EXPECT_TRUE(r.output.ends_with("</html>\n"));
    EXPECT_NE(r.output.find("<h1>A&amp;B&#39;s: the board's history</h1>"), std::string::npos);
    EXPECT_NE(r.output.find("<li>2026-12-24: Jos\xC3\xA9 &lt;Ruiz&gt;, Ann Lee</li>"),
              std::string::npos);
    EXPECT_NE(r.output.find("<td colspan=\"5\">no log</td>"), std::string::npos);
    for (const char* outside : {"http:", "https:", "<script", "<link", "src="}) {
        EXPECT_EQ(r.output.find(outside), std::string::npos) << outside;
    }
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
        test::scratch_dir root;
        test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
        fs::create_directory(root / "empty");
        if (c.with_config) {
            test::write_file(root / "tarvick.cfg", "logs/");
        }
        const std::string before = test::tree_snapshot(root.path());
        test::run_result r = test::run_args(root.path(), REPORT_BIN, c.args);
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
    test::scratch_dir root;
    test::write_file(root / "tarvick.cfg", "logs/");
    test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    for (const char* form : {"--text", "--csv", "--html"}) {
        test::scratch_dir io;
        test::redirect to_full{test::null_device(), test::full_device(), io / "stderr"};
        int status =
            test::wait_program(test::start_program(root.path(), REPORT_BIN, {form}, to_full));
        EXPECT_EQ(status, 1) << form;
        EXPECT_NE(test::read_file(io / "stderr").find("cannot write the output"), std::string::npos)
            << form;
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
