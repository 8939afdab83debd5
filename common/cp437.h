#pragma once
// The upper half of code page 437, the bytes the bulletins and the progress mark use, as UTF-8
// for a terminal and as UTF-16 for a Windows console.

#include <string_view>

/// The UTF-8 form of a code page 437 byte from 0x80 to 0xFF (one to three bytes).
std::string_view cp437_utf8(unsigned char byte);
/// The UTF-16 form of a code page 437 byte; a byte below 0x80 stands for itself.
char16_t cp437_char16(unsigned char byte);
