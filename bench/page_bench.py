#!/usr/bin/env python3
"""The page of dravik -F html in a browser, measured: for 1,000 and 65,536 invented users, the
page's size and the time from the start of its load to a usable table in headless Chromium
(tests/browser/drive.js), the median of five loads, beside the same for a page of nothing
(Chromium's own part), and the goals: usable within 0.5 s for 65,536 users, within 0.15 s of
Chromium's own part for 1,000, and at most 60 bytes a user in the users' data the page carries. With BENCH_CPU set to a processor's number, the browser runs on
that one processor alone. Figures to read, never a test that passes or fails.

usage: page_bench.py DRAVIK MAKESAMPLE NODE_MODULES"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

DRIVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser", "drive.js")


def usable(node, chromium, modules, page, cpu):
    """The median of five loads of page: milliseconds to a usable page, and each load's."""
    command = [node, DRIVE, page, "A", chromium, "--usable"]
    if cpu is not None:
        command = ["taskset", "-c", cpu] + command
    times = []
    for _ in range(5):
        run = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, NODE_PATH=modules),
                             check=True)
        times.append(json.loads(run.stdout)["usable_ms"])
    return statistics.median(times), times


def databytes(page):
    """The bytes a user of the users' data in the page: its script element less its first line,
    which names the columns."""
    with open(page, "rb") as f:
        text = f.read()
    start = text.index(b'id="userdata">') + len(b'id="userdata">')
    data = text[start:text.index(b"</script>", start)]
    lines = data.split(b"\n")
    return (len(data) - len(lines[0]) - 1) / max(1, len(lines) - 2)


def main():
    dravik, makesample, modules = (os.path.abspath(path) for path in sys.argv[1:4])
    chromium, node = shutil.which("chromium"), shutil.which("node")
    if not chromium or not node or not os.path.isdir(os.path.join(modules, "puppeteer-core")):
        print("page: not measured: Chromium, node or puppeteer-core is not installed here")
        return 0
    cpu = os.environ.get("BENCH_CPU") or None
    where = "on processor %s alone" % cpu if cpu is not None else "on any processor"
    print("The HTML page (-F html) in headless Chromium, %s, median of 5 loads:" % where)
    work = tempfile.mkdtemp(prefix="vornpagebench-")
    try:
        nothing = os.path.join(work, "nothing.html")
        with open(nothing, "w") as f:
            f.write("<!DOCTYPE html><html><body data-ready><table id=rows></table></body></html>\n")
        own, times = usable(node, chromium, modules, nothing, cpu)
        print("  a page of nothing: usable after %5d ms (of %s): Chromium's own part" %
              (own, ", ".join(map(str, times))))
        for users, goal, beyond in ((1000, 150, True), (65536, 500, False)):
            folder = os.path.join(work, str(users))
            os.mkdir(folder)
            subprocess.run([makesample, "-q", "--users=%d" % users, "USER.BBS"], cwd=folder, check=True)
            subprocess.run([dravik, "-q", "-F", "html", "all"], cwd=folder, check=True)
            page = os.path.join(folder, "USER.HTML")
            median, times = usable(node, chromium, modules, page, cpu)
            measured = median - own if beyond else median
            print("  %6d users: %10d bytes, usable after %5d ms (of %s); %s %d ms <= %d: %s" %
                  (users, os.path.getsize(page), median, ", ".join(map(str, times)),
                   "beyond Chromium's part" if beyond else "in all", measured, goal,
                   "met" if measured <= goal else "NOT MET"))
            peruser = databytes(page)
            print("  %6d users: %.1f bytes a user in the users' data <= 60: %s" %
                  (users, peruser, "met" if peruser <= 60 else "NOT MET"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
