#pragma once
// The report's standard output: bytes as they are on every platform, gathered in a fixed
// buffer, and every failed write remembered for the exit status.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class report_output {
  public:
    report_output() = default;
    report_output(const report_output&) = delete;
    report_output& operator=(const report_output&) = delete;

    void put(std::string_view bytes);
    /// A number in decimal.
    void number(std::uint64_t n);
    /// A number of tenths with one decimal: 123 as 12.3.
    void tenths(std::uint64_t n);
    /// n blanks.
    void blanks(std::size_t n);
    /// Writes what is buffered; false when any write failed.
    bool flush();

  private:
    bool failed_ = false;
    std::size_t len_ = 0;
    std::array<char, 65536> buffer_{};
};

/// The decimal text of n, for a caller that measures it first.
using number_text = std::array<char, 24>;
std::string_view decimal(std::uint64_t n, number_text& out);
/// The text of n tenths with one decimal.
std::string_view decimal_tenths(std::uint64_t n, number_text& out);
