#pragma once
// The counters and captured text of one scan, filled by the scan and read by the bulletins.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// A count or a sum. It stops at the largest value instead of wrapping, so a busy day never
/// shows a negative figure.
using tally = std::int32_t;
inline constexpr tally tally_max = INT32_MAX;

/// Adds a non-negative amount to t, saturating at tally_max.
constexpr void tally_add(tally& t, tally amount) {
    // Both are at most tally_max, so their sum fits in 32 unsigned bits, and it is past
    // tally_max exactly when its top bit is set: that bit spread over the others and then
    // cleared makes tally_max. Without a comparison the compiler adds several tallies at once.
    auto sum = static_cast<std::uint32_t>(t) + static_cast<std::uint32_t>(amount);
    auto over = std::uint32_t{0} - (sum >> 31);
    t = static_cast<tally>((sum | over) & std::uint32_t{tally_max});
}

/// The connect speeds, in the order the counts are kept and the bulletin lists them.
inline constexpr std::array<std::string_view, 19> rate = {
    "300bps",   "1200bps",  "1275bps",  "2400bps",  "4800bps",   "7200bps",  "9600bps",
    "12000bps", "14400bps", "16800bps", "19200bps", "21600bps",  "24000bps", "26400bps",
    "28800bps", "38400bps", "57600bps", "64000bps", "115200bps",
};

/// Slots of the logoff sums: one per field position of a logoff line.
inline constexpr std::size_t logoff_slots = 11;
/// The slots that the bulletins and the report show, each the position of the logoff field it
/// sums; slots 0 and 1 are shown nowhere.
enum class logoff_slot : std::size_t {
    minutes = 2,
    read = 3,
    posted = 4,
    e_mail = 5,
    feedback = 6,
    kilobytes_up = 7,
    files_up = 8,
    kilobytes_down = 9,
    files_down = 10,
};
static_assert(static_cast<std::size_t>(logoff_slot::files_down) < logoff_slots);
/// Room for the captured new-user name: 29 characters and the terminating zero.
inline constexpr std::size_t username_size = 30;

/// The counters and captured text of one scan, at their starting values before it.
struct run_tallies {
    tally connection = 0;                           ///< connect lines: the calls
    std::array<tally, rate.size()> connect_rate{};  ///< the calls at each speed of rate
    tally new_num = 0;                              ///< new-user confirmation lines
    std::array<char, username_size> username{};     ///< the latest new user's name, zero-ended
    tally errors = 0;                               ///< error lines: the latest one's number
    tally line_count = 1;                           ///< the number the next log line gets
    std::array<tally, logoff_slots> logoff_stats{}; ///< the counted logoff fields' sums by slot

    /// The sum of slot s.
    tally logoff(logoff_slot s) const { return logoff_stats[static_cast<std::size_t>(s)]; }
    tally& logoff(logoff_slot s) { return logoff_stats[static_cast<std::size_t>(s)]; }
};
