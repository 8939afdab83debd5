#include "html.h"

#include "fill_in.h"
#include "html_text.h"

#include <cstddef>

void put_escaped(report_output& out, std::string_view text) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity = html_entity(text[i]);
        if (!entity.empty()) {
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
