#include "log_line.h"

#include "test_util.h"
#include "text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> all_words(std::string_view line) {
    std::vector<std::string> words;
    for (std::string_view w = word_at(line, 0); !w.empty(); w = word_at(line, words.size())) {
        words.emplace_back(w);
    }
    return words;
}

TEST(LogLine, WordSplit) {
    struct word_case {
        const char* line;
        std::vector<std::string> words;
    };
    const word_case cases[] = {
        {"", {}},
        {"   ", {}},
        {"@ a b\n", {"@", "a", "b\n"}},
        {"  @   a  b", {"@", "a", "b"}},
        {"N+\n", {"N+\n"}},
        {"N+ \n", {"N+", "\n"}},
        {"N+", {"N+"}},
        {"a\tb c\t", {"a\tb", "c\t"}},
        {"\t@ x", {"\t@", "x"}},
        {"a\rb \r\n", {"a\rb", "\r\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(all_words(c.line), c.words) << '"' << c.line << '"';
    }
}

TEST(LogLine, WordAt) {
    struct at_case {
        const char* line;
        std::size_t n;
        const char* word;
    };
    const at_case cases[] = {
        {"@ 1 2 3 4 5 6 2400bps x\n", 7, "2400bps"},
        {"@ 1 2 3 4 5 6 2400bps\n", 7, "2400bps\n"},
        {"@ 1 2 3 4 5 6 2400bps", 7, "2400bps"},
        {"@ 1 2 3 4 5 6\n", 7, ""},
        {"  @  1  2  s3\n", 3, "s3\n"},
        {"@", 0, "@"},
        {"", 0, ""},
        {"a b", 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(word_at(c.line, c.n), c.word) << '"' << c.line << "\" word " << c.n;
    }
}

TEST(LogLine, NameCapture) {
    const std::string s40(40, 'x');
    struct name_case {
        const char* what;
        std::string line;
        std::string name;
    };
    const name_case cases[] = {
        {"plain", "N 12:00 1 Ann Smith\n", "Ann Smith\n"},
        {"separators inside", "N 12:00 1 Ann @ Smith  Jr\n", "Ann @ Smith  Jr\n"},
        {"runs of separators", "N@@ 12:00 @ 1 @ Ann\n", "Ann\n"},
        {"three fields", "N 12:00 1\n", ""},
        {"three fields and a blank", "N 12:00 1 \n", "\n"},
        {"fewer fields", "N\n", ""},
        {"leading blank starts at the third field", " N 12:00 1 Ann\n", "1 Ann\n"},
        {"last line without line end", "N 12:00 1 Ann", "Ann"},
        {"tab is no separator", "N\t12:00 1 2 Ann\n", "Ann\n"},
        {"29 with line end fits", "N a b " + std::string(28, 'y') + "\n",
         std::string(28, 'y') + "\n"},
        {"too long with line end", "N a b " + s40 + "\n", s40.substr(0, 28) + "\n"},
        {"too long without line end", "N a b " + s40, s40.substr(0, 29)},
        {"29 without line end fits", "N a b " + s40.substr(0, 29), s40.substr(0, 29)},
    };
    for (const auto& c : cases) {
        std::array<char, username_size> name{};
        name.fill('#');
        capture_name(c.line, name);
        EXPECT_EQ(std::string(name.data()), c.name) << c.what;
    }
}

TEST(LogLine, LogoffValues) {
    struct logoff_case {
        const char* line;
        std::vector<tally> values;
    };
    const logoff_case cases[] = {
        {"@- 12 T:34 R5 P6\n", {12, 34, 5, 6}},
        {"@-\n", {0}},
        {"@-", {}},
        {"-7-8-", {7, 8}},
        {"@- 42\n", {42}},
        {"@- \t\t42 \t+7\n", {42, 7}},
        {"@- +42 ++7 +\t7\n", {42, 0, 0}},
        {"@- 12abc 3k4 5x6\n", {12, 3, 4, 5}},
        {"@- abc12 x\n", {0, 0}},
        {"@- 0007\n", {7}},
        {"@- 2147483647 2147483648\n", {tally_max, tally_max}},
        {"@- 999999999999\n", {tally_max}},
        {"@- 1 2 3 4 5 6 7 8 9 10 11 12 13\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"@- 00:00 T18 R39 P3 E2 F1 U172k:0 D218k:5\n", {0, 0, 18, 39, 3, 2, 1, 172, 0, 218, 5}},
        {"@- 1234 5678 9999 0001 7\n", {1234, 5678, 9999, 1, 7}},
        {"@- 1234 56789 999 12x 3\n", {1234, 56789, 999, 12, 3}},
        {"@- 12 x3 456 7\t8 +9 T10\n", {12, 0, 456, 7, 9, 10}},
    };
    for (const auto& c : cases) {
        std::array<tally, logoff_slots> values{};
        std::size_t n = logoff_values(c.line, values);
        EXPECT_EQ(std::vector<tally>(values.begin(), values.begin() + n), c.values)
            << '"' << c.line << '"';
    }
}

TEST(LogLine, CountedLogoffValues) {
    struct counted_case {
        const char* line;
        std::vector<tally> values;
    };
    const counted_case cases[] = {
        {"@- 00:00 T18 R39 P3 E2 F1 U172k:0 D218k:5\n", {0, 0, 18, 39, 3, 2, 1, 172, 0, 218, 5}},
        {"@- 00:00 T18 s39 P3 E2 F1 U172k:0 D218k:5\n", {}},
        {"@- 00:00  T18   sysop 7 8 9 10 11 12 13 14\n", {}},
        {"@- 00:00 T18 Rs39 P3 E2 F1 U172k:0 D218k:5 @ more words of a longer line\n",
         {0, 0, 18, 0, 3, 2, 1, 172, 0, 218, 5}},
        {"@- 00:00 T18 s39 P3 E2 F1 U172k:0 D218k:5 @ more words of a longer line\n", {}},
        {"@- 1 2\n", {1, 2}},
        {"@- 1 s\n", {1, 0}},
        {"@- 1 2 s\n", {}},
    };
    for (const auto& c : cases) {
        std::array<tally, logoff_slots> values{};
        std::size_t n = counted_logoff_values(c.line, values);
        EXPECT_EQ(std::vector<tally>(values.begin(), values.begin() + n), c.values)
            << '"' << c.line << '"';
    }
}

// The references below are the rules written out the obvious way, one byte at a time, for the
// randomized comparison with the pieces the scan uses.

std::string ref_word(std::string_view line, std::size_t n) {
    std::vector<std::string> words;
    std::string cur;
    for (char c : line) {
        if (c == ' ') {
            if (!cur.empty()) {
                words.push_back(cur);
            }
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        words.push_back(cur);
    }
    return n < words.size() ? words[n] : "";
}

line_kind ref_kind(std::string_view line) {
    std::string code = ref_word(line, 0);
    if (code == "@") {
        return line_kind::connect;
    }
    if (code == "N") {
        return line_kind::new_name;
    }
    if (code == "N+") {
        return line_kind::new_user;
    }
    if (line.size() > 1 && line[1] == '!') {
        return line_kind::error;
    }
    return code == "@-" ? line_kind::logoff : line_kind::other;
}

// The speeds of the chart as the board's callers connect at them, row by row, typed out here
// rather than taken from the scan's table.
const std::vector<std::string> speed_rows = {
    "300bps",   "1200bps",  "1275bps",  "2400bps",  "4800bps",  "7200bps",  "9600bps",
    "12000bps", "14400bps", "16800bps", "19200bps", "21600bps", "24000bps", "26400bps",
    "28800bps", "38400bps", "57600bps", "64000bps", "115200bps"};

std::size_t ref_rate_row(std::string_view speed) {
    std::size_t r = 0;
    while (r < speed_rows.size() && speed_rows[r] != speed) {
        ++r;
    }
    return r;
}

std::vector<tally> ref_logoff(std::string_view line) {
    const std::string_view seps = " @-TRPEFUDk:";
    std::vector<std::string> fields;
    std::string cur;
    for (char c : line) {
        if (seps.find(c) != std::string_view::npos) {
            if (!cur.empty()) {
                fields.push_back(cur);
            }
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        fields.push_back(cur);
    }
    std::vector<tally> values;
    for (const std::string& f : fields) {
        std::size_t i = 0;
        while (i < f.size() && f[i] == '\t') {
            ++i;
        }
        if (i < f.size() && f[i] == '+') {
            ++i;
        }
        std::int64_t v = 0;
        for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
            v = std::min<std::int64_t>(v * 10 + (f[i] - '0'), tally_max);
        }
        values.push_back(static_cast<tally>(v));
        if (values.size() == logoff_slots) {
            break;
        }
    }
    return values;
}

// Random lines of 0 to 80 bytes (now and then up to 200, longer than any read) from the bytes
// the rules care about, often beginning like a line of one of the kinds and now and then with
// a speed of the table (or one cut short) in them, so that every rule and every row is met.
std::string random_line(std::mt19937& rng) {
    const std::string_view alphabet = "     \t\t@@--TRPEFUDk:0123456789++Ns!x\n";
    const std::string_view starts[] = {"@ ",    "@- ", "N ", "N+ ",           " @ ",
                                       "  N+ ", "x!",  " !", "@ 1 2 3 4 5 6 "};
    std::uniform_int_distribution<std::size_t> length(0, 80);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> start(0, std::size(starts) - 1);
    std::uniform_int_distribution<std::size_t> row(0, speed_rows.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<std::size_t> long_length(81, 200);
    std::string line;
    std::size_t n = percent(rng) < 10 ? long_length(rng) : length(rng);
    if (percent(rng) < 50) {
        line = starts[start(rng)];
    }
    while (line.size() < n) {
        if (percent(rng) < 8) {
            std::string_view speed = speed_rows[row(rng)];
            line += percent(rng) < 80 ? speed : speed.substr(0, speed.size() - 1);
            line += ' ';
        } else {
            line += alphabet[pick(rng)];
        }
    }
    line.resize(n);
    if (percent(rng) < 50 && !line.empty()) {
        line.back() = '\n';
    }
    return line;
}

// Every piece the scan uses on one line, against its reference.
void expect_pieces_as_references(std::string_view line) {
    EXPECT_EQ(classify(line), ref_kind(line));
    for (std::size_t n : {0, 1, 3, 7, 12}) {
        EXPECT_EQ(word_at(line, n), ref_word(line, n)) << "word " << n;
    }
    std::string speed = ref_word(line, 7);
    EXPECT_EQ(rate_row(speed), ref_rate_row(speed));
    EXPECT_EQ(connect_rate_row(line), ref_rate_row(speed));
    std::array<tally, logoff_slots> values{};
    std::size_t count = logoff_values(line, values);
    EXPECT_EQ(std::vector<tally>(values.begin(), values.begin() + count), ref_logoff(line));
    std::array<tally, logoff_slots> counted{};
    count = counted_logoff_values(line, counted);
    EXPECT_EQ(std::vector<tally>(counted.begin(), counted.begin() + count),
              ref_word(line, 3).starts_with('s') ? std::vector<tally>{} : ref_logoff(line));
}

TEST(LogLine, PiecesAgreeWithPlainReferences) {
    std::mt19937 rng(20261222); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run
    // How often each kind and a known speed came up, so that a change to the generator that
    // stops meeting them shows.
    std::array<int, 6> kinds{};
    int speeds = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = random_line(rng);
        // The line on its own in an allocation of its exact size, so that a read past its end
        // shows under the address sanitizer, and the same bytes followed by more that must not
        // change any result.
        std::vector<char> exact(text.begin(), text.end());
        std::string padded = text + "  1 2 3 @- N+ 2400bps ";
        for (std::string_view line : {std::string_view(exact.data(), exact.size()),
                                      std::string_view(padded).substr(0, text.size())}) {
            SCOPED_TRACE('"' + text + '"');
            expect_pieces_as_references(line);
            ++kinds[static_cast<std::size_t>(ref_kind(line))];
            speeds += static_cast<int>(ref_rate_row(ref_word(line, 7)) < speed_rows.size());
        }
    }
    for (int k : kinds) {
        EXPECT_GT(k, 50);
    }
    EXPECT_GT(speeds, 50);
}

TEST(LogLine, PiecesAgreeOnTheLinesAsTheReaderHoldsThem) {
    // The scan hands the pieces views into the reader's block, where the bytes after a line
    // are the next line's. Random lines end at every place of the block's 64-byte pieces, and
    // a run of fixed lines in front moves a line end to each place just before the block's end.
    std::mt19937 rng(1414); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run
    constexpr std::size_t block = 65536;
    test::scratch_dir dir;
    std::size_t lines = 0;
    // Where each view ends within a 64-byte piece: the block's address is the same for every
    // view of a reader, so the address of a view's end tells its place in the piece.
    std::array<std::size_t, 64> ends_in_piece{};
    for (std::size_t before_end = 0; before_end < 85; before_end += 3) {
        std::string disk;
        while (disk.size() + 84 < block - before_end) {
            disk += "@- 00:00 T18 R39 P3 E2 F1 U172k:0 D218k:5 @ 1 2 3 4 5 6 2400bps xxxxx\r\n";
        }
        disk += std::string(block - before_end - disk.size() - 2, 'g') + "\r\n";
        while (disk.size() < block + 8192) {
            disk += random_line(rng) + "\r\n";
        }
        test::write_file(dir / "log", disk);
        text_reader in;
        ASSERT_TRUE(in.open((dir / "log").string().c_str()));
        for (std::string_view line; !(line = in.next_line(80)).empty(); ++lines) {
            SCOPED_TRACE('"' + std::string(line) + '"');
            expect_pieces_as_references(line);
            ++ends_in_piece[reinterpret_cast<std::uintptr_t>(line.data() + line.size()) % 64];
        }
        EXPECT_TRUE(in.close());
    }
    EXPECT_GT(lines, 10000U);
    for (std::size_t n : ends_in_piece) {
        EXPECT_GT(n, 20U);
    }
}

TEST(LogLine, EverySpeedOfTheTableAndNoOther) {
    ASSERT_EQ(rate.size(), speed_rows.size());
    for (std::size_t r = 0; r < speed_rows.size(); ++r) {
        std::string s = speed_rows[r];
        EXPECT_EQ(rate_row(s), r) << s;
        EXPECT_EQ(rate_row(s + "\n"), rate.size()) << s;
        EXPECT_EQ(rate_row(s.substr(1)), rate.size()) << s;
        s[0] = static_cast<char>(s[0] + 1);
        EXPECT_EQ(rate_row(s), rate.size()) << s;
    }
    for (const char* s : {"", "3", "30", "300", "bps", "300BPS", "0300bps"}) {
        EXPECT_EQ(rate_row(s), rate.size()) << s;
    }
}

} // namespace
