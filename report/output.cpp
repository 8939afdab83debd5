#include "output.h"

#include "fill_in.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::uint64_t kilo = 1024;

} // namespace

void report_output::put(std::string_view text, std::initializer_list<std::string_view> values) {
    fill_in(text, values, [this](std::string_view piece, bool) { put(piece); });
}

void report_output::number(std::uint64_t n) {
    put(decimal(n));
}

void report_output::grouped(std::uint64_t n) {
    put(::grouped(n));
}

void report_output::tenths(std::uint64_t n) {
    put(grouped_tenths(n));
}

void report_output::kilobytes(std::uint64_t n) {
    put(::kilobytes(n));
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
    if (tenths >= kilo * 10) {
        tenths = (n * 20 + kilo * kilo) / (kilo * kilo * 2);
        unit = 2;
    }
    number_text text = grouped_tenths(tenths);
    text += kilobyte_units[unit];
    return text;
}

std::size_t text_columns(std::string_view text) {
    // Every byte but the continuation bytes of UTF-8 begins a character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}
