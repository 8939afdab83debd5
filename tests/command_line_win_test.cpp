// The command line as Windows has it: "/?" asks for the help, and the command prompt leaves
// wildcards to the program. The programs are started here without any shell, as the command
// prompt starts them, so every pattern reaches them as typed.

#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(WindowsCommandLine, SlashQuestionMarkIsTheHelp) {
    // The same text as --help, on a board with every file and in an empty directory alike,
    // and nothing opened, written or created.
    for (const char* program : {TARVICK_BIN, KESTRIN_BIN, ASCVIEW_BIN}) {
        for (bool board : {false, true}) {
            SCOPED_TRACE(std::string(program) + (board ? ", complete board" : ", empty directory"));
            test::scratch_dir dir;
            if (board) {
                test::write_file(dir / "tarvick.cfg", "logs/");
                test::write_file(dir / "date.now", "122494.log\r\n");
                test::write_file(dir / "logs" / "122494.log", "@ 1 2 3 4 5 6 2400bps x\r\n");
                test::write_file(dir / "connect.asc", "kept\r\n");
            }
            const test::run_result help = test::run_args(dir.path(), program, {"--help"});
            const std::string before = test::tree_snapshot(dir.path());
            const test::run_result r = test::run_args(dir.path(), program, {"/?"});
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.output.starts_with("Usage: ")) << r.output;
            EXPECT_BYTES(help.output, r.output);
            EXPECT_BYTES(std::string(), r.errors);
            EXPECT_BYTES(before, test::tree_snapshot(dir.path()));
        }
    }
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
