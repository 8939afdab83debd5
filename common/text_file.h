#pragma once
// DOS text files on every platform. Writing turns each LF into CR LF and passes every other
// byte through; reading turns CR LF into one LF, keeps a lone CR as an ordinary character and
// stops for good at the first Ctrl-Z. Buffers are fixed, so memory does not grow with a file.

#include "byte_mask.h"
#include "sys_file.h"
#include "write_buffer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// A file opened with "r". An open of a missing file, of a directory or of a device fails.
class text_reader {
  public:
    text_reader() = default;
    text_reader(const text_reader&) = delete;
    text_reader& operator=(const text_reader&) = delete;
    ~text_reader();

    /// Opens path for reading; false when it is missing, unreadable or not of kind. A daily log
    /// may come through a named pipe, a control file never.
    bool open(const char* path, read_kind kind = read_kind::file_or_pipe);
    bool is_open() const { return fd_ >= 0; }
    /// Delivers up to limit characters into out, stopping after a line end, which is kept as
    /// '\n'. Returns the number delivered; 0 means the data is over (or a read failed).
    std::size_t read_line(char* out, std::size_t limit);
    /// The same line without the copy: a view into the reader's block, valid until the next
    /// read or close; empty means the data is over (or a read failed).
    std::string_view next_line(std::size_t limit) {
        // Most lines end at a line end already marked in the current piece, so they cost a
        // few instructions here rather than a call and a search.
        if (lf_bits_ == 0 && lf_at_ + 2 * piece <= len_) {
            lf_at_ += piece;
            lf_bits_ = line_ends_of(block_.data() + lf_at_);
        }
        if (lf_bits_ != 0 && fd_ >= 0) {
            std::size_t lf = lf_at_ + static_cast<std::size_t>(std::countr_zero(lf_bits_));
            char* start = block_.data() + pos_;
            std::size_t n = lf - pos_;
            std::size_t chars = n > 0 && start[n - 1] == '\r' ? n : n + 1;
            if (chars <= limit) {
                start[chars - 1] = '\n';
                pos_ = lf + 1;
                lf_bits_ &= lf_bits_ - 1;
                return {start, chars};
            }
        }
        return next_line_searched(limit);
    }
    /// Hands each line that next_line(limit) would deliver to take, in order, until the data
    /// is over, as take(line, may_hold_nul()); take sees each line as a view like next_line's
    /// and must not read from this reader. The lines whose ends are marked in the block cost
    /// a few instructions each, with the reader's place kept in registers between lines.
    template <class Take> void take_lines(std::size_t limit, Take&& take) {
        while (fd_ >= 0 && limit > quick_min) {
            std::string_view line;
            if (nul_) {
                line = next_line(limit);
            } else {
                line = take_marked_lines(limit, take);
            }
            if (line.empty()) {
                return;
            }
            take(line, nul_);
        }
        for (std::string_view line; !(line = next_line(limit)).empty();) {
            take(line, nul_);
        }
    }
    /// False when no line delivered since the last refill can hold a NUL byte, so a caller
    /// that ends a line's text at a NUL need not look for one; true means it may.
    bool may_hold_nul() const { return nul_; }
    /// Closes the file; false when a read or the close failed.
    bool close();

  private:
    // The fewest bytes before its line end that a line of the quick path has.
    static constexpr std::size_t quick_min = 2;
    // The quick path of take_lines, for a block without a NUL: the lines whose ends are
    // marked, then the next line the searched way, which it returns.
    template <class Take> std::string_view take_marked_lines(std::size_t limit, Take& take) {
        char* const block = block_.data();
        char* const end = block + len_;
        char* start = block + pos_;
        char* at = block + lf_at_; // the piece, or the block's end when none is marked
        std::uint64_t bits = lf_bits_;
        for (;;) {
            if (bits == 0) {
                // The next piece is marked only when it lies wholly within the data.
                if (end - at < static_cast<std::ptrdiff_t>(2 * piece)) {
                    break;
                }
                at += piece;
                bits = line_ends_of(at);
                continue;
            }
            char* lf = at + static_cast<std::uint32_t>(std::countr_zero(bits));
            // Bytes before the line end: at least quick_min, so that the line has a character
            // besides its line end and one before the line end to test for a CR, and few
            // enough that the line fits the limit with or without its CR.
            auto n = static_cast<std::size_t>(lf - start);
            if (n - quick_min >= limit - quick_min) {
                break;
            }
            std::size_t chars = n + static_cast<std::size_t>(lf[-1] != '\r');
            start[chars - 1] = '\n';
            bits &= bits - 1;
            take(std::string_view{start, chars}, false);
            start = lf + 1;
        }
        pos_ = static_cast<std::size_t>(start - block);
        lf_at_ = static_cast<std::size_t>(at - block);
        lf_bits_ = bits;
        return next_line_searched(limit);
    }

    bool fill(std::size_t want);
    std::string_view next_line_searched(std::size_t limit);
    std::size_t find_lf(std::size_t from, std::size_t to);
    std::uint64_t line_ends_at(std::size_t at) const;

    int fd_ = -1;
    bool done_ = false;   // end of file, Ctrl-Z or a failed read: nothing more comes
    bool failed_ = false; // a read failed
    bool nul_ = false;    // the buffered data holds a NUL byte
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    // The line ends of one 64-byte piece of the block not yet passed, bit i for byte
    // lf_at_ + i: the bytes from pos_ to len_ that lie in the piece, so that the lines of a
    // piece are found with bit operations instead of a search each. Pieces start at
    // multiples of 64, and a refill, which moves or adds bytes, forgets the piece.
    // When it holds no more line ends, the next piece is marked where the next line is read
    // if it lies wholly within the data. A forgotten piece is none_marked, past the block.
    static constexpr std::size_t piece = 64;
    static constexpr std::size_t block_size = 65536;
    static constexpr std::size_t none_marked = block_size;
    static constexpr std::size_t no_lf = SIZE_MAX;
    std::size_t lf_at_ = none_marked;
    std::uint64_t lf_bits_ = 0;
    std::array<char, block_size> block_{};
    static_assert(block_size % piece == 0, "a piece never reaches past the block");

    /// Bit i set where p[i] is a line end, for the piece at p.
    static std::uint64_t line_ends_of(const char* p) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < piece; i += byte_mask::lanes) {
            auto lfs = byte_mask::equal(byte_mask::load(p + i), '\n');
            bits |= std::uint64_t{byte_mask::to_mask(lfs)} << i;
        }
        return bits;
    }
};

/// A file opened with "w" (created or emptied) or "a" (created or appended to at its end).
class text_writer {
  public:
    enum class mode { create, append };

    text_writer() = default;
    text_writer(const text_writer&) = delete;
    text_writer& operator=(const text_writer&) = delete;
    ~text_writer();

    /// Opens path; false when it cannot be created or opened for writing.
    bool open(const char* path, mode m);
    /// Queues bytes, each LF as CR LF; the bytes reach the file when the buffer fills or at close.
    void write(std::string_view text) { out_.put_dos_text(text); }
    /// Writes one byte count times, for the speed bars.
    void repeat(char byte, std::size_t count);
    /// Writes what is queued and flushes the file to the disk; false when any write or the
    /// flush failed.
    bool sync();
    /// Writes what is queued and closes; false when any write or the close failed.
    bool close();
    /// Replaces the file at path, taken as written, whole with text, under the board's own
    /// second name (replace_file.h).
    file_status replace(const char* path, std::string_view text);

  private:
    write_buffer<8192> out_;
};

/// Opens, writes and closes in one step: the common shape of every small output file.
file_status write_text_file(const char* path, text_writer::mode m, std::string_view text);
/// text_writer::replace in one step.
file_status replace_text_file(const char* path, std::string_view text);
