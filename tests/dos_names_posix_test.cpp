// DOS names on POSIX: a board whose files a DOS program wrote in upper case is run as if every
// name were the one tarvick uses, to the byte, and no lower-case twin of any file appears.
// Windows' file systems match names by themselves; tests/cross runs such a board there too.

#include "dos_path.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One entry of a board: a file with its bytes, a directory, or a symbolic link.
struct entry {
    std::string path;
    const char* bytes = nullptr; // nullptr and no link: a directory
    const char* link = nullptr;
};

entry file(std::string path, const char* bytes) {
    return {std::move(path), bytes, nullptr};
}
entry directory(std::string path) {
    return {std::move(path), nullptr, nullptr};
}
entry link(std::string path, const char* target) {
    return {std::move(path), nullptr, target};
}

void lay_out(const fs::path& dir, const std::vector<entry>& entries) {
    for (const entry& e : entries) {
        if (e.link != nullptr) {
            fs::create_directories((dir / e.path).parent_path());
            fs::create_symlink(e.link, dir / e.path);
        } else if (e.bytes != nullptr) {
            test::write_file(dir / e.path, e.bytes);
        } else {
            fs::create_directories(dir / e.path);
        }
    }
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        names.insert(fs::relative(e.path(), dir).string());
    }
    return names;
}

std::set<std::string> added(const std::set<std::string>& before,
                            const std::set<std::string>& after) {
    std::set<std::string> names;
    for (const std::string& n : after) {
        if (before.count(n) == 0) {
            names.insert(n);
        }
    }
    return names;
}

const char* const config = "logs/";
const char* const date_now = "122494.log\r\n";
const char* const day_log = "@ 1 2 3 4 5 6 2400bps x\r\nx!y\r\nN+ 1 2 Ann\r\nN+ 1 2 3\r\n";
const char* const earlier = "earlier bulletin\r\n";
const char* const history = "\x01r\x01hLine # 9\t\x01gError #1\r\n\x01"
                            "bold entry\r\n";

// A board as DOS left it, and the same board under the names tarvick uses: entry i of one is
// entry i of the other. The run on each must leave the same bytes in each pair of entries,
// print the same and exit the same, and add a file to the DOS board only where it adds the
// same name to the other.
struct dos_case {
    const char* name;
    std::vector<entry> dos;
    std::vector<entry> exact;
};

TEST(DosNames, RunAsWithExactNames) {
    const dos_case cases[] = {
        {"every fixed name in upper case",
         {file("TARVICK.CFG", config), file("DATE.NOW", date_now), file("LOGS/122494.LOG", day_log),
          file("NEWUSER.ASC", earlier), file("CONNECT.ASC", earlier), file("MESSAGE.ASC", earlier),
          file("FILE.ASC", earlier), file("TIME.ASC", earlier), file("ERROR.ASC", history)},
         {file("tarvick.cfg", config), file("date.now", date_now), file("logs/122494.log", day_log),
          file("newuser.asc", earlier), file("connect.asc", earlier), file("message.asc", earlier),
          file("file.asc", earlier), file("time.asc", earlier), file("error.asc", history)}},
        {"a mixed-case directory in the log's path",
         {file("tarvick.cfg", "board/logs/"), file("date.now", date_now),
          file("Board/Logs/122494.Log", day_log)},
         {file("tarvick.cfg", "board/logs/"), file("date.now", date_now),
          file("board/logs/122494.log", day_log)}},
        {"a directory without its separator, found in upper case",
         {file("TARVICK.CFG", "logs\r\n"), file("date.now", date_now),
          file("LOGS/122494.LOG", day_log)},
         {file("tarvick.cfg", "logs\r\n"), file("date.now", date_now),
          file("logs/122494.log", day_log)}},
        {"two entries match: the first in byte order",
         {file("tarvick.cfg", config), file("date.now", date_now), file("logs/122494.log", day_log),
          file("Error.asc", "other\r\n"), file("ERROR.ASC", history)},
         {file("tarvick.cfg", config), file("date.now", date_now), file("logs/122494.log", day_log),
          file("Error.asc", "other\r\n"), file("error.asc", history)}},
        {"a match that is a directory",
         {file("tarvick.cfg", config), file("date.now", date_now), file("logs/122494.log", day_log),
          directory("TIME.ASC")},
         {file("tarvick.cfg", config), file("date.now", date_now), file("logs/122494.log", day_log),
          directory("time.asc")}},
        {"symbolic links",
         {file("tarvick.cfg", config), file("DATE.NOW", date_now), link("LOGS", "disk/logs"),
          file("disk/logs/122494.LOG", day_log), link("ERROR.ASC", "old/errors.txt"),
          file("old/errors.txt", history)},
         {file("tarvick.cfg", config), file("date.now", date_now), link("logs", "disk/logs"),
          file("disk/logs/122494.log", day_log), link("error.asc", "old/errors.txt"),
          file("old/errors.txt", history)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.dos.size(), c.exact.size());
        test::scratch_dir dos;
        test::scratch_dir exact;
        lay_out(dos.path(), c.dos);
        lay_out(exact.path(), c.exact);
        const std::set<std::string> dos_before = names_in(dos.path());
        const std::set<std::string> exact_before = names_in(exact.path());

        test::run_result want = test::run_in(exact.path(), TARVICK_BIN);
        test::run_result got = test::run_in(dos.path(), TARVICK_BIN);

        EXPECT_EQ(got.status, want.status);
        EXPECT_BYTES(want.output, got.output);
        for (std::size_t i = 0; i < c.dos.size(); ++i) {
            SCOPED_TRACE(c.dos[i].path);
            EXPECT_BYTES(test::read_file(exact / c.exact[i].path),
                         test::read_file(dos / c.dos[i].path));
            EXPECT_EQ(fs::symlink_status(dos / c.dos[i].path).type(),
                      fs::symlink_status(exact / c.exact[i].path).type());
        }
        EXPECT_EQ(added(dos_before, names_in(dos.path())),
                  added(exact_before, names_in(exact.path())));
    }
}

// The old error list gains the run's entries after its own; a second setup rewrites the
// DOS-era control files instead of adding lower-case ones beside them.
TEST(DosNames, KestrinRewritesUpperCaseFiles) {
    test::scratch_dir dir;
    test::write_file(dir / "TARVICK.CFG", "C:\\BBS\\LOGS\\");
    test::write_file(dir / "DATE.NOW", "010194.log\r\n");
    test::run_result r = test::run_in(dir.path(), KESTRIN_BIN, "logs/\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"DATE.NOW", "TARVICK.CFG"}));
    EXPECT_BYTES(std::string("logs/"), test::read_file(dir / "TARVICK.CFG"));
    EXPECT_NE(test::read_file(dir / "DATE.NOW"), "010194.log\r\n");
}

// The dry run names the file a run uses where that is not the name as written, and changes
// nothing.
TEST(DosNames, CheckSaysWhichNameARunUses) {
    test::scratch_dir board;
    lay_out(board.path(), {file("TARVICK.CFG", config), file("date.now", date_now),
                           file("LOGS/122494.LOG", day_log), file("ERROR.ASC", history)});
    const std::string before = test::tree_snapshot(board.path());
    test::run_result r = test::run_args(board.path(), TARVICK_BIN, {"--check"});
    EXPECT_EQ(r.status, 0);
    const char* const any_case = " (case ignored, as on DOS)\n";
    EXPECT_BYTES(std::string("tarvick.cfg:    a run uses \"TARVICK.CFG\"") + any_case +
                     "tarvick.cfg:    read\n"
                     "Log directory:  \"logs/\"\n"
                     "date.now:       read\n"
                     "Daily log:      \"logs/122494.log\"\n"
                     "Daily log:      a run uses \"LOGS/122494.LOG\"" +
                     any_case +
                     "Daily log:      opens, 52 bytes, 4 lines\n"
                     // What tonight's run counts, through the name the run uses.
                     "Calls:          1, the speed chart shows 1 of them\n"
                     "Logoff lines:   0\n"
                     "New users:      2\n"
                     "Error lines:    1\n"
                     "newuser.asc:    can be written\n"
                     "connect.asc:    can be written\n"
                     "message.asc:    can be written\n"
                     "file.asc:       can be written\n"
                     "time.asc:       can be written\n"
                     "error.asc:      a run uses \"ERROR.ASC\"" +
                     any_case +
                     "error.asc:      can be written\n"
                     "date.now:       can be rewritten\n"
                     "A run would find everything it needs.\n",
                 r.output);
    EXPECT_BYTES(before, test::tree_snapshot(board.path()));
}

// ascview finds a bulletin as the run does, and names a file as typed where it finds none.
TEST(DosNames, AscviewFindsBulletinsAsTheRunDoes) {
    test::scratch_dir board;
    lay_out(board.path(), {file("newuser.asc", "lower\r\n"), file("CONNECT.ASC", "upper\r\n"),
                           file("WEB/Time.Asc", "mixed\r\n")});
    const std::string before = test::tree_snapshot(board.path());
    test::run_result r =
        test::run_args(board.path(), ASCVIEW_BIN,
                       {"--plain", "NEWUSER.ASC", "connect.asc", "web/TIME.ASC", "file.asc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(std::string("lower\nupper\nmixed\n"), r.output);
    EXPECT_BYTES(std::string("ascview: file.asc: No such file or directory\n"), r.errors);
    EXPECT_BYTES(before, test::tree_snapshot(board.path()));
}

struct match_case {
    const char* name;
    std::vector<entry> board;
    const char* path;
    const char* match;
};

TEST(DosNames, Match) {
    const match_case cases[] = {
        {"exact name", {file("error.asc", "")}, "error.asc", "error.asc"},
        {"upper case", {file("ERROR.ASC", "")}, "error.asc", "ERROR.ASC"},
        {"exact name wins",
         {file("ERROR.ASC", ""), file("error.asc", "")},
         "error.asc",
         "error.asc"},
        {"first in byte order",
         {file("eRROR.asc", ""), file("Error.asc", ""), file("ERROR.ASc", "")},
         "error.asc",
         "ERROR.ASc"},
        {"nothing matches", {file("error.txt", "")}, "error.asc", "error.asc"},
        {"every component",
         {file("Board/LOGS/122494.LOG", "")},
         "board/logs/122494.log",
         "Board/LOGS/122494.LOG"},
        {"a directory as written, the file matched",
         {file("logs/122494.LOG", "")},
         "logs/122494.log",
         "logs/122494.LOG"},
        {"a missing directory keeps the rest",
         {file("logs/x", "")},
         "Data/Logs/122494.log",
         "Data/Logs/122494.log"},
        {"a file matched where a directory is wanted",
         {file("LOGS", "")},
         "logs/122494.log",
         "LOGS/122494.log"},
        {"double and trailing slashes",
         {file("LOGS/122494.LOG", "")},
         "logs//122494.log",
         "LOGS//122494.LOG"},
        {"a dangling link is a name as written",
         {link("error.asc", "gone"), file("ERROR.ASC", "")},
         "error.asc",
         "error.asc"},
        {"only ASCII letters fold",
         {file("\xC3\x89TAT.ASC", "")},
         "\xC3\xA9tat.asc",
         "\xC3\xA9tat.asc"},
        {"dot components",
         {file("LOGS/122494.LOG", "")},
         "./logs/../logs/122494.log",
         "./LOGS/../LOGS/122494.LOG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::scratch_dir dir;
        lay_out(dir.path(), c.board);
        // A relative path is looked up from the current directory, as the programs do.
        fs::path here = fs::current_path();
        fs::current_path(dir.path());
        path_room room;
        std::string got = dos_match(c.path, room);
        fs::current_path(here);
        EXPECT_EQ(got, c.match);

        // The same from the root, as an absolute path.
        std::string absolute = (dir.path() / "").string() + c.path;
        EXPECT_EQ(std::string(dos_match(absolute.c_str(), room)),
                  (dir.path() / "").string() + c.match);
    }
}

// The report reads the logs of such a board as the run reads them: TARVICK.CFG, the directory
// LOGS that it names as logs/, and the logs in it by any case of their names.
TEST(DosNames, ReportReadsTheLogsOfADosBoard) {
    test::scratch_dir board;
    lay_out(board.path(), {file("TARVICK.CFG", config), file("LOGS/122394.LOG", day_log),
                           file("LOGS/122494.log", day_log)});
    const std::string before = test::tree_snapshot(board.path());
    test::run_result r = test::run_args(board.path(), REPORT_BIN, {"--csv", "--days", "2"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.output.find("\r\n1994-12-23,read,1,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\r\n1994-12-24,read,1,"), std::string::npos) << r.output;
    EXPECT_BYTES(before, test::tree_snapshot(board.path()));
}

} // namespace
