#pragma once
// One run at a time in a board's directory. A run holds the directory for itself, and the
// system lets go of the hold when the process ends, however it ends, so that a killed run
// never keeps the next night's run out. Nothing is written into the directory for it.

#include <array>
#include <cstdint>

/// What a try for the hold, or a look at it, found.
enum class hold_status {
    ours,    // this process holds the directory now
    others,  // another process holds it
    none,    // no process holds it
    unknown, // the system cannot hold the directory there, or cannot tell
};

/// The hold of one directory, from a take that gave ours to the destructor or the process's end.
class board_hold {
  public:
    board_hold() = default;
    board_hold(const board_hold&) = delete;
    board_hold& operator=(const board_hold&) = delete;
    ~board_hold();

    /// Tries once, without waiting, to hold dir for this process: ours, others when another
    /// process holds it, unknown when the system cannot hold it there. Creates no file.
    hold_status take(const char* dir);

  private:
    // The system's handles of the hold, as many as the platform takes; -1 for none.
    std::array<std::intptr_t, 2> handles_{-1, -1};
};

/// Whether another process holds dir now: others, none or unknown. Looks without taking the
/// hold, so that looking never turns a starting run away.
hold_status look_at_hold(const char* dir);
