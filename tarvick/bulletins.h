#pragma once
// The five bulletin files that the board shows its callers: emptied and headed before the
// scan, completed from the tallies after it.

#include "console.h"
#include "tallies.h"

/// Empties the five bulletin files and writes their title lines and header marks; false when
/// any of them failed (each failed open is reported on the console).
bool create_bulletins(console& con);
/// Appends the final section of each bulletin file; false when any of them failed.
bool write_final_sections(console& con, const run_tallies& t);
