#!/usr/bin/env python3
"""The board's history as a tarvick-report --html page, seen in a real browser.

Makes the page and the CSV of a period: a month (the demo history), a quarter, a year or three
years (logs made here, a bar a week for the quarter and the year, a bar a month beyond), each
with a day without a log and a log that cannot be read. Headless Chromium shows the page 375
and 1280 pixels wide, a phone held upright and a desktop screen, with every folded part
opened, lays it out as print does on a page 720 pixels wide, and prints it:

- axe-core, injected from its local copy, finds no serious or critical violation;
- the page is no wider than the window, so there is no horizontal scroll bar, and in print no
  table is wider than the page;
- every bar of every chart has a title whose value is the CSV's sum over its day, week or
  month; every chart has an accessible name and its months labelled; no label or figure of
  an axis is cut at the edge of its chart, and no two labels of a line touch;
- in a screenshot, the bars of a chart are all of one width, at least 2 pixels, each apart
  from the next: no aliasing blocks; every span with a day without a log or an unreadable one
  shows its mark under the axis;
- the table of the months is the CSV's sums and days;
- printed to PDF, the page takes few pages, as many with its folded parts opened as without:
  print unfolds them.
The month's page also must not run a script put into it: its Content-Security-Policy stops it.

Usage: report_browser_test.py TARVICK_REPORT DEMO_HISTORY_DIR AXE_MIN_JS month|quarter|year|three-years
Exit status 77 (skipped) when there is no chromium or no axe-core.
"""

import csv
import datetime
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

PERIODS = {
    "month": ("2026-12-01", "2026-12-31"),
    "quarter": ("2025-01-01", "2025-03-31"),
    "year": ("2025-01-01", "2025-12-31"),
    "three-years": ("2023-01-01", "2025-12-31"),
}
MOST_PAGES = {"month": 8, "quarter": 8, "year": 8, "three-years": 8}
WIDTHS = [375, 1280]
PRINT_WIDTH = 720  # an A4 page's width in print, less its margins
SHOT_WIDTHS = {375: 2600, 1280: 1100}  # width: the height that holds the charts

# The page's geometry and colours (report/html_format.cpp).
PLOT_BOTTOM = 140
SERIES = [  # caption's start, CSV column, colour, what a bar's value counts
    ("Calls", "Calls", "#1f6fb4", r"calls?"),
    ("Minutes online", "Minutes used", "#2a9d3a", r"minutes?"),
    ("Downloads", "Kilobytes downloaded", "#7b3fb0", None),
    ("Uploads", "Kilobytes uploaded", "#e07b00", None),
    ("New users", "New users", "#c0397a", r"new users?"),
    ("Error lines", "Error lines", "#d62728", r"error lines?"),
]
GAP_BANDS = {"#ededed"}
MARKS = {"#mark-no-log", "#mark-unreadable"}
MARK_COLOUR = "#333333"
FAINT = 0.45
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]

# The frame holds the page once for every width under test: the browser's own window cannot be
# made as narrow as a phone. It is taller than the page, so that only the width counts.
FRAME = """<!DOCTYPE html>
<html><body style="margin: 0">
{frames}
<pre id="probe"></pre>
<script>
const seen = {{}};
window.addEventListener("message", e => {{
  const m = JSON.parse(e.data);
  seen[m.width] = m;
  document.getElementById("probe").textContent = JSON.stringify(seen);
}});
</script>
</body></html>
"""
IFRAME = ('<iframe src="{page}#{width}" style="border: 0; display: block; width: {width}px; '
          'height: {height}px"></iframe>\n')
# Sends the frame's window what the browser made of the page: its width against the frame's,
# each chart's bars, marks and labels where they stand, and the table of the months.
PROBE = b"""<script>
(async () => {
const box = e => { const b = e.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; };
document.querySelectorAll("details").forEach(d => { d.open = true; });
const months = document.querySelector("#months ~ .wide table");
const charts = [...document.querySelectorAll(".charts figure")].map(f => {
  const plot = f.querySelector(".plot svg");
  const axis = f.querySelector(".axis");
  return {
    caption: f.querySelector("figcaption").textContent,
    role: plot.getAttribute("role"),
    name: plot.getAttribute("aria-label"),
    box: box(plot),
    view: box(f.querySelector(".plot")),
    axis: box(axis),
    rects: [...plot.querySelectorAll("rect")].map(r => ({
      fill: r.getAttribute("fill"), faint: r.hasAttribute("fill-opacity"),
      title: r.querySelector("title") ? r.querySelector("title").textContent : null,
      box: box(r)})),
    marks: [...plot.querySelectorAll("use")].map(u => ({href: u.getAttribute("href"),
      title: u.querySelector("title").textContent, box: box(u)})),
    labels: [...plot.querySelectorAll("text:not(.count)")].map(t => ({text: t.textContent,
      line: t.getAttribute("y"), box: box(t)})),
    figures: [...axis.querySelectorAll("text")].map(t => box(t)),
  };
});
const wide = [...document.querySelectorAll("table")].map(t =>
  [t.closest(".wide") ? t.closest(".wide").getAttribute("aria-label") : "",
   t.getBoundingClientRect().right, document.documentElement.clientWidth]);
let axe_found = [];
if (window.axe) {
  const r = await axe.run(document, {resultTypes: ["violations"]});
  axe_found = r.violations.filter(v => v.impact == "serious" || v.impact == "critical").map(v =>
    `${v.impact}: ${v.id}: ${v.help} (${v.nodes.length}): ${v.nodes.slice(0, 3).map(n =>
      n.target.join(" ")).join(", ")}`);
}
parent.postMessage(JSON.stringify({
  width: location.hash.slice(1),
  scroll: document.documentElement.scrollWidth,
  client: document.documentElement.clientWidth,
  charts: charts,
  tables: wide,
  axe: axe_found,
  axe_ran: !!window.axe,
  months: [...months.querySelectorAll("tr")].map(r =>
    [...r.cells].map(c => c.title || c.textContent)),
}), "*");
})();
</script>
"""
# A script the page's policy must stop: were it to run, the frame would hear of it.
INTRUDER = b'<script>parent.postMessage(JSON.stringify({width: "intruder"}), "*");</script>'
CSP = re.compile(rb'<meta http-equiv="Content-Security-Policy"[^>]*>\n')


def day(text):
    return datetime.date.fromisoformat(text)


def make_logs(logs, first, last):
    """Daily logs from first to last: calls at several speeds, logoffs, new users and error
    lines, busier at the weekends; the same bytes every time."""
    os.makedirs(logs)
    speeds = ["2400bps", "9600bps", "14400bps", "28800bps", "33600bps", "57600bps"]
    d = first
    while d <= last:
        n = d.toordinal()
        calls = 8 + n % 11 + (9 if d.weekday() >= 5 else 0)
        lines = []
        for c in range(calls):
            lines.append(f"@ {d:%m/%d/%y} 0{c % 10}:1{c % 6}:07 Node 1 Connect at "
                         f"{speeds[(n + c) % len(speeds)]} V42bis")
            lines.append(f"@- 00:{c % 60:02} T:{5 + (n * c) % 40} R:{c % 7} P:1 E:0 F:0 "
                         f"U:{(n * 37 + c * 101) % 900}k:1 D:{(n * 53 + c * 311) % 4000}k:2")
        if n % 3 == 0:
            lines += [f"N 00:15:20 1 Caller {n}", "N+ 00:17:02 1 validated"]
        if n % 5 == 0:
            lines.append("!! 01:10:40 2 Upload aborted, carrier lost")
        with open(os.path.join(logs, f"{d:%m%d%y}.log"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode())
        d += datetime.timedelta(days=1)


def history(name, demo, work):
    """The log directory of the period: the demo's month, or logs made here; in either, one
    day without a log and one whose log is a directory."""
    first, last = (day(t) for t in PERIODS[name])
    logs = os.path.join(work, "logs")
    if name == "month":
        shutil.copytree(os.path.join(demo, "logs"), logs)  # no log on the 17th already
    else:
        make_logs(logs, first, last)
        os.remove(os.path.join(logs, f"{first + datetime.timedelta(days=40):%m%d%y}.log"))
    broken = os.path.join(logs, f"{first + datetime.timedelta(days=8):%m%d%y}.log")
    os.remove(broken)
    os.mkdir(broken)
    return logs


def span_of(kind, d, first, last):
    """The span of kind that holds day d, cut to the period."""
    if kind == "day":
        start, end = d, d
    elif kind == "week":
        start = d - datetime.timedelta(days=d.weekday())
        end = start + datetime.timedelta(days=6)
    else:
        start = d.replace(day=1)
        end = (start + datetime.timedelta(days=32)).replace(day=1) - datetime.timedelta(days=1)
    return max(start, first), min(end, last)


def spans(days, kind, first, last):
    """The spans of the period with the CSV's sums: {(start, end): {column: sum, ...}}."""
    out = {}
    for row in days:
        d = day(row["Date"])
        s = out.setdefault(span_of(kind, d, first, last), {"read": 0, "missing": 0,
                                                          "unreadable": 0})
        state = "read" if row["Log"] in ("read", "incomplete") else row["Log"]
        s[state] += 1
        if state == "read":
            for k, v in row.items():
                if k not in ("Date", "Log"):
                    s[k] = s.get(k, 0) + int(v)
    return out


def title_span(title, kind, first, last):
    """The days a bar's title names."""
    dates = re.findall(r"\d{4}-\d{2}-\d{2}", title.split(":")[0])
    if len(dates) == 2:
        return day(dates[0]), day(dates[1])
    if len(dates) == 1:
        return day(dates[0]), day(dates[0])
    month, year = re.match(r"(\w+) (\d{4})", title).groups()
    return span_of("month", datetime.date(int(year), MONTHS.index(month) + 1, 1), first, last)


def number(text):
    return int(text.replace(",", ""))


def title_value(title, unit):
    """The figure of a bar's title: a count, or the exact kilobytes."""
    value = title.split(": ", 1)[1]
    if unit is None:
        exact = re.search(r"\(([\d,]+) KB\)", value) or re.match(r"([\d,]+) KB", value)
        return number(exact.group(1))
    return number(re.match(r"([\d,]+) " + unit + r"\b", value).group(1))


def rgb(colour, alpha=1.0):
    c = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return tuple(round(alpha * v + (1 - alpha) * 255) for v in c)


def near(px, colour):
    return all(abs(a - b) <= 3 for a, b in zip(px, colour))


def runs(xs):
    out = []
    for x in xs:
        if out and x == out[-1][1] + 1:
            out[-1][1] = x
        else:
            out.append([x, x])
    return out


def month_named(labels, y, m):
    """Whether a label names month m of year y, in any of its forms."""
    name = MONTHS[m - 1]
    return any(t in (f"{name} {y}", f"{name[:3]} {y}", name, name[:3], name[0]) for t in labels)


def check_chart(chart, series, kind, sums, first, last, width):
    """Problems of one chart's bars, bands, marks and labels against the CSV."""
    caption, column, colour, unit = series
    problems = []
    where = f"{width} px, {chart['caption']}"
    if chart["role"] != "img" or not chart["name"]:
        problems.append(f"{where}: no accessible name")
    if not chart["caption"].startswith(caption):
        problems.append(f"{where}: not the chart of {caption}")
    bars = [r for r in chart["rects"] if r["fill"] == colour]
    if any(b["title"] is None for b in bars):
        problems.append(f"{where}: a bar without a title")
    want = {k: s for k, s in sums.items() if s["read"] > 0}
    if len(bars) != len(want):
        problems.append(f"{where}: {len(bars)} bars, the CSV has {len(want)} spans with figures")
    for b in bars:
        span = title_span(b["title"], kind, first, last)
        if span not in want:
            problems.append(f"{where}: a bar of {span}, which is no span with figures")
        elif title_value(b["title"], unit) != want[span][column]:
            problems.append(f"{where}: '{b['title']}', the CSV sums to {want[span][column]}")
        elif b["faint"] != (want[span]["read"] < (span[1] - span[0]).days + 1 or
                            span != span_of(kind, span[0], datetime.date.min,
                                            datetime.date.max)):
            problems.append(f"{where}: '{b['title']}' is {'' if b['faint'] else 'not '}faint")
    bands = [r for r in chart["rects"] if r["fill"] in GAP_BANDS]
    if len(bands) != len(sums) - len(want) or any(b["title"] is None for b in bands):
        problems.append(f"{where}: {len(bands)} titled bands of spans without figures, the CSV "
                        f"has {len(sums) - len(want)}")
    marks = [m for m in chart["marks"] if m["href"] in MARKS]
    gaps = [k for k, s in sums.items() if s["missing"] or s["unreadable"]]
    if len(marks) != len(gaps) or not gaps or any(m["box"][3] < 8 for m in marks):
        problems.append(f"{where}: {len(marks)} marks of days without figures, at least 8 px "
                        f"tall, the CSV has {len(gaps)}")
    x0, _, w, _ = chart["box"]
    lines = {}
    for label in chart["labels"]:
        bx, _, bw, _ = label["box"]
        if bx < x0 - 0.5 or bx + bw > x0 + w + 0.5:
            problems.append(f"{where}: label {label['text']} cut at the chart's edge")
        lines.setdefault(label["line"], []).append((bx, bx + bw, label["text"]))
    for line in lines.values():
        line.sort()
        for a, b in zip(line, line[1:]):
            if b[0] < a[1] + 1:
                problems.append(f"{where}: labels {a[2]} and {b[2]} touch")
    ax = chart["axis"][0]
    if any(f[0] < ax - 0.5 for f in chart["figures"]):
        problems.append(f"{where}: a figure of the value axis is cut at its left")
    labels = [label["text"] for label in chart["labels"]]
    least = {"day": 7, "week": 21, "month": 1}[kind]
    d, held = first, {}
    while d <= last:
        held[(d.year, d.month)] = held.get((d.year, d.month), 0) + 1
        d += datetime.timedelta(days=1)
    for (y, m), days in held.items():
        if days >= least and not month_named(labels, y, m):
            problems.append(f"{where}: {MONTHS[m - 1]} {y} not named: {labels}")
    for y in {y for y, _ in held}:
        if sum(1 for (yy, _), n in held.items() if yy == y and n >= least) >= 2 and not any(
                str(y) in t or t == f"'{y % 100:02}" for t in labels):
            problems.append(f"{where}: {y} not named: {labels}")
    return problems


def check_pixels(rows, chart, series, width):
    """Problems of one chart in a screenshot: the bars' widths and the marks' colours."""
    _, _, colour, _ = series
    # A plot wider than its box scrolls: only what the box shows is in the screenshot.
    x0, y0, w, _ = chart["box"]
    v0, _, vw, _ = chart["view"]
    left, right = max(x0, v0), min(x0 + w, v0 + vw)
    y = round(y0) + PLOT_BOTTOM - 1
    where = f"{width} px, {chart['caption']}"
    if y >= len(rows):
        return [f"{where}: below the screenshot"]
    full, faint = rgb(colour), rgb(colour, FAINT)
    xs = range(max(0, round(left)), min(len(rows[y]), round(right)))
    widths = {"full": [], "faint": []}
    for kind, c in (("full", full), ("faint", faint)):
        widths[kind] = [b - a + 1 for a, b in runs([x for x in xs if near(rows[y][x], c)])
                        if a > xs.start and b < xs.stop - 1]
    problems = []
    shown = sum(1 for r in chart["rects"] if r["fill"] == colour and r["box"][3] >= 1 and
                r["box"][0] > left + 0.5 and r["box"][0] + r["box"][2] < right - 1.5)
    if len(widths["full"]) + len(widths["faint"]) != shown:
        problems.append(f"{where}: {len(widths['full']) + len(widths['faint'])} bars in the "
                        f"screenshot, {shown} drawn")
    every = widths["full"] + widths["faint"]
    if every and (min(every) < 2 or max(every) != min(every)):
        problems.append(f"{where}: bars {min(every)} to {max(every)} px wide, not all alike "
                        "and at least 2")
    for m in chart["marks"]:
        if m["box"][0] < left or m["box"][0] + m["box"][2] > right:
            continue
        bx, by, bw, bh = (round(v) for v in m["box"])
        shown = [rows[y][x] for y in range(by, by + bh + 1) for x in range(bx, bx + bw + 1)]
        if not any(near(px, rgb(MARK_COLOUR)) for px in shown):
            problems.append(f"{where}: the mark at x {bx} is not drawn in {MARK_COLOUR}")
    return problems


MONTH_COLUMNS = {"Calls": "Calls", "Minutes used": "Minutes used",
                 "Uploaded": "Kilobytes uploaded", "Downloaded": "Kilobytes downloaded",
                 "New users": "New users", "Error lines": "Error lines",
                 "Days read": "read", "Days without a log": "missing",
                 "Days unreadable": "unreadable"}


def check_months(table, days, first, last):
    """Problems of the table of the months against the CSV: its figures and its days."""
    sums = spans(days, "month", first, last)
    heads = [MONTH_COLUMNS.get(h.split(" (")[0]) for h in table[0][1:]]
    rows = table[1:]
    problems = []
    if None in heads or len(rows) != len(sums) + 1:
        return [f"months: heads {table[0]}, {len(rows)} rows for {len(sums)} months"]
    everything = {k: sum(s.get(k, 0) for s in sums.values()) for k in MONTH_COLUMNS.values()}
    for row, s in zip(rows, list(sums.values()) + [everything]):
        for name, cell in zip(heads, row[1:]):
            shown = number(re.match(r"[\d,]+", cell).group(0))
            if shown != s.get(name, 0):
                problems.append(f"months, {row[0]}, {name}: {cell}, the CSV says {s.get(name)}")
    return problems


def frame(work, page, widths, height):
    path = os.path.join(work, f"frame-{'-'.join(map(str, widths))}.html")
    frames = "".join(IFRAME.format(page=os.path.basename(page), width=w, height=height)
                     for w in widths)
    with open(path, "w") as f:
        f.write(FRAME.format(frames=frames))
    return "file://" + path


def command(chromium, work, width, height):
    return browser_test.chromium_command(chromium, work, width, height) + [
        "--virtual-time-budget=10000"]


def pdf_pages(chromium, work, page):
    pdf = page + ".pdf"
    run_chromium(command(chromium, work, 1280, 800) +
                 ["--no-pdf-header-footer", f"--print-to-pdf={pdf}", "file://" + page], work)
    with open(pdf, "rb") as f:
        found = re.search(rb"/Type /Pages\b.*?/Count (\d+)", f.read(), re.S)
    if found is None:
        raise AssertionError("the PDF has no page count")
    return int(found.group(1))


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in PERIODS:
        sys.exit(__doc__)
    report, demo, axe = (os.path.abspath(p) for p in sys.argv[1:4])
    name = sys.argv[4]
    chromium = shutil.which("chromium")
    if chromium is None:
        print("chromium is not installed: the page is not checked in a browser")
        return 77
    if not os.path.isfile(axe):
        print(f"axe-core is not installed ({axe}; tests/run installs it): the page is not "
              "checked in a browser")
        return 77
    with open(axe, "rb") as f:
        axe_script = b"<script>" + f.read() + b"</script>\n"
    work = tempfile.mkdtemp(prefix="tarvick-report-browser-")
    try:
        logs = history(name, demo, work)
        first, last = (day(t) for t in PERIODS[name])
        period = ["--logs", logs, "--from", str(first), "--to", str(last)]
        made = subprocess.run([report, "--html", "--board", "Demo"] + period, capture_output=True,
                              timeout=60)
        if made.returncode != 1 or b"cannot be opened" not in made.stderr:
            raise AssertionError(f"the report of a period with an unreadable log exited with "
                                 f"{made.returncode}: {made.stderr.decode()}")
        page_bytes = made.stdout
        csv_text = subprocess.run([report, "--csv"] + period, capture_output=True,
                                  timeout=60).stdout.decode()
        days = list(csv.DictReader(io.StringIO(csv_text, newline="")))
        length = (last - first).days + 1
        kind = "day" if length <= 62 else "week" if length <= 731 else "month"
        sums = spans(days, kind, first, last)

        page = os.path.join(work, "report.html")
        with open(page, "wb") as f:
            f.write(page_bytes)
        # The probe runs in a copy without the policy, which would stop it as it stops any
        # script; the page itself, with its policy, is given a script that must not run.
        probed = os.path.join(work, "probe.html")
        with open(probed, "wb") as f:
            f.write(CSP.sub(b"", page_bytes).replace(b"</body>", axe_script + PROBE + b"</body>"))
        # Print as a page 720 pixels wide lays it out: the style for print, for the screen.
        printed = os.path.join(work, "printed.html")
        with open(printed, "wb") as f:
            f.write(CSP.sub(b"", page_bytes).replace(b"@media print", b"@media all")
                    .replace(b"</body>", PROBE + b"</body>"))
        guarded = os.path.join(work, "guarded.html")
        with open(guarded, "wb") as f:
            f.write(page_bytes.replace(b"</body>", INTRUDER + b"</body>"))
        url = frame(work, probed, WIDTHS, 20000)
        url_frames = open(url[7:]).read().replace(
            "</body>", IFRAME.format(page="guarded.html", width=100, height=100) +
            IFRAME.format(page="printed.html", width=PRINT_WIDTH, height=20000).replace(
                f"#{PRINT_WIDTH}", "#print") + "</body>")
        with open(url[7:], "w") as f:
            f.write(url_frames)
        dom = run_chromium(command(chromium, work, sum(WIDTHS) + 200, 800) +
                           ["--dump-dom", url], work).decode()
        found = re.search(r'<pre id="probe">(.*?)</pre>', dom, re.S)
        seen = json.loads(html.unescape(found.group(1))) if found and found.group(1) else {}

        problems = []
        if "intruder" in seen:
            problems.append("a script in the page ran: its policy does not stop it")
        printed_seen = seen.get("print")
        if printed_seen is None:
            problems.append("print: the page laid out for print sent nothing")
        elif printed_seen["scroll"] > printed_seen["client"]:
            wider = [t[0] for t in printed_seen["tables"] if t[1] > t[2] + 0.5]
            problems.append(f"print: the page is {printed_seen['scroll']} px wide on a page of "
                            f"{printed_seen['client']}: {wider}")
        for width in WIDTHS:
            p = seen.get(str(width))
            if p is None:
                problems.append(f"{width} px: the page in its frame sent nothing")
                continue
            print(f"{width} px: page {p['scroll']} px wide in a window of {p['client']}")
            if p["scroll"] > p["client"]:
                problems.append(f"{width} px: the page is {p['scroll']} px wide, a scroll bar")
            if not p["axe_ran"]:
                problems.append(f"{width} px: axe-core did not run")
            problems += [f"{width} px: axe-core: {v}" for v in p["axe"]]
            if len(p["charts"]) != len(SERIES):
                problems.append(f"{width} px: {len(p['charts'])} charts, not {len(SERIES)}")
            for chart, series in zip(p["charts"], SERIES):
                problems += check_chart(chart, series, kind, sums, first, last, width)
            problems += [f"{width} px: {m}" for m in check_months(p["months"], days, first, last)]
        for width, height in SHOT_WIDTHS.items():
            if str(width) not in seen:
                continue
            png = os.path.join(work, f"page-{width}.png")
            run_chromium(command(chromium, work, width, height) +
                         [f"--screenshot={png}", frame(work, page, [width], height)], work)
            with open(png, "rb") as f:
                rows = decode_png(f.read())
            for chart, series in zip(seen[str(width)]["charts"], SERIES):
                problems += check_pixels(rows, chart, series, width)

        pages = pdf_pages(chromium, work, page)
        opened = os.path.join(work, "opened.html")
        with open(opened, "wb") as f:
            f.write(page_bytes.replace(b"<details>", b"<details open>"))
        opened_pages = pdf_pages(chromium, work, opened)
        print(f"print: {pages} pages, {opened_pages} with the folded parts opened")
        if pages > MOST_PAGES[name]:
            problems.append(f"print: {pages} pages, more than {MOST_PAGES[name]}")
        if pages != opened_pages:
            problems.append(f"print: {pages} pages, but {opened_pages} with the folded parts "
                            "opened: print does not unfold them")
        for m in problems:
            print(m)
        print(f"{name}: bars, marks, labels, months and print as the data says" if not problems
              else f"{len(problems)} problems")
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
