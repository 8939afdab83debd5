#pragma once
// Text kept by value in a fixed room, for what the programs make before they write it: an
// entry of the error list, a line of the sysop's prose, a number among the values of a line
// (fill_in.h). It reads as a string_view of its text, valid while it lives.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

template <std::size_t Room> class fixed_text {
  public:
    /// Appends text, as much of it as the room holds.
    fixed_text& operator+=(std::string_view text) {
        const std::size_t n = std::min(text.size(), Room - len_);
        std::copy_n(text.data(), n, text_.data() + len_);
        len_ += n;
        return *this;
    }
    std::string_view view() const { return {text_.data(), len_}; }
    operator std::string_view() const { return view(); } // NOLINT(*-explicit-*): a text

  private:
    std::array<char, Room> text_{};
    std::size_t len_ = 0;
};

/// The text of a number: room for the longest, its sign and its separators.
using number_text = fixed_text<32>;

/// The decimal text of n, without leading zeros or blanks, a minus sign before a negative one:
/// the one way every program writes a number in decimal.
template <class Integer> number_text decimal(Integer n) {
    std::array<char, 24> digits{};
    auto r = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    number_text text;
    text += std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
    return text;
}
