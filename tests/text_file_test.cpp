#include "text_file.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads a whole file with the bounded line read and returns each delivered piece.
std::vector<std::string> read_lines(const std::filesystem::path& p, std::size_t limit) {
    text_reader in;
    EXPECT_TRUE(in.open(p.string().c_str()));
    std::vector<std::string> lines;
    std::string buf(limit, '\0');
    while (std::size_t n = in.read_line(buf.data(), limit)) {
        lines.emplace_back(buf.data(), n);
    }
    EXPECT_TRUE(in.close());
    return lines;
}

// The same pieces through the read that hands out a view instead of copying.
std::vector<std::string> view_lines(const std::filesystem::path& p, std::size_t limit) {
    text_reader in;
    EXPECT_TRUE(in.open(p.string().c_str()));
    std::vector<std::string> lines;
    for (std::string_view l; !(l = in.next_line(limit)).empty();) {
        lines.emplace_back(l);
    }
    EXPECT_TRUE(in.close());
    return lines;
}

// The same pieces handed out in bulk; a piece that holds a NUL must come flagged. How many
// came flagged goes to nul_flagged, when given.
std::vector<std::string> taken_lines(const std::filesystem::path& p, std::size_t limit,
                                     std::size_t* nul_flagged = nullptr) {
    text_reader in;
    EXPECT_TRUE(in.open(p.string().c_str()));
    std::vector<std::string> lines;
    in.take_lines(limit, [&](std::string_view l, bool may_hold_nul) {
        lines.emplace_back(l);
        EXPECT_TRUE(may_hold_nul || l.find('\0') == std::string_view::npos)
            << "piece " << lines.size() << " holds a NUL and comes unflagged";
        if (nul_flagged != nullptr && may_hold_nul) {
            ++*nul_flagged;
        }
    });
    EXPECT_TRUE(in.next_line(limit).empty());
    EXPECT_TRUE(in.close());
    return lines;
}

struct line_case {
    const char* name;
    std::string disk;
    std::size_t limit;
    std::vector<std::string> lines;
};

// A 79-character line whose CR is the last byte of the reader's first 64 KiB block, so its
// LF comes with the next read: 1,023 lines of filler before it.
line_case cr_at_block_end() {
    line_case c{"cr last in the block", "", 80, {}};
    for (int i = 0; i < 1022; ++i) {
        c.disk += std::string(62, 'f') + "\r\n";
        c.lines.push_back(std::string(62, 'f') + "\n");
    }
    c.disk += std::string(46, 'f') + "\r\n";
    c.lines.push_back(std::string(46, 'f') + "\n");
    c.disk += std::string(79, 'a') + "\r\n" + "next\r\n"; // the CR is byte 65535
    c.lines.push_back(std::string(79, 'a') + "\n");
    c.lines.emplace_back("next\n");
    return c;
}

TEST(TextReader, LinesFromDosText) {
    const std::string s79(79, 'a');
    const std::string s80(80, 'b');
    const std::string s200(200, 'c');
    const line_case cases[] = {
        {"crlf", "ab\r\ncd\r\n", 80, {"ab\n", "cd\n"}},
        {"lone lf", "ab\ncd\n", 80, {"ab\n", "cd\n"}},
        {"lone cr", "a\rb\r\n", 80, {"a\rb\n"}},
        {"cr cr lf", "a\r\r\n", 80, {"a\r\n"}},
        {"cr at end", "ab\r", 80, {"ab\r"}},
        {"ctrl-z ends",
         "ab\r\ncd\x1a"
         "ef\r\n",
         80,
         {"ab\n", "cd"}},
        {"ctrl-z first",
         "\x1a"
         "ab\r\n",
         80,
         {}},
        {"last line open", "ab\r\ncd", 80, {"ab\n", "cd"}},
        {"empty", "", 80, {}},
        {"nul kept", std::string("a\0b\r\n", 5), 80, {std::string("a\0b\n", 4)}},
        {"79 and line end", s79 + "\r\n", 80, {s79 + "\n"}},
        {"80 and line end", s80 + "\r\n", 80, {s80, "\n"}},
        {"200 and line end",
         s200 + "\r\n",
         80,
         {s200.substr(0, 80), s200.substr(0, 80), s200.substr(0, 40) + "\n"}},
        {"limit 10 stops short", "122494.log\r\n", 10, {"122494.log", "\n"}},
        {"limit 79 of 100",
         std::string(100, 'd'),
         79,
         {std::string(79, 'd'), std::string(21, 'd')}},
        cr_at_block_end(),
    };
    for (const auto& c : cases) {
        test::scratch_dir dir;
        test::write_file(dir / "f", c.disk);
        EXPECT_EQ(read_lines(dir / "f", c.limit), c.lines) << c.name;
        EXPECT_EQ(view_lines(dir / "f", c.limit), c.lines) << c.name << ", in place";
        EXPECT_EQ(taken_lines(dir / "f", c.limit), c.lines) << c.name << ", in bulk";
    }
}

TEST(TextReader, LinesThroughAPipe) {
    // Each piece is written only once the reader has taken everything before it, so a CR LF
    // pair split between two pieces reaches the reader in two reads.
    const std::string s79(79, 'a');
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    } cases[] = {
        {"79 and CR, then LF", {s79 + "\r", "\n"}, {s79 + "\n"}},
        {"79 and CR, then LF and more", {s79 + "\r", "\nab\r\n"}, {s79 + "\n", "ab\n"}},
        {"short line, CR then LF", {"ab\r", "\ncd"}, {"ab\n", "cd"}},
        {"CR then text", {"ab\r", "c\r\n"}, {"ab\rc\n"}},
        {"CR at the very end", {s79 + "\r"}, {s79 + "\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::scratch_dir dir;
        const std::filesystem::path fifo = dir / "pipe";
        if (!test::make_fifo(fifo)) {
            GTEST_SKIP() << "no named pipe here to read through";
        }
        std::thread writer([&] { EXPECT_TRUE(test::write_when_drained(fifo, c.pieces)); });
        text_reader in;
        EXPECT_TRUE(in.open(fifo.string().c_str()));
        std::vector<std::string> lines;
        for (std::string_view l; !(l = in.next_line(80)).empty();) {
            lines.emplace_back(l);
        }
        EXPECT_TRUE(in.close());
        writer.join();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TextReader, LineEndAcrossBlockBoundary) {
    // A CR LF pair split by the reader's refill must still be one line end.
    test::scratch_dir dir;
    std::string disk;
    std::vector<std::string> want;
    for (int i = 0; disk.size() < std::size_t{200} * 1024; ++i) {
        std::string line(static_cast<std::size_t>(i % 83), 'x');
        disk += line + "\r\n";
        if (line.size() < 80) {
            want.push_back(line + "\n");
        } else {
            want.push_back(line.substr(0, 80));
            want.push_back(line.substr(80) + "\n");
        }
    }
    test::write_file(dir / "f", disk);
    EXPECT_EQ(read_lines(dir / "f", 80), want);
    EXPECT_EQ(view_lines(dir / "f", 80), want);
}

TEST(TextReader, NoticesEveryNulItDelivers) {
    // Lines of every length across several refills. With a NUL in every line, some stand in
    // the tail that a refill moves to the front of the block; with a NUL every 2,111 lines,
    // whole blocks hold none and the reader must say so.
    struct nul_case {
        int every;
        bool some_sure_without;
    };
    for (nul_case c : {nul_case{1, false}, nul_case{2111, true}}) {
        test::scratch_dir dir;
        std::string disk;
        for (int i = 0; disk.size() < std::size_t{1024} * 1024; ++i) {
            std::string line(static_cast<std::size_t>(i % 83) + 1, 'x');
            if (i % c.every == 0) {
                line[static_cast<std::size_t>(i) % line.size()] = '\0';
            }
            disk += line + "\r\n";
        }
        test::write_file(dir / "f", disk);
        text_reader in;
        ASSERT_TRUE(in.open((dir / "f").string().c_str()));
        std::string buf(80, '\0');
        std::size_t with_nul = 0;
        std::size_t sure_without = 0;
        while (std::size_t n = in.read_line(buf.data(), 80)) {
            if (std::string_view(buf.data(), n).find('\0') != std::string_view::npos) {
                ++with_nul;
                EXPECT_TRUE(in.may_hold_nul()) << "every " << c.every << ", NUL line " << with_nul;
            } else if (!in.may_hold_nul()) {
                ++sure_without;
            }
        }
        EXPECT_GT(with_nul, 5U) << "every " << c.every;
        EXPECT_EQ(sure_without > 0, c.some_sure_without) << "every " << c.every;
        // In bulk, the flag stands for each line as it is handed out.
        std::size_t flagged = 0;
        std::vector<std::string> taken = taken_lines(dir / "f", 80, &flagged);
        std::size_t taken_with_nul = 0;
        for (const std::string& l : taken) {
            taken_with_nul += l.find('\0') != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(taken_with_nul, with_nul) << "every " << c.every;
        EXPECT_GE(flagged, with_nul) << "every " << c.every;
        EXPECT_EQ(flagged < taken.size(), c.some_sure_without) << "every " << c.every;
    }
}

// The reading rules written out the obvious way: the bytes up to the first Ctrl-Z with each
// CR LF pair as one LF, cut into pieces of up to limit characters that end after a line end.
std::vector<std::string> reference_pieces(std::string_view disk, std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < disk.size() && disk[i] != '\x1a'; ++i) {
        if (disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n') {
            continue;
        }
        text += disk[i];
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == '\n' || piece.size() == limit) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

TEST(TextReader, AgreesWithPlainReferenceWhereverLinesEnd) {
    // The reader marks line ends 64 bytes at a time and refills its 64 KiB block when less
    // than a line is left. Random lines put line ends at every place of those pieces, and a
    // run of fixed lines in front moves a line end to each place just before the block's end.
    std::mt19937 rng(14); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run
    std::uniform_int_distribution<std::size_t> length(0, 100);
    std::uniform_int_distribution<int> percent(0, 99);
    const std::string_view alphabet = "ab \t\r\r\n";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    constexpr std::size_t block = 65536;
    test::scratch_dir dir;
    std::array<std::size_t, 64> ends_in_piece{};
    for (std::size_t before_end = 0; before_end < 85; ++before_end) {
        std::string disk;
        while (disk.size() + 84 < block - before_end) {
            disk += std::string(80, 'f') + "\r\n";
        }
        disk += std::string(block - before_end - disk.size() - 2, 'g') + "\r\n";
        while (disk.size() < 2 * block) {
            std::string line(length(rng), 'x');
            for (char& c : line) {
                c = alphabet[pick(rng)];
            }
            disk += line + (percent(rng) < 80 ? "\r\n" : "\n");
            ++ends_in_piece[(disk.size() - 1) % 64];
        }
        if (before_end % 10 == 0) {
            disk += "tail\x1a"
                    "after\r\n";
        }
        test::write_file(dir / "f", disk);
        for (std::size_t limit : {std::size_t{80}, std::size_t{10}, std::size_t{2}}) {
            std::vector<std::string> want = reference_pieces(disk, limit);
            ASSERT_EQ(view_lines(dir / "f", limit), want) << before_end << " before the end";
            ASSERT_EQ(taken_lines(dir / "f", limit), want) << before_end << " before the end";
            ASSERT_EQ(read_lines(dir / "f", limit), want) << before_end << " before the end";
        }
    }
    for (std::size_t n : ends_in_piece) {
        EXPECT_GT(n, 100U);
    }
}

TEST(TextReader, OpenFails) {
    test::scratch_dir dir;
    text_reader in;
    EXPECT_FALSE(in.open((dir / "missing").string().c_str()));
    EXPECT_FALSE(in.open(dir.path().string().c_str())) << "a directory is no file to read";
}

TEST(TextWriter, ModesAndTranslation) {
    test::scratch_dir dir;
    auto f = dir / "f";
    EXPECT_EQ(write_text_file(f.string().c_str(), text_writer::mode::append, "a\n\x01h\xB3\r"),
              file_status::ok);
    EXPECT_EQ(test::read_file(f), "a\r\n\x01h\xB3\r") << "append creates a missing file";
    test::write_file(f, "old\x1a");
    EXPECT_EQ(write_text_file(f.string().c_str(), text_writer::mode::append, "new\n"),
              file_status::ok);
    EXPECT_EQ(test::read_file(f), "old\x1anew\r\n") << "a Ctrl-Z at the end stays";
    EXPECT_EQ(write_text_file(f.string().c_str(), text_writer::mode::create, "x"), file_status::ok);
    EXPECT_EQ(test::read_file(f), "x") << "create empties";
}

TEST(TextWriter, Failures) {
    test::scratch_dir dir;
    EXPECT_EQ(write_text_file(dir.path().string().c_str(), text_writer::mode::create, "x"),
              file_status::open_failed);
    if (test::full_device().empty()) {
        GTEST_SKIP() << "no device here fails every write for want of room (no /dev/full)";
    }
    const std::string full = test::full_device().string();
    EXPECT_EQ(write_text_file(full.c_str(), text_writer::mode::append, "x\n"),
              file_status::io_failed);
    text_writer big;
    ASSERT_TRUE(big.open(full.c_str(), text_writer::mode::append));
    big.repeat('\xFE', 100000);
    EXPECT_FALSE(big.close()) << "a write that fails before close is remembered";
}

} // namespace
