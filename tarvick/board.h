#pragma once
// The board's own files in the current directory as the night sees them: each by the name a
// run opens it under, found once for the whole run, as DOS finds a name whatever its case, in
// one look through the directory, however often the run opens them (the night's record is
// taken as written); and what the console says when one of them fails.

#include "bulletins.h"
#include "dos_path.h"
#include "sys_file.h"

#include <array>
#include <string_view>

/// What the night's console says when a file of the board fails, each message as the board's
/// screen has always shown it: a beep at its end and no line end. Empty where there is none.
struct board_messages {
    std::string_view opening; // an open to read it, or to empty it (a bulletin, before the scan)
    failure_messages writing; // an open to append to it or replace it whole, and its writes
};

inline constexpr board_messages config_messages = {"ERROR! Opening tarvick.cfg\a", {}};
inline constexpr board_messages date_messages = {
    "ERROR! Opening Date File\a", {"ERROR! opening date.now\a", "ERROR! writing date.now\a"}};
inline constexpr board_messages journal_messages = {
    "ERROR! reading tarvick.jnl\a",
    {"ERROR! opening tarvick.jnl\a", "ERROR! writing tarvick.jnl\a"}};
// The open message keeps its long-standing wording, though the file is error.asc.
inline constexpr board_messages error_list_messages = {
    {}, {"ERROR! opening allerror.asc\a", "ERROR! writing error.asc\a"}};
/// The bulletins' messages in the order of bulletin_files; time.asc's says "Time.asc" when it
/// cannot be completed, as it always has. Those of newuser.asc serve its new-user entries too.
inline constexpr std::array<board_messages, 5> bulletin_messages = {{
    {"ERROR! Opening newuser.asc\a",
     {"ERROR! opening newuser.asc\a", "ERROR! writing newuser.asc\a"}},
    {"ERROR! Opening connect.asc\a",
     {"ERROR! opening connect.asc\a", "ERROR! writing connect.asc\a"}},
    {"ERROR! Opening message.asc\a",
     {"ERROR! opening message.asc\a", "ERROR! writing message.asc\a"}},
    {"ERROR! Opening file.asc\a", {"ERROR! opening file.asc\a", "ERROR! writing file.asc\a"}},
    {"ERROR! Opening time.asc\a", {"ERROR! opening Time.asc\a", "ERROR! writing time.asc\a"}},
}};
inline constexpr std::string_view journal_remove_failed = "ERROR! removing tarvick.jnl\a";
inline constexpr std::string_view error_list_cut_failed = "ERROR! cutting error.asc back\a";
inline constexpr std::string_view log_open_failed = "ERROR! opening log file\a";
inline constexpr std::string_view already_running =
    "ERROR! tarvick is already running in this directory\a";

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
