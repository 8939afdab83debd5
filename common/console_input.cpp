#include "console_input.h"

#include <array>
#include <cstddef>

namespace {

// Input ends at the first Ctrl-Z, as it does for every text file of the system.
constexpr char ctrl_z = 0x1A;

// A terminal delivers at most one typed line per read, and no line is longer than this, so
// a typed line is taken in whole and nothing of it is left behind for the shell.
constexpr std::size_t chunk_size = 4096;

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

answer_status read_answer(std::span<char> answer, int fd) {
    if (answer.empty()) {
        return answer_status::too_long;
    }
    std::array<char, chunk_size> chunk{};
    const std::size_t room = answer.size() - 1;
    std::size_t len = 0;  // characters of the line so far, white space at its end included
    std::size_t kept = 0; // of those, up to the last that is not white space
    answer_status status = answer_status::ok;
    bool over = false;
    while (!over) {
        std::ptrdiff_t n = read_input(fd, chunk.data(), chunk.size());
        if (n <= 0) {
            if (n < 0) {
                status = answer_status::read_failed;
            }
            break;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) && !over; ++i) {
            char c = chunk[i];
            if (c == ctrl_z || (c == '\n' && len > 0)) {
                over = true;
            } else if (c == '\0') {
                status = answer_status::holds_nul;
                over = true;
            } else if (is_white(c) && len == 0) {
                continue;
            } else if (is_white(c)) {
                // Blanks count against the room only once something follows them: the line
                // may end in more of them than fit.
                if (len < room) {
                    answer[len] = c;
                }
                ++len;
            } else if (len >= room) {
                status = answer_status::too_long;
                over = true;
            } else {
                answer[len++] = c;
                kept = len;
            }
        }
    }
    answer[kept] = '\0';
    return status;
}
