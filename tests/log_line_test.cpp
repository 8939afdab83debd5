#include "log_line.h"

#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases) {
        std::array<tally, logoff_slots> values{};
        std::size_t n = logoff_values(c.line, values);
        EXPECT_EQ(std::vector<tally>(values.begin(), values.begin() + n), c.values)
            << '"' << c.line << '"';
    }
}

} // namespace
