#include "render.h"

#include "caret.h"
#include "cp437.h"
#include "html_text.h"

#include <array>
#include <cstddef>

namespace {

constexpr char attribute_lead = '\x01';
constexpr char end_of_text = '\x1a';
constexpr std::string_view board_token = "@BBS@";

// The colour letters in the order of the ANSI and VGA colour numbers.
constexpr std::string_view colour_letters = "krgybmcw";
constexpr int normal_colour = 7;

constexpr std::string_view ansi_normal = "\x1b[0m";
constexpr std::string_view ansi_bright = "\x1b[1m";
constexpr std::array<std::string_view, 8> ansi_colours = {
    "\x1b[30m", "\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[35m", "\x1b[36m", "\x1b[37m",
};

// The VGA text palette, which is what the board's callers saw on their screens.
constexpr std::array<std::string_view, 8> html_dim = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
};
constexpr std::array<std::string_view, 8> html_bright = {
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
};

constexpr std::string_view html_head_start = "<!DOCTYPE html>\n"
                                             "<html lang=\"en\">\n"
                                             "<head>\n"
                                             "<meta charset=\"utf-8\">\n";
constexpr std::string_view html_viewport =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
// A bulletin's 80 columns shrink with a narrow screen, down to a size that still reads, and
// scroll in their own box below that: 80 characters of a monospace font are 48 of its sizes.
constexpr std::string_view html_head_end =
    "</title>\n"
    "<style>\n"
    "body { background: #000000; color: #aaaaaa; margin: 1em; }\n"
    "pre { font-family: monospace; font-size: 13px;"
    " font-size: clamp(9px, calc((100vw - 2em) / 48.5), 13px); line-height: 1; tab-size: 8;"
    " margin: 0 0 1em 0; overflow-x: auto; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
constexpr std::string_view html_page_tail = "</body>\n</html>\n";
constexpr std::string_view html_block_start = "<pre>";
constexpr std::string_view html_block_end = "</pre>\n";
constexpr std::string_view html_span_start = "<span style=\"color: ";
constexpr std::string_view html_span_middle = "\">";
constexpr std::string_view html_span_end = "</span>";

struct attributes {
    bool bright = false;
    int colour = normal_colour;

    bool operator==(const attributes&) const = default;
};

// Control bytes other than the tab would move the cursor or drive the terminal, so they show
// in their caret form; the tab keeps the columns of the bulletins' tables.
void append_ascii(char c, bool html, std::string& out) {
    auto b = static_cast<unsigned char>(c);
    if (is_control(b) && c != '\t') {
        out += caret_form(b);
        return;
    }
    std::string_view entity = html ? html_entity(c) : std::string_view();
    if (entity.empty()) {
        out += c;
    } else {
        out += entity;
    }
}

// Text from the command line is already in the terminal's encoding, so only ASCII is touched.
void append_text(std::string_view text, bool html, std::string& out) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += c;
        } else {
            append_ascii(c, html, out);
        }
    }
}

class renderer {
  public:
    renderer(const render_options& options, std::string& out)
        : options_(options), html_(options.format == output_format::html), out_(out) {}

    void run(std::string_view bytes);

  private:
    void attribute(char letter);
    void text_follows();
    void cp437(char c);

    const render_options& options_;
    bool html_;
    std::string& out_;
    attributes wanted_;
    attributes shown_;    // html: the attributes of the open span
    bool styled_ = false; // ansi: a code has been sent since the last reset
};

void renderer::attribute(char letter) {
    std::size_t colour = colour_letters.find(letter);
    if (letter == 'h') {
        wanted_.bright = true;
    } else if (letter == 'n') {
        wanted_ = attributes{};
    } else if (colour != std::string_view::npos) {
        wanted_.colour = static_cast<int>(colour);
    } else {
        return;
    }
    if (options_.format != output_format::ansi) {
        return;
    }
    if (letter == 'h') {
        out_ += ansi_bright;
        styled_ = true;
    } else if (letter == 'n') {
        out_ += ansi_normal;
        styled_ = false;
    } else {
        out_ += ansi_colours[colour];
        styled_ = true;
    }
}

// HTML colours a run of text with one span, opened lazily so that codes which change nothing
// before the next character leave no empty spans behind.
void renderer::text_follows() {
    if (!html_ || wanted_ == shown_) {
        return;
    }
    if (shown_ != attributes{}) {
        out_ += html_span_end;
    }
    if (wanted_ != attributes{}) {
        auto colour = static_cast<std::size_t>(wanted_.colour);
        out_ += html_span_start;
        out_ += wanted_.bright ? html_bright[colour] : html_dim[colour];
        out_ += html_span_middle;
    }
    shown_ = wanted_;
}

void renderer::cp437(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
        out_ += cp437_utf8(b);
    } else {
        append_ascii(c, html_, out_);
    }
}

void renderer::run(std::string_view bytes) {
    std::string_view text = bytes.substr(0, bytes.find(end_of_text));
    if (html_) {
        out_ += html_block_start;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        std::string_view rest = text.substr(i);
        if (c == attribute_lead) {
            // A code takes the byte after the lead, except a line end, which stays one.
            if (rest.size() > 1 && rest[1] != '\r' && rest[1] != '\n') {
                attribute(rest[1]);
                i += 2;
            } else {
                i += 1;
            }
        } else if (c == '\n' || rest.starts_with("\r\n")) {
            out_ += '\n';
            i += c == '\n' ? 1 : 2;
        } else if (options_.board && rest.starts_with(board_token)) {
            text_follows();
            append_text(*options_.board, html_, out_);
            i += board_token.size();
        } else {
            text_follows();
            cp437(c);
            i += 1;
        }
    }
    if (html_) {
        wanted_ = attributes{};
        text_follows();
        out_ += html_block_end;
    } else if (styled_) {
        // Leave the terminal as it was found for whatever is shown next.
        out_ += ansi_normal;
    }
}

} // namespace

void render_bulletin(std::string_view bytes, const render_options& options, std::string& out) {
    renderer(options, out).run(bytes);
}

void html_page_begin(std::string_view title, std::string& out) {
    out += html_head_start;
    out += html_policy;
    out += html_viewport;
    append_text(title, true, out);
    out += html_head_end;
}

void html_page_end(std::string& out) {
    out += html_page_tail;
}
