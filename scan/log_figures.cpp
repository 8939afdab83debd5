#include "log_figures.h"

#include "text_file.h"

#include <algorithm>

void speed_words::add(std::string_view word, std::uint64_t calls) {
    word = word.substr(0, entry{}.word.size());
    entry* slot = nullptr;
    for (std::size_t i = 0; i < used_; ++i) {
        if (entries_[i].text() == word) {
            entries_[i].calls += calls;
            return;
        }
    }
    if (used_ < entries_.size()) {
        slot = &entries_[used_++];
    } else {
        // The rarest word makes room and the newcomer starts from its count: a count may then
        // be too high, but never that of a word more common than every word that made room.
        slot = &*std::min_element(entries_.begin(), entries_.end(),
                                  [](const entry& a, const entry& b) { return a.calls < b.calls; });
        calls += slot->calls;
    }
    std::copy(word.begin(), word.end(), slot->word.begin());
    slot->len = word.size();
    slot->calls = calls;
}

std::size_t speed_words::most_common(std::span<const entry*> out) const {
    std::array<const entry*, capacity> order{};
    for (std::size_t i = 0; i < used_; ++i) {
        order[i] = &entries_[i];
    }
    auto end = order.begin() + static_cast<std::ptrdiff_t>(used_);
    std::sort(order.begin(), end, [](const entry* a, const entry* b) {
        return a->calls != b->calls ? a->calls > b->calls : a->text() < b->text();
    });
    std::size_t n = std::min(out.size(), used_);
    std::copy_n(order.begin(), n, out.begin());
    return n;
}

speed_word_view view_speed_word(std::string_view word) {
    speed_word_view v;
    if (word.ends_with('\n')) {
        word.remove_suffix(1);
        v.last_word = true;
    }
    v.word = word;
    v.missing = word.empty() && !v.last_word;
    return v;
}

bool counting_sink::new_user(std::string_view name) {
    if (names_ != nullptr) {
        if (name.ends_with('\n')) {
            name.remove_suffix(1);
        }
        names_->append(name);
        names_->push_back('\n');
    }
    return true;
}

bool counting_sink::error_line(tally /*line_number*/, tally /*error_number*/,
                               std::string_view /*line*/) {
    return true;
}

void counting_sink::unknown_speed(std::string_view word) {
    ++extras_.unknown_speeds;
    speeds_.add(word);
}

void counting_sink::logoff_line(std::span<const tally> fields) {
    ++extras_.logoff_lines;
    // The sysop's own session, or a line with nothing to count, is no caller's call.
    if (fields.empty()) {
        return;
    }
    const bool timed = fields.size() > 1 && static_cast<std::size_t>(fields[0]) < hours_of_day;
    tally_add(timed ? extras_.hours[static_cast<std::size_t>(fields[0])] : extras_.no_hour, 1);
}

file_status count_log(text_reader& log, const char* path, run_tallies& t, counting_sink& sink) {
    // Only a file: a named pipe would keep the count waiting for a writer, and what it read
    // from the pipe the night's run would miss.
    if (!log.open(path, read_kind::file)) {
        return file_status::open_failed;
    }
    scan_log(log, t, sink);
    return log.close() ? file_status::ok : file_status::io_failed;
}
