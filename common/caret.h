#pragma once
// Control characters as the sysop's prose shows them: as a caret and a letter, the way cat -v
// and less show them, so that a stray CR in tarvick.cfg or an escape in a log is seen, never
// obeyed by the terminal.

#include "fill_in.h"

#include <initializer_list>
#include <string_view>

/// Whether byte is a control character: below 0x20, or DEL (0x7F).
constexpr bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

/// The caret form of a control character: ^@ to ^_ for the bytes below 0x20, ^? for DEL.
constexpr std::string_view caret_form(unsigned char control) {
    constexpr std::string_view forms = "^@^A^B^C^D^E^F^G^H^I^J^K^L^M^N^O"
                                       "^P^Q^R^S^T^U^V^W^X^Y^Z^[^\\^]^^^_^?";
    return forms.substr(control == 0x7F ? 64 : 2 * std::size_t{control}, 2);
}

/// Hands text to put in pieces as the prose shows it: each run without a control character as
/// it stands, each control character in its caret form.
template <class Put> void put_shown(std::string_view text, Put&& put) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_control(b)) {
            put(text.substr(plain, i - plain));
            put(caret_form(b));
            plain = i + 1;
        }
    }
    put(text.substr(plain));
}

/// Hands text to put as fill_in fills it in, each of values shown as put_shown shows it: the
/// sysop's line with what was typed or read in it, which nothing may make the terminal obey.
template <class Put>
void fill_in_shown(std::string_view text, std::initializer_list<std::string_view> values,
                   Put&& put) {
    fill_in(text, values, [&put](std::string_view piece, bool value) {
        if (value) {
            put_shown(piece, put);
        } else {
            put(piece);
        }
    });
}
