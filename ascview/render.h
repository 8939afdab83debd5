#pragma once
// Shows a bulletin the way a caller sees it: code page 437 bytes, DOS line ends and Ctrl-A
// attribute codes turned into text for a UTF-8 terminal, plain text, or an HTML page.

#include <optional>
#include <string>
#include <string_view>

enum class output_format { ansi, plain, html };

struct render_options {
    output_format format = output_format::ansi;
    std::optional<std::string_view> board; ///< put in place of "@BBS@" when set
};

/// Appends one bulletin's bytes, up to its first Ctrl-Z, to out; in html as one <pre> block.
void render_bulletin(std::string_view bytes, const render_options& options, std::string& out);

/// Appends the head of a self-contained HTML page titled title, up to where the blocks go.
void html_page_begin(std::string_view title, std::string& out);
/// Appends the end of the HTML page.
void html_page_end(std::string& out);
