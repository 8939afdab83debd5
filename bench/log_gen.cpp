/*
 * Builds a synthetic board log in memory one line at a time and writes it to a stream, call by
 * call, until the requested byte count is reached. Each call runs from a connect line through a
 * name line and some activities to a logoff line, with two extra lines for a new user. A single
 * seeded generator makes all the choices, so every draw shifts those after it, and adding,
 * dropping or reordering one changes the rest of the output for that seed. The running byte count
 * drives both the end of the loop and the clock in the time stamps.
 */
#include "log_gen.h"

#include "tallies.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
class random_source {
  public:
    explicit random_source(std::uint64_t seed) : state_(seed) {}

    // The state advances by a fixed odd step, wrapping modulo 2^64, and the shifts and
    // multiplications scramble only the returned copy. Any seed works, zero included.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// A number in [0, n).
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    /// True one time in n.
    bool one_in(unsigned n) { return below(n) == 0; }
    // Takes one draw. N comes from the array's type, so adding an entry to a table changes which
    // entries later picks give for the same seed.
    template <std::size_t N> std::string_view pick(const std::array<std::string_view, N>& a) {
        return a[below(N)];
    }

  private:
    std::uint64_t state_;
};

// How often each speed of the table connects, in the order of the table: a board of the
// mid-nineties, mostly 2400, 14400 and 28800.
constexpr std::array<unsigned, rate.size()> speed_weight = {
    1, 2, 1, 12, 3, 2, 9, 3, 20, 4, 4, 3, 4, 5, 18, 3, 4, 1, 2,
};
// Computed from the table, here 101, so the weights can be edited freely: speed() relies on its
// draw being below their sum.
constexpr unsigned speed_weight_total = [] {
    unsigned sum = 0;
    for (unsigned w : speed_weight) {
        sum += w;
    }
    return sum;
}();

constexpr std::array<std::string_view, 5> protocols = {"ARQ/V42bis", "ARQ/LAPM", "ARQ/MNP5", "V.FC",
                                                       "ARQ/V42"};
constexpr std::array<std::string_view, 16> first_names = {
    "John", "Mary",  "Steve", "Linda", "Mike",  "Karen", "Dave", "Susan",
    "Bob",  "Nancy", "Jim",   "Carol", "Frank", "Ellen", "Tom",  "Rita",
};
// Drawn independently of the first name, which gives 16 * 16 = 256 full names, so different calls
// can carry the same one.
constexpr std::array<std::string_view, 16> last_names = {
    "Smith",  "Miller", "Baker",  "Walker", "Young", "Turner", "Hughes", "Porter",
    "Fisher", "Harris", "Cooper", "Ward",   "Reed",  "Bishop", "Grant",  "Olsen",
};
constexpr std::array<std::string_view, 8> areas = {
    "General", "Sysop", "Modems", "Games", "Trading", "Programming", "Hardware", "Local",
};
constexpr std::array<std::string_view, 10> files = {
    "PKZ204G.EXE", "TELIX351.ZIP", "QMODEM5.ZIP", "DOOM19S.ZIP", "NETMAIL.TXT",
    "ARJ241A.EXE", "LHA213.EXE",   "FDOOR12.ZIP", "TWGS.ZIP",    "NEWS0394.TXT",
};
constexpr std::array<std::string_view, 6> doors = {
    "TradeWars", "LORD", "BRE", "Usurper", "Solar", "GlobalWar",
};
constexpr std::array<std::string_view, 12> search_words = {
    "modem",  "init", "string", "utility", "archive", "viewer",
    "editor", "font", "driver", "sound",   "patch",   "update",
};
constexpr std::array<std::string_view, 6> damaged = {
    "MSGBASE.DAT", "USERS.DAT", "FILES.BBS", "NODE3.DAT", "MAIL.IDX", "DOORS.CFG",
};

// One log line being built: at most a few hundred characters, then CR LF.
class line_buffer {
  public:
    // Characters past the end of the buffer are dropped silently. The longest line built on
    // purpose, from long_search(), stays well short of that.
    void add(std::string_view s) {
        for (char c : s) {
            if (len_ < text_.size()) {
                text_[len_++] = c;
            }
        }
    }
    /// Appends n in decimal, zero-padded to at least width digits.
    void number(std::uint64_t n, std::size_t width = 1) {
        // Twenty digits hold the largest 64-bit value; width must not exceed 20 either. Digits are
        // stored lowest first and added in reverse: 5 with width 2 is stored as '5', '0' and comes
        // out as "05". The do loop makes zero print as "0".
        std::array<char, 20> digits{};
        std::size_t len = 0;
        do {
            digits[len++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 || len < width);
        while (len > 0) {
            add(std::string_view(&digits[--len], 1));
        }
    }
    std::size_t size() const { return len_; }
    std::string_view text() const { return {text_.data(), len_}; }
    // Only the length is reset; the old characters stay until overwritten, and text() does not
    // reach them.
    void clear() { len_ = 0; }

  private:
    std::size_t len_ = 0;
    std::array<char, 320> text_{};
};

class log_writer {
  public:
    log_writer(std::FILE* out, std::uint64_t size, std::uint64_t seed, log_counts& counts)
        : out_(out), size_(size), rnd_(seed), counts_(counts) {}

    // The size is checked between calls only, so the log ends with a complete call and usually
    // runs somewhat over. True means fwrite accepted everything; the stream is not flushed here,
    // which is left to the caller.
    bool run() {
        while (counts_.bytes < size_ && ok_) {
            call();
        }
        return ok_;
    }

  private:
    // The time of day moves from midnight to midnight across the requested size.
    std::uint64_t seconds() const {
        // With a size of 1,000,000 and 500,000 bytes written this gives 43200, which is 12:00:00.
        // The last call may pass the requested size, and the cap then holds its stamps at
        // 23:59:59. The count moves only in emit(), so the clock stands still while a line is
        // being built.
        std::uint64_t s = counts_.bytes * 86400 / size_;
        return s < 86400 ? s : 86399;
    }
    void stamp() {
        std::uint64_t s = seconds();
        line_.add(" ");
        line_.number(s / 3600, 2);
        line_.add(":");
        line_.number(s / 60 % 60, 2);
        line_.add(":");
        line_.number(s % 60, 2);
    }
    // The logoff line numbers its fields by position, so its time has no seconds.
    void short_stamp() {
        std::uint64_t s = seconds();
        line_.add(" ");
        line_.number(s / 3600, 2);
        line_.add(":");
        line_.number(s / 60 % 60, 2);
    }

    // Ends every line: the length is tested before CR LF is added, so 79 characters is still a
    // short line. The byte count, in contrast, includes the line end. After a failed write the
    // counts still advance and the current call is finished, but run() starts no other.
    void emit() {
        if (line_.size() > 79) {
            ++counts_.long_lines;
        }
        line_.add("\r\n");
        std::string_view t = line_.text();
        if (std::fwrite(t.data(), 1, t.size(), out_) != t.size()) {
            ok_ = false;
        }
        counts_.bytes += t.size();
        ++counts_.lines;
        line_.clear();
    }

    std::string_view speed() {
        // The draw is used up weight by weight until it falls inside a row. A draw of 5 loses 1, 2
        // and 1 for the first three rows, and the remaining 1 is below 12, so row 3 is chosen.
        unsigned r = rnd_.below(speed_weight_total);
        std::size_t row = 0;
        while (r >= speed_weight[row]) {
            r -= speed_weight[row++];
        }
        return rate[row];
    }

    void connect(unsigned node) {
        line_.add("@");
        stamp();
        line_.add(" Node ");
        line_.number(node);
        line_.add(" Caller ");
        // The count is raised further down, so the first caller is number 1.
        line_.number(counts_.calls + 1);
        line_.add(" at ");
        // Now and then a modem reports a speed the table lacks, or nothing after the speed.
        if (rnd_.one_in(200)) {
            line_.add("33600bps ");
            line_.add(rnd_.pick(protocols));
        } else if (rnd_.one_in(200)) {
            line_.add(speed());
        } else {
            line_.add(speed());
            line_.add(" ");
            line_.add(rnd_.pick(protocols));
        }
        ++counts_.calls;
        emit();
    }

    void name(std::string_view first, std::string_view last) {
        line_.add(first);
        line_.add(" ");
        line_.add(last);
    }

    // About one line in 3,000 (one activity in 1,900) is longer than 79 characters: a long
    // file search.
    void long_search() {
        line_.add("S");
        stamp();
        line_.add(" Searched files for");
        // The target is 90 to 229 characters, so the line is sure to be counted as long. The last
        // word may overshoot it by a few characters, to 236 at most.
        std::size_t want = 90 + rnd_.below(140);
        while (line_.size() < want) {
            line_.add(" ");
            line_.add(rnd_.pick(search_words));
        }
        emit();
    }

    void error(unsigned node) {
        // The second '!' is what marks an error line; other lines have something else as their
        // second character.
        line_.add("!!");
        stamp();
        line_.add(" Node ");
        line_.number(node);
        line_.add(" error writing ");
        line_.add(rnd_.pick(damaged));
        ++counts_.errors;
        emit();
    }

    void activity(unsigned node) {
        // The rare kinds are tried first, and each returns after writing its own line. What
        // remains is split evenly over the eight kinds below, so one activity gives exactly one
        // line.
        if (rnd_.one_in(1900)) {
            long_search();
            return;
        }
        if (rnd_.one_in(800)) {
            error(node);
            return;
        }
        switch (rnd_.below(8)) {
        case 0:
            line_.add("R");
            stamp();
            line_.add(" Read ");
            line_.number(1 + rnd_.below(60));
            line_.add(" messages in ");
            line_.add(rnd_.pick(areas));
            break;
        case 1:
            line_.add("P");
            stamp();
            line_.add(" Posted in ");
            line_.add(rnd_.pick(areas));
            line_.add(": Re: ");
            line_.add(rnd_.pick(search_words));
            break;
        case 2:
            line_.add("E");
            stamp();
            line_.add(" Sent e-mail to ");
            name(rnd_.pick(first_names), rnd_.pick(last_names));
            break;
        case 3:
            line_.add("D");
            stamp();
            line_.add(" Downloaded ");
            line_.add(rnd_.pick(files));
            line_.add(" ");
            line_.number(1 + rnd_.below(900));
            line_.add("k");
            break;
        case 4:
            line_.add("U");
            stamp();
            line_.add(" Uploaded ");
            line_.add(rnd_.pick(files));
            line_.add(" ");
            line_.number(1 + rnd_.below(400));
            line_.add("k");
            break;
        case 5:
            line_.add("X");
            stamp();
            line_.add(" Door ");
            line_.add(rnd_.pick(doors));
            line_.add(", ");
            line_.number(1 + rnd_.below(30));
            line_.add(" minutes");
            break;
        case 6:
            line_.add("S");
            stamp();
            line_.add(" Searched files for ");
            line_.add(rnd_.pick(search_words));
            break;
        default:
            line_.add("F");
            stamp();
            line_.add(" Left feedback for the sysop");
            break;
        }
        emit();
    }

    // A caller's line looks like "@- 14:05 T12 R30 P1 E0 F1 U120k:2 D800k:3". A sysop's stops
    // after the minutes and the two closing words.
    void logoff(bool sysop) {
        line_.add("@-");
        short_stamp();
        if (sysop) {
            // A local sysop session: word 3 starts with a lower-case s, so it is not counted.
            line_.add(" T");
            line_.number(1 + rnd_.below(90));
            line_.add(" sysop local");
        } else {
            // Minutes, messages read, posted, e-mail, feedback, then kilobytes and files
            // uploaded and downloaded: the separators T R P E F U k : D cut them apart.
            line_.add(" T");
            line_.number(1 + rnd_.below(45));
            line_.add(" R");
            line_.number(rnd_.below(80));
            line_.add(" P");
            line_.number(rnd_.below(4));
            line_.add(" E");
            line_.number(rnd_.below(3));
            line_.add(" F");
            line_.number(rnd_.below(2));
            line_.add(" U");
            line_.number(rnd_.below(300));
            line_.add("k:");
            line_.number(rnd_.below(3));
            line_.add(" D");
            line_.number(rnd_.below(1500));
            line_.add("k:");
            line_.number(rnd_.below(6));
        }
        emit();
    }

    void call() {
        unsigned node = 1 + rnd_.below(4);
        bool sysop = rnd_.one_in(200);
        std::string_view first = rnd_.pick(first_names);
        std::string_view last = rnd_.pick(last_names);
        connect(node);
        // A sysop session is not a new user, and the short circuit then skips this draw as well.
        // The names above are drawn either way.
        bool fresh = !sysop && rnd_.one_in(65);
        if (fresh) {
            line_.add("N");
            stamp();
            line_.add(" New: ");
            name(first, last);
            ++counts_.new_users;
            emit();
        }
        line_.add("+");
        stamp();
        line_.add(" ");
        name(sysop ? "Sysop" : first, sysop ? "Local" : last);
        line_.add(" on node ");
        line_.number(node);
        emit();
        // Two to eight activities. At least one is certain, so the confirmation written after the
        // first one follows for every new user.
        unsigned steps = 2 + rnd_.below(7);
        for (unsigned i = 0; i < steps; ++i) {
            activity(node);
            if (fresh && i == 0) {
                line_.add("N+");
                stamp();
                line_.add(" Validated ");
                name(first, last);
                emit();
            }
        }
        logoff(sysop);
    }

    std::FILE* out_;
    std::uint64_t size_;
    random_source rnd_;
    // The caller's own struct, updated as lines go out; it also serves as the writer's position in
    // the day.
    log_counts& counts_;
    line_buffer line_;
    bool ok_ = true;
};

} // namespace

bool write_daily_log(std::FILE* out, std::uint64_t size, std::uint64_t seed, log_counts& counts) {
    // Old counts are cleared first, because the loop and the clock both start from the byte count.
    // A size of zero then succeeds with nothing written and all counts zero.
    counts = {};
    if (size == 0) {
        return true;
    }
    log_writer w(out, size, seed, counts);
    return w.run();
}
