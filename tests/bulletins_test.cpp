#include "bulletins.h"

#include "sys_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns text in the readable form of tests/data/bulletins/README.md into the bytes on disk.
std::string decode(std::string_view text) {
    static const std::pair<std::string_view, char> boxes[] = {
        {"│", '\xB3'}, {"├", '\xC3'}, {"─", '\xC4'}, {"└", '\xC0'}, {"■", '\xFE'}};
    std::string out;
    while (!text.empty()) {
        if (text.substr(0, 2) == "\\x" && text.size() >= 4) {
            out += static_cast<char>(std::stoi(std::string(text.substr(2, 2)), nullptr, 16));
            text.remove_prefix(4);
            continue;
        }
        if (text.substr(0, 2) == "\\t" || text.substr(0, 2) == "\\a" ||
            text.substr(0, 2) == "\\\\") {
            out += text[1] == 't' ? '\t' : text[1] == 'a' ? '\a' : '\\';
            text.remove_prefix(2);
            continue;
        }
        if (text[0] == '\n') {
            out += "\r\n";
            text.remove_prefix(1);
            continue;
        }
        bool box = false;
        for (const auto& [glyph, byte] : boxes) {
            if (text.substr(0, glyph.size()) == glyph) {
                out += byte;
                text.remove_prefix(glyph.size());
                box = true;
                break;
            }
        }
        if (!box) {
            EXPECT_LT(static_cast<unsigned char>(text[0]), 0x80) << "unknown character in fixture";
            out += text[0];
            text.remove_prefix(1);
        }
    }
    return out;
}

fs::path data_dir() {
    return fs::path(TEST_DATA_DIR) / "bulletins";
}

std::string fixture(const fs::path& name) {
    return decode(test::read_file(data_dir() / name));
}

// Makes a scratch directory the current one for the life of the object.
class in_scratch_dir {
  public:
    in_scratch_dir() : old_(fs::current_path()) { fs::current_path(dir_.path()); }
    ~in_scratch_dir() { fs::current_path(old_); }
    in_scratch_dir(const in_scratch_dir&) = delete;
    in_scratch_dir& operator=(const in_scratch_dir&) = delete;

    const test::scratch_dir& dir() const { return dir_; }

  private:
    test::scratch_dir dir_;
    fs::path old_;
};

// A console whose output lands in a file, to be read back.
class captured_console {
  public:
    captured_console() : fd_(sys_open_write((io_ / "out").string().c_str(), false)), con_(fd_) {}
    ~captured_console() {
        con_.flush();
        sys_close(fd_);
    }
    captured_console(const captured_console&) = delete;
    captured_console& operator=(const captured_console&) = delete;

    const night_voice& con() const { return voice_; }
    std::string text() {
        con_.flush();
        return test::read_file(io_ / "out");
    }

  private:
    test::scratch_dir io_;
    int fd_;
    console con_;
    run_reasons reasons_;
    night_voice voice_{con_, reasons_};
};

// One run of both operations in the current directory; the console must stay silent.
void run_both(const run_tallies& t) {
    captured_console out;
    EXPECT_TRUE(create_bulletins(out.con()));
    EXPECT_TRUE(write_final_sections(out.con(), t));
    EXPECT_EQ(out.text(), "");
}

TEST(Bulletins, CreateEmptiesAndHeadsEachFile) {
    in_scratch_dir here;
    test::write_file(here.dir() / "connect.asc", "left by the last run\r\n");
    captured_console out;
    EXPECT_TRUE(create_bulletins(out.con()));
    EXPECT_EQ(out.text(), "");

    // Each file holds the first two lines of its complete form: the title and the header mark.
    for (const char* name : test::bulletins) {
        std::string whole = fixture(fs::path("empty_day") / name);
        std::size_t second_line = whole.find("\r\n") + 2;
        std::string head = whole.substr(0, whole.find("\r\n", second_line) + 2);
        EXPECT_BYTES(head, test::read_file(here.dir() / name)) << name;
    }

    const std::string speeds = test::read_file(here.dir() / "connect.asc");
    const std::string after = "Speeds\x0D\x0A\x01\x6E\x01\x63\xB3\x0D\x0A";
    ASSERT_GE(speeds.size(), after.size());
    EXPECT_BYTES(after, speeds.substr(speeds.size() - after.size()));
}

struct day_case {
    const char* name; // the fixture directory; every file in it is compared
    run_tallies tallies;
};

run_tallies busy_day() {
    run_tallies t;
    t.new_num = 3;
    t.connection = 3;
    t.connect_rate[3] = 2; // 2400bps
    t.connect_rate[8] = 1; // 14400bps
    // Slots 0 and 1 show nowhere; the files of each direction are kept after the kilobytes.
    t.logoff_stats = {11, 22, 100, 41, 7, 2, 1, 350, 4, 1200, 9};
    return t;
}

run_tallies large_sums() {
    run_tallies t;
    t.new_num = 33000;
    t.connection = 40000;
    t.connect_rate[14] = 3; // 28800bps
    t.logoff_stats = {0, 0, 40000, 70000, 32768, 65536, 100000, 2000000, 40000, 2147483647, 65535};
    return t;
}

run_tallies speed_bars() {
    run_tallies t;
    t.connection = 44;      // one of them at a speed outside the table
    t.connect_rate[0] = 1;  // 300bps, the first row
    t.connect_rate[6] = 40; // 9600bps: a bar of 40, however long the line gets
    t.connect_rate[18] = 2; // 115200bps, the last row
    return t;
}

TEST(Bulletins, WholeDays) {
    const day_case cases[] = {
        {"empty_day", run_tallies{}}, // no new users, no speed lines, no calls at all
        {"busy_day", busy_day()},
        {"large_sums", large_sums()},
        {"speed_bars", speed_bars()},
    };
    for (const auto& c : cases) {
        in_scratch_dir here;
        run_both(c.tallies);
        for (const auto& entry : fs::directory_iterator(data_dir() / c.name)) {
            std::string name = entry.path().filename().string();
            EXPECT_BYTES(fixture(entry.path()), test::read_file(here.dir() / name))
                << c.name << '/' << name;
        }
    }
}

struct time_case {
    tally minutes;
    tally calls;
    const char* average;
    const char* percent;
};

std::string replace(std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(Bulletins, TimeFigures) {
    const time_case cases[] = {
        {144, 12, "12.00", "10.00"},
        {45, 1, "45.00", "3.13"}, // 3.125 exactly, away from zero
        {9, 2, "4.00", "0.63"},   // 0.625 exactly
        {0, 5, "0.00", "0.00"},
        {100, 3, "33.00", "6.94"}, // the average is a whole number of minutes
        {5, 7, "0.00", "0.35"},
        {30, 0, "0.00", "2.08"}, // no calls: no average to take
        {50000, 7, "7142.00", "3472.22"},
    };
    const std::string templ = test::read_file(data_dir() / "time_template.asc");
    for (const auto& c : cases) {
        in_scratch_dir here;
        run_tallies t;
        t.connection = c.calls;
        t.logoff(logoff_slot::minutes) = c.minutes;
        run_both(t);
        std::string want = replace(templ, "{minutes}", std::to_string(c.minutes));
        want = replace(want, "{calls}", std::to_string(c.calls));
        want = replace(want, "{average}", c.average);
        want = replace(want, "{percent}", c.percent);
        EXPECT_BYTES(decode(want), test::read_file(here.dir() / "time.asc")) << c.minutes;
    }
}

TEST(Bulletins, RuleContinuesAnEntryWithoutLineEnd) {
    // A new-user entry whose name was empty ends without a line end; the rule line is kept
    // on the same line rather than changing what the entry says.
    in_scratch_dir here;
    captured_console out;
    EXPECT_TRUE(create_bulletins(out.con()));
    test::write_file(here.dir() / "newuser.asc",
                     test::read_file(here.dir() / "newuser.asc") +
                         decode("\\x01n\\x01c├─\\x01h──\\x01n\\x01h── \\x01b"));
    run_tallies t;
    t.new_num = 1;
    EXPECT_TRUE(write_final_sections(out.con(), t));
    EXPECT_BYTES(fixture("entry_without_line_end/newuser.asc"),
                 test::read_file(here.dir() / "newuser.asc"));
    EXPECT_EQ(out.text(), "");
}

TEST(Bulletins, FailedOpensAreReportedAndTheRestIsWritten) {
    in_scratch_dir here;
    for (const char* name : test::bulletins) {
        fs::create_directory(here.dir() / name);
    }
    captured_console out;
    EXPECT_FALSE(create_bulletins(out.con()));
    EXPECT_BYTES(std::string("ERROR! Opening newuser.asc\a"
                             "ERROR! Opening connect.asc\a"
                             "ERROR! Opening message.asc\a"
                             "ERROR! Opening file.asc\a"
                             "ERROR! Opening time.asc\a"),
                 out.text());
    EXPECT_FALSE(write_final_sections(out.con(), run_tallies{}));
    EXPECT_BYTES(std::string("ERROR! Opening newuser.asc\a"
                             "ERROR! Opening connect.asc\a"
                             "ERROR! Opening message.asc\a"
                             "ERROR! Opening file.asc\a"
                             "ERROR! Opening time.asc\a"
                             "ERROR! opening newuser.asc\a"
                             "ERROR! opening connect.asc\a"
                             "ERROR! opening message.asc\a"
                             "ERROR! opening file.asc\a"
                             "ERROR! opening Time.asc\a"),
                 out.text());

    // One file that cannot be opened leaves the others complete.
    in_scratch_dir other;
    fs::create_directory(other.dir() / "message.asc");
    captured_console out2;
    EXPECT_FALSE(create_bulletins(out2.con()));
    EXPECT_FALSE(write_final_sections(out2.con(), run_tallies{}));
    EXPECT_BYTES(std::string("ERROR! Opening message.asc\aERROR! opening message.asc\a"),
                 out2.text());
    for (const char* name : {"newuser.asc", "connect.asc", "file.asc", "time.asc"}) {
        EXPECT_BYTES(fixture(fs::path("empty_day") / name), test::read_file(other.dir() / name))
            << name;
    }
}

TEST(Bulletins, WriteOnAFullDiskIsReported) {
    // A failed write has its message, as a failed open has, and the other files are written.
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    for (const char* full : test::bulletins) {
        in_scratch_dir here;
        fs::create_symlink(test::full_device(), here.dir() / full);
        captured_console out;
        EXPECT_FALSE(create_bulletins(out.con())) << full;
        EXPECT_FALSE(write_final_sections(out.con(), run_tallies{})) << full;
        const std::string message = std::string("ERROR! writing ") + full + "\a";
        EXPECT_BYTES(message + message, out.text()) << full;
        for (const char* name : test::bulletins) {
            if (std::string_view(name) != full) {
                EXPECT_BYTES(fixture(fs::path("empty_day") / name),
                             test::read_file(here.dir() / name))
                    << full << ": " << name;
            }
        }
    }
}

// Three callers, each a new user, at two speeds; their logoff figures add up to busy_day.
constexpr std::string_view three_callers = "L 00:01:12 1 Sysop local logon\n"
                                           "@ 12/21/26 00:14:07 Node 1 Connect at 2400bps ARQ\n"
                                           "N 00:15:30 1 Ann Lee\n"
                                           "N+ 00:16:02 1 Ann Lee\n"
                                           "@- 00:47 T:32 R:12 P:2 E:1 F:0 U:20k:1 D:310k:3\n"
                                           "@ 12/21/26 01:02:44 Node 1 Connect at 14400bps V42bis\n"
                                           "N 01:03:10 1 Bob Dole\n"
                                           "N+ 01:04:00 1\n"
                                           "@- 01:30 T:28 R:5 P:0 E:0 F:1 U:0k:0 D:95k:1\n"
                                           "!! 01:31:00 1 Carrier lost\n"
                                           "@ 12/21/26 02:10:00 Node 2 Connect at 2400bps ARQ\n"
                                           "N 02:11:00 2 Cy Young\n"
                                           "N+ 02:12:00 2\n"
                                           "@- 02:50 T:40 R:24 P:5 E:1 F:0 U:330k:3 D:795k:5\n";

// Sums past the largest 16-bit value, which must show whole and positive.
constexpr std::string_view big_sums =
    "@ 12/21/26 00:14:07 Node 1 Connect at 28800bps ARQ\n"
    "@- 00:10 T:20000 R:30000 P:16384 E:1 F:0 U:65535k:20000 D:99999k:1\n"
    "@- 00:20 T:20000 R:30000 P:16384 E:1 F:0 U:65535k:20000 D:99999k:1\n";

std::string speed_bar_log() {
    std::string log;
    auto calls = [&log](int n, const char* speed) {
        for (int i = 0; i < n; ++i) {
            log += std::string("@ 12/21/26 00:14:07 Node 1 Connect at ") + speed + " ARQ\n";
        }
    };
    calls(2, "115200bps");
    calls(40, "9600bps");
    calls(1, "300bps");
    log += "@ 12/21/26 00:14:07 Node 1 Connect at 2400BPS ARQ\n"; // not a speed of the table
    return log;
}

struct board_case {
    const char* name;
    std::string log;
    std::string console;
    std::vector<std::pair<const char*, const char*>> files; // bulletin, expected file
};

TEST(BulletinRun, WholeFilesFromTheLog) {
    const board_case cases[] = {
        {"empty log, no calls",
         "",
         "logs/",
         {{"newuser.asc", "empty_day/newuser.asc"},
          {"connect.asc", "empty_day/connect.asc"},
          {"message.asc", "empty_day/message.asc"},
          {"file.asc", "empty_day/file.asc"},
          {"time.asc", "empty_day/time.asc"}}},
        {"three new users",
         std::string(three_callers),
         "logs/\xFE\xFE\xFE",
         {{"newuser.asc", "three_new_users/newuser.asc"},
          {"connect.asc", "busy_day/connect.asc"},
          {"message.asc", "busy_day/message.asc"},
          {"file.asc", "busy_day/file.asc"},
          {"time.asc", "busy_day/time.asc"}}},
        {"speed bars", speed_bar_log(), "logs/", {{"connect.asc", "speed_bars/connect.asc"}}},
        {"sums past 32767",
         std::string(big_sums),
         "logs/\xFE\xFE",
         {{"message.asc", "passing_32767/message.asc"},
          {"file.asc", "passing_32767/file.asc"},
          {"time.asc", "passing_32767/time.asc"}}},
        {"entry without line end",
         "N 00:15:30 1\nN+ 00:16:02 1\n",
         "logs/",
         {{"newuser.asc", "entry_without_line_end/newuser.asc"}}},
    };
    for (const auto& c : cases) {
        test::board board;
        board.write_log(test::crlf(c.log));
        test::run_result r = board.run();
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_BYTES(c.console, r.output) << c.name;
        for (const auto& [name, expected] : c.files) {
            EXPECT_BYTES(fixture(expected), board.read(name)) << c.name << ": " << name;
        }
    }
}

TEST(BulletinRun, UnopenableTimeFileIsReportedTwice) {
    test::board board;
    fs::create_directory(board / "time.asc");
    board.write_log("");
    test::run_result r = board.run();
    EXPECT_EQ(r.status, 1);
    // Standard output is no terminal here, so the screen clear between the two writes nothing.
    EXPECT_BYTES(std::string("logs/ERROR! Opening time.asc\aERROR! opening Time.asc\a"), r.output);
    for (const char* name : {"newuser.asc", "connect.asc", "message.asc", "file.asc"}) {
        EXPECT_BYTES(fixture(fs::path("empty_day") / name), board.read(name)) << name;
    }
}

TEST(BulletinRun, FullDiskGivesExitStatusOne) {
    // A bulletin on a full disk: the night's entries and date.now are done, but not that
    // bulletin. The record says so, and the next run, the same day, rebuilds the bulletins from
    // that night's log, adding no error-list entry again.
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    test::board board;
    fs::create_symlink(test::full_device(), board / "connect.asc");
    board.write_log(test::day_log);
    test::board_run r = board.run();
    EXPECT_EQ(r.status, 1);
    // Standard output is no terminal here, so the screen clear between the two writes nothing.
    EXPECT_BYTES(std::string("logs/ERROR! writing connect.asc\a\xFE"
                             "ERROR! writing connect.asc\a"),
                 r.output);
    EXPECT_NE(r.errors.find("tarvick: night of 122494.log: connect.asc cannot be written: No space "
                            "left on device\n"),
              std::string::npos)
        << r.errors;
    EXPECT_TRUE(r.errors.ends_with("tarvick: the night of 122494.log is done but for its "
                                   "bulletins; the next run rebuilds them\n"))
        << r.errors;
    EXPECT_TRUE(board.names_today(r));
    const std::string entries = board.read("error.asc");
    EXPECT_NE(board.read("tarvick.jnl").find("bulletins"), std::string::npos);

    fs::remove(board / "connect.asc");
    test::board_run again = board.run();
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.errors, "");
    EXPECT_FALSE(fs::exists(board / "tarvick.jnl"));
    // cppcheck-suppress knownConditionTrueFalse ; the file is read again after the second run
    EXPECT_BYTES(entries, board.read("error.asc"));
    test::board whole;
    whole.write_log(test::day_log);
    ASSERT_EQ(whole.run().status, 0);
    for (const char* name : test::bulletins) {
        EXPECT_BYTES(whole.read(name), board.read(name)) << name;
    }
}

} // namespace
