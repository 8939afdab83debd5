#include "number_text.h"

#include <algorithm>
#include <charconv>

number_text& number_text::operator+=(std::string_view text) {
    std::size_t n = std::min(text.size(), text_.size() - len_);
    std::copy_n(text.data(), n, text_.data() + len_);
    len_ += n;
    return *this;
}

number_text decimal(std::uint64_t n) {
    std::array<char, 20> digits{};
    auto r = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    number_text text;
    text += std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
    return text;
}
