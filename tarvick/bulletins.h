#pragma once
// The five bulletin files that the board shows its callers: emptied and headed before the
// scan, completed from the tallies after it.

#include "reasons.h"
#include "tallies.h"

#include <array>

/// The names of the five bulletin files, in the order a run writes them.
using bulletin_paths = std::array<const char*, 5>;

/// The five bulletin files as the run names them.
inline constexpr bulletin_paths bulletin_files = {"newuser.asc", "connect.asc", "message.asc",
                                                  "file.asc", "time.asc"};

/// Empties the five bulletin files at paths and writes their title lines and header marks;
/// false when any of them failed (each failed open or write is told through v).
bool create_bulletins(const night_voice& v, const bulletin_paths& paths = bulletin_files);
/// Appends the final section of each bulletin file at paths and flushes it to the disk; false
/// when any of them failed (each failed open or write is told through v).
bool write_final_sections(const night_voice& v, const run_tallies& t,
                          const bulletin_paths& paths = bulletin_files);
