#pragma once
// The sysop's prose (the dry run, the report) is written as it reads: each line whole, with {}
// where each of its values goes, so that the source shows the line the sysop sees. The files
// the board reads are written otherwise: every byte template of those is a named constant
// beside the code that writes it, since their bytes are what the board relies on.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

/// Hands text to put in pieces: the text between the {} as put(piece, false), and in place of
/// each {} in turn the next of values as put(value, true). A {} past the last value stays empty.
template <class Put>
void fill_in(std::string_view text, std::initializer_list<std::string_view> values, Put&& put) {
    const std::string_view* value = values.begin();
    // Each {} is found by its brace, which the library looks for without a loop of its own.
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('{', from)) != std::string_view::npos;) {
        if (at + 1 == text.size() || text[at + 1] != '}') {
            from = at + 1;
            continue;
        }
        put(text.substr(0, at), false);
        if (value != values.end()) {
            put(*value++, true);
        }
        text.remove_prefix(at + 2);
        from = 0;
    }
    put(text, false);
}

/// The ending that makes a word plural after a count of n: none after 1, "s" after any other.
constexpr std::string_view plural(std::uint64_t n) {
    return n == 1 ? "" : "s";
}
