#pragma once
// The board's own files in the current directory, each by the name a run opens it under: found
// once for the whole run, as DOS finds a name whatever its case, in one look through the
// directory, however often the run opens them. The night's record is taken as written.

#include "bulletins.h"
#include "dos_path.h"

/// The names the run opens the board's files under, and whether each is there.
struct board_files {
    found_name config;
    found_name date;
    found_name journal;
    found_name errors;
    std::array<found_name, 5> bulletins;

    /// The bulletins' names in the order of bulletin_files.
    bulletin_paths bulletin_names() const;
};

/// Finds every file of the board in the current directory.
void find_board_files(board_files& files);
