#include "console.h"

#include "cp437.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J";

} // namespace

console::console(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

// Queues bytes; on a terminal the caller flushes after each print.
void console::emit(std::string_view bytes) {
    while (!bytes.empty()) {
        if (len_ == buffer_.size()) {
            flush();
        }
        std::size_t n = std::min(bytes.size(), buffer_.size() - len_);
        std::memcpy(buffer_.data() + len_, bytes.data(), n);
        len_ += n;
        bytes.remove_prefix(n);
    }
}

void console::print_any(std::string_view bytes) {
    if (!terminal_) {
        emit(bytes);
        return;
    }
    std::size_t plain = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            emit(bytes.substr(plain, i - plain));
            emit(cp437_utf8(b));
            plain = i + 1;
        }
    }
    emit(bytes.substr(plain));
    flush();
}

void console::clear_screen() {
    if (terminal_) {
        emit(clear_sequence);
        flush();
    }
}
