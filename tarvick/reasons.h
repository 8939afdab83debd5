#pragma once
// Why a run failed, in words, on standard error: one line for each failure, naming the night,
// the file as the run opened it and the system's reason, then one last line that says whether
// the night is done or what the next run does. The console stays the board's, byte for byte;
// these lines are for the cron mail, the journal and the sysop at a terminal, where they come
// after the screen the board expects.

#include "console.h"
#include "control.h"
#include "fixed_text.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>

/// What failed of a file, as the line says it.
inline constexpr std::string_view cannot_open = "cannot be opened";
inline constexpr std::string_view cannot_read = "cannot be read";
inline constexpr std::string_view cannot_write = "cannot be written";
inline constexpr std::string_view cannot_replace = "cannot be replaced";
inline constexpr std::string_view cannot_remove = "cannot be removed";
inline constexpr std::string_view cannot_cut = "cannot be cut back";

/// A daily log's name as the lines show it: as it stands, or "" for an empty one, which an
/// empty date.now gives.
std::string_view shown_log_name(const name_buffer& name);

/// The lines of one run, gathered as it goes and written at its end.
class run_reasons {
  public:
    /// The lines that follow are of the night of log.
    void night(const name_buffer& log);
    /// One failure: file as the run opened it, what failed of it (each {} in it replaced by
    /// the next of values), and why (an errno value, not_a_file, or 0 when the system gave no
    /// reason). A line said once already is not said again.
    void failed(std::string_view file, std::string_view what, int why,
                std::initializer_list<std::string_view> values = {});
    /// One line of its own, each {} in text replaced by the next of values.
    void say(std::string_view text, std::initializer_list<std::string_view> values = {});
    /// Writes the lines on standard error, after what con shows on the same terminal; false
    /// when standard error cannot take them.
    bool flush(const console& con);

  private:
    void add_line(std::string_view line, std::size_t reserve);

    static constexpr std::size_t room = 8192;

    name_buffer night_{};
    bool in_night_ = false;
    fixed_text<room> text_;
    bool overflowed_ = false;
};

/// Where a night tells of a failure: its console message, as the board's screen has always
/// shown it, and its line in words.
struct night_voice {
    console& con;
    run_reasons& reasons;

    /// Prints message on the console, when there is one, and says that file's what failed,
    /// why.
    void tell(std::string_view message, std::string_view file, std::string_view what,
              int why) const {
        con.print(message);
        reasons.failed(file, what, why);
    }
};
