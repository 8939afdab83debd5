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
    // lone CR; and sizes up to the largest.
    const struct {
        std::string log;
        std::uint64_t size;
        std::string disk;
    } cases[] = {
        {"122494.log", 4711, "122494.log\r\n4711\r\n"},
        {"", 0, "\r\n0\r\n"},
        {"12249", 12, "12249\r\n12\r\n"},
        {"\n", 5, "\r\n\r\n5\r\n"},
        {"ab\r", 7, "ab\r\r\n7\r\n"},
        {"122494.log", UINT64_MAX, "122494.log\r\n18446744073709551615\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk);
        test::scratch_dir dir;
        const std::filesystem::path p = dir / "tarvick.jnl";
        night_record written;
        c.log.copy(written.log.data(), c.log.size());
        written.errors_size = c.size;
        ASSERT_EQ(write_night_record(p.string().c_str(), written), file_status::ok);
        EXPECT_BYTES(c.disk, test::read_file(p));
        night_record read;
        ASSERT_EQ(read_night_record(at(p), read), record_status::found);
        EXPECT_BYTES(c.log, std::string(read.log.data()));
        EXPECT_EQ(read.errors_size, c.size);
    }
}

TEST(NightRecord, AnythingElseIsNoRecord) {
    const std::string cases[] = {
        "",
        "122494.log\r\n",
        "122494.log\r\n12",
        "122494.log\r\nx\r\n",
        "122494.log\r\n-1\r\n",
        "122494.log\r\n18446744073709551616\r\n",
        "122494.log.x\r\n1\r\n",
        std::string("1224\0.log\r\n1\r\n", 14),
        "122494.log\r\n1\r\n2\r\n",
    };
    for (const auto& disk : cases) {
        SCOPED_TRACE(disk);
        test::scratch_dir dir;
        test::write_file(dir / "tarvick.jnl", disk);
        night_record r;
        EXPECT_EQ(read_night_record(at(dir / "tarvick.jnl"), r), record_status::unreadable);
    }
    test::scratch_dir dir;
    night_record r;
    EXPECT_EQ(read_night_record(at(dir / "tarvick.jnl"), r), record_status::none);
    std::filesystem::create_directory(dir / "tarvick.jnl");
    EXPECT_EQ(read_night_record(at(dir / "tarvick.jnl"), r), record_status::unreadable);
}

} // namespace
