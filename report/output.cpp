#include "output.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::uint64_t kilo = 1024;
constexpr std::array<std::string_view, 3> units = {" KB", " MB", " GB"};

// Appends text to out at len, which it moves on.
void append(number_text& out, std::size_t& len, std::string_view text) {
    std::copy(text.begin(), text.end(), out.data() + len);
    len += text.size();
}

} // namespace

void report_output::number(std::uint64_t n) {
    number_text text;
    put(decimal(n, text));
}

void report_output::grouped(std::uint64_t n) {
    number_text text;
    put(::grouped(n, text));
}

void report_output::tenths(std::uint64_t n) {
    number_text text;
    put(grouped_tenths(n, text));
}

void report_output::kilobytes(std::uint64_t n) {
    number_text text;
    put(::kilobytes(n, text));
}

void report_output::blanks(std::size_t n) {
    constexpr std::string_view run = "                                ";
    while (n > 0) {
        std::size_t piece = std::min(n, run.size());
        put(run.substr(0, piece));
        n -= piece;
    }
}

std::string_view decimal(std::uint64_t n, number_text& out) {
    auto r = std::to_chars(out.data(), out.data() + out.size(), n);
    return {out.data(), static_cast<std::size_t>(r.ptr - out.data())};
}

std::string_view grouped(std::uint64_t n, number_text& out) {
    number_text digits;
    std::string_view plain = decimal(n, digits);
    std::size_t len = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) {
            out[len++] = ',';
        }
        out[len++] = plain[i];
    }
    return {out.data(), len};
}

std::string_view grouped_tenths(std::uint64_t n, number_text& out) {
    std::size_t len = grouped(n / 10, out).size();
    out[len++] = '.';
    out[len++] = static_cast<char>('0' + n % 10);
    return {out.data(), len};
}

std::string_view kilobytes(std::uint64_t n, number_text& out) {
    if (n < kilo) {
        std::size_t len = grouped(n, out).size();
        append(out, len, units[0]);
        return {out.data(), len};
    }
    // Tenths of a megabyte, rounded half up; those that round to 1,024.0 MB or more are GB.
    std::uint64_t tenths = (n * 20 + kilo) / (kilo * 2);
    std::size_t unit = 1;
    if (tenths >= kilo * 10) {
        tenths = (n * 20 + kilo * kilo) / (kilo * kilo * 2);
        unit = 2;
    }
    std::size_t len = grouped_tenths(tenths, out).size();
    append(out, len, units[unit]);
    return {out.data(), len};
}

std::size_t text_columns(std::string_view text) {
    // Every byte but the continuation bytes of UTF-8 begins a character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}
