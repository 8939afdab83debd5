#pragma once
// DOS text files on every platform. Writing turns each LF into CR LF and passes every other
// byte through; reading turns CR LF into one LF, keeps a lone CR as an ordinary character and
// stops for good at the first Ctrl-Z. Buffers are fixed, so memory does not grow with a file.

#include <array>
#include <cstddef>
#include <string_view>

/// How one file fared: a failed open is what the console reports, the rest only the exit status.
enum class file_status { ok, open_failed, io_failed };

/// A file opened with "r". An open of a missing file or of a directory fails.
class text_reader {
  public:
    text_reader() = default;
    text_reader(const text_reader&) = delete;
    text_reader& operator=(const text_reader&) = delete;
    ~text_reader();

    /// Opens path for reading; false when it is missing, unreadable or a directory.
    bool open(const char* path);
    bool is_open() const { return fd_ >= 0; }
    /// Delivers up to limit characters into out, stopping after a line end, which is kept as
    /// '\n'. Returns the number delivered; 0 means the data is over (or a read failed).
    std::size_t read_line(char* out, std::size_t limit);
    /// The same line without the copy: a view into the reader's block, valid until the next
    /// read or close; empty means the data is over (or a read failed).
    std::string_view next_line(std::size_t limit);
    /// False when no line delivered since the last refill can hold a NUL byte, so a caller
    /// that ends a line's text at a NUL need not look for one; true means it may.
    bool may_hold_nul() const { return nul_; }
    /// Closes the file; false when a read or the close failed.
    bool close();

  private:
    bool fill(std::size_t want);

    int fd_ = -1;
    bool done_ = false;   // end of file, Ctrl-Z or a failed read: nothing more comes
    bool failed_ = false; // a read failed
    bool nul_ = false;    // the buffered data holds a NUL byte
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::array<char, 65536> block_{};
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
    void write(std::string_view text);
    /// Writes one byte count times, for the speed bars.
    void repeat(char byte, std::size_t count);
    /// Writes what is queued and closes; false when any write or the close failed.
    bool close();

  private:
    void put(char byte) {
        if (len_ == buffer_.size()) {
            flush();
        }
        buffer_[len_++] = byte;
    }
    // The one place where a line end becomes CR LF on its way to the disk.
    void put_text(char byte) {
        if (byte == '\n') {
            put('\r');
        }
        put(byte);
    }
    void flush();

    int fd_ = -1;
    bool failed_ = false;
    std::size_t len_ = 0;
    // Left uninitialised on purpose: only the first len_ bytes are ever read, and zeroing
    // 8 KiB for every entry of the scan would cost more than writing the entry.
    std::array<char, 8192> buffer_;
};

/// Opens, writes and closes in one step: the common shape of every small output file.
file_status write_text_file(const char* path, text_writer::mode m, std::string_view text);
