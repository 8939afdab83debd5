#pragma once
// Control characters as the sysop's prose shows them: as a caret and a letter, the way cat -v
// and less show them, so that a stray CR in tarvick.cfg or an escape in a log is seen, never
// obeyed by the terminal.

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
