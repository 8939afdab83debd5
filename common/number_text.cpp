/*
 * Appends text to a number's fixed room.
 */
#include "number_text.h"

#include <algorithm>

number_text& number_text::operator+=(std::string_view text) {
    // Cut to the room left, so len_ never passes 32.
    std::size_t n = std::min(text.size(), text_.size() - len_);
    std::copy_n(text.data(), n, text_.data() + len_);
    len_ += n;
    return *this;
}
