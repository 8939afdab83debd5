#include "text_file.h"

#include "replace_file.h"
#include "sys_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char ctrl_z = 0x1A;

} // namespace

text_reader::~text_reader() {
    close();
}

bool text_reader::open(const char* path, read_kind kind) {
    close();
    int fd = sys_open_read(path, kind);
    if (fd < 0) {
        return false;
    }
    fd_ = fd;
    done_ = false;
    failed_ = false;
    nul_ = false;
    pos_ = len_ = 0;
    lf_at_ = none_marked;
    lf_bits_ = 0;
    return true;
}

// Makes at least want bytes available from pos_ unless the data ends first, or a line end
// is already there: on a pipe a line that has wholly arrived must not wait for the next one.
// The unread tail moves to the front of the block, so a line never straddles two refills.
bool text_reader::fill(std::size_t want) {
    while (len_ - pos_ < want && !done_ &&
           std::memchr(block_.data() + pos_, '\n', len_ - pos_) == nullptr) {
        lf_at_ = none_marked;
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
    return len_ > pos_;
}

std::string_view text_reader::next_line_searched(std::size_t limit) {
    if (fd_ < 0 || limit == 0) {
        return {};
    }
    // limit characters take at most limit + 1 bytes: the last may be a CR LF pair.
    if (len_ - pos_ <= limit && !fill(limit + 1)) {
        return {};
    }
    char* start = block_.data() + pos_;
    std::size_t avail = len_ - pos_;
    std::size_t window = avail < limit + 1 ? avail : limit + 1;
    std::size_t hit = find_lf(pos_, pos_ + window);
    std::size_t take;    // bytes consumed
    std::size_t deliver; // characters delivered
    if (hit != no_lf) {
        std::size_t lf = hit - pos_;
        bool pair = lf > 0 && start[lf - 1] == '\r';
        std::size_t chars = (pair ? lf - 1 : lf) + 1;
        if (chars <= limit) {
            take = lf + 1;
            deliver = chars;
            lf_bits_ &= lf_bits_ - 1; // the line end just passed
            // The pair becomes one LF where its CR stood; those bytes are consumed anyway.
            start[chars - 1] = '\n';
        } else {
            take = deliver = limit;
        }
    } else {
        take = deliver = window < limit ? window : limit;
    }
    pos_ += take;
    return {start, deliver};
}

// The line ends of the piece at at, without those of bytes past len_, which may be left
// from an earlier refill.
std::uint64_t text_reader::line_ends_at(std::size_t at) const {
    std::uint64_t bits = line_ends_of(block_.data() + at);
    std::size_t valid = len_ - at;
    return valid < piece ? bits & ((std::uint64_t{1} << valid) - 1) : bits;
}

// Index of the first line end in block_[from, to), where from is pos_; no_lf when there is
// none. The line end found is the lowest bit of lf_bits_.
std::size_t text_reader::find_lf(std::size_t from, std::size_t to) {
    std::size_t at = from - from % piece;
    if (at != lf_at_) {
        lf_at_ = at;
        lf_bits_ = line_ends_at(at) & (~std::uint64_t{0} << (from - at));
    }
    while (lf_bits_ == 0) {
        at += piece;
        if (at >= to) {
            return no_lf;
        }
        lf_at_ = at;
        lf_bits_ = line_ends_at(at);
    }
    std::size_t lf = at + static_cast<std::size_t>(std::countr_zero(lf_bits_));
    return lf < to ? lf : no_lf;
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
    bool ok = sys_close(fd_) && !failed_;
    fd_ = -1;
    return ok;
}

text_writer::~text_writer() {
    close();
}

bool text_writer::open(const char* path, mode m) {
    close();
    out_.start(sys_open_write(path, m == mode::append));
    return out_.fd() >= 0;
}

void text_writer::repeat(char byte, std::size_t count) {
    std::array<char, 64> run;
    run.fill(byte);
    while (count > 0) {
        std::size_t n = std::min(count, run.size());
        write(std::string_view(run.data(), n));
        count -= n;
    }
}

bool text_writer::sync() {
    if (out_.flush() && !sys_flush(out_.fd())) {
        out_.fail();
    }
    return !out_.failed();
}

bool text_writer::close() {
    if (out_.fd() < 0) {
        return true;
    }
    bool ok = out_.flush();
    ok = sys_close(out_.fd()) && ok;
    out_.start(-1);
    return ok;
}

file_status text_writer::replace(const char* path, std::string_view text) {
    close();
    file_replacement file;
    if (file.open(path, temporary_name::board) != file_status::ok) {
        return file_status::open_failed;
    }
    out_.start(file.fd());
    write(text);
    const bool written = out_.flush();
    out_.start(-1);
    // Unless committed, the replacement removes its file as it goes: the old file stays.
    return written ? file.commit() : file_status::io_failed;
}

file_status write_text_file(const char* path, text_writer::mode m, std::string_view text) {
    text_writer out;
    if (!out.open(path, m)) {
        return file_status::open_failed;
    }
    out.write(text);
    return out.close() ? file_status::ok : file_status::io_failed;
}

file_status replace_text_file(const char* path, std::string_view text) {
    text_writer out;
    return out.replace(path, text);
}
