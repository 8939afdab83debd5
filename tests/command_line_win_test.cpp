// The command line as Windows has it: an option may begin with '/', and the command prompt
// leaves wildcards to the program. The programs are started here without any shell, as the command
// prompt starts them, so every pattern reaches them as typed.

#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A word that begins with '/' and what it must do: the same as its "--" spelling, or, with no
// spelling, refuse the command line, naming the word as typed where the program names it.
struct slash_case {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> same_as; // empty: a usage error
    const char* error = "";           // what standard error holds then, after the program's name
};

TEST(WindowsCommandLine, SlashBeginsAnOption) {
    const slash_case cases[] = {
        {TARVICK_BIN, {"/check"}, {"--check"}},
        {TARVICK_BIN, {"/CHECK"}, {"--check"}},
        {TARVICK_BIN, {"1", "/Check"}, {"--check"}},
        {TARVICK_BIN, {"/version"}, {"--version"}},
        {TARVICK_BIN, {"/?"}, {"--help"}},
        {TARVICK_BIN, {"/HELP"}, {"--help"}},
        {TARVICK_BIN, {"/h"}, {"--help"}},
        {TARVICK_BIN, {"/H"}, {"--help"}},
        {TARVICK_BIN, {"-h"}, {"--help"}},
        {TARVICK_BIN, {"/h", "/check"}, {}},
        {TARVICK_BIN, {"/h=x"}, {}},
        {TARVICK_BIN, {"/x"}, {}},
        {TARVICK_BIN, {"/"}, {}},
        {TARVICK_BIN, {"/check", "--check"}, {}},
        {TARVICK_BIN, {"/check="}, {}},
        {KESTRIN_BIN, {"/Version"}, {"--version"}},
        {KESTRIN_BIN, {"/?"}, {"--help"}},
        {KESTRIN_BIN, {"/H"}, {"--help"}},
        {KESTRIN_BIN, {"/check"}, {}},
        {REPORT_BIN, {"/days", "10"}, {"--days", "10"}},
        {REPORT_BIN,
         {"/CSV", "/Days=10", "/to", "1994-12-24"},
         {"--csv", "--days=10", "--to", "1994-12-24"}},
        {REPORT_BIN, {"/html", "/board", "My BBS"}, {"--html", "--board", "My BBS"}},
        {REPORT_BIN, {"/logs=logs", "/text"}, {"--logs=logs", "--text"}},
        {REPORT_BIN,
         {"/CSV", "/to", "1994-12-24", "/Names"},
         {"--csv", "--to", "1994-12-24", "--names"}},
        {REPORT_BIN, {"/?"}, {"--help"}},
        {REPORT_BIN, {"/h", "/days", "10"}, {"--help"}},
        {REPORT_BIN, {"/x"}, {}, "tarvick-report: unknown option /x\n"},
        {REPORT_BIN, {"/O"}, {}, "tarvick-report: -o needs a value\n"},
        {REPORT_BIN, {"/days"}, {}, "tarvick-report: --days needs a value\n"},
        {ASCVIEW_BIN, {"/plain", "connect.asc"}, {"--plain", "connect.asc"}},
        {ASCVIEW_BIN, {"/BOARD=Night Owl", "connect.asc"}, {"--board=Night Owl", "connect.asc"}},
        {ASCVIEW_BIN, {"/?"}, {"--help"}},
        {ASCVIEW_BIN, {"/h"}, {"--help"}},
        {ASCVIEW_BIN, {"/x", "connect.asc"}, {}, "ascview: unknown option /x\n"},
        {ASCVIEW_BIN, {"/connect.asc"}, {}, "ascview: unknown option /connect.asc\n"},
    };
    test::board board;
    board.write_log("@ 1 2 3 4 5 6 2400bps x\r\nx!y\r\n");
    ASSERT_EQ(board.run().status, 0);
    board.date_back();
    for (const slash_case& c : cases) {
        std::string name = c.program;
        for (const std::string& arg : c.args) {
            name += " " + arg;
        }
        SCOPED_TRACE(name);
        const std::string before = test::tree_snapshot(board.path());
        const test::run_result r = board.run(c.program, c.args, "D:\\LOGS\\\n");
        EXPECT_BYTES(before, test::tree_snapshot(board.path()));
        if (c.same_as.empty()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_BYTES(std::string(), r.output);
            // Standard error ends its lines in CR LF, but ascview's in LF alone.
            std::string errors = r.errors;
            std::erase(errors, '\r');
            EXPECT_TRUE(errors.starts_with(c.error)) << errors;
            EXPECT_NE(errors.find("sage: "), std::string::npos) << errors;
            continue;
        }
        const test::run_result want = board.run(c.program, c.same_as);
        EXPECT_EQ(r.status, want.status);
        EXPECT_BYTES(want.output, r.output);
        EXPECT_BYTES(want.errors, r.errors);
        EXPECT_FALSE(r.output.empty());
    }
}

// The parser of tarvick-report and ascview takes the same forms, from option_spelling, against
// the tests' own table (test::read_test_options): a name of one letter is the short option.
TEST(WindowsCommandLine, TableReadsSlashForms) {
    const struct {
        std::vector<std::string> args;
        const char* read;
    } cases[] = {
        {{"/flag"}, "flag"},
        {{"/FLAG"}, "flag"},
        {{"/F"}, "flag"},
        {{"/days", "10"}, "days=10"},
        {{"/DAYS", "10"}, "days=10"},
        {{"/days=10"}, "days=10"},
        {{"/d", "10"}, "days=10"},
        {{"/D=10"}, "days=10"},
        {{"/Name=Jo DOE"}, "name=Jo DOE"},
        {{"/?"}, "help"},
        {{"/h"}, "help"},
        {{"/H"}, "help"},
        {{"/Help"}, "help"},
        {{"/days"}, "missing value --days"},
        {{"/D"}, "missing value -d"},
        {{"/f=x"}, "unknown option /f=x"},
        {{"/fl"}, "unknown option /fl"},
        {{"/x", "/f"}, "unknown option /x"},
        {{"/"}, "unknown option /"},
        {{"--FLAG"}, "unknown option --FLAG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(test::read_test_options(c.args), c.read);
    }
    // A word of a program that takes operands is an option all the same, up to "--".
    EXPECT_EQ(test::read_test_options({"/f", "a", "/x.asc"}, true),
              "flag, file a, unknown option /x.asc");
    EXPECT_EQ(test::read_test_options({"a", "--", "/f"}, true), "file a, file /f");
    EXPECT_EQ(test::read_test_options({"/-", "a"}, true), "unknown option /-");
}

struct wildcard_case {
    const char* name;
    std::vector<std::string> args;
    std::string output;
    std::string errors;
    int status;
};

TEST(WindowsCommandLine, AscviewExpandsWildcards) {
    // The sort ignores case, as the file system does. (wine lists a directory sorted already,
    // so only a real Windows, on FAT or a network share, shows the sort at work.)
    test::scratch_dir dir;
    for (const char* name :
         {"c.asc", "B.asc", "a.asc", "notes.txt", "logs/x.asc", "logs/y.asc", "my board/z.asc"}) {
        test::write_file(dir / name, std::string(fs::path(name).stem().string()) + "\r\n");
    }
    fs::create_directory(dir / "logs" / "old.asc");
    // A name the narrow code page of the programs lacks a character of.
    test::write_file(dir / "greek" / fs::path(L"\u03A9mega.asc"), "omega\r\n");
    const wildcard_case cases[] = {
        {"every bulletin, sorted", {"*.asc"}, "a\nB\nc\n", "", 0},
        {"one character", {"?.asc"}, "a\nB\nc\n", "", 0},
        {"brackets are no wildcard",
         {"notes.txt", "[bc]*", "b*.asc"},
         "notes\nB\n",
         "ascview: [bc]*: No such file or directory\n",
         1},
        // The path before the pattern stays as typed: a directory among the matches is named by
        // it.
        {"in a directory",
         {"logs\\*.asc"},
         "x\ny\n",
         "ascview: logs\\old.asc: Is a directory\n",
         1},
        {"with a slash", {"logs/?.asc"}, "x\ny\n", "", 0},
        {"a directory with a blank", {"my board\\*"}, "z\n", "", 0},
        {"by its short name", {"greek\\*.asc"}, "omega\n", "", 0},
        {"no match is a missing file",
         {"a.asc", "*.log", "c.asc"},
         "a\nc\n",
         "ascview: *.log: No such file or directory\n",
         1},
        {"no such directory",
         {"old\\*.asc"},
         "",
         "ascview: old\\*.asc: No such file or directory\n",
         1},
        // Only the last part is matched: a wildcard before it matches nothing.
        {"a wildcard before the last part",
         {"l?gs\\x.asc"},
         "",
         "ascview: l?gs\\x.asc: No such file or directory\n",
         1},
        {"after --", {"--", "*.txt"}, "notes\n", "", 0},
    };
    for (const wildcard_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--plain"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::run_result r = test::run_args(dir.path(), ASCVIEW_BIN, args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_BYTES(c.output, r.output);
        EXPECT_BYTES(c.errors, r.errors);
    }
}

} // namespace
