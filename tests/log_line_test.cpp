#include "log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> all_words(std::string_view line) {
    std::vector<std::string> words;
    for (std::string_view w = next_word(line); !w.empty(); w = next_word(line)) {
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

TEST(LogLine, FieldSplit) {
    struct split_case {
        const char* line;
        std::vector<std::string> fields;
    };
    const split_case cases[] = {
        {"@- 12 T:34 R5 P6\n", {"12", "34", "5", "6\n"}},
        {"@-\n", {"\n"}},
        {"@- 1k 2Kb\tx\n", {"1", "2Kb\tx\n"}},
        {"@-", {}},
        {"-a-b-", {"a", "b"}},
        {"@- 1 2 3 4 5 6 7 8 9 10 11 12 13\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
    };
    for (const auto& c : cases) {
        std::array<std::string_view, logoff_slots> fields{};
        std::size_t n = split_fields(c.line, fields);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + n), c.fields)
            << '"' << c.line << '"';
    }
}

TEST(LogLine, FieldValue) {
    struct value_case {
        const char* field;
        tally value;
    };
    const value_case cases[] = {
        {"42", 42},
        {"42\n", 42},
        {"\t\t42", 42},
        {"+42", 42},
        {"\t+7", 7},
        {"++7", 0},
        {"+\t7", 0},
        {"12abc", 12},
        {"abc12", 0},
        {"\n", 0},
        {"", 0},
        {"0007", 7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"999999999999", 2147483647},
        {"999999999999\n", 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field_value(c.field), c.value) << '"' << c.field << '"';
    }
}

} // namespace
