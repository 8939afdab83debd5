// The report's escaping of what the board, its callers and their modems chose. Input: lines,
// the first the board's name, then each one a new user's name ('n' and the name), a speed
// word ('s' and the word) or a speed word that ended its line ('e' and the word). The report
// is written twice, once from the input and once with each of & < > " ' in it made an x: the
// two pages must be the same once each entity of those five is read as an x, so that every one
// of them in the input was written as its entity and nothing else moved. The text form must
// be valid UTF-8 without control characters but its line ends, and so must the page whenever
// the board's name, which the sysop gives in the terminal's encoding, is.

#include "columns.h"
#include "formats.h"
#include "fuzz_util.h"
#include "history.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct chosen {
    std::string board;
    std::vector<std::string> names;
    std::vector<std::string> speeds;
    bool operator==(const chosen&) const = default;
};

bool special(char c) {
    return std::string_view("&<>\"'").find(c) != std::string_view::npos;
}

std::string plain(std::string s) {
    std::replace_if(s.begin(), s.end(), special, 'x');
    return s;
}

chosen read_input(std::string_view text) {
    chosen c;
    std::size_t eol = std::min(text.find('\n'), text.size());
    c.board = text.substr(0, eol);
    text.remove_prefix(std::min(eol + 1, text.size()));
    std::set<std::string> plain_words; // one word each, whichever way it is written
    while (!text.empty()) {
        eol = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(std::min(eol + 1, text.size()));
        if (line.size() < 2) {
            continue;
        }
        std::string value(line.substr(1));
        if (line[0] == 'n' && value.size() < username_size && c.names.size() < 20) {
            c.names.push_back(value);
        } else if ((line[0] == 's' || line[0] == 'e') && value.size() < 79 &&
                   c.speeds.size() < speed_words::capacity &&
                   plain_words.insert(plain(value)).second) {
            c.speeds.push_back(line[0] == 'e' ? value + "\n" : value);
        }
    }
    return c;
}

chosen made_plain(const chosen& c) {
    chosen p{plain(c.board), {}, {}};
    for (const std::string& n : c.names) {
        p.names.push_back(plain(n));
    }
    for (const std::string& w : c.speeds) {
        p.speeds.push_back(plain(w));
    }
    return p;
}

// The report of one day with those names and words, as a page or as text.
std::string report(const chosen& c, bool page) {
    history h;
    constexpr day_number day = 9124; // 1994-12-24
    h.days = {day, day};
    day_figures& d = h.logs.emplace_back();
    d.day = day;
    d.name = "122494.log";
    d.path = "logs/122494.log";
    d.t.connection = 7;
    for (const std::string& n : c.names) {
        d.names += n + "\n";
    }
    // Each word with calls of its own, so that both reports list them in the same order.
    for (std::size_t i = 0; i < c.speeds.size(); ++i) {
        h.speeds.add(c.speeds[i], 100 - i);
    }
    const period_totals p = sum_period(h);
    const report_heading heading{"logs", c.board, true, {{24, 12, 1994}, 23, 59}, "1.2.0"};
    return fuzz::written_report(h, p, heading, page);
}

// The page with each entity of the five characters read as an x.
std::string entities_as_x(std::string_view page) {
    std::string out;
    out.reserve(page.size());
    for (std::size_t amp; (amp = page.find('&')) != std::string_view::npos;) {
        out.append(page.substr(0, amp));
        page.remove_prefix(amp);
        std::size_t len = 1;
        for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) {
            if (page.starts_with(e)) {
                len = e.size();
                break;
            }
        }
        out += len == 1 ? '&' : 'x';
        page.remove_prefix(len);
    }
    out.append(page);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_dir();
    const chosen c = read_input({reinterpret_cast<const char*>(data), size});
    const std::string page = report(c, true);
    // Without any of the five the plain input is the input, and its page would be this one.
    if (const chosen plain = made_plain(c); plain != c) {
        fuzz::check(entities_as_x(page) == entities_as_x(report(plain, true)),
                    "every & < > \" ' of the board's, the callers' and the modems' text escaped");
    }
    const std::string text = report(c, false);
    fuzz::check(fuzz::clean_utf8(text), "the text form is UTF-8 without control characters");
    if (fuzz::clean_utf8(c.board)) {
        fuzz::check(fuzz::clean_utf8(page), "the page is UTF-8 without control characters");
    }
    return 0;
}
