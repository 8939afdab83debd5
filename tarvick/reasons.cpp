#include "reasons.h"

#include "caret.h"
#include "fill_in.h"
#include "fixed_text.h"
#include "sys_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view program = "tarvick: ";
constexpr std::string_view night_of = "night of ";
constexpr std::string_view too_many = "tarvick: more failures than these lines can hold\n";
// Room that the failures leave for the lines said after them, the run's last line among them.
constexpr std::size_t room_after_failures = 1536;

// One line as it is made, cut short where it would not fit.
class line_text {
  public:
    void put(std::string_view bytes) { text_ += bytes; }
    // A name or a value from the board, its control characters in caret form, so that a stray
    // CR or escape in a name is seen in the mail and never obeyed by a terminal.
    void put_shown(std::string_view bytes) {
        ::put_shown(bytes, [this](std::string_view piece) { put(piece); });
    }
    // text with each {} replaced by the next of values, shown as put_shown shows them.
    void put_filled(std::string_view text, std::initializer_list<std::string_view> values) {
        fill_in_shown(text, values, [this](std::string_view piece) { put(piece); });
    }
    std::string_view line() const { return text_; }

  private:
    fixed_text<512> text_;
};

} // namespace

std::string_view shown_log_name(const name_buffer& name) {
    const std::string_view text(name.data(), strnlen(name.data(), name.size() - 1));
    return text.empty() ? std::string_view("\"\"") : text;
}

void run_reasons::night(const name_buffer& log) {
    night_ = log;
    in_night_ = true;
}

void run_reasons::failed(std::string_view file, std::string_view what, int why,
                         std::initializer_list<std::string_view> values) {
    line_text t;
    t.put(program);
    if (in_night_) {
        t.put(night_of);
        t.put_shown(shown_log_name(night_));
        t.put(": ");
    }
    t.put_shown(file);
    t.put(" ");
    t.put_filled(what, values);
    if (why != 0) {
        t.put(": ");
        t.put(failure_reason(why));
    }
    t.put("\n");
    add_line(t.line(), room_after_failures);
}

void run_reasons::say(std::string_view text, std::initializer_list<std::string_view> values) {
    line_text t;
    t.put(program);
    t.put_filled(text, values);
    t.put("\n");
    add_line(t.line(), 0);
}

void run_reasons::add_line(std::string_view line, std::size_t reserve) {
    // A new-user entry that fails fails for every new user of the night: once is enough.
    const std::string_view said = text_;
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t end = said.find('\n', at) + 1;
        if (said.substr(at, end - at) == line) {
            return;
        }
        at = end;
    }
    if (line.size() + reserve + too_many.size() > room - said.size()) {
        overflowed_ = true;
        return;
    }
    text_ += line;
}

bool run_reasons::flush(const console& con) {
    if (text_.view().empty()) {
        return true;
    }
    console err(2);
    // On one terminal with the console, the lines begin on a line of their own, below the
    // screen the board expects.
    if (con.is_terminal() && err.is_terminal() && con.line_open()) {
        err.print("\n");
    }
    err.print(text_);
    if (overflowed_) {
        err.print(too_many);
    }
    return err.flush();
}
