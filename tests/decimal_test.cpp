#include "decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

struct decimal_case {
    float value;
    const char* text;
};

TEST(TwoDecimals, RoundsHalfAwayFromZeroOnTheExactValue) {
    const decimal_case cases[] = {
        {0.0F, "0.00"},
        {-0.0F, "-0.00"},
        {0.5F, "0.50"},
        {33.0F, "33.00"},
        // Exact ties, where a formatter that rounds to even goes down.
        {0.625F, "0.63"},
        {3.125F, "3.13"},
        {0.125F, "0.13"},
        {8.125F, "8.13"},
        {0.375F, "0.38"},
        {-0.625F, "-0.63"},
        {-3.125F, "-3.13"},
        // Decimal texts that look like ties but are not, once held in single precision.
        {0.005F, "0.00"},    // 0.00499999988...
        {0.015F, "0.01"},    // 0.01499999966...
        {2.675F, "2.67"},    // 2.67499995...
        {1.005F, "1.00"},    // 1.00499999...
        {9.995F, "9.99"},    // 9.99499988...
        {0.045F, "0.05"},    // 0.04500000178...
        {0.995F, "1.00"},    // 0.99500000476..., carried into the units
        {99.995F, "100.00"}, // 99.9950027..., carried into a new digit
        {-99.995F, "-100.00"},
        {-0.001F, "-0.00"},
        {FLT_TRUE_MIN, "0.00"},
        {-FLT_TRUE_MIN, "-0.00"},
        {1234.5678F, "1234.57"},
        // The time figures: 100 minutes and 144 minutes as a share of the day.
        {static_cast<float>(100 / 14.4), "6.94"},
        {static_cast<float>(144 / 14.4), "10.00"},
        // Large values print every integer digit.
        {16777216.0F, "16777216.00"},
        {1e10F, "10000000000.00"},
        {static_cast<float>(2147483647 / 14.4), "149130816.00"},
        {FLT_MAX, "340282346638528859811704183484516925440.00"},
        {-FLT_MAX, "-340282346638528859811704183484516925440.00"},
    };
    for (const auto& c : cases) {
        decimal_buffer buf{};
        EXPECT_EQ(std::string(two_decimals(c.value, buf)), c.text) << c.text;
    }
}

} // namespace
