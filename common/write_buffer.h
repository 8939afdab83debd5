#pragma once
// Output on its way to a descriptor of sys_file.h, gathered in a fixed buffer so that many
// small writes cost few system calls: the console, the text files and the report all write
// through one. A failed write is remembered with its reason, and what comes after it is
// dropped, so that one look at the end tells whether everything got out, and why not.

#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t Size> class write_buffer {
  public:
    write_buffer() = default;
    write_buffer(const write_buffer&) = delete;
    write_buffer& operator=(const write_buffer&) = delete;

    /// Starts over on fd (-1 for none, where anything that fills the buffer fails): nothing
    /// queued, nothing failed.
    void start(int fd) {
        fd_ = fd;
        failed_ = false;
        error_ = 0;
        len_ = 0;
    }
    /// Lets go of the descriptor, whose owner has closed it, the queue dropped: a failure and
    /// its reason stay for error(), and nothing more can be written.
    void release() {
        fd_ = -1;
        len_ = 0;
    }
    int fd() const { return fd_; }

    void put(char byte) {
        if (len_ == Size) {
            flush();
        }
        buffer_[len_++] = byte;
    }
    void put(std::string_view bytes) {
        while (!bytes.empty()) {
            if (len_ == Size) {
                flush();
            }
            std::size_t n = std::min(bytes.size(), Size - len_);
            std::memcpy(buffer_.data() + len_, bytes.data(), n);
            len_ += n;
            bytes.remove_prefix(n);
        }
    }
    /// Queues text as DOS text mode writes it: each LF as CR LF, every other byte as it is.
    /// The one place where a line end becomes CR LF on its way out.
    void put_dos_text(std::string_view text) {
        for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
            put(text.substr(0, lf));
            put(std::string_view("\r\n"));
            text.remove_prefix(lf + 1);
        }
        put(text);
    }

    /// Writes what is queued; false when this write or any since the start failed.
    bool flush() {
        // After a failed write the rest is dropped: the status says the output is not whole.
        if (len_ > 0 && !failed_ && !write_all(fd_, buffer_.data(), len_)) {
            fail(errno);
        }
        len_ = 0;
        return !failed_;
    }
    /// Counts a failure of the owner's own (a close, a flush to the disk, a console call) as a
    /// failed write, for the reason why (an errno value); the first failure's reason stays.
    void fail(int why) {
        if (!failed_) {
            error_ = why;
        }
        failed_ = true;
    }
    bool failed() const { return failed_; }
    /// Why the first failure failed: an errno value, or not_a_file; 0 when nothing failed.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::size_t len_ = 0;
    // Left uninitialised on purpose: only the first len_ bytes are ever read, and zeroing a
    // buffer for every entry of the scan would cost more than writing the entry.
    std::array<char, Size> buffer_;
};
