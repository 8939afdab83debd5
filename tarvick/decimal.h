#pragma once
// Numbers with two decimals, as the bulletins show the time figures.

#include <array>
#include <string_view>

/// Room for any float with two decimals: a sign, 40 digits, the point and two decimals.
using decimal_buffer = std::array<char, 48>;

/// Writes v, widened exactly to double, with two decimals, the second rounded half away from
/// zero on the exact binary value (0.625 gives 0.63); returns the text, which lives in out.
std::string_view two_decimals(float v, decimal_buffer& out);
