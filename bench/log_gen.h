#pragma once
// A synthetic daily log for the benchmarks: the shape a board writes, calls one after the
// other through the day, with CR LF line ends. The same seed always gives the same bytes.

#include <cstdint>
#include <cstdio>

/// What a generated log holds, for checking a run against it.
struct log_counts {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;      // line ends written
    std::uint64_t calls = 0;      // connect lines, and as many logoff lines
    std::uint64_t new_users = 0;  // name lines, each followed by its confirmation
    std::uint64_t errors = 0;     // lines whose second character is '!'
    std::uint64_t long_lines = 0; // lines of more than 79 characters before the line end
};

/// Writes whole calls to out until at least size bytes are written; false when a write failed.
bool write_daily_log(std::FILE* out, std::uint64_t size, std::uint64_t seed, log_counts& counts);
