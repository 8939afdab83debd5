#pragma once
// The figures of one daily log as the dry run and the report see them: the scan's own tallies,
// and what its sink counted besides, with no file written and nothing on the console.

#include "scan.h"
#include "tallies.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// The speed words that have no row of the chart, each with its calls. The table is fixed, so
/// a log full of ever new words keeps its memory: when it is full, a new word takes the place
/// of the rarest one, so the most common words and their counts stay right.
class speed_words {
  public:
    struct entry {
        std::array<char, 80> word{};
        std::size_t len = 0;
        std::uint64_t calls = 0;
        std::string_view text() const { return {word.data(), len}; }
    };
    static constexpr std::size_t capacity = 32;

    void add(std::string_view word, std::uint64_t calls = 1);
    /// Fills out with the words, most common first, equal counts in byte order of the words;
    /// returns how many it filled.
    std::size_t most_common(std::span<const entry*> out) const;
    /// Every word, in no order.
    std::span<const entry> all() const { return {entries_.data(), used_}; }

  private:
    std::array<entry, capacity> entries_{};
    std::size_t used_ = 0;
};

/// How a speed word is shown to the sysop: the word without the line end it may carry, and
/// why the chart has no row for it when the word alone does not say.
struct speed_word_view {
    std::string_view word;  // without the line end
    bool last_word = false; // it carried the line end: the speed is the last word of its line
    bool missing = false;   // the line has no word 7 at all
};
speed_word_view view_speed_word(std::string_view word);
/// The hours of a day, 0 to 23.
inline constexpr std::size_t hours_of_day = 24;

/// What a quiet scan counts besides the tallies.
struct log_extras {
    std::uint64_t logoff_lines = 0;   // counted or not, one progress mark each in a run
    std::uint64_t unknown_speeds = 0; // calls whose speed word has no row of the chart
    // The logoff lines whose figures count, by the hour of the logoff (field 0); a line whose
    // hour is past 23, or that has no minute (field 1) after it, counts in no_hour instead.
    std::array<tally, hours_of_day> hours{};
    tally no_hour = 0;
};

/// A scan sink that writes nothing: it counts, adds the unknown speed words to speeds, and
/// keeps the new users' names when names is given: each without its own line end and followed by
/// one LF, so that a year of names takes few allocations.
class counting_sink final : public scan_sink {
  public:
    counting_sink(log_extras& extras, speed_words& speeds, std::string* names)
        : extras_(extras), speeds_(speeds), names_(names) {}

    bool new_user(std::string_view name) override;
    bool error_line(tally line_number, tally error_number, std::string_view line) override;
    void unknown_speed(std::string_view word) override;
    void logoff_line(std::span<const tally> fields) override;

  private:
    log_extras& extras_;
    speed_words& speeds_;
    std::string* names_;
};

/// Opens the log at path with log (a file only, never a named pipe), scans it with sink and
/// closes it; file_status::open_failed when it cannot be opened, io_failed when a read of it
/// failed (the tallies then hold what was read before). One reader serves any number of logs,
/// so its block is made once.
file_status count_log(text_reader& log, const char* path, run_tallies& t, counting_sink& sink);
