// What only Windows has: files that another process holds open, with or without sharing, a
// tarvick.cfg of drive-letter path text in the OEM code page, the CR LF of a redirected
// console, and a board's directory named in letters of either case or by its short name.

#include "board_hold.h"
#include "control.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <string>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

using test::day_log;

// A file that this process, standing for the board or a caller, holds open while the run goes.
class held_file {
  public:
    held_file(const fs::path& p, DWORD access, DWORD share, DWORD disposition)
        : h_(CreateFileW(p.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr)) {}
    ~held_file() {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    held_file(const held_file&) = delete;
    held_file& operator=(const held_file&) = delete;

    bool is_open() const { return h_ != INVALID_HANDLE_VALUE; }
    bool write(std::string_view bytes) {
        DWORD done = 0;
        return WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) != 0 &&
               done == bytes.size();
    }

  private:
    HANDLE h_;
};

constexpr DWORD share_read_write = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The same day on a board that nobody else touches.
void run_clean(const test::board& b, std::string_view log) {
    b.write_log(log);
    EXPECT_EQ(b.run().status, 0);
}

TEST(WindowsBoard, BulletinHeldWithoutSharing) {
    // A caller's program holds connect.asc and lets nobody in: both opens of it fail with its
    // message, the run goes on, and every other file is what a clean run writes.
    test::board clean;
    run_clean(clean, day_log);
    test::board b;
    b.write_log(day_log);
    b.write("connect.asc", "kept\r\n");
    test::run_result r;
    {
        held_file holder(b / "connect.asc", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
        ASSERT_TRUE(holder.is_open());
        r = b.run();
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(std::string("logs/ERROR! Opening connect.asc\a\xFE"
                             "ERROR! opening connect.asc\a"),
                 r.output);
    EXPECT_BYTES(std::string("kept\r\n"), b.read("connect.asc"));
    for (const char* name : {"newuser.asc", "message.asc", "file.asc", "time.asc", "error.asc"}) {
        EXPECT_BYTES(clean.read(name), b.read(name)) << name;
    }
    EXPECT_EQ(b.read("date.now").size(), log_name_len + 2);
}

TEST(WindowsBoard, CheckSeesABulletinHeldWithoutSharing) {
    // --check tries the open for writing that the run would make, and changes nothing.
    test::board b;
    b.write_log(day_log);
    b.write("connect.asc", "kept\r\n");
    test::run_result r;
    {
        held_file holder(b / "connect.asc", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
        ASSERT_TRUE(holder.is_open());
        r = b.run(TARVICK_BIN, {"--check"});
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("newuser.asc:    can be written\n"
                            "connect.asc:    cannot be written: Device or resource busy\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(r.output.ends_with("A run would not find everything it needs.\n")) << r.output;
    EXPECT_BYTES(std::string("kept\r\n"), b.read("connect.asc"));
    EXPECT_BYTES(std::string("<missing>"), b.read("newuser.asc"));
}

TEST(WindowsBoard, OpenFilesOfTheBoardAreShared) {
    // The board still has its daily log open for appending, and a caller has a bulletin and the
    // error list open for reading: the run reads the whole log and writes every file.
    test::board clean;
    run_clean(clean, day_log);
    test::board b;
    held_file log(b.log(), FILE_APPEND_DATA, share_read_write, CREATE_NEW);
    ASSERT_TRUE(log.is_open());
    ASSERT_TRUE(log.write(day_log));
    b.write("error.asc", "");
    held_file errors(b / "error.asc", GENERIC_READ, share_read_write, OPEN_EXISTING);
    ASSERT_TRUE(errors.is_open());
    b.write("connect.asc", "yesterday's\r\n");
    held_file bulletin(b / "connect.asc", GENERIC_READ, share_read_write, OPEN_EXISTING);
    ASSERT_TRUE(bulletin.is_open());
    test::run_result r = b.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(clean.read("error.asc"), b.read("error.asc"));
    for (const char* name : test::bulletins) {
        EXPECT_BYTES(clean.read(name), b.read(name)) << name;
    }
}

// The bytes a DOS program would have stored for a name typed on this console.
std::string oem_bytes(const std::wstring& name) {
    std::string bytes(name.size() * 2, '\0');
    int n = WideCharToMultiByte(CP_OEMCP, 0, name.data(), static_cast<int>(name.size()),
                                bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

TEST(WindowsBoard, DriveLetterAndAccentedDirectory) {
    // The setup stores the full path as typed, C:\...\ with an accented name; the daily run
    // finds the log there.
    test::board board(test::before_setup);
    const std::wstring logs = L"Journ\u00E9es";
    fs::path logs_dir = board.path() / logs;
    fs::create_directory(logs_dir);
    std::string typed =
        fs::path(board.path()).make_preferred().string() + "\\" + oem_bytes(logs) + "\\";
    ASSERT_TRUE(typed.size() > 2 && typed[1] == ':') << typed;
    if (typed.size() > directory_max) {
        GTEST_SKIP() << "the scratch directory's path is longer than a log directory may be";
    }
    test::run_result setup = board.run(KESTRIN_BIN, {}, typed + "\r\n");
    ASSERT_EQ(setup.status, 0) << setup.output;
    EXPECT_BYTES(typed, board.read("tarvick.cfg"));
    // The night after a day the board logged.
    board.date_back();
    test::write_file(logs_dir / "122494.log", "a!b\r\n");
    test::run_result r = board.run();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_BYTES(typed, r.output);
    EXPECT_BYTES(std::string("\x01r\x01hLine # 1\t\x01gError #1\r\n\x01"
                             "ba!b\r\n"),
                 board.read("error.asc"));
}

TEST(WindowsBoard, RedirectedConsoleEndsLinesWithCrLf) {
    // The setup's dialogue in a file, as DOS text mode wrote it; the files are as on Linux.
    test::board board(test::before_setup);
    board.write("in", "D:\\LOGS\\\n");
    const test::board_run r =
        board.run(KESTRIN_BIN, {}, {.in = board / "in", .out = board / "out"});
    ASSERT_EQ(r.status, 0);
    EXPECT_BYTES(std::string("Where Are Your Log Files Located?\r\n"
                             "\tPlease **Include** The Trailing Backslash\r\n\r\n"
                             "Getting Current Date\r\nWriting Date Semaphore File\r\n"
                             "Configuration Complete\r\n\r\n\r\n"),
                 board.read("out"));
    EXPECT_BYTES(std::string("D:\\LOGS\\"), board.read("tarvick.cfg"));
    EXPECT_TRUE(board.names_today(r));
}

TEST(WindowsBoard, HoldOfOneDirectoryUnderEachOfItsNames) {
    // A run started by the Task Scheduler in C:\BBS and one by hand in c:\bbs are in one
    // directory, and so is one in its short 8.3 name.
    test::scratch_dir dir;
    fs::path long_name = dir / "Board Directory";
    fs::create_directory(long_name);
    std::wstring full = fs::path(long_name).make_preferred().wstring();
    std::wstring upper = full;
    std::wstring lower = full;
    for (wchar_t& c : upper) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    std::wstring short_name(MAX_PATH, L'\0');
    DWORD n = GetShortPathNameW(full.c_str(), short_name.data(), MAX_PATH);
    short_name.resize(n > 0 && n < MAX_PATH ? n : 0);
    const struct {
        const char* name;
        std::wstring path;
    } cases[] = {
        {"upper case", upper},
        {"lower case", lower},
        {"short name", short_name},
    };
    test::skipped_rows skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path.empty() || c.path == full) {
            skipped.skip(c.name, "the directory has no other name of this kind here");
            continue;
        }
        board_hold hold;
        ASSERT_EQ(hold.take(fs::path(c.path).string().c_str()), hold_status::ours);
        test::run_result r = test::run_in(long_name, TARVICK_BIN);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(std::string("ERROR! tarvick is already running in this directory\a"),
                     r.output);
        EXPECT_FALSE(fs::exists(long_name / "newuser.asc"));
    }
}

} // namespace
