#pragma once
// DOS text files on every platform. Writing turns each LF into CR LF and passes every other
// byte through; reading turns CR LF into one LF, keeps a lone CR as an ordinary character and
// stops for good at the first Ctrl-Z. Buffers are fixed, so memory does not grow with a file.

#include "byte_mask.h"
#include "sys_file.h"
#include "write_buffer.h"

#include <algorithm>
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
    std::string_view next_line(std::size_t limit);
    /// Hands each line that next_line(limit) would deliver to take, in order, until the data
    /// is over, as take(line, may_hold_nul()); take must not read from this reader.
    template <class Take> void take_lines(std::size_t limit, Take&& take) {
        each_line(limit, [&](std::string_view line, bool nul) {
            take(line, nul);
            return true;
        });
    }
    /// False when no line delivered since the last refill can hold a NUL byte, so a caller
    /// that ends a line's text at a NUL need not look for one; true means it may.
    bool may_hold_nul() const { return nul_; }
    /// Closes the file; false when a read or the close failed.
    bool close();
    /// Why the open, a read or the close failed: an errno value, or not_a_file.
    int error() const { return error_; }

  private:
    // Delivers lines as take_lines does for as long as take(line, nul) returns true.
    template <class Take> void each_line(std::size_t limit, Take&& take);
    // Makes at least want bytes available from pos_, unless the data ends first or a line end
    // is already there; false when no byte is left.
    bool fill(std::size_t want);
    // The line ends of the 64-byte piece at at, as bits.
    std::uint64_t line_ends_at(std::size_t at) const;

    static constexpr std::size_t piece = 64;
    static constexpr std::size_t block_size = 65536;
    static_assert(block_size % piece == 0, "a piece never reaches past the block");

    int fd_ = -1;
    bool done_ = false;   // end of file, Ctrl-Z or a failed read: nothing more comes
    bool failed_ = false; // a read failed
    bool nul_ = false;    // the buffered data holds a NUL byte
    int error_ = 0;       // why the open or a read failed
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    // The line ends of the block are marked a 64-byte piece at a time, as far as marked_, and
    // those of the last piece not yet passed are kept as bits, bit i for byte marked_ - 64 + i:
    // so a line end is found with a bit operation rather than a search per line. Every line end
    // before pos_ has been passed. A refill, which moves or adds bytes, marks again from 0.
    std::size_t marked_ = 0;
    std::uint64_t lf_bits_ = 0;
    std::array<char, block_size> block_{};
};

// Defined here, so that the lines come to take without a call each: a scan that called
// next_line for every line took 29 % more instructions for the whole run. The reader's place is
// kept in locals between lines and stored back before a refill and at the end.
template <class Take> void text_reader::each_line(std::size_t limit, Take&& take) {
    if (fd_ < 0 || limit == 0) {
        return;
    }
    std::size_t pos = pos_;
    std::size_t marked = marked_;
    std::uint64_t bits = lf_bits_;
    for (;;) {
        char* start = block_.data() + pos;
        std::size_t chars = limit; // a line that does not fit is cut after limit characters
        std::size_t bytes = limit;
        while (bits == 0 && marked < len_) {
            bits = line_ends_at(marked);
            marked += piece;
        }
        if (bits != 0) {
            std::size_t lf = marked - piece + std::countr_zero(bits) - pos;
            std::size_t with_end = lf > 0 && start[lf - 1] == '\r' ? lf : lf + 1;
            if (with_end <= limit) {
                chars = with_end;
                bytes = lf + 1;
                bits &= bits - 1;
                // The pair becomes one LF where its CR stood; those bytes are consumed anyway.
                start[chars - 1] = '\n';
            }
        } else if (std::size_t rest = len_ - pos; rest <= limit) {
            // No line end in the data, and too few bytes to cut a line: limit characters take
            // at most limit + 1 bytes, as the last may be a CR LF pair.
            if (!done_) {
                pos_ = pos;
                if (!fill(limit + 1)) {
                    return;
                }
                pos = pos_;
                marked = marked_;
                continue;
            }
            if (rest == 0) {
                break;
            }
            chars = bytes = rest;
        }
        pos += bytes;
        if (!take(std::string_view{start, chars}, nul_)) {
            break;
        }
    }
    pos_ = pos;
    marked_ = marked;
    lf_bits_ = bits;
}

inline std::uint64_t text_reader::line_ends_at(std::size_t at) const {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < piece; i += byte_mask::lanes) {
        auto lfs = byte_mask::equal(byte_mask::load(block_.data() + at + i), '\n');
        bits |= std::uint64_t{byte_mask::to_mask(lfs)} << i;
    }
    return bits;
}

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
    /// Why the open, the first write that failed, the flush or the close failed: an errno
    /// value, or not_a_file.
    int error() const { return out_.error(); }

  private:
    write_buffer<8192> out_;
};

/// Opens, writes and closes in one step: the common shape of every small output file. The
/// reason of a failure goes to why, when given.
file_status write_text_file(const char* path, text_writer::mode m, std::string_view text,
                            int* why = nullptr);
/// text_writer::replace in one step, the reason of a failure to why, when given.
file_status replace_text_file(const char* path, std::string_view text, int* why = nullptr);
