#!/usr/bin/env python3
"""dravik's HTML page in a real browser: the sample's, a hostile table's and 65,536 users'
pages, each opened in Debian's Chromium (drive.js) and held to what the stored records hold,
which vornfile.py decodes on its own: no console error, no request, no dialog, no element the
page did not make; the figures, the charts, the top callers, and the first rows as loaded,
sorted by calls and by last logon, and filtered by a name.

usage: page_test.py DRAVIK SAMPLE NODE_MODULES
Exit 77 (skipped) when Chromium, node or puppeteer-core is not on this machine."""
import collections
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "clients"))
import clients_test  # noqa: E402
import vornfile  # noqa: E402

TAGS = {"b", "body", "button", "div", "figcaption", "figure", "g", "h1", "h2", "head", "html", "input", "label", "li",
        "line", "meta", "p", "rect", "script", "span", "style", "svg", "table", "tbody", "td", "text", "th", "thead",
        "title", "tr", "ul"}
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def expected(data):
    users = [vornfile.decode(n, r) for n, r in enumerate(vornfile.records(data))]
    for u in users:
        for name in ("name", "alias", "city"):
            u[name] = clients_test.incell(u[name])
        u["logon"] = u["ludate"][:10] + " " + u["ludate"][11:16] if u["ludate"] else ""
    days = sorted(datetime.date.fromisoformat(u["ludate"][:10]) for u in users if u["ludate"])
    newest = days[-1] if days else None
    active = lambda n: sum(1 for d in days if (newest - d).days < n)
    figures = {"users": str(len(users)), "deleted": str(sum(1 for u in users if u["delflag"])),
               "active30": str(active(30) if days else 0), "active90": str(active(90) if days else 0),
               "active365": str(active(365) if days else 0), "newest": str(newest) if days else "none",
               "oldest": str(days[0]) if days else "none"}
    months = collections.Counter((int(u["ludate"][:4]), int(u["ludate"][5:7])) for u in users if u["ludate"])
    logons = []
    if months:
        first, last = min(months), max(months)
        index = lambda ym: ym[0] * 12 + ym[1] - 1
        if index(last) - index(first) < 36:
            logons = [["%s %d" % (MONTHS[m % 12], m // 12), months.get((m // 12, m % 12 + 1), 0)]
                      for m in range(index(first), index(last) + 1)]
        else:
            years = collections.Counter()
            for (y, _), n in months.items():
                years[y] += n
            logons = [[str(y), years.get(y, 0)] for y in range(first[0], last[0] + 1)]
    bands = [("0", 0, 0), ("1", 1, 1), ("2-9", 2, 9), ("10-99", 10, 99), ("100-999", 100, 999),
             ("1000 and more", 1000, 65535)]
    calls = [[name, sum(1 for u in users if lo <= u["times"] <= hi)] for name, lo, hi in bands]
    levels = collections.Counter(u["priv_level"] for u in users)
    words = {u["priv_level"]: u["priv"] for u in users}
    bylevel = [[("%d %s" % (lv, words[lv])) if words[lv] else str(lv), levels[lv]] for lv in sorted(levels)]
    keys = [[k, sum(1 for u in users if k in u["keys"])] for k in vornfile.KEYLETTERS]
    charts = {"bylogon": logons, "bycalls": calls, "bylevel": bylevel, "bykey": keys}
    top = sorted(users, key=lambda u: (-u["times"], u["number"]))[:10]
    top = [[str(u["number"]), u["name"], u["city"], str(u["times"]), u["logon"]] for u in top]
    return users, figures, charts, top


def row(u):
    level = "%s (%d)" % (u["priv"], u["priv_level"]) if u["priv"] else str(u["priv_level"])
    return [str(u["number"]), u["name"], u["alias"], u["city"], str(u["times"]), level, u["logon"], u["keys"],
            str(u["up"]), str(u["down"])]


def main():
    dravik, sample, modules = sys.argv[1], sys.argv[2], sys.argv[3]
    chromium, node = shutil.which("chromium"), shutil.which("node")
    if not chromium or not node or not os.path.isdir(os.path.join(modules, "puppeteer-core")):
        print("SKIPPED: Chromium, node or puppeteer-core is not installed here")
        return 77
    with open(sample, "rb") as f:
        boards = {"the sample": f.read()}
    hostile = vornfile.hostileusers(300)
    for i, name in enumerate([b"</script><script>alert(1)</script>", b"<img src=x onerror=alert(2)>",
                              b"\"'><svg onload=alert(3)>", b"&amp; &lt; &#0;", b"\xe2\x80\xa8\x1b[2J", b"=1+2"]):
        hostile[i]["name"] = name
        hostile[i]["city"] = name[::-1]
    boards["the hostile table"] = vornfile.userfile(hostile)
    boards["65,536 users"] = vornfile.userfile(vornfile.hostileusers(65536))
    failures = 0
    for what, data in boards.items():
        work = tempfile.mkdtemp(prefix="vornpage-")
        try:
            with open(os.path.join(work, "USER.BBS"), "wb") as f:
                f.write(data)
            subprocess.run([dravik, "-q", "-F", "html", "all"], cwd=work, check=True)
            page = os.path.join(work, "USER.HTML")
            with open(page, encoding="utf-8") as f:
                html = f.read()
            users, figures, charts, top = expected(data)
            filtertext = users[1]["name"][:8].strip() or "A"
            run = subprocess.run([node, os.path.join(here, "drive.js"), page, filtertext, chromium],
                                 capture_output=True, text=True, env=dict(os.environ, NODE_PATH=modules), timeout=600)
            if run.returncode != 0:
                print("FAIL %s: the browser run ended with %d: %s" % (what, run.returncode, run.stderr[-2000:]))
                failures += 1
                continue
            seen = json.loads(run.stdout)
            bycalls = sorted(users, key=lambda u: (-u["times"], -u["number"]))
            bylogon = sorted(users, key=lambda u: (u["logon"], u["number"]), reverse=True)
            low = filtertext.lower()
            filtered = [u for u in users if low in (u["name"] + "\n" + u["alias"] + "\n" + u["city"]).lower()]
            checks = [
                ("no console error", seen["errors"], []),
                ("no request", seen["requests"], []),
                ("no dialog", seen["dialogs"], 0),
                ("only the page's own elements", sorted(set(seen["tags"]) - TAGS), []),
                ("its own two scripts", seen["scripts"], 2),
                ("nothing named by src= or href=", re.findall(r"\b(?:src|href)\s*=", html.split("<script type")[0]
                                                             + html.split("</script>", 1)[-1]), []),
                ("the figures", seen["figures"], figures),
                ("the charts", seen["charts"], charts),
                ("the top callers", seen["top"], top),
                ("the names of the first page", seen["names"], [u["name"] for u in users[:100]]),
                ("the first rows", seen["loaded"], [row(u) for u in users[:5]]),
                ("sorted by calls", seen["bycalls"], [row(u) for u in bycalls[:5]]),
                ("sorted by last logon", seen["bylogon"], [row(u) for u in bylogon[:5]]),
                ("filtered by %r" % filtertext, seen["filtered"], [row(u) for u in filtered[:5]]),
            ]
            bad = [(name, got, want) for name, got, want in checks if got != want]
            for name, got, want in bad[:6]:
                print("FAIL %s, %s:\n  got  %r\n  want %r" % (what, name, str(got)[:600], str(want)[:600]))
            failures += 1 if bad else 0
            print("%s %s: %d users, %d bytes, usable after %d ms in Chromium" %
                  ("ok  " if not bad else "FAIL", what, len(users), len(html.encode()), seen["usable_ms"]))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
