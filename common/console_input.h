#pragma once
// Console input: the one answer the setup asks for, read straight from a file descriptor with
// a fixed buffer, so that nothing past the line of the answer is waited for.

#include <cstddef>
#include <span>

/// How an answer read ended: whole, cut off because it did not fit, cut off at a NUL byte,
/// which no text can hold, or cut off by a failed read.
enum class answer_status { ok, too_long, holds_nul, read_failed };

/// Skips blanks, tabs, LF, CR, VT and FF, then reads the rest of that line from fd into answer,
/// up to its LF, the end of input or a Ctrl-Z, and drops the blanks, tabs, CR, VT and FF at its
/// end. answer always ends in a zero byte and is empty when the input ends first; too_long
/// when the text kept has more than answer.size() - 1 characters, holds_nul when the line holds
/// a NUL byte, and the answer then ends before it.
answer_status read_answer(std::span<char> answer, int fd = 0);

/// Reads what fd has ready, up to size bytes, retrying interrupted reads: from a console the
/// typed text as bytes of the OEM code page, from anything else the bytes as they are. The
/// count, 0 at the end of the input, -1 when the read failed.
std::ptrdiff_t read_input(int fd, char* data, std::size_t size);
