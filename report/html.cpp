/*
 * Writes HTML in which template text passes through unchanged and values go through put_escaped,
 * which looks each byte up in a table built at compile time.
 */
#include "html.h"

#include "fill_in.h"
#include "html_text.h"

#include <array>
#include <cstddef>

namespace {

// The characters that HTML gives a meaning, as a table, so that a character costs one lookup.
constexpr std::array<bool, 256> make_special() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = !html_entity(static_cast<char>(c)).empty();
    }
    return table;
}
constexpr std::array<bool, 256> special = make_special();

} // namespace

void put_escaped(report_output& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a UTF-8 byte above 127 is negative; the cast keeps the index
        // within 0 to 255.
        if (special[static_cast<unsigned char>(text[i])]) {
            std::string_view entity = html_entity(text[i]);
            // Flushes the run of plain characters before the entity: for a<b it puts a, the
            // entity, and b after the loop.
            out.put(text.substr(plain, i - plain));
            out.put(entity);
            plain = i + 1;
        }
    }
    out.put(text.substr(plain));
}

void put_html(report_output& out, std::string_view html,
              std::initializer_list<std::string_view> values) {
    fill_in(html, values, [&out](std::string_view piece, bool value) {
        if (value) {
            put_escaped(out, piece);
        } else {
            out.put(piece);
        }
    });
}
