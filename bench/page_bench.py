#!/usr/bin/env python3
"""The page of dravik -F html in a browser, measured: for 20 and 65,536 invented users, the
page's size and the time from the start of its load to a usable table in headless Chromium
(tests/browser/drive.js), the median of five loads. Figures only, never a pass or a fail.

usage: page_bench.py DRAVIK MAKESAMPLE NODE_MODULES"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

DRIVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser", "drive.js")


def main():
    dravik, makesample, modules = (os.path.abspath(path) for path in sys.argv[1:4])
    chromium, node = shutil.which("chromium"), shutil.which("node")
    if not chromium or not node or not os.path.isdir(os.path.join(modules, "puppeteer-core")):
        print("page: not measured: Chromium, node or puppeteer-core is not installed here")
        return 0
    print("The HTML page (-F html) in headless Chromium, median of 5 loads:")
    for users in (20, 65536):
        work = tempfile.mkdtemp(prefix="vornpagebench-")
        try:
            subprocess.run([makesample, "-q", "--users=%d" % users, "USER.BBS"], cwd=work, check=True)
            subprocess.run([dravik, "-q", "-F", "html", "all"], cwd=work, check=True)
            page = os.path.join(work, "USER.HTML")
            times = []
            for _ in range(5):
                run = subprocess.run([node, DRIVE, page, "A", chromium], capture_output=True, text=True,
                                     env=dict(os.environ, NODE_PATH=modules), check=True)
                times.append(json.loads(run.stdout)["usable_ms"])
            print("  %6d users: %10d bytes, usable after %5d ms (of %s)" %
                  (users, os.path.getsize(page), statistics.median(times), ", ".join(map(str, times))))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
