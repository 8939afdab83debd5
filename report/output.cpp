/*
 * Formats counts and kilobyte figures as text and sends the report's bytes to its write buffer. A
 * lone figure goes through kilobytes, which picks a unit for that figure. Figures shown together
 * go first to unit_of, whose result is then passed to in_unit for each of them. Both rely on
 * in_decimals, so the values compared when choosing decimals are the ones later printed. The
 * formatting functions share no mutable state.
 */
#include "output.h"

#include "fill_in.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kilo = 1024;

} // namespace

void report_output::put(std::string_view text, std::initializer_list<std::string_view> values) {
    fill_in(text, values, [this](std::string_view piece, bool) { put(piece); });
}

void report_output::number(std::uint64_t n) {
    put(decimal(n));
}

void report_output::blanks(std::size_t n) {
    constexpr std::string_view run = "                                ";
    while (n > 0) {
        std::size_t piece = std::min(n, run.size());
        put(run.substr(0, piece));
        n -= piece;
    }
}

number_text grouped(std::uint64_t n) {
    const number_text digits = decimal(n);
    const std::string_view plain = digits;
    number_text text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // and i = 4. The test on i keeps 123456 from starting with a comma.
        if (i > 0 && (plain.size() - i) % 3 == 0) {
            text += ",";
        }
        text += plain.substr(i, 1);
    }
    return text;
}

number_text grouped_tenths(std::uint64_t n) {
    number_text text = grouped(n / 10);
    const std::array<char, 2> tenth = {'.', static_cast<char>('0' + n % 10)};
    text += std::string_view(tenth.data(), tenth.size());
    return text;
}

number_text kilobytes(std::uint64_t n) {
    if (n < kilo) {
        number_text text = grouped(n);
        text += kilobyte_units[0];
        return text;
    }
    // Tenths of a megabyte, rounded half up; those that round to 1,024.0 MB or more are GB.
    std::uint64_t tenths = (n * 20 + kilo) / (kilo * 2);
    std::size_t unit = 1;
    // Tests the rounded value: 1,048,525 gives 10,240 tenths and becomes 1.0 GB, while 1,048,524
    // stays 1,023.9 MB.
    if (tenths >= kilo * 10) {
        // Starts again from n, so the figure is rounded only once.
        tenths = (n * 20 + kilo * kilo) / (kilo * kilo * 2);
        unit = 2;
    }
    number_text text = grouped_tenths(tenths);
    text += kilobyte_units[unit];
    return text;
}

namespace {

constexpr int most_decimals = 2;

// Ten to the power of decimals.
std::uint64_t scale_of(int decimals) {
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    return scale;
}

// Kilobytes in unit u as a whole number of its smallest decimal, rounded half up.
std::uint64_t in_decimals(std::uint64_t kilobytes, kilobyte_unit u) {
    const std::uint64_t size = u.size();
    // Doubling both sides adds the half in whole numbers: 1,280 KB in MB with one decimal is
    // 26,624 / 2,048 = 13, read as 1.3.
    return (kilobytes * scale_of(u.decimals) * 2 + size) / (size * 2);
}

} // namespace

std::uint64_t kilobyte_unit::size() const {
    std::uint64_t size = 1;
    for (std::size_t i = 0; i < unit; ++i) {
        size *= kilo;
    }
    return size;
}

kilobyte_unit unit_of(std::span<const std::uint64_t> figures) {
    std::vector<std::uint64_t> sorted(figures.begin(), figures.end());
    std::sort(sorted.begin(), sorted.end());
    // Equal figures would otherwise count as alike and force needless decimals.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    kilobyte_unit u;
    const std::uint64_t largest = sorted.empty() ? 0 : sorted.back();
    while (u.unit + 1 < kilobyte_units.size() && largest >= kilobyte_unit{u.unit + 1}.size()) {
        ++u.unit;
    }
    u.decimals = u.unit == 0 ? 0 : 1;
    auto alike = [&] {
        // Rounding keeps the sorted order, so comparing neighbours is enough.
        return std::adjacent_find(sorted.begin(), sorted.end(),
                                  [&](std::uint64_t a, std::uint64_t b) {
                                      return in_decimals(a, u) == in_decimals(b, u);
                                  }) != sorted.end();
    };
    // 1,024 and 1,034 KB both read 1.0 MB, so a second decimal makes them 1.00 and 1.01.
    while (u.unit > 0 && u.decimals < most_decimals && alike()) {
        ++u.decimals;
    }
    return u;
}

number_text in_unit(std::uint64_t kilobytes, kilobyte_unit u) {
    const std::uint64_t n = in_decimals(kilobytes, u);
    const std::uint64_t scale = scale_of(u.decimals);
    number_text text = grouped(n / scale);
    if (u.decimals > 0) {
        std::array<char, most_decimals + 1> fraction{'.'};
        std::uint64_t rest = n % scale;
        // Filled from the right to keep leading zeros: a rest of 5 with two decimals gives .05.
        // The array has room for most_decimals digits at most.
        for (int i = u.decimals; i > 0; --i) {
            fraction[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        text += std::string_view(fraction.data(), static_cast<std::size_t>(u.decimals) + 1);
    }
    return text;
}

std::size_t text_columns(std::string_view text) {
    // Every byte but the continuation bytes of UTF-8 begins a character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}
