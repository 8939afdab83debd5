#include "output.h"

#include "sys_file.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int standard_output = 1;

} // namespace

void report_output::put(std::string_view bytes) {
    while (!bytes.empty()) {
        if (len_ == buffer_.size()) {
            flush();
        }
        std::size_t n = std::min(bytes.size(), buffer_.size() - len_);
        std::copy_n(bytes.data(), n, buffer_.data() + len_);
        len_ += n;
        bytes.remove_prefix(n);
    }
}

void report_output::number(std::uint64_t n) {
    number_text text;
    put(decimal(n, text));
}

void report_output::tenths(std::uint64_t n) {
    number_text text;
    put(decimal_tenths(n, text));
}

void report_output::blanks(std::size_t n) {
    constexpr std::string_view run = "                                ";
    while (n > 0) {
        std::size_t piece = std::min(n, run.size());
        put(run.substr(0, piece));
        n -= piece;
    }
}

bool report_output::flush() {
    // After a failed write the rest is dropped: the status says the report is not whole.
    if (len_ > 0 && !failed_ && !write_all(standard_output, buffer_.data(), len_)) {
        failed_ = true;
    }
    len_ = 0;
    return !failed_;
}

std::string_view decimal(std::uint64_t n, number_text& out) {
    auto r = std::to_chars(out.data(), out.data() + out.size(), n);
    return {out.data(), static_cast<std::size_t>(r.ptr - out.data())};
}

std::string_view decimal_tenths(std::uint64_t n, number_text& out) {
    auto r = std::to_chars(out.data(), out.data() + out.size() - 2, n / 10);
    *r.ptr++ = '.';
    *r.ptr++ = static_cast<char>('0' + n % 10);
    return {out.data(), static_cast<std::size_t>(r.ptr - out.data())};
}
