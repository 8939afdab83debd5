#include "console.h"

#include "cp437.h"

#include <unistd.h>

namespace {

constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J";

} // namespace

console::console(int fd) : terminal_(isatty(fd) == 1) {
    out_.start(fd);
}

// On a terminal each print shows at once, and the upper half of code page 437 as UTF-8.
void console::print_any(std::string_view bytes) {
    if (!terminal_) {
        out_.put(bytes);
        return;
    }
    std::size_t plain = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            out_.put(bytes.substr(plain, i - plain));
            out_.put(cp437_utf8(b));
            plain = i + 1;
        }
    }
    out_.put(bytes.substr(plain));
    out_.flush();
}

void console::clear_screen() {
    if (terminal_) {
        out_.put(clear_sequence);
        out_.flush();
        line_open_ = false;
    }
}
