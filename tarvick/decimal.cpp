#include "decimal.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <system_error>

namespace {

// A float has at most 149 binary places, so its exact decimal expansion has at most 149
// decimal places and 39 digits before the point.
constexpr int exact_places = 149;
using exact_buffer = std::array<char, 1 + 39 + 1 + exact_places + 8>;

} // namespace

std::string_view two_decimals(float v, decimal_buffer& out) {
    exact_buffer exact{};
    auto [end, ec] = std::to_chars(exact.data(), exact.data() + exact.size(),
                                   static_cast<double>(v), std::chars_format::fixed, exact_places);
    if (ec != std::errc{}) {
        return {};
    }
    auto len = static_cast<std::size_t>(end - exact.data());
    if (!std::isfinite(v)) {
        // "inf", "-inf" or "nan": nothing to round.
        std::memcpy(out.data(), exact.data(), len);
        return {out.data(), len};
    }

    // The expansion is exact, so the third decimal alone decides: 5 or more means the rest is
    // at least half a unit of the second decimal, and a tie goes away from zero.
    const char* point = static_cast<const char*>(std::memchr(exact.data(), '.', len));
    auto keep = static_cast<std::size_t>(point - exact.data()) + 3;
    bool round_up = point[3] >= '5';

    // Leave one place in front for a carry out of the leading digit.
    char* text = out.data() + 1;
    std::memcpy(text, exact.data(), keep);
    std::size_t sign = text[0] == '-' ? 1 : 0;
    if (round_up) {
        std::size_t i = keep;
        bool carry = true;
        while (carry && i > sign) {
            --i;
            if (text[i] == '.') {
                continue;
            }
            if (text[i] == '9') {
                text[i] = '0';
            } else {
                ++text[i];
                carry = false;
            }
        }
        if (carry) {
            // All nines: 9.995 becomes 10.00, the sign moving one place to the left.
            --text;
            ++keep;
            if (sign == 1) {
                text[0] = '-';
            }
            text[sign] = '1';
        }
    }
    return {text, keep};
}
