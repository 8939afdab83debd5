#pragma once
// One night of the daily run: one daily log made into the bulletins and the error list's
// entries, date.now advanced past it, all or nothing through its record (journal.h).

#include "board.h"
#include "control.h"
#include "journal.h"
#include "reasons.h"

/// How a night ended.
enum class night_end {
    done,      // every file of it whole, its record gone
    bulletins, // its entries and date.now done but not every bulletin: its record says so
    again,     // stopped with its record kept: the next run does it again
    untouched, // stopped before its first change: the next run reads its log first
};

/// What came of a night.
struct night_outcome {
    night_end end = night_end::done;
    bool empty = false;  // its log was not there: the bulletins show a day without calls
    bool failed = false; // something failed, which the exit status says
};

/// What a night is given.
struct night_task {
    night_record record;        // its log, and for a night done again what its record says
    bool again = false;         // its record was found: what the unfinished run did is undone
    name_buffer next{};         // what date.now names once the night is done
    bool date_unopened = false; // date.now did not open, which its console says in its place
};

/// Shows the log directory text on the console, as every night begins.
void echo_log_directory(console& con, const path_buffer& directory);

/// Does the night of task.record.log with the board's files at board and the log directory
/// text directory, telling each failure through v.
night_outcome do_night(const night_voice& v, const board_files& board, const path_buffer& directory,
                       night_task& task);
