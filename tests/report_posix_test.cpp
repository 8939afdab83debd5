// The report where a backslash is an ordinary character of a name: a log directory whose text
// ends in one has no separator at its end, so the logs it lists are read from inside it.

#include "test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PosixReport, ReadsTheLogsOfTheDirectoryItListed) {
    test::scratch_dir root;
    test::write_file(root / "logs\\" / "122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
    // The run's own spelling of that path, beside the directory, would be the wrong day's log.
    test::write_file(root / "logs\\122426.log", "@ 1 2 3 4 5 6 2400bps x\r\n@ 1 2 3 4 5 6 x\r\n");
    const test::run_result r =
        test::run_args(root.path(), REPORT_BIN,
                       {"--csv", "--logs", "logs\\", "--from", "2026-12-24", "--to", "2026-12-24"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::string row = r.output.substr(r.output.find('\n') + 1);
    EXPECT_TRUE(row.starts_with("2026-12-24,read,1,1,")) << r.output;
}

} // namespace
