#include "bulletins.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 5> bulletin_names = {"newuser.asc", "connect.asc", "message.asc",
                                                       "file.asc", "time.asc"};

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
    captured_console()
        : fd_(open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), con_(fd_) {}
    ~captured_console() {
        con_.flush();
        close(fd_);
    }
    captured_console(const captured_console&) = delete;
    captured_console& operator=(const captured_console&) = delete;

    console& con() { return con_; }
    std::string text() {
        con_.flush();
        return test::read_file(io_ / "out");
    }

  private:
    test::scratch_dir io_;
    int fd_;
    console con_;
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
    for (const char* name : bulletin_names) {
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
    t.connection = 43;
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
        t.logoff_stats[2] = c.minutes;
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
    std::string rule = "\\x01n\\x01c└";
    for (int i = 0; i < 74; ++i) {
        rule += "─";
    }
    EXPECT_BYTES(decode("\\x01h\\x01y@BBS@ Would Like To Welcome These New People:\n"
                        "\\x01n\\x01c│\n"
                        "\\x01n\\x01c├─\\x01h──\\x01n\\x01h── \\x01b" +
                        rule +
                        "\n"
                        "\\x01n\\x01cTotal New Users Yesterday:\\x01h 1\\x01n\n"
                        "\\x01n\\x01mQuillmox \\x01n\n"
                        "\n"),
                 test::read_file(here.dir() / "newuser.asc"));
    EXPECT_EQ(out.text(), "");
}

TEST(Bulletins, FailedOpensAreReportedAndTheRestIsWritten) {
    in_scratch_dir here;
    for (const char* name : bulletin_names) {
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

TEST(Bulletins, WriteOnAFullDiskFailsSilently) {
    // Only a failed open has a message; a failed write shows in the result alone.
    for (const char* full : bulletin_names) {
        in_scratch_dir here;
        fs::create_symlink("/dev/full", here.dir() / full);
        captured_console out;
        EXPECT_FALSE(create_bulletins(out.con())) << full;
        EXPECT_FALSE(write_final_sections(out.con(), run_tallies{})) << full;
        EXPECT_EQ(out.text(), "") << full;
        for (const char* name : bulletin_names) {
            if (std::string_view(name) != full) {
                EXPECT_BYTES(fixture(fs::path("empty_day") / name),
                             test::read_file(here.dir() / name))
                    << full << ": " << name;
            }
        }
    }
}

} // namespace
