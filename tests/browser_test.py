#!/usr/bin/env python3
"""The demo bulletins as an ascview --html page, seen in a real browser.

Runs tarvick on a copy of the demo board, makes one page of the five bulletins with
ascview --html, has headless Chromium render it to a PNG, and follows the column of the first
bulletin's header mark, a vertical bar, down to its rule line: no pixel of that column may be
darker than the bar, as the box-drawing characters join on the board's screen. As a control, the same page
with the rows spaced wider (line-height 1.2) must show a gap, so the check cannot pass by
looking at the wrong place. On a phone 400 pixels wide the page is no wider than the screen:
each bulletin shrinks to fit, or scrolls within its own box. A script put into the page does
not run: its Content-Security-Policy stops it.

Usage: browser_test.py TARVICK ASCVIEW DEMO_BOARD
Exit status 77 (skipped) when there is no chromium.
"""

import html as html_text
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BULLETINS = ["newuser.asc", "connect.asc", "message.asc", "file.asc", "time.asc"]
WIDTH, HEIGHT = 800, 600


def decode_png(data):
    """The rows of an 8-bit RGB or RGBA PNG without interlace, each a list of (r, g, b)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"unexpected PNG: depth {depth}, colour type {colour}")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def cyan(px):
    r, g, b = px
    return r < 80 and g > 100 and b > 100


def bar_gaps(rows):
    """Rows where the first header mark's column is dark between the mark and its rule line."""
    top = next((y for y, row in enumerate(rows) if any(cyan(p) for p in row)), None)
    if top is None:
        raise AssertionError("no header mark on the page")
    # The bar's column is the one the mark's glyph lights most.
    band = rows[top:top + 8]
    counts = [sum(cyan(row[x]) for row in band) for x in range(len(rows[0]))]
    column = counts.index(max(counts))
    # The rule line is the first row below that is cyan across a wide stretch.
    rule = next((y for y in range(top, len(rows)) if sum(cyan(p) for p in rows[y]) > 200), None)
    if rule is None:
        raise AssertionError("no rule line below the header mark")
    # A row between two glyphs that do not quite meet is drawn faintly rather than not at
    # all, so dark means well below the bar's usual brightness.
    shades = [max(rows[y][column]) for y in range(top, rule + 1)]
    usual = sorted(shades)[len(shades) // 2]
    gaps = [top + i for i, shade in enumerate(shades) if shade < usual * 3 // 4]
    return column, top, rule, gaps


def chromium_command(chromium, work, width, height):
    """Headless Chromium in a fresh profile under work, in a window of width by height pixels
    without scroll bars; the caller adds the page and what to make of it."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1",
               f"--user-data-dir={profile}", f"--window-size={width},{height}"]
    # Chromium's sandbox refuses to start as root; any other user keeps it.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


def run_chromium(command, work):
    """Runs a command of chromium_command with its home in work; what it wrote on its
    standard output."""
    done = subprocess.run(command, capture_output=True, timeout=120,
                          env=dict(os.environ, HOME=work))
    if done.returncode != 0:
        raise AssertionError(f"chromium failed ({done.returncode}):\n{done.stderr.decode()}")
    return done.stdout


def render(chromium, page, work, name):
    """Renders page with headless Chromium in a fresh profile; the PNG's bytes."""
    png = os.path.join(work, name + ".png")
    run_chromium(chromium_command(chromium, work, WIDTH, HEIGHT) +
                 [f"--screenshot={png}", "file://" + page], work)
    if not os.path.exists(png):
        raise AssertionError("chromium wrote no screenshot")
    with open(png, "rb") as f:
        return f.read()


PHONE = 400
# The page in a frame of a phone's width, the browser's own window being wider, with a probe
# that sends back what the browser made of it; and, beside it, the page as it is, given a
# script that its policy must stop.
FRAME = """<!DOCTYPE html>
<html><body style="margin: 0">
<iframe src="probe.html" style="border: 0; display: block; width: {width}px; height: 3000px">
</iframe>
<iframe src="guarded.html" style="width: 100px; height: 100px"></iframe>
<pre id="probe"></pre>
<script>
const seen = {{}};
window.addEventListener("message", e => {{
  Object.assign(seen, JSON.parse(e.data));
  document.getElementById("probe").textContent = JSON.stringify(seen);
}});
</script>
</body></html>
"""
PROBE = b"""<script>
parent.postMessage(JSON.stringify({
  scroll: document.documentElement.scrollWidth,
  client: document.documentElement.clientWidth,
  blocks: [...document.querySelectorAll("pre")].map(p =>
    [p.scrollWidth, p.clientWidth, getComputedStyle(p).overflowX]),
}), "*");
</script>
"""
INTRUDER = b'<script>parent.postMessage(JSON.stringify({intruder: true}), "*");</script>'
POLICY = re.compile(rb'<meta http-equiv="Content-Security-Policy"[^>]*>\n')


def phone_problems(chromium, work, page_bytes):
    """What is wrong with the page on a phone, and with its policy."""
    with open(os.path.join(work, "probe.html"), "wb") as f:
        f.write(POLICY.sub(b"", page_bytes).replace(b"</body>", PROBE + b"</body>"))
    with open(os.path.join(work, "guarded.html"), "wb") as f:
        f.write(page_bytes.replace(b"</body>", INTRUDER + b"</body>"))
    frame = os.path.join(work, "frame.html")
    with open(frame, "w") as f:
        f.write(FRAME.format(width=PHONE))
    dom = run_chromium(chromium_command(chromium, work, WIDTH, HEIGHT) +
                       ["--virtual-time-budget=10000", "--dump-dom", "file://" + frame],
                       work).decode()
    found = re.search(r'<pre id="probe">(.*?)</pre>', dom, re.S)
    seen = json.loads(html_text.unescape(found.group(1))) if found and found.group(1) else {}
    if "scroll" not in seen:
        return ["the page in its frame sent nothing"]
    print(f"{PHONE} px: page {seen['scroll']} px wide in a window of {seen['client']}")
    problems = []
    if seen.get("intruder"):
        problems.append("a script in the page ran: its policy does not stop it")
    if seen["scroll"] > seen["client"]:
        problems.append(f"{PHONE} px: the page is {seen['scroll']} px wide, a scroll bar")
    for i, (scroll, client, overflow) in enumerate(seen["blocks"]):
        if scroll > client and overflow not in ("auto", "scroll"):
            problems.append(f"{PHONE} px: bulletin {i + 1} is cut at the right edge")
    return problems


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tarvick, ascview, demo = (os.path.abspath(p) for p in sys.argv[1:])
    chromium = shutil.which("chromium")
    if chromium is None:
        print("chromium is not installed: the page is not checked in a browser")
        return 77
    work = tempfile.mkdtemp(prefix="tarvick-browser-")
    try:
        board = os.path.join(work, "board")
        shutil.copytree(demo, board)
        subprocess.run([tarvick], cwd=board, stdout=subprocess.DEVNULL, check=True, timeout=60)
        page = os.path.join(work, "bulletins.html")
        with open(page, "wb") as f:
            subprocess.run([ascview, "--html", "--board", "Demo BBS", *BULLETINS], cwd=board,
                           stdout=f, check=True, timeout=60)
        with open(page, "rb") as f:
            html = f.read()
        spaced = os.path.join(work, "spaced.html")
        with open(spaced, "wb") as f:
            f.write(html.replace(b"line-height: 1;", b"line-height: 1.2;"))

        failed = False
        column, top, rule, gaps = bar_gaps(decode_png(render(chromium, page, work, "page")))
        print(f"page: bar in column {column}, rows {top} to {rule}, dark rows {gaps}")
        if gaps:
            print("the header mark's bar has gaps: the box lines do not join")
            failed = True
        if b"line-height: 1;" not in html:
            print("the page sets no line-height of 1: the control cannot be made")
            failed = True
        else:
            column, top, rule, gaps = bar_gaps(decode_png(render(chromium, spaced, work,
                                                                 "spaced")))
            print(f"control: bar in column {column}, rows {top} to {rule}, dark rows {gaps}")
            if not gaps:
                print("the control page with wider rows shows no gap: the check sees nothing")
                failed = True
        for problem in phone_problems(chromium, work, html):
            print(problem)
            failed = True
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
