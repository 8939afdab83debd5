#include "console_input.h"

#include "sys_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Bytes past the word buffer that the read must leave alone.
constexpr char guard = '#';
constexpr std::size_t guard_len = 16;

struct word_case {
    const char* name;
    std::string input;
    std::size_t size; // of the word buffer, terminating zero included
    std::string word;
    word_status status;
};

TEST(ReadWord, OneWordFromInput) {
    const std::string s79(79, 'a');
    const std::string s80(80, 'b');
    const std::string far = std::string(4090, ' ') + "D:\\LOGS\\ x";
    const word_case cases[] = {
        {"plain line", "D:\\LOGS\\\r\n", 80, "D:\\LOGS\\", word_status::ok},
        {"blanks and words around", "  D:\\LOGS\\ more words\n", 80, "D:\\LOGS\\", word_status::ok},
        {"empty lines first", "\n\r\n \t\n\v\f\rD:\\LOGS\n", 80, "D:\\LOGS", word_status::ok},
        {"no line end", "abc", 80, "abc", word_status::ok},
        {"tab ends", "ab\tcd", 80, "ab", word_status::ok},
        {"cr ends", "ab\rcd", 80, "ab", word_status::ok},
        {"vt ends", "ab\vcd", 80, "ab", word_status::ok},
        {"ff ends", "ab\fcd", 80, "ab", word_status::ok},
        {"other bytes kept",
         "a\x01"
         "b\xfe/c\n",
         80,
         "a\x01"
         "b\xfe/c",
         word_status::ok},
        {"empty input", "", 80, "", word_status::ok},
        {"only white space", "  \r\n\n\t", 80, "", word_status::ok},
        {"ctrl-z ends input",
         "ab\x1a"
         "cd\n",
         80, "ab", word_status::ok},
        {"ctrl-z first",
         "\n\x1a"
         "ab\n",
         80, "", word_status::ok},
        {"79 fit", s79 + "\n", 80, s79, word_status::ok},
        {"79 at end of input", s79, 80, s79, word_status::ok},
        {"80 too long", s80 + "\n", 80, s80.substr(0, 79), word_status::too_long},
        {"small buffer fits", "abc def", 4, "abc", word_status::ok},
        {"small buffer too long", "abcd", 4, "abc", word_status::too_long},
        {"no room at all", "a", 1, "", word_status::too_long},
        {"word past the first read", far, 80, "D:\\LOGS\\", word_status::ok},
    };
    for (const auto& c : cases) {
        test::scratch_dir dir;
        test::write_file(dir / "in", c.input);
        int fd = sys_open_read((dir / "in").string().c_str());
        ASSERT_GE(fd, 0);
        std::array<char, 80 + guard_len> buf{};
        buf.fill(guard);
        word_status s = read_word(std::span<char>(buf.data(), c.size), fd);
        sys_close(fd);
        EXPECT_EQ(s, c.status) << c.name;
        EXPECT_EQ(std::string(buf.data()), c.word) << c.name;
        for (std::size_t i = c.size; i < buf.size(); ++i) {
            ASSERT_EQ(buf[i], guard) << c.name << ": byte " << i << " written";
        }
    }
}

// On a pipe or a terminal the word must come back once its line is in, without a wait for
// more: a non-blocking pipe makes any further read fail instead of hang.
TEST(ReadWord, NoWaitPastTheWord) {
    const char* inputs[] = {"D:\\LOGS\\\n", "  D:\\LOGS\\ more", "\n\nD:\\LOGS\\\r\n"};
    for (const char* input : inputs) {
        int write_end = -1;
        int read_end = test::nonblocking_pipe(input, write_end);
        if (read_end < 0) {
            GTEST_SKIP() << "no pipe here whose reads fail instead of waiting";
        }
        std::array<char, 80> buf{};
        EXPECT_EQ(read_word(buf, read_end), word_status::ok) << input;
        EXPECT_EQ(std::string(buf.data()), "D:\\LOGS\\") << input;
        sys_close(read_end);
        sys_close(write_end);
    }
}

TEST(ReadWord, FailedRead) {
    test::scratch_dir dir;
    int fd = test::unreadable_descriptor(dir.path());
    ASSERT_GE(fd, 0);
    std::array<char, 80> buf{};
    buf.fill(guard);
    EXPECT_EQ(read_word(buf, fd), word_status::read_failed);
    EXPECT_EQ(std::string(buf.data()), "");
    sys_close(fd);
    EXPECT_EQ(read_word(buf, -1), word_status::read_failed);
}

} // namespace
