#pragma once
// The five bulletin files that the board shows its callers: emptied and headed before the
// scan, completed from the tallies after it.

#include "board_files.h"
#include "reasons.h"
#include "tallies.h"

#include <array>
#include <string_view>

/// The bytes that begin a new-user entry and the "No New People" line alike, before the name:
/// the branch of the list in code page 437, in its colours (attribute codes as \001 and a
/// letter, as in bulletins.cpp).
inline constexpr std::string_view new_user_lead_in =
    "\001n\001c\xC3\xC4\001h\xC4\xC4\001n\001h\xC4\xC4 \001b";

/// The names of the five bulletin files, in the order a run writes them.
using bulletin_paths = std::array<const char*, 5>;

/// Empties the five bulletin files at paths and writes their title lines and header marks;
/// false when any of them failed (each failed open or write is told through v).
bool create_bulletins(const night_voice& v, const bulletin_paths& paths = bulletin_files);
/// Appends the final section of each bulletin file at paths and flushes it to the disk; false
/// when any of them failed (each failed open or write is told through v).
bool write_final_sections(const night_voice& v, const run_tallies& t,
                          const bulletin_paths& paths = bulletin_files);
