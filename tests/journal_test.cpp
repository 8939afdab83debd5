// The record of an unfinished night: what it holds reads back as it was written, whatever
// date.now gave for the log's name, and anything else in its place is no record.

#include "dos_path.h"
#include "journal.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

found_name at(const std::filesystem::path& p) {
    found_name f;
    const std::string s = p.string();
    s.copy(f.name.data(), s.size());
    f.exists = std::filesystem::exists(p);
    return f;
}

TEST(NightRecord, ReadsBackAsWritten) {
    // Names as date.now may give them: whole, empty, cut short, a line end of their own, a
    // lone CR; sizes up to the largest; and either of what a night may leave. The check is
    // FNV-1a of the three lines before it, worked out apart from the program.
    const struct {
        std::string log;
        std::uint64_t size;
        night_left left;
        std::string disk;
    } cases[] = {
        {"122494.log", 4711, night_left::all, "122494.log\r\n4711\r\nall\r\nec5f4aa7\r\n"},
        {"", 0, night_left::all, "\r\n0\r\nall\r\n70d5f878\r\n"},
        {"12249", 12, night_left::bulletins, "12249\r\n12\r\nbulletins\r\nacb8d9e0\r\n"},
        {"\n", 5, night_left::all, "\r\n\r\n5\r\nall\r\n7d8905c5\r\n"},
        {"ab\r", 7, night_left::bulletins, "ab\r\r\n7\r\nbulletins\r\n38c82cc6\r\n"},
        {"122494.log", UINT64_MAX, night_left::all,
         "122494.log\r\n18446744073709551615\r\nall\r\n9d054b25\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk);
        test::scratch_dir dir;
        const std::filesystem::path p = dir / "tarvick.jnl";
        night_record written;
        c.log.copy(written.log.data(), c.log.size());
        written.errors_size = c.size;
        written.left = c.left;
        ASSERT_EQ(write_night_record(p.string().c_str(), written), file_status::ok);
        EXPECT_BYTES(c.disk, test::read_file(p));
        night_record read;
        int why = -1;
        ASSERT_EQ(read_night_record(at(p), read, why), record_status::found);
        EXPECT_EQ(why, 0);
        EXPECT_BYTES(c.log, std::string(read.log.data()));
        EXPECT_EQ(read.errors_size, c.size);
        EXPECT_EQ(read.left, c.left);
    }
}

TEST(NightRecord, AnythingElseIsNoRecord) {
    // A record whose size or name was damaged must not decide how much of error.asc is cut
    // away, nor one of an older form that carries no check.
    const std::string cases[] = {
        "",
        "122494.log\r\n",
        "122494.log\r\n4711\r\n",
        "122494.log\r\n4711\r\nall\r\n",
        "122494.log\r\n4711\r\nall\r\nec5f4aa7",
        "122494.log\r\n0\r\nall\r\nec5f4aa7\r\n",
        "122494.log\r\n4712\r\nall\r\nec5f4aa7\r\n",
        "122495.log\r\n4711\r\nall\r\nec5f4aa7\r\n",
        "122494.log\r\n4711\r\nall\r\nEC5F4AA7\r\n",
        "122494.log\r\n4711\r\nsome\r\nec5f4aa7\r\n",
        "122494.log\r\nx\r\nall\r\nec5f4aa7\r\n",
        "122494.log.x\r\n1\r\nall\r\nec5f4aa7\r\n",
        std::string("1224\0.log\r\n1\r\nall\r\nec5f4aa7\r\n", 28),
        "x\r\n122494.log\r\n4711\r\nall\r\nec5f4aa7\r\n",
    };
    for (const auto& disk : cases) {
        SCOPED_TRACE(disk);
        test::scratch_dir dir;
        test::write_file(dir / "tarvick.jnl", disk);
        night_record r;
        int why = -1;
        EXPECT_EQ(read_night_record(at(dir / "tarvick.jnl"), r, why), record_status::unreadable);
        EXPECT_EQ(why, 0);
    }
    test::scratch_dir dir;
    night_record r;
    int why = -1;
    EXPECT_EQ(read_night_record(at(dir / "tarvick.jnl"), r, why), record_status::none);
    std::filesystem::create_directory(dir / "tarvick.jnl");
    EXPECT_EQ(read_night_record(at(dir / "tarvick.jnl"), r, why), record_status::unreadable);
    EXPECT_NE(why, 0) << "a directory is said with the system's reason";
}

} // namespace
