// The report where a backslash is an ordinary character of a name: a log directory whose text
// ends in one has no separator at its end, so the logs it lists are read from inside it.

#include "calendar.h"
#include "control.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(PosixReport, ReadsTheLogsTheNightReads) {
    // A log directory typed the DOS way, "logs\", is no directory on POSIX but the beginning of
    // a name: the night reads the log joined to it as it stands, beside the directory of that
    // name, and so does the report, whatever that directory holds.
    test::scratch_dir root;
    test::write_file(root / "logs\\" / "122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    test::write_file(root / "logs\\122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n@ 1 2 3 4 5 6 x\r\n");
    const test::run_result r =
        test::run_args(root.path(), REPORT_BIN,
                       {"--csv", "--logs", "logs\\", "--from", "2026-12-24", "--to", "2026-12-24"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::string row = r.output.substr(r.output.find('\n') + 1);
    EXPECT_TRUE(row.starts_with("2026-12-24,read,2,0,0,0,1,")) << r.output;
    EXPECT_TRUE(row.ends_with(",2\r\n")) << r.output;
    test::board night({.config = "logs\\", .date_now = "122426.log\r\n", .log_directory = false});
    std::filesystem::copy_file(root / "logs\\122426.log", night / "logs\\122426.log");
    std::filesystem::create_directory(night / "logs\\");
    EXPECT_EQ(night.run().status, 0);
    EXPECT_NE(night.read("connect.asc").find("Total System Calls Yesterday:\x01h 2"),
              std::string::npos);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// A year of one-line logs, so that the page is written in several pieces.
void write_year(const fs::path& logs) {
    for (day_number day = *day_of(2025, 1, 1); day <= *day_of(2025, 12, 31); ++day) {
        civil_date c = civil(day);
        test::write_file(logs / daily_log_name({static_cast<std::uint8_t>(c.day),
                                                static_cast<std::uint8_t>(c.month),
                                                static_cast<std::uint16_t>(c.year)})
                                    .data(),
                         "@ 1 2 3 4 5 6 2400bps x\r\nN 1 2 Ann Lee\r\nN+ 1\r\n");
    }
}

// -o replaces the page whole: the old page is never opened for writing, and the new one takes
// its name in one rename, once it is complete. A reader during the run sees the old page or
// the new one, never a part. Permissions and a symbolic link stay as they were.
TEST(PosixReport, OutputReplacesThePageWhole) {
    test::scratch_dir root;
    write_year(root / "logs");
    fs::create_directory(root / "web");
    const std::string old_page(100000, 'o');
    test::write_file(root / "web/page.html", old_page);
    fs::permissions(root / "web/page.html",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("web/page.html", root / "link.html");

    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (root / "web").c_str(),
                                IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE),
              0);
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::atomic<int> reads = 0;
    std::string new_page;
    std::thread reader([&] {
        while (!done) {
            std::string seen = test::read_file(root / "web/page.html");
            ++reads;
            if (seen != old_page && !seen.ends_with("</html>\n")) {
                ++torn;
            }
        }
    });
    const test::run_result r = test::run_args(root.path(), REPORT_BIN,
                                              {"--html", "--logs", "logs", "--from", "2025-01-01",
                                               "--to", "2025-12-31", "-o", "link.html"});
    done = true;
    reader.join();
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    new_page = test::read_file(root / "web/page.html");
    EXPECT_TRUE(new_page.ends_with("</html>\n"));
    EXPECT_GT(new_page.size(), 65536U) << "the page is written in one piece: the check sees little";
    EXPECT_TRUE(fs::is_symlink(root / "link.html"));
    EXPECT_EQ(fs::status(root / "web/page.html").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // What the directory saw: page.html written to only under another name, then renamed. Its
    // close comes after the rename, which keeps a second writer of the page waiting till then.
    std::array<char, 65536> events{};
    std::vector<std::pair<std::string, std::uint32_t>> seen;
    for (ssize_t n; (n = read(watch, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events.data() + at);
            seen.emplace_back(e->len > 0 ? e->name : "", e->mask);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    close(watch);
    int renames = 0;
    for (const auto& [name, mask] : seen) {
        if (name == "page.html") {
            EXPECT_EQ(mask & (IN_MODIFY | IN_CREATE), 0U) << std::hex << mask;
            renames += (mask & IN_MOVED_TO) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(renames, 1);
    for (const auto& e : fs::directory_iterator(root / "web")) {
        EXPECT_EQ(e.path().filename(), "page.html");
    }
}

// A page that does not fit the disk leaves the old one whole and no temporary file beside it;
// with room again, the same run replaces it.
TEST(PosixReport, OutputOnAFullDisk) {
    test::scratch_dir root;
    write_year(root / "logs");
    fs::create_directory(root / "web");
    if (mount("tmpfs", (root / "web").c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    }
    const std::string old_page(20000, 'o');
    test::write_file(root / "web/page.html", old_page);
    const std::vector<std::string> args = {"--html",     "--logs",     "logs",
                                           "--from",     "2025-01-01", "--to",
                                           "2025-12-31", "-o",         "web/page.html"};
    const test::run_result full = test::run_args(root.path(), REPORT_BIN, args);
    const std::string kept = test::read_file(root / "web/page.html");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root / "web")) {
        names.push_back(e.path().filename().string());
    }
    fs::remove(root / "web/page.html");
    test::write_file(root / "web/page.html", old_page.substr(0, 10));
    const test::run_result roomy = test::run_args(
        root.path(), REPORT_BIN,
        {"--text", "--logs", "logs", "--days", "3", "--to", "2025-12-31", "-o", "web/page.html"});
    const std::string text = test::read_file(root / "web/page.html");
    umount((root / "web").c_str());
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.errors.find("cannot write"), std::string::npos) << full.errors;
    EXPECT_TRUE(kept == old_page) << "the old page is " << kept.size() << " bytes";
    EXPECT_EQ(names, std::vector<std::string>{"page.html"});
    EXPECT_EQ(roomy.status, 0) << roomy.errors;
    EXPECT_TRUE(text.starts_with("Board history: 2025-12-29 to 2025-12-31\n")) << text;
}

// -o where a named pipe stands, or a link to one, is refused at once and the pipe left
// as it was: a report never waits for a reader, and one left in a scheduled job never hangs.
TEST(PosixReport, OutputRefusesAPipeAtOnce) {
    for (const char* target : {"pipe", "link"}) {
        SCOPED_TRACE(target);
        test::scratch_dir root;
        test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
        ASSERT_TRUE(test::make_fifo(root / "pipe"));
        fs::create_symlink("pipe", root / "link");
        test::scratch_dir io;
        const long pid = test::start_program(root.path(), REPORT_BIN,
                                             {"--logs", "logs", "--to", "2026-12-24", "-o", target},
                                             {.err = io / "errors"});
        EXPECT_EQ(test::wait_program_within(pid, std::chrono::seconds(10)), 1);
        EXPECT_EQ(test::read_file(io / "errors"), std::string("tarvick-report: cannot write ") +
                                                      target +
                                                      ": not a file (a pipe or a socket)\n");
        EXPECT_EQ(fs::status(root / "pipe").type(), fs::file_type::fifo);
    }
}

// The text shows a control character of the log directory as a caret and a letter, never raw,
// and wraps a long directory within 80 columns.
TEST(PosixReport, DirectoryShownWithinEightyColumns) {
    test::scratch_dir root;
    const std::string dir = std::string(70, 'd') + "\x1b[31m" + std::string(30, 'e');
    test::write_file(root / dir / "122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    const test::run_result r = test::run_args(
        root.path(), REPORT_BIN, {"--logs", dir, "--from", "2026-12-24", "--to", "2026-12-24"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
    EXPECT_NE(
        r.output.find("Log directory: " + std::string(65, 'd') + "\n               ddddd^[[31m"),
        std::string::npos)
        << r.output;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80U) << line;
    }
}

// A log that opens but whose read fails, as a failing disk gives (here /proc/self/mem, whose
// first page is never mapped), is as unreadable as one that cannot be opened: a day with a log
// but without figures, named on standard error and by the report, and the status 1. The
// averages are over the two days read, never over the days with a log.
TEST(PosixReport, LogsThatCannotBeReadHaveNoFigures) {
    test::scratch_dir root;
    test::write_file(root / "logs/120126.log",
                     "@ 1 2 3 4 5 6 2400bps x\r\n@ 1 2 3 4 5 6 2400bps x\r\n@- 0 0 10\r\n");
    fs::create_directories(root / "logs");
    fs::create_symlink("/proc/self/mem", root / "logs/120226.log");
    fs::create_directory(root / "logs/120426.log");
    test::write_file(root / "logs/120526.log",
                     "@ 1 2 3 4 5 6 2400bps x\r\n@ 1 2 3 4 5 6 14400bps x\r\n"
                     "@ 1 2 3 4 5 6 2400bps x\r\n@ 1 2 3 4 5 6 9600bps x\r\n@- 0 0 21\r\n");
    const std::string errors = "tarvick-report: logs/120226.log: a read of it failed\n"
                               "tarvick-report: logs/120426.log: cannot be opened: Is a "
                               "directory\n";
    auto run = [&](const char* form) {
        const test::run_result r =
            test::run_args(root.path(), REPORT_BIN,
                           {form, "--logs", "logs", "--from", "2026-12-01", "--to", "2026-12-05"});
        EXPECT_EQ(r.status, 1) << form;
        EXPECT_BYTES(errors, r.errors);
        return r.output;
    };

    const std::string csv = run("--csv");
    const std::string empty(33, ',');
    EXPECT_BYTES("2026-12-01,read,2,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,10,0,0,0,0,0,0,"
                 "0,0,3\r\n"
                 "2026-12-02,unreadable" +
                     empty + "\r\n2026-12-03,missing" + empty + "\r\n2026-12-04,unreadable" +
                     empty +
                     "\r\n2026-12-05,read,4,0,0,0,2,0,0,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,21,0,"
                     "0,0,0,0,0,0,0,5\r\n",
                 csv.substr(csv.find('\n') + 1));

    const std::string text = run("--text");
    EXPECT_BYTES("Board history: 2026-12-01 to 2026-12-05\n"
                 "Log directory: logs\n"
                 "5 days, 4 with a log, unreadable: 2\n"
                 "Not read: logs/120226.log: a read of it failed\n"
                 "Not read: logs/120426.log: cannot be opened: Is a directory\n"
                 "Totals: 6 calls, 3.0 a day; 0 new users; 31 minutes online\n",
                 text.substr(0, text.find("\nBusiest day") + 1));
    const std::string days =
        "\n                  Other   New Error Minutes Messages Messages E-mail         \n"
        "Date       Calls speeds users lines    used     read   posted   sent Feedback\n"
        "2026-12-01     2      0     0     0      10        0        0      0        0\n"
        "2026-12-02  unreadable\n"
        "2026-12-03  no log\n"
        "2026-12-04  unreadable\n"
        "2026-12-05     4      0     0     0      21        0        0      0        0\n"
        "Total          6      0     0     0      31        0        0      0        0\n"
        "Per day      3.0    0.0   0.0   0.0    15.5      0.0      0.0    0.0      0.0\n\n";
    EXPECT_NE(text.find(days), std::string::npos) << text;

    const std::string page = run("--html");
    for (const std::string shown : {
             "<p>2026-12-01 to 2026-12-05: 5 days, 4 with a log, 2 of them unreadable.</p>\n"
             "<p>6 calls, 3.0 a day; 0 new users; 31 minutes online;",
             "<p class=\"note\">The log of 2026-12-02, 120226.log, a read of it failed: its day "
             "counts as one without figures.</p>\n",
             "<tr class=\"none\"><th scope=\"row\">2026-12-02</th><td colspan=\"5\">log "
             "unreadable</td></tr>\n"
             "<tr class=\"none\"><th scope=\"row\">2026-12-03</th><td colspan=\"5\">no "
             "log</td></tr>\n"
             "<tr class=\"none\"><th scope=\"row\">2026-12-04</th><td colspan=\"5\">log "
             "unreadable</td></tr>\n",
             "<tr class=\"average\"><th scope=\"row\">Per day with a log read</th><td>3.0</td>"
             "<td>0.0</td>",
         }) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
}

// -o into a directory that takes no new file, for a user who may write the page itself or
// whose page is not there yet: the message names the directory, which is what refuses, and
// the page stays as it was.
TEST(PosixReport, OutputIntoADirectoryThatTakesNoNewFile) {
    constexpr const char* setpriv = "/usr/bin/setpriv";
    if (geteuid() != 0 || access(setpriv, X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv, to run as another user";
    }
    if (std::string_view(TEST_EMULATOR) != "") {
        GTEST_SKIP() << "the emulator need not run as another user";
    }
    for (const bool page_there : {true, false}) {
        SCOPED_TRACE(page_there ? "over a page it may write" : "a new page");
        test::scratch_dir root;
        fs::permissions(root.path(), fs::perms::all);
        fs::copy_file(REPORT_BIN, root / "tarvick-report");
        test::write_file(root / "logs/122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
        fs::permissions(root / "logs", fs::perms::all);
        fs::create_directory(root / "web");
        if (page_there) {
            test::write_file(root / "web/page.html", "old");
            fs::permissions(root / "web/page.html", fs::perms::all);
        }
        fs::permissions(root / "web", fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
        test::scratch_dir io;
        const long pid = test::start_program(root.path(), setpriv,
                                             {"--reuid=65534", "--regid=65534", "--clear-groups",
                                              (root / "tarvick-report").string(), "--logs", "logs",
                                              "--to", "2026-12-24", "-o", "web/page.html"},
                                             {.err = io / "errors"});
        EXPECT_EQ(test::wait_program_within(pid, std::chrono::seconds(20)), 1);
        EXPECT_EQ(test::read_file(io / "errors"),
                  "tarvick-report: cannot write web/page.html: the directory \"web\" takes no new "
                  "file: Permission denied\n");
        EXPECT_EQ(fs::exists(root / "web/page.html"), page_there);
    }
}

} // namespace
