#pragma once
// Standard input and output of ascview: bytes that pass unchanged, and on a Windows console
// the UTF-8 text shown through the wide API with the colour sequences of a terminal.

#include <string_view>

/// Sets the standard streams up once, before any read or write.
void screen_setup();
/// Writes UTF-8 text to standard output at once; false, with errno set, when that failed.
bool screen_write(std::string_view utf8);
