#pragma once
// The five bulletin files that the board shows its callers: emptied and headed before the
// scan, completed from the tallies after it.

#include "console.h"
#include "tallies.h"

#include <array>

/// The five bulletin files, in the order a run writes them.
inline constexpr std::array<const char*, 5> bulletin_files = {
    "newuser.asc", "connect.asc", "message.asc", "file.asc", "time.asc"};

/// Empties the five bulletin files and writes their title lines and header marks; false when
/// any of them failed (each failed open is reported on the console).
bool create_bulletins(console& con);
/// Appends the final section of each bulletin file; false when any of them failed.
bool write_final_sections(console& con, const run_tallies& t);
