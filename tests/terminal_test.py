#!/usr/bin/env python3
"""tarvick and kestrin on a real terminal.

Each case runs one program in a detached tmux session of 80x25 on a private server socket,
in a scratch board directory, and reads the screen back with capture-pane and the cursor
with display. The pane's shell records the exit status in a file once the program is done
and then keeps the pane open with cat, which prints nothing. Waiting is by bounded polling
on what the test can see (the screen, the status file, the daily-log pipe), never by sleeping
for a guessed time.

A cross build's programs start through its emulator, given as --emulator=WORD|WORD...: so the
Windows programs run under wine, on the console that wine makes of the terminal. With
--windows-console=CODEPAGE they start from cmd after chcp CODEPAGE: with a console code page
other than the OEM one, only a console written and read as characters, not as bytes, shows
and stores the right ones. kestrin stores what is typed in the OEM code page there, given as
--oem=CODEC (a Python codec name); on Linux it stores the bytes the terminal sends, UTF-8.

Usage: terminal_test.py [--emulator=WORDS] [--windows-console=CODEPAGE] [--oem=CODEC]
       TARVICK KESTRIN [unittest arguments, e.g. Terminal.test_kestrin_dialogue]
"""

import datetime
import errno
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TARVICK = ""
KESTRIN = ""
EMULATOR = []  # the words a program's command starts with, if any
TYPED_CODEC = "utf-8"  # how kestrin stores typed characters
WINDOWS_CONSOLE = ""  # the code page cmd sets before it starts a Windows program
WIDTH, HEIGHT = 80, 25
PATIENCE = 20.0  # seconds any one wait may take before the case fails
POLL = 0.02


def wait_until(what, probe, pane=None):
    """Polls probe until it returns something true, for at most PATIENCE seconds."""
    deadline = time.monotonic() + PATIENCE
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            shown = "\n".join(pane.screen()).rstrip("\n") if pane else ""
            raise AssertionError(f"timed out waiting for {what}; the screen shows:\n{shown}")
        time.sleep(POLL)


def settled(probe, want):
    """probe's value once it equals want, or its last one after PATIENCE seconds. The pane shows
    a program's last bytes a moment after they were written, even once the program has ended and
    its status is in, so a screen is read until it shows what it should, or plainly never will."""
    deadline = time.monotonic() + PATIENCE
    value = probe()
    while value != want and time.monotonic() < deadline:
        time.sleep(POLL)
        value = probe()
    return value


class Pane:
    """One program in a fresh tmux server with a fixed window size."""

    def __init__(self, board, program, args=()):
        self.control = tempfile.mkdtemp(prefix="tarvick-tmux-")
        self.socket = os.path.join(self.control, "sock")
        self.status_file = os.path.join(self.control, "status")
        command = EMULATOR + [program, *args]
        if WINDOWS_CONSOLE:
            # wine shows this machine's files on drive Z:.
            windows_path = "Z:" + program.replace("/", "\\")
            start = " ".join([windows_path, *args])
            command = EMULATOR + ["cmd", "/c", f"chcp {WINDOWS_CONSOLE} >nul & {start}"]
        script = (
            f"cd {shlex.quote(board)} || exit; {shlex.join(command)}; "
            f"echo $? > {shlex.quote(self.status_file)}.part; "
            f"mv {shlex.quote(self.status_file)}.part {shlex.quote(self.status_file)}; "
            "exec cat"
        )
        self.tmux("new-session", "-d", "-x", str(WIDTH), "-y", str(HEIGHT), "sh", "-c", script)

    def tmux(self, *args):
        env = dict(os.environ, LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        return subprocess.run(
            ["tmux", "-u", "-S", self.socket, "-f", "/dev/null", *args],
            check=True, capture_output=True, text=True, env=env, timeout=PATIENCE,
        ).stdout

    def screen(self):
        """The 25 rows of the screen, trailing blanks removed."""
        rows = self.tmux("capture-pane", "-p").split("\n")[:HEIGHT]
        rows += [""] * (HEIGHT - len(rows))
        return [r.rstrip(" ") for r in rows]

    def cursor(self):
        return self.tmux("display", "-p", "#{cursor_x},#{cursor_y}").strip()

    def size(self):
        return self.tmux("display", "-p", "#{pane_width}x#{pane_height}").strip()

    def exit_status(self):
        """Waits for the program to end and returns its exit status."""
        def done():
            try:
                with open(self.status_file) as f:
                    return f.read().strip()
            except FileNotFoundError:
                return None
        return int(wait_until("the program to end", done))

    def close(self):
        try:
            self.tmux("kill-server")
        except subprocess.SubprocessError:
            pass
        shutil.rmtree(self.control, ignore_errors=True)


def wrapped(*lines):
    """The rows a terminal of WIDTH columns shows the lines on, each line from a row's start."""
    rows = []
    for line in lines:
        rows += [line[i:i + WIDTH] for i in range(0, len(line), WIDTH)]
    return rows


def open_writer(fifo):
    """The write end of a named pipe once a reader holds it open, or None before."""
    try:
        return os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as e:
        if e.errno != errno.ENXIO:  # no reader yet
            raise
        return None


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


LOG = (b"@ 1 2 3 4 5 6 2400bps x\r\n"
       b"N 1 2 Jo Doe\r\n"
       b"N+ x\r\n"
       b"x!y\r\n"
       b"@- 1 2 3 4 5 6 7 8 9 10\r\n"
       b"@- 1 2 3 4 5 6 7 8 9 10\r\n")
LOGOFF = b"@- 1 2 3 4 5 6 7 8 9 10\r\n"


class Terminal(unittest.TestCase):
    def setUp(self):
        self.board = tempfile.mkdtemp(prefix="tarvick-board-")
        self.panes = []

    def tearDown(self):
        for p in self.panes:
            p.close()
        shutil.rmtree(self.board, ignore_errors=True)

    def start(self, program, board=None, args=()):
        pane = Pane(board or self.board, program, args)
        self.panes.append(pane)
        self.assertEqual(pane.size(), f"{WIDTH}x{HEIGHT}")
        return pane

    def board_with_log(self, log=LOG):
        os.mkdir(os.path.join(self.board, "logs"))
        write(os.path.join(self.board, "tarvick.cfg"), b"logs/")
        write(os.path.join(self.board, "date.now"), b"122494.log\r\n")
        path = os.path.join(self.board, "logs", "122494.log")
        if log is not None:
            write(path, log)
        return path

    def assert_screen(self, pane, rows, cursor):
        want = rows + [""] * (HEIGHT - len(rows))
        self.assertEqual(settled(pane.screen, want), want)
        self.assertEqual(settled(pane.cursor, cursor), cursor)

    def test_complete_run_ends_on_a_blank_screen(self):
        self.board_with_log()
        pane = self.start(TARVICK)
        self.assertEqual(pane.exit_status(), 0)
        self.assert_screen(pane, [], "0,0")

    def test_late_message_stays_at_the_top_left(self):
        # Both failed opens of time.asc print a message; the clear wipes the first one. Below
        # the screen the board expects, on a line of their own, the reasons in words.
        self.board_with_log()
        os.mkdir(os.path.join(self.board, "time.asc"))
        pane = self.start(TARVICK)
        self.assertEqual(pane.exit_status(), 1)
        rows = ["ERROR! opening Time.asc"] + wrapped(
            "tarvick: night of 122494.log: time.asc cannot be written: Is a directory",
            "tarvick: the night of 122494.log is done but for its bulletins; the next run "
            "rebuilds them")
        self.assert_screen(pane, rows, f"0,{len(rows)}")

    def test_progress_marks_show_before_the_clear(self):
        # A named pipe as the daily log holds the scan open while the screen is read.
        fifo = self.board_with_log(log=None)
        os.mkfifo(fifo)
        pane = self.start(TARVICK)
        fd = wait_until("tarvick to open the daily log", lambda: open_writer(fifo))
        try:
            os.write(fd, LOGOFF * 3)
            marks = "logs/" + "\u25a0" * 3
            wait_until("three progress marks behind the echo",
                       lambda: pane.screen()[0] == marks, pane)
            self.assert_screen(pane, [marks], f"{len(marks)},0")
            self.assertFalse(os.path.exists(pane.status_file), "the scan waits for more")
        finally:
            os.close(fd)
        self.assertEqual(pane.exit_status(), 0)
        self.assert_screen(pane, [], "0,0")

    def test_second_run_says_so(self):
        # A named pipe as the daily log holds the first run; the second stops at once, its
        # message at the top left, the bell unseen, and the screen not cleared.
        fifo = self.board_with_log(log=None)
        os.mkfifo(fifo)
        first = self.start(TARVICK)
        fd = wait_until("the first run to open the daily log", lambda: open_writer(fifo))
        try:
            second = self.start(TARVICK)
            self.assertEqual(second.exit_status(), 1)
            rows = ["ERROR! tarvick is already running in this directory"] + wrapped(
                "tarvick: another run holds this directory now; this run changed nothing")
            self.assert_screen(second, rows, f"0,{len(rows)}")
            os.write(fd, LOG)
        finally:
            os.close(fd)
        self.assertEqual(first.exit_status(), 0)
        self.assert_screen(first, [], "0,0")

    def test_echo_shows_code_page_437(self):
        # The log directory's bytes 0x80 to 0xFF, half at a time to fit tarvick.cfg, each
        # echoed as its code page 437 character; a named pipe as the daily log holds the echo
        # on the screen until the test has read it.
        for first in (0x80, 0xC0):
            with self.subTest(first=hex(first)):
                board = os.path.join(self.board, hex(first))
                name = bytes(range(first, first + 0x40))
                os.makedirs(os.path.join(board.encode(), name))
                write(os.path.join(board, "tarvick.cfg"), name + b"/")
                write(os.path.join(board, "date.now"), b"122494.log\r\n")
                fifo = os.path.join(board.encode(), name, b"122494.log")
                os.mkfifo(fifo)
                pane = self.start(TARVICK, board)
                fd = wait_until("tarvick to open the daily log", lambda: open_writer(fifo))
                try:
                    echo = name.decode("cp437") + "/"
                    wait_until("the echo", lambda: pane.screen()[0] == echo, pane)
                finally:
                    os.close(fd)
                self.assertEqual(pane.exit_status(), 0)

    def test_check_shows_code_page_437(self):
        # --check shows the directory text of tarvick.cfg and clears nothing: every byte 0x80
        # to 0xFF, a quarter at a time to fit a line, as its code page 437 character.
        for first in range(0x80, 0x100, 0x20):
            with self.subTest(first=hex(first)):
                board = os.path.join(self.board, hex(first))
                os.mkdir(board)
                name = bytes(range(first, first + 0x20))
                write(os.path.join(board, "tarvick.cfg"), name + b"/")
                pane = self.start(TARVICK, board, ["--check"])
                self.assertEqual(pane.exit_status(), 1)
                shown = 'Log directory:  "' + name.decode("cp437") + '/"'
                self.assertEqual(settled(lambda: pane.screen()[1], shown), shown)

    def test_kestrin_stores_typed_letters(self):
        # A directory with an accented name, typed: stored in the code page of the platform,
        # and shown as typed.
        typed = "C:\\Journ\u00e9es\\"
        pane = self.start(KESTRIN)
        wait_until("the prompts", lambda: pane.screen()[0].startswith("Where"), pane)
        pane.tmux("send-keys", "-l", typed)
        pane.tmux("send-keys", "Enter")
        self.assertEqual(pane.exit_status(), 0)
        self.assertEqual(settled(lambda: pane.screen()[3], typed), typed)
        self.assertEqual(read(os.path.join(self.board, "tarvick.cfg")), typed.encode(TYPED_CODEC))

    def test_kestrin_keeps_blanks(self):
        # The whole typed line is the directory, blanks inside kept, those after it dropped;
        # the dry run then shows the daily log inside that directory.
        typed = "C:\\My BBS\\LOGS\\"
        pane = self.start(KESTRIN)
        wait_until("the prompts", lambda: pane.screen()[0].startswith("Where"), pane)
        pane.tmux("send-keys", "-l", typed + "   ")
        pane.tmux("send-keys", "Enter")
        self.assertEqual(pane.exit_status(), 0)
        self.assertEqual(read(os.path.join(self.board, "tarvick.cfg")), typed.encode())
        today = read(os.path.join(self.board, "date.now"))[:10].decode()
        check = self.start(TARVICK, self.board, ["--check"])
        check.exit_status()
        line = 'Daily log:      "' + typed + today + '"'
        self.assertTrue(settled(lambda: line in check.screen(), True), "\n".join(check.screen()))

    def test_kestrin_dialogue(self):
        pane = self.start(KESTRIN)
        prompts = ["Where Are Your Log Files Located?",
                   "        Please **Include** The Trailing Backslash"]
        wait_until("the prompts", lambda: pane.screen()[:2] == prompts, pane)
        self.assert_screen(pane, prompts, "0,3")
        before = datetime.date.today()
        pane.tmux("send-keys", "-l", "D:\\LOGS\\")
        pane.tmux("send-keys", "Enter")
        self.assertEqual(pane.exit_status(), 0)
        after = datetime.date.today()
        # No directory of that name is here: the warning on standard error follows the
        # dialogue, below its two empty lines, wrapped at the screen's edge.
        warning = ('kestrin: the log directory "D:\\LOGS\\" does not exist: run kestrin again '
                   'and type the directory in which the board writes its daily logs')
        wrapped = [warning[i:i + WIDTH].rstrip(" ") for i in range(0, len(warning), WIDTH)]
        self.assert_screen(pane, prompts + ["", "D:\\LOGS\\", "Getting Current Date",
                                            "Writing Date Semaphore File",
                                            "Configuration Complete", "", ""] + wrapped,
                           f"0,{9 + len(wrapped)}")
        self.assertEqual(read(os.path.join(self.board, "tarvick.cfg")), b"D:\\LOGS\\")
        names = {d.strftime("%m%d%y").encode() + b".log\r\n" for d in (before, after)}
        self.assertIn(read(os.path.join(self.board, "date.now")), names)


if __name__ == "__main__":
    args = sys.argv[1:]
    while args and args[0].startswith("--"):
        option, _, value = args.pop(0).partition("=")
        if option == "--emulator":
            EMULATOR = [w for w in value.split("|") if w]
            # wine or qemu starts slowly on a loaded machine; the waits are bounds, not sleeps.
            PATIENCE = 60.0
        elif option == "--oem":
            TYPED_CODEC = value
        elif option == "--windows-console":
            WINDOWS_CONSOLE = value
        else:
            sys.exit(__doc__)
    if len(args) < 2:
        sys.exit(__doc__)
    TARVICK, KESTRIN = (os.path.abspath(p) for p in args[:2])
    unittest.main(argv=[sys.argv[0], *args[2:]], verbosity=2)
