// The one parser of the options of tarvick-report and ascview, against a table of the tests'
// own (test::read_test_options): each option's spellings and its value, given after a '=' or
// as the next argument, operands and the faults it stops at. The forms of Windows are tried in
// command_line_win_test.cpp, and the programs' own tables through the programs.

#include "test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct read_case {
    std::vector<std::string> args;
    bool operands; // whether the program takes them
    const char* read;
};

TEST(OptionTable, ReadsTheTable) {
    const read_case cases[] = {
        {{}, false, ""},
        {{"--flag"}, false, "flag"},
        {{"-f"}, false, "flag"},
        {{"-h"}, false, "help"},
        // A value after a '=' or as the next argument, whatever it holds.
        {{"--days", "10"}, false, "days=10"},
        {{"--days=10"}, false, "days=10"},
        {{"-d", "10"}, false, "days=10"},
        {{"-d=10"}, false, "days=10"},
        {{"--days="}, false, "days="},
        {{"--days=a=b"}, false, "days=a=b"},
        {{"--days", ""}, false, "days="},
        {{"--days", "--flag"}, false, "days=--flag"},
        {{"--days", "1", "-f", "--days=2"}, false, "days=1, flag, days=2"},
        // No value where one is needed: its spelling as given.
        {{"--days"}, false, "missing value --days"},
        {{"--flag", "-d"}, false, "flag, missing value -d"},
        // A spelling is the whole name: no abbreviation, no value for a switch, no case.
        {{"--day", "1"}, false, "unknown option --day"},
        {{"--dayss=1"}, false, "unknown option --dayss=1"},
        {{"--flag=yes"}, false, "unknown option --flag=yes"},
        {{"-fd"}, false, "unknown option -fd"},
        {{"--FLAG"}, false, "unknown option --FLAG"},
        {{"-h=x"}, false, "unknown option -h=x"},
        // The first fault stops the reading; what came before is set.
        {{"-f", "--x", "--days"}, false, "flag, unknown option --x"},
        {{"--name", "bad", "-f"}, false, "refused value"},
        {{"--name=Jo", "-f"}, false, "name=Jo, flag"},
        // Without operands, a word is an argument too many, and "-" and "--" are options.
        {{"a"}, false, "unknown argument a"},
        {{""}, false, "unknown argument"}, // the empty word
        {{"-"}, false, "unknown option -"},
        {{"--", "a"}, false, "unknown option --"},
        // With them, "-" is one, and after "--" every argument is.
        {{"a", "-f", "-", "b"}, true, "file a, flag, file -, file b"},
        {{"-f", "--", "--flag", "--", "-d"}, true, "flag, file --flag, file --, file -d"},
        {{"a", "--x"}, true, "file a, unknown option --x"},
        {{"a", "--days"}, true, "file a, missing value --days"},
    };
    for (const read_case& c : cases) {
        std::string name;
        for (const std::string& arg : c.args) {
            name += " " + arg;
        }
        SCOPED_TRACE(name);
        EXPECT_EQ(test::read_test_options(c.args, c.operands), c.read);
    }
}

} // namespace
