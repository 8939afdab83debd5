// The command line where the shell expands wildcards: the programs take every argument as it
// comes, and a word that begins with '/', an option on Windows, is one more ordinary argument.

#include "test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A board whose run reads one connect line.
struct board : test::board {
    board() { write_log("@ 1 2 3 4 5 6 2400bps x\r\n"); }
};

TEST(PosixCommandLine, SlashBeginsNoOption) {
    // tarvick makes its run and kestrin its setup, as with no argument at all.
    board plain;
    const test::run_result want = plain.run();
    ASSERT_EQ(want.status, 0);
    for (const char* word : {"/?", "/h", "/check", "/CHECK", "/version", "/x"}) {
        SCOPED_TRACE(word);
        board b;
        const test::run_result r = b.run(TARVICK_BIN, {word});
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(want.output, r.output);
        EXPECT_BYTES(plain.read("connect.asc"), b.read("connect.asc"));
    }

    test::board setup(test::before_setup);
    const test::run_result k = setup.run(KESTRIN_BIN, {"/?"}, "/srv/logs/\n");
    EXPECT_EQ(k.status, 0);
    EXPECT_BYTES(std::string("/srv/logs/"), setup.read("tarvick.cfg"));

    // ascview takes it for a file's name, and tarvick-report for an argument it has none of.
    board b;
    const test::run_result a = b.run(ASCVIEW_BIN, {"/?"});
    EXPECT_EQ(a.status, 1);
    EXPECT_BYTES(std::string("ascview: /?: No such file or directory\n"), a.errors);
    const test::run_result report = b.run(REPORT_BIN, {"/days", "10"});
    EXPECT_EQ(report.status, 2);
    EXPECT_TRUE(report.errors.starts_with("tarvick-report: unknown argument /days\n"))
        << report.errors;
}

TEST(PosixCommandLine, AscviewTakesAPatternForAName) {
    // A pattern the shell left alone (quoted, or matching nothing) names a file of that name.
    test::scratch_dir dir;
    test::write_file(dir / "a.asc", "a\r\n");
    test::write_file(dir / "*.asc", "star\r\n");
    const test::run_result r =
        test::run_args(dir.path(), ASCVIEW_BIN, {"--plain", "*.asc", "?.asc", "a.asc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(std::string("star\na\n"), r.output);
    EXPECT_BYTES(std::string("ascview: ?.asc: No such file or directory\n"), r.errors);
}

} // namespace
