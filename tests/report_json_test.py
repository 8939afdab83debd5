#!/usr/bin/env python3
"""tarvick-report --json of the demo history, loaded by Python's json module: the period, a
day each with its state, the totals and months as the CSV sums them, exact integers, ISO
dates, the hours and the speeds.

Usage: report_json_test.py TARVICK_REPORT DEMO_HISTORY_DIR
"""

import csv
import io
import json
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    report, demo = sys.argv[1:]
    period = ["--to", "2026-12-31", "--names"]
    made = subprocess.run([report, "--json"] + period, cwd=demo, capture_output=True,
                          timeout=60, check=True)
    doc = json.loads(made.stdout.decode("utf-8"))
    rows = list(csv.DictReader(io.StringIO(subprocess.run(
        [report, "--csv"] + period, cwd=demo, capture_output=True, timeout=60,
        check=True).stdout.decode(), newline="")))
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append(f"{what}: {got!r}, not {want!r}")

    expect("period", doc["period"], {"first": "2026-12-01", "last": "2026-12-31", "days": 31,
                                     "days_read": 30, "days_without_log": 1,
                                     "days_unreadable": 0})
    expect("days", [d["date"] for d in doc["days"]], [r["Date"] for r in rows])
    expect("states", [d["log"] for d in doc["days"]], [r["Log"] for r in rows])
    calls = sum(int(r["Calls"]) for r in rows if r["Log"] == "read")
    expect("total calls", doc["totals"]["figures"]["calls"], calls)
    expect("total downloads", doc["totals"]["figures"]["kilobytes_downloaded"],
           sum(int(r["Kilobytes downloaded"]) for r in rows if r["Log"] == "read"))
    expect("calls of 2400bps", doc["totals"]["speeds"]["2400bps"],
           sum(int(r["2400bps"]) for r in rows if r["Log"] == "read"))
    expect("months", [(m["month"], m["days_read"], m["figures"]["calls"]) for m in doc["months"]],
           [("2026-12", 30, calls)])
    expect("weekdays", [w["weekday"] for w in doc["weekdays"]][0], "Monday")
    expect("days read over the weekdays", sum(w["days_read"] for w in doc["weekdays"]), 30)
    expect("hours", len(doc["hours"]), 24)
    expect("integers", all(isinstance(v, int) for v in doc["hours"]), True)
    expect("a day without a log", [d for d in doc["days"] if d["date"] == "2026-12-17"],
           [{"date": "2026-12-17", "log": "missing"}])
    expect("other speeds", doc["other_speeds"][0], {"word": "33600bps", "calls": 2,
                                                    "end_of_line": False})
    expect("new users", len(doc["new_users"]), doc["totals"]["figures"]["new_users"])
    for p in problems:
        print(p)
    print(f"{len(problems)} problems" if problems else "the JSON document is the CSV's figures")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
