#pragma once
// The report's output: bytes as they are on every platform, gathered in a fixed buffer, and
// every failed write remembered for the exit status (write_buffer.h). Its numbers as the sysop
// reads them.

#include "fixed_text.h"
#include "write_buffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

class report_output {
  public:
    /// Writes to fd, a descriptor of sys_file.h: standard output unless one is given.
    explicit report_output(int fd = 1) { out_.start(fd); }
    report_output(const report_output&) = delete;
    report_output& operator=(const report_output&) = delete;

    void put(std::string_view bytes) { out_.put(bytes); }
    /// Writes text with each {} in it replaced in turn by the next of values (fill_in.h).
    void put(std::string_view text, std::initializer_list<std::string_view> values);
    /// A number in decimal, as the CSV writes it.
    void number(std::uint64_t n);
    /// n blanks.
    void blanks(std::size_t n);
    /// Writes what is buffered; false when any write failed.
    bool flush() { return out_.flush(); }

  private:
    write_buffer<65536> out_;
};

/// The units of kilobytes(), one 1,024 times the one before, each after its blank.
inline constexpr std::array<std::string_view, 3> kilobyte_units = {" KB", " MB", " GB"};
/// The text of n with a comma between its thousands: 1,234,567.
number_text grouped(std::uint64_t n);
/// The text of n tenths with one decimal, its thousands separated: 1,234.5.
number_text grouped_tenths(std::uint64_t n);
/// Kilobytes as the sysop reads them: below 1,024 in KB (812 KB), then in MB or GB with one
/// decimal (10.4 MB, 9.4 GB), 1,024 of each making one of the next.
number_text kilobytes(std::uint64_t n);
/// One unit for the kilobytes of a table's column or a chart's axis: that of its largest
/// figure (KB below 1,024 KB, then MB below 1,024 MB, then GB), with as many decimals, up to
/// two, as make its different figures read different: none in KB, at least one beyond.
struct kilobyte_unit {
    std::size_t unit = 0; // into kilobyte_units
    int decimals = 0;
    /// KB, MB or GB.
    std::string_view name() const { return kilobyte_units[unit].substr(1); }
    /// The kilobytes in one of the unit: 1 for KB, 1,024 for MB, 1,048,576 for GB.
    std::uint64_t size() const;
};
/// The unit for figures, kilobytes each, in any order.
kilobyte_unit unit_of(std::span<const std::uint64_t> figures);
/// Kilobytes in unit u, rounded half up, its thousands separated, without the unit's name.
number_text in_unit(std::uint64_t kilobytes, kilobyte_unit u);
/// Text in UTF-8 as it takes the columns of a terminal: one for each character.
std::size_t text_columns(std::string_view text);
