#include "journal.h"

#include "file_probe.h"
#include "text_file.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

// The record is two lines of text: the name of the daily log, which date.now may have left
// empty or holding a line end of its own, and the size of the error list in decimal, as in
// "122494.log\r\n4711\r\n". The name is what stands before the last line, so that any name
// reads back as it was written.

namespace {

// The digits of the largest size, and the two line ends.
constexpr std::size_t size_digits = 20;
constexpr std::size_t record_max = log_name_len + size_digits + 2;

using record_text = std::array<char, record_max + 1>;

// The record's text in LF form, into text; its length, record_max + 1 when it is longer than
// any record, or none when it does not read.
std::optional<std::size_t> read_record_text(const char* path, record_text& text) {
    text_reader in;
    if (!in.open(path, read_kind::file)) {
        return std::nullopt;
    }
    std::size_t len = 0;
    for (std::string_view piece;
         len < text.size() && !(piece = in.next_line(text.size() - len)).empty();) {
        piece.copy(text.data() + len, piece.size());
        len += piece.size();
    }
    if (!in.close()) {
        return std::nullopt;
    }
    return len;
}

} // namespace

record_status read_night_record(const found_name& at, night_record& r) {
    if (!at.exists) {
        return record_status::none;
    }
    record_text text{};
    std::optional<std::size_t> len = read_record_text(at.name.data(), text);
    if (!len || *len > record_max) {
        return record_status::unreadable;
    }
    std::string_view t(text.data(), *len);
    if (t.empty() || t.back() != '\n') {
        return record_status::unreadable;
    }
    t.remove_suffix(1);
    std::size_t last = t.rfind('\n');
    if (last == std::string_view::npos) {
        return record_status::unreadable;
    }
    std::string_view name = t.substr(0, last);
    std::string_view digits = t.substr(last + 1);
    std::uint64_t size = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (name.size() > log_name_len || name.find('\0') != std::string_view::npos || digits.empty() ||
        error != std::errc() || end != digits.data() + digits.size()) {
        return record_status::unreadable;
    }
    r = night_record{};
    name.copy(r.log.data(), name.size());
    r.errors_size = size;
    return record_status::found;
}

file_status write_night_record(const char* path, const night_record& r) {
    record_text text{};
    std::size_t len = strnlen(r.log.data(), log_name_len);
    std::memcpy(text.data(), r.log.data(), len);
    text[len++] = '\n';
    auto [end, error] = std::to_chars(text.data() + len, text.data() + record_max, r.errors_size);
    (void)error; // twenty digits hold any size
    len = static_cast<std::size_t>(end - text.data());
    text[len++] = '\n';
    return replace_text_file(path, std::string_view(text.data(), len));
}

bool remove_night_record(const char* path) {
    return sys_remove(path);
}

std::uint64_t error_list_size(const found_name& at) {
    return at.exists ? file_size(at.name.data()).value_or(0) : 0;
}

bool cut_error_list(const found_name& at, std::uint64_t size) {
    return !at.exists || sys_cut(at.name.data(), size);
}
