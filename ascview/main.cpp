// ascview: shows bulletin files the way the board's callers see them, in colour on a UTF-8
// terminal, as plain text, or as one self-contained HTML page.

#include "command_line.h"
#include "dos_path.h"
#include "option_table.h"
#include "render.h"
#include "screen.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view usage_text =
    "usage: ascview [--plain | --html] [--board NAME] FILE...\n";

constexpr std::string_view help_text =
    "Usage: ascview [OPTION]... FILE...\n"
    "Show bulletin files (code page 437 text with DOS line ends and Ctrl-A attribute codes)\n"
    "the way the board's callers see them, in colour on a UTF-8 terminal.\n"
    "\n"
    "  --board NAME  show NAME in place of the board name token @BBS@\n"
    "  --plain       leave out the colours\n"
    "  --html        write one self-contained HTML page instead\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "On Windows an option may begin with / in place of --, in any case: /plain,\n"
    "and /h or /? is the help.\n"
    "\n"
    "A FILE of - is standard input. Exit status: 0 when every file was shown, 1 when a file\n"
    "could not be read or the output could not be written, 2 for a usage error.\n";

constexpr std::string_view version_text = "ascview " ASCVIEW_VERSION "\n";

// One file to show; a pattern that matched nothing stands as typed, to be reported as the
// missing file it names.
struct file_argument {
    std::string name;
    bool matched = true;
};

struct command {
    render_options options;
    std::vector<file_argument> files;
    bool help = false;
    bool version = false;
    bool html = false;
    bool plain = false;
};

bool usage_error(const std::string& what) {
    (void)std::fprintf(stderr, "ascview: %s\n%.*s", what.c_str(),
                       static_cast<int>(usage_text.size()), usage_text.data());
    return false;
}

void add_files(command& cmd, const char* arg) {
    std::vector<std::string> names = file_argument_names(arg);
    if (names.empty()) {
        cmd.files.push_back({arg, false});
    }
    for (std::string& name : names) {
        cmd.files.push_back({std::move(name)});
    }
}

constexpr std::array<command_option<command>, 5> options = {{
    {"--help", "", option_value::none, set_flag<command, &command::help>},
    {"--version", "", option_value::none, set_flag<command, &command::version>},
    {"--html", "", option_value::none, set_flag<command, &command::html>},
    {"--plain", "", option_value::none, set_flag<command, &command::plain>},
    {"--board", "", option_value::needed,
     [](command& cmd, std::string_view value) {
         cmd.options.board = value;
         return true;
     }},
}};

bool parse_command(int argc, char** argv, command& cmd) {
    // Every word that is no option is a file, and the table refuses no value.
    const option_fault fault = read_options<command>(argc, argv, options, cmd, add_files);
    if (fault.what == option_fault::missing_value) {
        return usage_error(std::string(fault.word) + " needs a name");
    }
    if (fault.what == option_fault::unknown_option) {
        return usage_error("unknown option " + std::string(fault.word));
    }
    if (cmd.help || cmd.version) {
        return true;
    }
    if (cmd.html && cmd.plain) {
        return usage_error("--html and --plain exclude each other");
    }
    if (cmd.files.empty()) {
        return usage_error("no file given");
    }
    cmd.options.format = cmd.html    ? output_format::html
                         : cmd.plain ? output_format::plain
                                     : output_format::ansi;
    return true;
}

// Reads the whole file, found by its name as the daily run finds the bulletins it writes: DOS's
// way, whatever the case, so that NEWUSER.ASC shows the newuser.asc of a Linux board and the
// other way round on a DOS board. A pattern that matched nothing, a missing file, a directory
// or a failed read gives false and errno.
bool read_whole(const file_argument& file, std::string& bytes) {
    if (!file.matched) {
        errno = ENOENT;
        return false;
    }
    bool is_stdin = file.name == "-";
    path_room room;
    const char* name = is_stdin ? file.name.c_str() : dos_match(file.name.c_str(), room);
    // Windows refuses to open a directory as if access were denied; say what it is, as Linux does.
    std::error_code ec;
    if (!is_stdin && std::filesystem::is_directory(name, ec)) {
        errno = EISDIR;
        return false;
    }
    std::FILE* f = is_stdin ? stdin : std::fopen(name, "rb");
    if (f == nullptr) {
        return false;
    }
    char block[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.append(block, n);
    }
    bool ok = std::ferror(f) == 0;
    int saved = errno;
    if (!is_stdin) {
        // Nothing was written, so a failing close loses nothing.
        (void)std::fclose(f);
    }
    errno = saved;
    return ok;
}

// Writes to standard output at once, so that output and error messages keep their order.
// The first failure is remembered with its errno; later writes are not tried.
class output {
  public:
    void put(std::string_view bytes) {
        if (error_ == 0 && !screen_write(bytes)) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    /// Closes standard output; false, after a message, when any write or the close failed.
    bool close() {
        if (std::fclose(stdout) != 0 && error_ == 0) {
            error_ = errno != 0 ? errno : EIO;
        }
        if (error_ != 0) {
            (void)std::fprintf(stderr, "ascview: cannot write the output: %s\n",
                               std::strerror(error_));
        }
        return error_ == 0;
    }

  private:
    int error_ = 0;
};

std::string page_title(const std::vector<file_argument>& files) {
    std::string title;
    for (const file_argument& f : files) {
        title += title.empty() ? "" : " ";
        title += f.name;
    }
    return title;
}

} // namespace

int main(int argc, char** argv) {
    screen_setup();
    command cmd;
    if (!parse_command(argc, argv, cmd)) {
        return status_usage;
    }
    output out;
    if (cmd.help || cmd.version) {
        out.put(cmd.help ? help_text : version_text);
        return out.close() ? 0 : 1;
    }

    bool html = cmd.options.format == output_format::html;
    bool ok = true;
    std::string text;
    if (html) {
        html_page_begin(page_title(cmd.files), text);
        out.put(text);
    }
    for (const file_argument& f : cmd.files) {
        std::string bytes;
        if (!read_whole(f, bytes)) {
            (void)std::fprintf(stderr, "ascview: %s: %s\n", f.name.c_str(), std::strerror(errno));
            ok = false;
            continue;
        }
        text.clear();
        render_bulletin(bytes, cmd.options, text);
        out.put(text);
    }
    if (html) {
        text.clear();
        html_page_end(text);
        out.put(text);
    }
    ok &= out.close();
    return ok ? 0 : 1;
}
