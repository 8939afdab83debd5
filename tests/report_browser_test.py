#!/usr/bin/env python3
"""The board's history as a tarvick-report --html page, seen in a real browser.

Makes the page and the CSV of the demo history, and has headless Chromium show the page 375
and 1280 pixels wide, a phone held upright and a desktop screen:

- the page is no wider than the window, so there is no horizontal scroll bar;
- the tables' totals, as the browser shows them, are the sums of the CSV's columns; the table
  of calls per speed, wider than a phone, scrolls in its own box and widens no page;
- in a screenshot, each chart of days has one bar of its colour for each day whose figure is
  not 0, in the order of the days, spaced as the days are and as tall as the figure says
  against the chart's largest; a day without a log shows the grey of a missing log instead;
- the bars of the speed mix are as long as their calls say.

Usage: report_browser_test.py TARVICK_REPORT HISTORY_DIR
Exit status 77 (skipped) when there is no chromium.
"""

import csv
import html
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
from browser_test import decode_png, run_chromium  # noqa: E402

WIDTHS = [375, 1280]
# The page's geometry of a chart of days, and its colours (report/html_format.cpp).
PLOT_HEIGHT = 150
NO_LOG = (0xE4, 0xE4, 0xE4)
DAY_CHARTS = [
    ("Calls", (0x1F, 0x6F, 0xB4), ["Calls"]),
    ("Minutes used", (0x2A, 0x9D, 0x3A), ["Minutes used"]),
    ("Kilobytes uploaded", (0xE0, 0x7B, 0x00), ["Kilobytes uploaded", "Kilobytes downloaded"]),
    ("Kilobytes downloaded", (0x7B, 0x3F, 0xB0), ["Kilobytes uploaded", "Kilobytes downloaded"]),
    ("New users", (0xC0, 0x39, 0x7A), ["New users", "Error lines"]),
    ("Error lines", (0xD6, 0x27, 0x28), ["New users", "Error lines"]),
]
SPEED = (0x13, 0x8A, 0x8A)
NO_ROW = (0x77, 0x77, 0x77)
SPEEDS = ["300bps", "1200bps", "1275bps", "2400bps", "4800bps", "7200bps", "9600bps",
          "12000bps", "14400bps", "16800bps", "19200bps", "21600bps", "24000bps", "26400bps",
          "28800bps", "38400bps", "57600bps", "64000bps", "115200bps"]

# The page is shown in a frame of the width under test: the browser's own window cannot be made
# as narrow as a phone. The frame is taller than the page, so that only the width counts.
FRAME = """<!DOCTYPE html>
<html><body style="margin: 0">
<iframe src="{page}" style="border: 0; display: block; width: {width}px; height: 20000px">
</iframe>
<pre id="probe"></pre>
<script>
window.addEventListener("message", e => {{ document.getElementById("probe").textContent = e.data; }});
</script>
</body></html>
"""
# Sends the frame's window what the browser made of the page, with every folded part opened: the
# page's width against the frame's, and the heads and the total rows of the tables.
PROBE = b"""<script>
document.querySelectorAll("details").forEach(d => { d.open = true; });
parent.postMessage(JSON.stringify({
  scroll: document.documentElement.scrollWidth,
  client: document.documentElement.clientWidth,
  totals: [...document.querySelectorAll("tfoot tr.total")].map(r =>
    [...r.cells].map(c => c.innerText)),
  heads: [...document.querySelectorAll("thead tr")].map(r => [...r.cells].map(c => c.title)),
}), "*");
</script>
"""
# The height of the screenshots: the charts stand at the top of the page.
SHOT_HEIGHT = 2600


def chromium_command(chromium, work, height):
    # Wide enough for every frame; the frames set the widths under test.
    return browser_test.chromium_command(chromium, work, max(WIDTHS) + 40, height) + [
        "--virtual-time-budget=10000"]


def framed(work, page, width):
    path = os.path.join(work, f"frame-{width}-{os.path.basename(page)}")
    with open(path, "w") as f:
        f.write(FRAME.format(page=os.path.basename(page), width=width))
    return path


def probe(chromium, work, page_bytes, width):
    page = os.path.join(work, "probe.html")
    with open(page, "wb") as f:
        f.write(page_bytes.replace(b"</body>", PROBE + b"</body>"))
    dom = run_chromium(chromium_command(chromium, work, 800) +
                       ["--dump-dom", "file://" + framed(work, page, width)], work).decode()
    found = re.search(r'<pre id="probe">(.*?)</pre>', dom, re.S)
    if found is None or not found.group(1):
        raise AssertionError("the page in its frame sent nothing")
    return json.loads(html.unescape(found.group(1)))


def screenshot(chromium, work, page, width):
    png = os.path.join(work, f"page-{width}.png")
    run_chromium(chromium_command(chromium, work, SHOT_HEIGHT) +
                 [f"--screenshot={png}", "file://" + framed(work, page, width)], work)
    with open(png, "rb") as f:
        return decode_png(f.read())


def runs(values):
    """The runs of consecutive values, as (first, last)."""
    out = []
    for v in values:
        if out and v == out[-1][1] + 1:
            out[-1][1] = v
        else:
            out.append([v, v])
    return out


def vertical_bars(rows, colour):
    """Bars of colour standing on the commonest bottom row: (left, right, height, bottom)."""
    columns = {}
    for y, row in enumerate(rows):
        for x, px in enumerate(row):
            if px == colour:
                columns.setdefault(x, []).append(y)
    # Each column's runs of the colour; the legend's key is of the same colour, and may stand
    # in the same columns as a bar, but not on the chart's base.
    pieces = [(x, top, bottom) for x, ys in columns.items() for top, bottom in runs(ys)]
    if not pieces:
        return []
    bottoms = [p[2] for p in pieces]
    base = max(set(bottoms), key=bottoms.count)
    tops = {x: top for x, top, bottom in pieces if bottom == base}
    return [(left, right, base - min(tops[x] for x in range(left, right + 1)) + 1, base)
            for left, right in runs(sorted(tops))]


def expected_height(value, largest):
    return 0 if largest == 0 else (value * PLOT_HEIGHT * 2 + largest) // (largest * 2)


def check_day_chart(rows, days, name, colour, group):
    """Problems of one series' bars against the CSV's days."""
    largest = max(int(d[f]) for d in days if d["Log"] == "read" for f in group)
    want = [(i, expected_height(int(d[name]), largest)) for i, d in enumerate(days)
            if d["Log"] == "read" and expected_height(int(d[name]), largest) > 0]
    bars = vertical_bars(rows, colour)
    if len(bars) != len(want):
        return [f"{name}: {len(bars)} bars, the data has {len(want)}"]
    problems = []
    centres = [(b[0] + b[1]) / 2 for b in bars]
    (i0, _), (i1, _) = want[0], want[-1]
    slot = (centres[-1] - centres[0]) / (i1 - i0) if i1 > i0 else 0
    for (i, height), bar, centre in zip(want, bars, centres):
        if abs(bar[2] - height) > 1:
            problems.append(f"{name}, {days[i]['Date']}: bar {bar[2]} px high, want {height}")
        if abs(centre - (centres[0] + (i - i0) * slot)) > 1.5:
            problems.append(f"{name}, {days[i]['Date']}: bar at x {centre}, not where its day is")
    # A day without a log shows the grey band where its bar would stand.
    base = bars[0][3]
    for i, d in enumerate(days):
        if d["Log"] == "missing":
            x = round(centres[0] + (i - i0) * slot)
            if rows[base - 1][x] != NO_LOG:
                problems.append(f"{name}, {d['Date']}: no grey of a missing log at x {x}")
    return problems


def check_speed_chart(rows, totals):
    """Problems of the speed mix's bars against the period's calls per speed."""
    want = [totals[s] for s in SPEEDS if totals[s] > 0]
    if totals["Calls without a chart row"] > 0:
        want.append(totals["Calls without a chart row"])
    bars = []
    for colour in (SPEED, NO_ROW):
        ys = sorted({y for y, row in enumerate(rows) for px in row if px == colour})
        for top, bottom in runs(ys):
            middle = rows[(top + bottom) // 2]
            width = sum(1 for px in middle if px == colour)
            # Only the bars are 14 rows high; a key or text of the colour is not.
            if bottom - top + 1 == 14:
                bars.append((top, width))
    bars.sort()
    if len(bars) != len(want):
        return [f"speed mix: {len(bars)} bars, the data has {len(want)}"]
    longest = max(w for _, w in bars)
    problems = []
    for (top, width), calls in zip(bars, want):
        if abs(width - longest * calls / max(want)) > 2:
            problems.append(f"speed mix: a bar of {calls} calls is {width} px, the longest "
                            f"{longest}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    report, history = (os.path.abspath(p) for p in sys.argv[1:])
    chromium = shutil.which("chromium")
    if chromium is None:
        print("chromium is not installed: the page is not checked in a browser")
        return 77
    work = tempfile.mkdtemp(prefix="tarvick-report-browser-")
    try:
        page_bytes = subprocess.run([report, "--html", "--board", "Demo"], cwd=history,
                                    capture_output=True, check=True, timeout=60).stdout
        page = os.path.join(work, "report.html")
        with open(page, "wb") as f:
            f.write(page_bytes)
        csv_text = subprocess.run([report, "--csv"], cwd=history, capture_output=True,
                                  check=True, timeout=60).stdout.decode()
        days = list(csv.DictReader(io.StringIO(csv_text, newline="")))
        totals = {k: sum(int(d[k]) for d in days if d["Log"] == "read")
                  for k in days[0] if k not in ("Date", "Log")}

        problems = []
        for width in WIDTHS:
            p = probe(chromium, work, page_bytes, width)
            print(f"{width} px: page {p['scroll']} px wide in a window of {p['client']}")
            if p["scroll"] > p["client"]:
                problems.append(f"{width} px: the page is {p['scroll']} px wide, a scroll bar")
            for head, total in zip(p["heads"], p["totals"]):
                for name, shown in zip(head[1:], total[1:]):
                    name = " ".join(name.split())
                    if str(totals[name]) != shown:
                        problems.append(f"{width} px: total of {name} shows {shown}, "
                                        f"the CSV sums to {totals[name]}")
            if len(p["totals"]) != 4:
                problems.append(f"{width} px: {len(p['totals'])} tables with totals, not 4")

            rows = screenshot(chromium, work, page, width)
            for name, colour, group in DAY_CHARTS:
                problems += [f"{width} px: {m}" for m in check_day_chart(rows, days, name,
                                                                          colour, group)]
            problems += [f"{width} px: {m}" for m in check_speed_chart(rows, totals)]
        for m in problems:
            print(m)
        print("bars, totals and widths as the data says" if not problems else
              f"{len(problems)} problems")
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
