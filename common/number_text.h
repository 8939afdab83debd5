#pragma once
// Numbers in the sysop's prose (the run's reasons, the dry run, the report): each kept by
// value as its text, so that a number can stand among the values of a line (fill_in.h).

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// The text of a number, kept by value: it reads as a string_view of its text, valid while it
/// lives.
class number_text {
  public:
    /// Appends text, which must fit, as the text of any number does.
    number_text& operator+=(std::string_view text);
    std::string_view view() const { return {text_.data(), len_}; }
    operator std::string_view() const { return view(); } // NOLINT(*-explicit-*): a text

  private:
    std::array<char, 32> text_{};
    std::size_t len_ = 0;
};

/// The decimal text of n, without leading zeros or blanks, a minus sign before a negative one:
/// the one way every program writes a number in decimal.
template <class Integer> number_text decimal(Integer n) {
    std::array<char, 24> digits{};
    auto r = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    number_text text;
    text += std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
    return text;
}
