#pragma once
// The files of a board's directory, each named once, by the name the programs open it under:
// 8.3 names all, since a DOS board may share the directory. Where a name of another case is
// there, a program finds it as DOS finds a name (dos_path.h).

#include <array>

/// The log directory: written by the setup, read by every run, the dry run and the report.
inline constexpr const char* config_file = "tarvick.cfg";
/// The name of the daily log the next run reads first: written by the setup and by every
/// night, read by every run.
inline constexpr const char* date_file = "date.now";
/// The record of a night in progress, the run's own: there only while a night is not done.
inline constexpr const char* journal_file = "tarvick.jnl";
/// The error list, which every night appends to and none empties.
inline constexpr const char* error_file = "error.asc";
/// The five bulletins, in the order a night writes them, each emptied and rebuilt by every
/// night.
inline constexpr std::array<const char*, 5> bulletin_files = {
    "newuser.asc", "connect.asc", "message.asc", "file.asc", "time.asc"};
/// The bulletin that the new-user entries go to, between its title and its final section.
inline constexpr const char* new_user_file = bulletin_files[0];
/// The second name a file of the board is replaced whole under, and the one that serves where
/// something a run cannot replace stands under the first.
inline constexpr const char* board_temporary = "tarvick.tmp";
inline constexpr const char* board_spare = "tarvick.tm~";
