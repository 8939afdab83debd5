/*
 * Checks how bulletins, text with \001 attribute codes and code page 437 bytes, are turned into
 * terminal, plain and HTML output. The AscviewRender tests call render_bulletin in this process
 * through one helper, row by row from tables of input and expected bytes. The Ascview tests start
 * the built program in a scratch directory of their own and compare its exit status, standard
 * output and standard error. Three of them share one sample bulletin, connect_asc, so a change to
 * it has to be carried into the expected text of each test that shows it. No test leaves anything
 * for another, so they can run in any order.
 */
#include "render.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Without a board the optional is empty, and the @BBS@ token then stays in the text as it stands.
std::string render(std::string_view bytes, output_format format,
                   std::optional<std::string_view> board = {}) {
    // A fresh string for each call, so that a comparison covers all that one rendering wrote and
    // nothing from the row before.
    std::string out;
    render_bulletin(bytes, {format, board}, out);
    return out;
}

// The bytes come from string literals through the std::string constructor that stops at a NUL, so
// a row with a NUL byte would be cut short there without notice.
struct render_case {
    const char* name;
    std::string bytes;
    std::string ansi;
    std::string plain;
};

// A lead byte takes the letter after it along, known or not: A\001xB\001HC gives ABC, which also
// shows that the codes are lower case only. It does not take a CR or a Ctrl-Z, so A\001\r\nB still
// has its line end and A\001\032B still ends after A.
TEST(AscviewRender, TerminalAndPlain) {
    // Codes are written in octal because an octal escape stops after three digits, while \x01
    // before b or c would swallow the letter as a further hex digit. The closing reset depends on
    // the state at the end: \001rX gets \x1b[0m after the X, but \001h\001yA\001nB ends in a bare
    // B, since \001n has already switched the colour off.
    const render_case cases[] = {
        // Each attribute code; a reset closes the file whenever a colour is still on.
        {"bright", "\001hX", "\x1b[1mX\x1b[0m", "X"},
        {"normal", "\001nX", "\x1b[0mX", "X"},
        {"black", "\001kX", "\x1b[30mX\x1b[0m", "X"},
        {"red", "\001rX", "\x1b[31mX\x1b[0m", "X"},
        {"green", "\001gX", "\x1b[32mX\x1b[0m", "X"},
        {"yellow", "\001yX", "\x1b[33mX\x1b[0m", "X"},
        {"blue", "\001bX", "\x1b[34mX\x1b[0m", "X"},
        {"magenta", "\001mX", "\x1b[35mX\x1b[0m", "X"},
        {"cyan", "\001cX", "\x1b[36mX\x1b[0m", "X"},
        {"white", "\001wX", "\x1b[37mX\x1b[0m", "X"},
        {"bright then normal", "\001h\001yA\001nB", "\x1b[1m\x1b[33mA\x1b[0mB", "AB"},
        {"unknown code dropped", "A\001xB\001HC", "ABC", "ABC"},
        {"lone lead at end", "AB\001", "AB", "AB"},
        {"lead before crlf", "A\001\r\nB", "A\nB", "A\nB"},
        {"lead before ctrl-z", "A\001\032B", "A", "A"},
        {"lead before lone cr", "A\001\rB", "A^MB", "A^MB"},
        // The code page 437 bytes of the bulletins.
        {"b3", "\xB3", "\u2502", "\u2502"},
        {"c3", "\xC3", "\u251C", "\u251C"},
        {"c4", "\xC4", "\u2500", "\u2500"},
        {"c0", "\xC0", "\u2514", "\u2514"},
        {"fe", "\xFE\xFE", "\u25A0\u25A0", "\u25A0\u25A0"},
        // Line ends and the end of the text.
        {"crlf", "A\r\nB\r\n", "A\nB\n", "A\nB\n"},
        {"lone lf", "A\nB", "A\nB", "A\nB"},
        {"lone cr shown", "A\rB", "A^MB", "A^MB"},
        {"ctrl-z ends", "A\r\n\032B\r\n", "A\n", "A\n"},
        {"ctrl-z first", "\032AB", "", ""},
        {"tab kept", "A\tB", "A\tB", "A\tB"},
        // Control bytes from the log must not drive the terminal.
        {"escape shown", "A\x1b[2JB", "A^[[2JB", "A^[[2JB"},
        {"bell and del shown", "\x07\x7f", "^G^?", "^G^?"},
        {"token left", "@BBS@'s", "@BBS@'s", "@BBS@'s"},
        {"empty", "", "", ""},
    };
    for (const render_case& c : cases) {
        // Both formats are made from the same bytes, so a rule about line ends, Ctrl-Z or control
        // characters is held to in each of them.
        EXPECT_BYTES(c.ansi, render(c.bytes, output_format::ansi)) << c.name;
        EXPECT_BYTES(c.plain, render(c.bytes, output_format::plain)) << c.name;
    }
}

struct board_case {
    const char* name;
    std::string bytes;
    // A view, not a copy: the literals of the table live as long as the program, but a name built
    // at run time would have to outlive the row.
    std::optional<std::string_view> board;
    std::string plain;
};

// The token must stand unbroken in the bytes. @BB\001hS@ reads as @BBS@ once its code is dropped,
// yet it is not replaced.
TEST(AscviewRender, BoardName) {
    // The name is taken as UTF-8 and not mapped from code page 437, so its accented letter comes
    // out unchanged. Its control characters are still put in caret form: A\033B gives A^[B. The
    // escape is octal here too, as \x1b would run on into the B.
    const board_case cases[] = {
        {"no board", "\001h\001y@BBS@'s Connect Speeds", {}, "@BBS@'s Connect Speeds"},
        {"board", "\001h\001y@BBS@'s Connect Speeds", "Nightowl", "Nightowl's Connect Speeds"},
        {"twice", "@BBS@ and @BBS@", "X", "X and X"},
        {"empty board", "[@BBS@]", "", "[]"},
        {"not a token", "@BBS @BB\001hS@", "X", "@BBS @BBS@"},
        {"utf-8 name kept", "@BBS@", "Caf\u00e9", "Caf\u00e9"},
        {"control in name", "@BBS@", "A\033B", "A^[B"},
    };
    for (const board_case& c : cases) {
        EXPECT_BYTES(c.plain, render(c.bytes, output_format::plain, c.board)) << c.name;
    }
}

struct html_case {
    const char* name;
    std::string bytes;
    std::optional<std::string_view> board;
    std::string html; // between <pre> and </pre>
};

// Colours become spans, and a span is opened only when there is text to put in it:
// \001r\001g\001nA\001y gives just A. Bright changes the shade of the colour it is combined with,
// from #aa5500 to #ffff55 for yellow, and on its own gives white. Plain white is the page's own
// text colour and needs no span.
TEST(AscviewRender, Html) {
    // The bytes < > & and both quotes are escaped in the text and in the board's name alike, so
    // neither can add markup to the page.
    const html_case cases[] = {
        {"plain text", "AB", {}, "AB"},
        {"bright alone is white", "\001hX", {}, "<span style=\"color: #ffffff\">X</span>"},
        {"black", "\001kX", {}, "<span style=\"color: #000000\">X</span>"},
        {"red", "\001rX", {}, "<span style=\"color: #aa0000\">X</span>"},
        {"green", "\001gX", {}, "<span style=\"color: #00aa00\">X</span>"},
        {"yellow", "\001yX", {}, "<span style=\"color: #aa5500\">X</span>"},
        {"blue", "\001bX", {}, "<span style=\"color: #0000aa\">X</span>"},
        {"magenta", "\001mX", {}, "<span style=\"color: #aa00aa\">X</span>"},
        {"cyan", "\001cX", {}, "<span style=\"color: #00aaaa\">X</span>"},
        {"white is the normal grey", "\001wX", {}, "X"},
        {"bright yellow", "\001h\001yX", {}, "<span style=\"color: #ffff55\">X</span>"},
        {"bright black", "\001h\001kX", {}, "<span style=\"color: #555555\">X</span>"},
        {"normal closes", "\001rA\001nB", {}, "<span style=\"color: #aa0000\">A</span>B"},
        {"colour change",
         "\001rA\001gB",
         {},
         "<span style=\"color: #aa0000\">A</span><span style=\"color: #00aa00\">B</span>"},
        {"codes without text leave nothing", "\001r\001g\001nA\001y", {}, "A"},
        {"escaped", "<a href=\"x\">&'", {}, "&lt;a href=&quot;x&quot;&gt;&amp;&#39;"},
        {"board escaped", "\001y@BBS@", "<b>&\"'",
         "<span style=\"color: #aa5500\">&lt;b&gt;&amp;&quot;&#39;</span>"},
        {"cp437 and line ends", "\xC3\xC4\r\n\xC0\xFE\032<", {}, "\u251C\u2500\n\u2514\u25A0"},
    };
    for (const html_case& c : cases) {
        // The wrapper is added here, so the rows hold only what lies inside the pre element. A
        // span still open at the end of the text must be closed before </pre>.
        EXPECT_BYTES("<pre>" + c.html + "</pre>\n", render(c.bytes, output_format::html, c.board))
            << c.name;
    }
}

// A small connect.asc as a run leaves it: title, header mark, a speed line, the start of a rule
// line, the total line and the signature.
const std::string connect_asc = test::crlf("\001h\001y@BBS@'s Connect Speeds\n"
                                           "\001n\001c\xB3\n"
                                           "\001n\001c\xB3 \001h\001b2400bps\t\001g2\t"
                                           "\001r\xFE\xFE\n"
                                           "\001n\001c\xC0\xC4\xC4\xC4\n"
                                           "\001n\001cTotal System Calls Yesterday:\001h 2"
                                           "\001n\n"
                                           "\001n\001mQuillmox \001n\n\n");

// What connect_asc gives with --plain and the board name Board: codes gone, CR LF as LF, box bytes
// as UTF-8. It has to be kept in step with connect_asc and with the name passed on the command
// line.
const std::string connect_plain = "Board's Connect Speeds\n"
                                  "\u2502\n"
                                  "\u2502 2400bps\t2\t\u25A0\u25A0\n"
                                  "\u2514\u2500\u2500\u2500\n"
                                  "Total System Calls Yesterday: 2\n"
                                  "Quillmox \n\n";

// Two of the four files cannot be shown, one missing and one a directory, and they stand between
// two good ones. The run must go on past both and still end with status 1.
TEST(Ascview, ShowsEveryReadableFile) {
    test::scratch_dir dir;
    test::write_file(dir / "connect.asc", connect_asc);
    // The Ctrl-Z after the last line end must not show, so the output ends with Time and its line
    // feed.
    test::write_file(dir / "time.asc", "\001h\001yTime\r\n\032");
    std::filesystem::create_directory(dir / "file.asc");
    test::run_result r = test::run_args(
        dir.path(), ASCVIEW_BIN,
        {"--plain", "--board", "Board", "connect.asc", "message.asc", "file.asc", "time.asc"});
    EXPECT_EQ(1, r.status);
    // The output runs from the first bulletin straight into the last; a file that fails leaves no
    // blank line or mark on standard output.
    EXPECT_BYTES(connect_plain + "Time\n", r.output);
    EXPECT_BYTES("ascview: message.asc: No such file or directory\n"
                 "ascview: file.asc: Is a directory\n",
                 r.errors);
}

TEST(Ascview, OutputAndErrorsInTheOrderOfTheFiles) {
    // Both streams on one file, as 2>&1 puts them.
    test::scratch_dir dir;
    test::write_file(dir / "a.asc", "\001rA\r\n");
    test::write_file(dir / "b.asc", "\001gB\r\n");
    // Both streams go to one file, so the order of the writes can be seen. The A line has to be
    // written out before the message for missing.asc; output held back until the end of the run
    // would put the message first.
    int status = test::wait_program(
        test::start_program(dir.path(), ASCVIEW_BIN, {"--plain", "a.asc", "missing.asc", "b.asc"},
                            {.in = test::null_device(), .out = dir / "out", .err = dir / "out"}));
    EXPECT_EQ(1, status);
    EXPECT_BYTES("A\nascview: missing.asc: No such file or directory\nB\n",
                 test::read_file(dir / "out"));
}

TEST(Ascview, TerminalColours) {
    test::scratch_dir dir;
    test::write_file(dir / "connect.asc", connect_asc);
    // With no format option the program writes terminal escapes, even though its output is
    // captured here and is not a terminal.
    test::run_result r = test::run_args(dir.path(), ASCVIEW_BIN, {"connect.asc"});
    EXPECT_EQ(0, r.status);
    // A colour lasts past the line end until the next code, so the reset for the title stands at
    // the start of the second line. The text ends after a \001n, so no further reset follows the
    // last line feed.
    EXPECT_BYTES("\x1b[1m\x1b[33m@BBS@'s Connect Speeds\n"
                 "\x1b[0m\x1b[36m\u2502\n"
                 "\x1b[0m\x1b[36m\u2502 \x1b[1m\x1b[34m2400bps\t\x1b[32m2\t\x1b[31m\u25A0\u25A0\n"
                 "\x1b[0m\x1b[36m\u2514\u2500\u2500\u2500\n"
                 "\x1b[0m\x1b[36mTotal System Calls Yesterday:\x1b[1m 2\x1b[0m\n"
                 "\x1b[0m\x1b[35mQuillmox \x1b[0m\n\n",
                 r.output);
    EXPECT_EQ("", r.errors);
}

TEST(Ascview, HtmlPage) {
    test::scratch_dir dir;
    // The ampersand in the name makes the title show whether file names are escaped as well as
    // text.
    test::write_file(dir / "a&b.asc", "\001rA\r\n");
    test::write_file(dir / "time.asc", "@BBS@\r\n");
    test::run_result r = test::run_args(dir.path(), ASCVIEW_BIN,
                                        {"--html", "--board=<Night>", "a&b.asc", "time.asc"});
    EXPECT_EQ(0, r.status);
    // The policy refuses everything but inline styles, which the style element and the colour
    // attributes of the spans need. A browser that does not know clamp() keeps the plain 13px
    // given before it. Each file has its own pre element, and the red of the first is closed
    // inside it, after the line end, so it cannot colour the second.
    EXPECT_BYTES("<!DOCTYPE html>\n"
                 "<html lang=\"en\">\n"
                 "<head>\n"
                 "<meta charset=\"utf-8\">\n"
                 "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                 "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\n"
                 "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                 "<title>a&amp;b.asc time.asc</title>\n"
                 "<style>\n"
                 "body { background: #000000; color: #aaaaaa; margin: 1em; }\n"
                 "pre { font-family: monospace; font-size: 13px; font-size: clamp(9px, "
                 "calc((100vw - 2em) / 48.5), 13px); line-height: 1; tab-size: 8; "
                 "margin: 0 0 1em 0; overflow-x: auto; }\n"
                 "</style>\n"
                 "</head>\n"
                 "<body>\n"
                 "<pre><span style=\"color: #aa0000\">A\n"
                 "</span></pre>\n"
                 "<pre>&lt;Night&gt;\n"
                 "</pre>\n"
                 "</body>\n"
                 "</html>\n",
                 r.output);
}

TEST(Ascview, StandardInput) {
    test::scratch_dir dir;
    // The last argument is what the program reads on standard input, which the file name - stands
    // for.
    test::run_result r = test::run_args(dir.path(), ASCVIEW_BIN, {"--plain", "-"}, "\xFE\r\n");
    EXPECT_EQ(0, r.status);
    EXPECT_BYTES("\u25A0\n", r.output);
}

struct cli_case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string output;
    std::string errors;
};

// A mistake on the command line gives status 2, its message and the usage line on standard error,
// and nothing on standard output. Status 1 is kept for files that cannot be read and output that
// cannot be written.
TEST(Ascview, CommandLine) {
    const std::string usage = "usage: ascview [--plain | --html] [--board NAME] FILE...\n";
    // No file named a exists in the directory, so a row that names it also shows that the
    // arguments are checked before any file is opened: otherwise a message about a would come too.
    const cli_case cases[] = {
        {"version", {"--version"}, 0, "ascview " ASCVIEW_VERSION "\n", ""},
        {"no file", {}, 2, "", "ascview: no file given\n" + usage},
        {"unknown option", {"-x", "a"}, 2, "", "ascview: unknown option -x\n" + usage},
        {"board without name", {"a", "--board"}, 2, "", "ascview: --board needs a name\n" + usage},
        {"html and plain",
         {"--html", "--plain", "a"},
         2,
         "",
         "ascview: --html and --plain exclude each other\n" + usage},
        {"file named like an option", {"--plain", "--", "--html"}, 0, "X", ""},
        {"file named like the help", {"--plain", "--", "-h"}, 0, "H", ""},
    };
    test::scratch_dir dir;
    // After -- these names must be taken as files. Their contents have no line end, and the output
    // must not gain one.
    test::write_file(dir / "--html", "X");
    test::write_file(dir / "-h", "H");
    for (const cli_case& c : cases) {
        test::run_result r = test::run_args(dir.path(), ASCVIEW_BIN, c.args);
        EXPECT_EQ(c.status, r.status) << c.name;
        EXPECT_BYTES(c.output, r.output) << c.name;
        EXPECT_BYTES(c.errors, r.errors) << c.name;
    }
    // Run apart from the table because only the first line of the help is fixed here; the text
    // below it can change without breaking the test.
    test::run_result help = test::run_args(dir.path(), ASCVIEW_BIN, {"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_TRUE(help.output.starts_with("Usage: ascview [OPTION]... FILE...\n")) << help.output;
    // -h is the same help, wherever it stands among the files.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"}, std::vector<std::string>{"--html", "a", "-h"}}) {
        // In the second row the missing file a comes before -h, yet the help must be all there is:
        // status 0 and no message about a.
        test::run_result r = test::run_args(dir.path(), ASCVIEW_BIN, args);
        EXPECT_EQ(0, r.status) << args.back();
        EXPECT_BYTES(help.output, r.output) << args.back();
        EXPECT_BYTES(std::string(), r.errors) << args.back();
    }
}

TEST(Ascview, OutputThatCannotBeWritten) {
    // A write that fails on a full disk, and a close that fails with nothing written before:
    // an empty bulletin on standard input, and standard output closed.
    const std::string full_disk = "ascview: cannot write the output: No space left on device\n";
    // The help and version rows take the same check as a bulletin: text that did not reach its
    // destination must not end in status 0.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool on_full_disk; // standard output on a full disk; otherwise closed
        std::string errors;
    } cases[] = {
        {"full disk", {"connect.asc"}, true, full_disk},
        {"help on a full disk", {"--help"}, true, full_disk},
        {"version on a full disk", {"--version"}, true, full_disk},
        {"close fails",
         {"--plain", "-"},
         false,
         "ascview: cannot write the output: Bad file descriptor\n"},
    };
    test::scratch_dir dir;
    test::write_file(dir / "connect.asc", connect_asc);
    test::skipped_rows skipped;
    for (const auto& c : cases) {
        // Only the rows that need a full disk are passed over where there is no such device; the
        // row with closed output still runs.
        if (c.on_full_disk && test::full_device().empty()) {
            skipped.skip(c.name, "no device here fails every write (/dev/full)");
            continue;
        }
        // Standard input is the null device, so the row that reads - gets no bytes and has nothing
        // to write before the close.
        int status = test::wait_program(
            test::start_program(dir.path(), ASCVIEW_BIN, c.args,
                                {.in = test::null_device(),
                                 .out = c.on_full_disk ? test::full_device() : "",
                                 .err = dir / "errors"}));
        EXPECT_EQ(1, status) << c.name;
        EXPECT_BYTES(c.errors, test::read_file(dir / "errors")) << c.name;
    }
}

} // namespace
