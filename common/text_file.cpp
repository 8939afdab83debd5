#include "text_file.h"

#include "replace_file.h"
#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr char ctrl_z = 0x1A;

// s, its reason given to why when asked for.
file_status told(const text_writer& out, file_status s, int* why) {
    if (why != nullptr) {
        *why = s == file_status::ok ? 0 : out.error();
    }
    return s;
}

} // namespace

text_reader::~text_reader() {
    close();
}

bool text_reader::open(const char* path, read_kind kind) {
    close();
    error_ = 0;
    int fd = sys_open_read(path, kind);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    fd_ = fd;
    done_ = false;
    failed_ = false;
    nul_ = false;
    pos_ = len_ = 0;
    marked_ = 0;
    lf_bits_ = 0;
    return true;
}

// On a pipe a line that has wholly arrived must not wait for the next one. The unread tail
// moves to the front of the block, so a line never straddles two refills.
bool text_reader::fill(std::size_t want) {
    while (len_ - pos_ < want && !done_ &&
           std::memchr(block_.data() + pos_, '\n', len_ - pos_) == nullptr) {
        marked_ = 0;
        lf_bits_ = 0;
        if (pos_ > 0) {
            std::memmove(block_.data(), block_.data() + pos_, len_ - pos_);
            len_ -= pos_;
            pos_ = 0;
            nul_ = std::memchr(block_.data(), '\0', len_) != nullptr;
        }
        std::ptrdiff_t n = sys_read(fd_, block_.data() + len_, block_.size() - len_);
        if (n <= 0) {
            failed_ = n < 0;
            error_ = failed_ ? errno : 0;
            done_ = true;
            break;
        }
        auto* fresh = block_.data() + len_;
        const void* z = std::memchr(fresh, ctrl_z, static_cast<std::size_t>(n));
        if (z != nullptr) {
            n = static_cast<const char*>(z) - fresh;
            done_ = true;
        }
        nul_ = nul_ || std::memchr(fresh, '\0', static_cast<std::size_t>(n)) != nullptr;
        len_ += static_cast<std::size_t>(n);
    }
    // The bytes after the data to the end of its last piece hold no line end, so that a piece
    // is marked whole.
    std::memset(block_.data() + len_, 0, (piece - len_ % piece) % piece);
    return len_ > pos_;
}

std::string_view text_reader::next_line(std::size_t limit) {
    std::string_view line;
    // Returning false after the first line stops the scan with the reader's place stored for the
    // next call.
    each_line(limit, [&](std::string_view l, bool /*nul*/) {
        line = l;
        return false;
    });
    return line;
}

std::size_t text_reader::read_line(char* out, std::size_t limit) {
    std::string_view line = next_line(limit);
    if (!line.empty()) {
        std::memcpy(out, line.data(), line.size());
    }
    return line.size();
}

bool text_reader::close() {
    if (fd_ < 0) {
        return true;
    }
    const bool closed = sys_close(fd_);
    if (!closed && !failed_) {
        error_ = errno;
    }
    fd_ = -1;
    return closed && !failed_;
}

text_writer::~text_writer() {
    close();
}

bool text_writer::open(const char* path, mode m) {
    close();
    out_.start(sys_open_write(path, m == mode::append));
    if (out_.fd() < 0) {
        out_.fail(errno);
        return false;
    }
    return true;
}

void text_writer::repeat(char byte, std::size_t count) {
    std::array<char, 64> run;
    run.fill(byte);
    // A count of 150 goes out as 64, 64 and 22 bytes.
    while (count > 0) {
        std::size_t n = std::min(count, run.size());
        write(std::string_view(run.data(), n));
        count -= n;
    }
}

bool text_writer::sync() {
    if (out_.flush() && !sys_flush(out_.fd())) {
        out_.fail(errno);
    }
    return !out_.failed();
}

bool text_writer::close() {
    if (out_.fd() < 0) {
        return true;
    }
    bool ok = out_.flush();
    if (!sys_close(out_.fd())) {
        out_.fail(errno);
        ok = false;
    }
    out_.release();
    return ok;
}

file_status text_writer::replace(const char* path, std::string_view text) {
    close();
    file_replacement file;
    if (file.open(path, temporary_name::board) != file_status::ok) {
        out_.fail(file.error());
        return file_status::open_failed;
    }
    out_.start(file.fd());
    write(text);
    const bool written = out_.flush();
    out_.release();
    // Unless committed, the replacement removes its file as it goes: the old file stays. A
    // write that failed keeps its own reason.
    const file_status s = written ? file.commit() : file_status::io_failed;
    if (s != file_status::ok) {
        out_.fail(file.error());
    }
    return s;
}

file_status write_text_file(const char* path, text_writer::mode m, std::string_view text,
                            int* why) {
    text_writer out;
    if (!out.open(path, m)) {
        return told(out, file_status::open_failed, why);
    }
    out.write(text);
    return told(out, out.close() ? file_status::ok : file_status::io_failed, why);
}

file_status replace_text_file(const char* path, std::string_view text, int* why) {
    text_writer out;
    return told(out, out.replace(path, text), why);
}
