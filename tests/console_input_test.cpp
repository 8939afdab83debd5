/*
 * Runs read_answer on descriptors it can read to the end, on pipes that stay open, and on
 * descriptors whose reads fail, and compares the status and the stored text. The table of cases
 * goes through a real file, written and reopened for each case, so that end of input comes where
 * the bytes stop. The answer is checked as a zero-terminated string in every test, also when the
 * status is an error.
 */
#include "console_input.h"

#include "sys_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Bytes past the answer buffer that the read must leave alone.
constexpr char guard = '#';
constexpr std::size_t guard_len = 16;

// One input and what must be left in the buffer. On too_long and holds_nul the answer is still
// compared: it is what was stored before the byte that did not fit or the NUL.
struct answer_case {
    const char* name;
    std::string input;
    // At most size - 1 bytes of answer fit: 80 takes 79, 4 takes "abc", and 1 takes nothing but
    // the zero.
    std::size_t size; // of the answer buffer, terminating zero included
    std::string answer;
    answer_status status;
};

TEST(ReadAnswer, TheRestOfTheLine) {
    const std::string s79(79, 'a');
    const std::string s80(80, 'b');
    // The prefix is 10 bytes, so 10 + 68 + 1 makes 79, the longest answer that fits in 80; b80 has
    // one more L.
    const std::string b79 = "C:\\My BBS\\" + std::string(68, 'L') + "\\"; // 79, a blank inside
    const std::string b80 = "C:\\My BBS\\" + std::string(69, 'L') + "\\";
    // The answer begins at offset 4090 and the input is 4100 bytes long, so blanks skipped at the
    // front must not use up room in the buffer.
    const std::string far = std::string(4090, ' ') + "D:\\LOGS\\ x";
    // An input with a NUL gives its length, 12 or 4, since a string made from the bare literal
    // would end at the NUL. Literals are split after \x01 and \x1a because a hex escape would take
    // in a following b or c.
    const answer_case cases[] = {
        {"plain line", "D:\\LOGS\\\r\n", 80, "D:\\LOGS\\", answer_status::ok},
        {"blanks inside kept", "C:\\My BBS\\LOGS\\\n", 80, "C:\\My BBS\\LOGS\\", answer_status::ok},
        {"blanks and words around", "  D:\\LOGS\\ more words\n", 80, "D:\\LOGS\\ more words",
         answer_status::ok},
        {"white space at the end dropped", "/home/pi/My BBS/logs/ \t \r\n", 80,
         "/home/pi/My BBS/logs/", answer_status::ok},
        {"two blanks and a tab inside kept", "a  b\tc\n", 80, "a  b\tc", answer_status::ok},
        {"only the first line", "a b\nc d\n", 80, "a b", answer_status::ok},
        {"empty lines first", "\n\r\n \t\n\v\f\rD:\\LOGS\n", 80, "D:\\LOGS", answer_status::ok},
        {"no line end", "abc", 80, "abc", answer_status::ok},
        {"no line end, blanks at the end", "a c  ", 80, "a c", answer_status::ok},
        {"cr inside kept", "ab\rcd\n", 80, "ab\rcd", answer_status::ok},
        {"vt and ff at the end dropped", "ab\v\f\n", 80, "ab", answer_status::ok},
        {"other bytes kept",
         "a\x01"
         "b\xfe/c\n",
         80,
         "a\x01"
         "b\xfe/c",
         answer_status::ok},
        {"empty input", "", 80, "", answer_status::ok},
        {"only white space", "  \r\n\n\t", 80, "", answer_status::ok},
        {"ctrl-z ends input",
         "a b\x1a"
         "cd\n",
         80, "a b", answer_status::ok},
        {"ctrl-z first",
         "\n\x1a"
         "ab\n",
         80, "", answer_status::ok},
        {"79 fit", s79 + "\n", 80, s79, answer_status::ok},
        {"79 at end of input", s79, 80, s79, answer_status::ok},
        {"79 and blanks at the end", s79 + "    \r\n", 80, s79, answer_status::ok},
        {"79 with a blank inside", b79 + "\r\n", 80, b79, answer_status::ok},
        {"80 too long", s80 + "\n", 80, s80.substr(0, 79), answer_status::too_long},
        {"80 with a blank inside too long", b80 + "\n", 80, b80.substr(0, 79),
         answer_status::too_long},
        {"79 and a blank, then one more", s79 + " x\n", 80, s79, answer_status::too_long},
        {"small buffer fits", "abc\ndef", 4, "abc", answer_status::ok},
        {"small buffer too long", "abcd", 4, "abc", answer_status::too_long},
        {"no room at all", "a", 1, "", answer_status::too_long},
        {"answer past the first read", far, 80, "D:\\LOGS\\ x", answer_status::ok},
        {"a NUL refused", std::string("/srv/l\0ogs/\n", 12), 80, "/srv/l",
         answer_status::holds_nul},
        {"a NUL first", std::string(" \0x\n", 4), 80, "", answer_status::holds_nul},
    };
    for (const auto& c : cases) {
        test::scratch_dir dir;
        test::write_file(dir / "in", c.input);
        int fd = sys_open_read((dir / "in").string().c_str(), read_kind::file);
        ASSERT_GE(fd, 0);
        std::array<char, 80 + guard_len> buf{};
        // Filled with a byte other than zero, so the terminating zero has to come from
        // read_answer.
        buf.fill(guard);
        answer_status s = read_answer(std::span<char>(buf.data(), c.size), fd);
        sys_close(fd);
        EXPECT_EQ(s, c.status) << c.name;
        EXPECT_EQ(std::string(buf.data()), c.answer) << c.name;
        // With a size of 4 this checks the 92 bytes from index 4 on, not just the last 16.
        for (std::size_t i = c.size; i < buf.size(); ++i) {
            ASSERT_EQ(buf[i], guard) << c.name << ": byte " << i << " written";
        }
    }
}

// On a pipe or a terminal the answer must come back once its line is in, without a wait for
// more: a non-blocking pipe makes any further read fail instead of hang.
TEST(ReadAnswer, NoWaitPastTheLine) {
    const char* inputs[] = {"D:\\LOGS\\\n", "  D:\\LOGS\\ \n more", "\n\nD:\\LOGS\\\r\n"};
    for (const char* input : inputs) {
        int write_end = -1;
        int read_end = test::nonblocking_pipe(input, write_end);
        if (read_end < 0) {
            GTEST_SKIP() << "no pipe here whose reads fail instead of waiting";
        }
        std::array<char, 80> buf{};
        EXPECT_EQ(read_answer(buf, read_end), answer_status::ok) << input;
        EXPECT_EQ(std::string(buf.data()), "D:\\LOGS\\") << input;
        // Both ends stay open until here: with the write end closed, a further read would see end
        // of input instead of failing, and the test would prove nothing.
        sys_close(read_end);
        sys_close(write_end);
    }
}

TEST(ReadAnswer, FailedRead) {
    test::scratch_dir dir;
    int fd = test::unreadable_descriptor(dir.path());
    ASSERT_GE(fd, 0);
    std::array<char, 80> buf{};
    // The empty string expected below then shows that a failed read still stores the terminating
    // zero.
    buf.fill(guard);
    EXPECT_EQ(read_answer(buf, fd), answer_status::read_failed);
    EXPECT_EQ(std::string(buf.data()), "");
    sys_close(fd);
    EXPECT_EQ(read_answer(buf, -1), answer_status::read_failed);
}

} // namespace
