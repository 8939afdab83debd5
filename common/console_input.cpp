#include "console_input.h"

#include <array>
#include <cstddef>

namespace {

// Input ends at the first Ctrl-Z, as it does for every text file of the system.
constexpr char ctrl_z = 0x1A;

// A terminal delivers at most one typed line per read, and no line is longer than this, so
// the rest of the line of the word is taken in with it and not left behind for the shell.
constexpr std::size_t chunk_size = 4096;

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

word_status read_word(std::span<char> word, int fd) {
    if (word.empty()) {
        return word_status::too_long;
    }
    std::array<char, chunk_size> chunk{};
    std::size_t len = 0;
    word_status status = word_status::ok;
    bool over = false;
    while (!over) {
        std::ptrdiff_t n = read_input(fd, chunk.data(), chunk.size());
        if (n <= 0) {
            if (n < 0) {
                status = word_status::read_failed;
            }
            break;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) && !over; ++i) {
            char c = chunk[i];
            if (c == ctrl_z || (is_white(c) && len > 0)) {
                over = true;
            } else if (is_white(c)) {
                continue;
            } else if (len == word.size() - 1) {
                status = word_status::too_long;
                over = true;
            } else {
                word[len++] = c;
            }
        }
    }
    word[len] = '\0';
    return status;
}
