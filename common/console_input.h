#pragma once
// Console input: the one word the setup asks for, read straight from a file descriptor with a
// fixed buffer, so that nothing past the line of the word is waited for.

#include <cstddef>
#include <span>

/// How a word read ended: whole, cut off because it did not fit, or cut off by a failed read.
enum class word_status { ok, too_long, read_failed };

/// Skips blanks, tabs, LF, CR, VT and FF, then reads one word from fd into word, up to the next
/// such byte, the end of input or a Ctrl-Z. word always ends in a zero byte and is empty when
/// the input ends first; too_long when the word has more than word.size() - 1 characters.
word_status read_word(std::span<char> word, int fd = 0);

/// Reads what fd has ready, up to size bytes, retrying interrupted reads: from a console the
/// typed text as bytes of the OEM code page, from anything else the bytes as they are. The
/// count, 0 at the end of the input, -1 when the read failed.
std::ptrdiff_t read_input(int fd, char* data, std::size_t size);
