#include "journal.h"

#include "file_probe.h"
#include "fixed_text.h"
#include "text_file.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

// The record is four lines of text: the name of the daily log, which date.now may have left
// empty or holding a line end of its own; the size of the error list in decimal; what is left
// of the night; and a check of the three, as in "122494.log\r\n4711\r\nall\r\nec5f4aa7\r\n".
// The name is what stands before the last three lines, so that any name reads back as it was
// written. The check is there because the size decides how much of error.asc a run cuts away:
// a record damaged on the disk must stop the run rather than cut years of entries.

namespace {

constexpr std::string_view left_all = "all";
constexpr std::string_view left_bulletins = "bulletins";

// The digits of the largest size, the longest stage, the check's digits and four line ends.
constexpr std::size_t size_digits = 20;
constexpr std::size_t check_digits = 8;
constexpr std::size_t record_max =
    log_name_len + size_digits + left_bulletins.size() + check_digits + 4;

using record_text = std::array<char, record_max + 1>;

// FNV-1a, 32 bits: it changes with any byte of the text, which is all a check of a file that a
// sysop may edit or a disk may damage needs.
std::uint32_t check_of(std::string_view text) {
    std::uint32_t h = 2166136261U;
    for (char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return h;
}

// The check in its eight lower-case hex digits.
std::array<char, check_digits> check_text(std::string_view text) {
    std::array<char, check_digits> out{};
    std::uint32_t h = check_of(text);
    for (std::size_t i = check_digits; i-- > 0; h >>= 4U) {
        out[i] = "0123456789abcdef"[h & 0xFU];
    }
    return out;
}

// The record's text in LF form, into text; its length, record_max + 1 when it is longer than
// any record, or none when it does not read, why then saying why.
std::optional<std::size_t> read_record_text(const char* path, record_text& text, int& why) {
    text_reader in;
    if (!in.open(path, read_kind::file)) {
        why = in.error();
        return std::nullopt;
    }
    std::size_t len = 0;
    for (std::string_view piece;
         len < text.size() && !(piece = in.next_line(text.size() - len)).empty();) {
        piece.copy(text.data() + len, piece.size());
        len += piece.size();
    }
    if (!in.close()) {
        why = in.error();
        return std::nullopt;
    }
    return len;
}

// Takes the last line of t off, its line end with it: the line without its end, or nothing
// when t does not end in a whole line.
std::optional<std::string_view> take_last_line(std::string_view& t) {
    if (t.empty() || t.back() != '\n') {
        return std::nullopt;
    }
    const std::string_view body = t.substr(0, t.size() - 1);
    const std::size_t lf = body.rfind('\n');
    const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
    t = t.substr(0, start);
    return body.substr(start);
}

} // namespace

record_status read_night_record(const found_name& at, night_record& r, int& why) {
    why = 0;
    if (!at.exists) {
        return record_status::none;
    }
    record_text text{};
    std::optional<std::size_t> len = read_record_text(at.name.data(), text, why);
    if (!len || *len > record_max) {
        return record_status::unreadable;
    }
    std::string_view t(text.data(), *len);
    std::optional<std::string_view> check = take_last_line(t);
    const std::string_view checked = t;
    std::optional<std::string_view> left = take_last_line(t);
    std::optional<std::string_view> digits = take_last_line(t);
    if (!check || !left || !digits || t.empty() || t.back() != '\n') {
        return record_status::unreadable;
    }
    const std::string_view name = t.substr(0, t.size() - 1);
    const std::array<char, check_digits> expected = check_text(checked);
    std::uint64_t size = 0;
    auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), size);
    if (*check != std::string_view(expected.data(), expected.size()) ||
        name.size() > log_name_len || name.find('\0') != std::string_view::npos ||
        digits->empty() || error != std::errc() || end != digits->data() + digits->size() ||
        (*left != left_all && *left != left_bulletins)) {
        return record_status::unreadable;
    }
    r = night_record{};
    name.copy(r.log.data(), name.size());
    r.errors_size = size;
    r.left = *left == left_all ? night_left::all : night_left::bulletins;
    return record_status::found;
}

file_status write_night_record(const char* path, const night_record& r, int* why) {
    // A record's lines always fit.
    fixed_text<record_max> text;
    text += std::string_view(r.log.data(), strnlen(r.log.data(), log_name_len));
    text += "\n";
    text += decimal(r.errors_size);
    text += "\n";
    text += r.left == night_left::all ? left_all : left_bulletins;
    text += "\n";
    const std::array<char, check_digits> check = check_text(text);
    text += std::string_view(check.data(), check.size());
    text += "\n";
    return replace_text_file(path, text, why);
}

bool remove_night_record(const char* path) {
    return sys_remove(path);
}

// The error list is looked at anew each time: an earlier night of the same run may have
// created it since the run found the board's files.
std::uint64_t error_list_size(const found_name& at) {
    return file_size(at.name.data()).value_or(0);
}

bool cut_error_list(const found_name& at, std::uint64_t size) {
    return sys_cut(at.name.data(), size);
}
