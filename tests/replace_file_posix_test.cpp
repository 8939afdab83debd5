// A file replaced whole, under either second name, on what may stand at its name: the file is
// replaced with its owner and permissions, a link stays a link even when it dangles, a device
// is written in place, and a pipe, a socket or a directory is refused at once, touching
// nothing. Whatever happens, no second file stays beside the target.

#include "replace_file.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string old_bytes = "old\r\n";
const std::string new_bytes = "new\r\n";

// What stands at the name before the replacement.
enum class stand {
    nothing,
    file,          // mode 0640, owned by 1234:5678 where the tests may give it away
    link,          // a symbolic link to real/page
    dangling_link, // a symbolic link to real/page, which is not there
    device,        // a symbolic link to /dev/null
    pipe,
    socket,
    directory,
    no_directory, // the name is in a directory that is not there
    leftover,     // a file, and beside it the second file a killed process left
};

// Puts what stands at dir/page; false when it cannot be made here.
bool lay_out(const fs::path& dir, stand what) {
    const fs::path page = dir / "page";
    fs::create_directory(dir / "real");
    switch (what) {
    case stand::nothing:
    case stand::no_directory:
        return true;
    case stand::file:
    case stand::leftover:
        test::write_file(page, old_bytes);
        (void)chown(page.c_str(), 1234, 5678);
        return chmod(page.c_str(), 0640) == 0;
    case stand::link:
        test::write_file(dir / "real/page", old_bytes);
        [[fallthrough]];
    case stand::dangling_link:
        fs::create_symlink("real/page", page);
        return true;
    case stand::device:
        fs::create_symlink("/dev/null", page);
        return true;
    case stand::pipe:
        return test::make_fifo(page);
    case stand::socket: {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        if (fd < 0 || page.string().size() >= sizeof at.sun_path) {
            return false;
        }
        page.string().copy(at.sun_path, sizeof at.sun_path - 1);
        bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
        close(fd);
        return bound;
    }
    case stand::directory:
        fs::create_directory(page);
        return true;
    }
    return false;
}

// The name of the second file that a killed process left beside dir/page, for name.
fs::path leftover_of(const fs::path& dir, temporary_name name) {
    return name == temporary_name::board ? dir / "tarvick.tmp" : dir / "page.part";
}

// The files of dir that are neither the page nor what the case laid out.
std::vector<std::string> strays(const fs::path& dir, const fs::path& kept) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path() != kept && e.path().filename() != "page" && e.path().filename() != "real") {
            found.push_back(e.path().filename().string());
        }
    }
    return found;
}

TEST(Replacement, WhatStandsAtTheName) {
    const struct {
        const char* what;
        stand at;
        file_status status; // of the open
        int error;          // after a failed open
        const char* holds;  // where the new bytes are afterwards, or nullptr
    } cases[] = {
        {"a new name", stand::nothing, file_status::ok, 0, "page"},
        {"a file", stand::file, file_status::ok, 0, "page"},
        {"a link to a file", stand::link, file_status::ok, 0, "real/page"},
        {"a dangling link", stand::dangling_link, file_status::ok, 0, "real/page"},
        {"a device", stand::device, file_status::ok, 0, nullptr},
        {"a named pipe", stand::pipe, file_status::open_failed, not_a_file, nullptr},
        {"a socket", stand::socket, file_status::open_failed, not_a_file, nullptr},
        {"a directory", stand::directory, file_status::open_failed, EISDIR, nullptr},
        {"no directory", stand::no_directory, file_status::open_failed, ENOENT, nullptr},
        {"a second file left", stand::leftover, file_status::ok, 0, "page"},
    };
    for (const auto& c : cases) {
        for (temporary_name name : {temporary_name::board, temporary_name::page}) {
            SCOPED_TRACE(std::string(c.what) + (name == temporary_name::board
                                                    ? ", the board's name"
                                                    : ", the page's name"));
            test::scratch_dir dir;
            ASSERT_TRUE(lay_out(dir.path(), c.at));
            const fs::path leftover = leftover_of(dir.path(), name);
            if (c.at == stand::leftover) {
                test::write_file(leftover, "left\r\n");
            }
            const fs::path page = dir / (c.at == stand::no_directory ? "gone/page" : "page");
            struct stat before {};
            (void)lstat(page.c_str(), &before);
            const std::string snapshot = test::tree_snapshot(dir.path());

            file_replacement r;
            ASSERT_EQ(r.open(page.c_str(), name), c.status);
            if (c.status != file_status::ok) {
                EXPECT_EQ(r.error(), c.error);
                EXPECT_EQ(r.fd(), -1);
                EXPECT_EQ(test::tree_snapshot(dir.path()), snapshot);
                continue;
            }
            ASSERT_TRUE(write_all(r.fd(), new_bytes.data(), new_bytes.size()));
            ASSERT_EQ(r.commit(), file_status::ok) << std::strerror(r.error());
            if (c.holds != nullptr) {
                EXPECT_BYTES(new_bytes, test::read_file(dir / c.holds));
            }
            struct stat after {};
            ASSERT_EQ(lstat(page.c_str(), &after), 0);
            EXPECT_EQ(S_ISLNK(after.st_mode), S_ISLNK(before.st_mode));
            if (c.at == stand::file || c.at == stand::leftover) {
                EXPECT_EQ(after.st_mode & 07777, 0640U);
                EXPECT_EQ(after.st_uid, before.st_uid);
                EXPECT_EQ(after.st_gid, before.st_gid);
            }
            // A second file that a killed process left is taken over, and goes with the rename.
            EXPECT_FALSE(fs::exists(leftover));
            EXPECT_EQ(strays(dir.path(), leftover), std::vector<std::string>{});
        }
    }
}

// Without a commit the old file stays, and so it does when the bytes never reach it: the
// second file goes either way.
TEST(Replacement, AbandonedLeavesTheOldFile) {
    for (temporary_name name : {temporary_name::board, temporary_name::page}) {
        test::scratch_dir dir;
        test::write_file(dir / "page", old_bytes);
        {
            file_replacement r;
            ASSERT_EQ(r.open((dir / "page").c_str(), name), file_status::ok);
            ASSERT_TRUE(write_all(r.fd(), new_bytes.data(), new_bytes.size()));
        }
        EXPECT_BYTES(old_bytes, test::read_file(dir / "page"));
        EXPECT_EQ(strays(dir.path(), {}), std::vector<std::string>{});
    }
}

// A directory where a second file would go: the board's second name gives way to its spare,
// and the page's refuses, saying why, the page as it was.
TEST(Replacement, DirectoryUnderTheSecondName) {
    for (temporary_name name : {temporary_name::board, temporary_name::page}) {
        SCOPED_TRACE(name == temporary_name::board ? "the board's name" : "the page's name");
        test::scratch_dir dir;
        test::write_file(dir / "page", old_bytes);
        const fs::path second = leftover_of(dir.path(), name);
        fs::create_directory(second);
        EXPECT_EQ(board_temporary_taken((dir / "page").c_str()), name == temporary_name::board);
        file_replacement r;
        if (name == temporary_name::page) {
            EXPECT_EQ(r.open((dir / "page").c_str(), name), file_status::open_failed);
            EXPECT_EQ(r.error(), EISDIR);
            EXPECT_BYTES(old_bytes, test::read_file(dir / "page"));
            continue;
        }
        ASSERT_EQ(r.open((dir / "page").c_str(), name), file_status::ok);
        ASSERT_TRUE(write_all(r.fd(), new_bytes.data(), new_bytes.size()));
        ASSERT_EQ(r.commit(), file_status::ok) << std::strerror(r.error());
        EXPECT_BYTES(new_bytes, test::read_file(dir / "page"));
        EXPECT_TRUE(fs::is_directory(second));
        EXPECT_FALSE(fs::exists(dir / board_spare));
    }
}

// Two writers of one page at once take turns: the second waits until the first has renamed
// its file over the page, so each commit is whole, and the last one stands.
TEST(Replacement, TwoWritersOfOnePageTakeTurns) {
    test::scratch_dir dir;
    test::write_file(dir / "page", old_bytes);
    file_replacement first;
    ASSERT_EQ(first.open((dir / "page").c_str(), temporary_name::page), file_status::ok);
    const std::string first_bytes(70000, 'a');
    ASSERT_TRUE(write_all(first.fd(), first_bytes.data(), first_bytes.size()));
    std::atomic<bool> second_opened = false;
    file_status second_status = file_status::io_failed;
    std::thread second_writer([&] {
        file_replacement second;
        if (second.open((dir / "page").c_str(), temporary_name::page) != file_status::ok) {
            return;
        }
        second_opened = true;
        if (write_all(second.fd(), new_bytes.data(), new_bytes.size())) {
            second_status = second.commit();
        }
    });
    // The second writer waits for its turn as long as the first holds the page's second file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(second_opened);
    ASSERT_EQ(first.commit(), file_status::ok);
    second_writer.join();
    EXPECT_TRUE(second_opened);
    EXPECT_EQ(second_status, file_status::ok);
    EXPECT_BYTES(new_bytes, test::read_file(dir / "page"));
    EXPECT_EQ(strays(dir.path(), {}), std::vector<std::string>{});
}

} // namespace
