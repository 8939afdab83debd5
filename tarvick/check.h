#pragma once
// The dry run: what tonight's run would read, and whether it could write what it writes,
// found out without creating, emptying or changing any file.

#include "console.h"

/// Reads tarvick.cfg and date.now as a run does, opens the daily log to count its lines and
/// asks of every file a run writes whether it could be; says what it found on con and returns
/// true when a run would find everything.
bool check_board(console& con);
