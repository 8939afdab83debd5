#include "scan.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The attribute codes as the entries write them; a hex escape would swallow the letter after
// \x01 when it is a hex digit, so each code is spelt out.
const std::string at_r = "\x01r";
const std::string at_h = "\x01h";
const std::string at_g = "\x01g";
const std::string at_b = std::string("\x01") + "b";
const std::string new_user_prefix =
    std::string("\x01n\x01") + "c\xC3\xC4\x01h\xC4\xC4\x01n\x01h\xC4\xC4 " + at_b;

std::string error_entry(int line, int error, std::string_view text) {
    return at_r + at_h + "Line # " + std::to_string(line) + "\t" + at_g + "Error #" +
           std::to_string(error) + "\r\n" + at_b + std::string(text);
}

// A working directory for the built program: the configuration names logs/, date.now names
// the daily log, and the log holds the given bytes.
void prepare_run(const test::scratch_dir& dir, std::string_view log) {
    test::write_file(dir / "tarvick.cfg", "logs/");
    test::write_file(dir / "date.now", "122126.log\r\n");
    test::write_file(dir / "logs" / "122126.log", log);
}

TEST(ScanRun, ErrorListGrowsAcrossRuns) {
    test::scratch_dir dir;
    prepare_run(dir, "@ a\r\nb\r\nc\r\nd\r\nx!y\r\n@- 1 2 3\r\n");
    const std::string entry = error_entry(5, 1, "x!y\r\n");

    test::run_result first = test::run_in(dir.path(), TARVICK_BIN);
    EXPECT_EQ(first.status, 0);
    EXPECT_BYTES("logs/\xFE", first.output);
    EXPECT_BYTES(entry, test::read_file(dir / "error.asc"));

    // The first run named today's log in date.now; the second processes the same day again.
    test::write_file(dir / "date.now", "122126.log\r\n");
    test::run_result second = test::run_in(dir.path(), TARVICK_BIN);
    EXPECT_EQ(second.status, 0);
    EXPECT_BYTES(entry + entry, test::read_file(dir / "error.asc"));
}

} // namespace
