#pragma once
// Console input: the one word the setup asks for, read straight from a file descriptor with a
// fixed buffer, so that nothing past the line of the word is waited for.

#include <span>

/// How a word read ended: whole, cut off because it did not fit, or cut off by a failed read.
enum class word_status { ok, too_long, read_failed };

/// Skips blanks, tabs, LF, CR, VT and FF, then reads one word from fd into word, up to the next
/// such byte, the end of input or a Ctrl-Z. word always ends in a zero byte and is empty when
/// the input ends first; too_long when the word has more than word.size() - 1 characters.
word_status read_word(std::span<char> word, int fd = 0);
