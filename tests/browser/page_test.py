#!/usr/bin/env python3
"""dravik's HTML page in a real browser: the sample's, a hostile table's, a board of 5,000 users
spread as a real board's (makesample) and 65,536 users' pages, each opened in Debian's Chromium
(drive.js) and held to what the stored records hold, which vornfile.py decodes on its own: no
console error, no request, no dialog, no element the page did not make, no id twice; the
figures, the charts, the top callers, and the first rows as loaded, sorted by calls, by last
logon and by name (as people sort names, accents among the letters) with the sort shown and
announced, and filtered by a name. The 5,000 users' page besides: at 390, 768 and 1280 CSS
pixels, light and dark, no scrolling across of the page itself, every chart inside the screen,
no text under 12 pixels, dark in dark mode, its users' data under 60 bytes a user; axe-core finds
nothing, light or dark; printed to PDF, every user chosen is there, with the table's head on every
page. With a folder as the fifth argument, its screenshots are kept there.

usage: page_test.py DRAVIK SAMPLE NODE_MODULES MAKESAMPLE [SCREENSHOTS]
Exit 77 (skipped) when Chromium, node, puppeteer-core or axe-core is not on this machine."""
import collections
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "clients"))
import clients_test  # noqa: E402
import vornfile  # noqa: E402

TAGS = {"b", "body", "button", "div", "figcaption", "figure", "h1", "h2", "head", "html", "input", "label", "li",
        "main", "meta", "p", "script", "span", "style", "table", "tbody", "td", "th", "thead", "title", "tr", "ul"}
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
    # The twelve most common levels (the lower level first among as common ones), in the order the
    # board ranks them (65534 is -2), the rest together.
    levels = collections.Counter(u["priv_level"] for u in users)
    words = {u["priv_level"]: u["priv"] for u in users}
    common = sorted(levels, key=lambda lv: (-levels[lv], lv))
    charted = sorted(common[:12], key=lambda lv: lv - 65536 if lv >= 32768 else lv)
    bylevel = [[("%d %s" % (lv, words[lv])) if words[lv] else str(lv), levels[lv]] for lv in charted]
    if len(common) > 12:
        bylevel.append(["other levels", sum(levels[lv] for lv in common[12:])])
    keys = [[k, sum(1 for u in users if k in u["keys"])] for k in vornfile.KEYLETTERS]
    charts = {"bylogon": logons, "bycalls": calls, "bylevel": bylevel, "bykey": keys}
    # The top callers are of the users a board shows its callers: not deleted, not TWIT (65534) or
    # HIDDEN (11), with a name of more than blanks.
    shown = [u for u in users if not u["delflag"] and u["priv_level"] not in (65534, 11) and u["name"].strip(" ")]
    top = sorted(shown, key=lambda u: (-u["times"], u["number"]))[:10]
    top = [[str(u["number"]), u["name"], u["city"], str(u["times"]), u["logon"]] for u in top]
    return users, figures, charts, top


def tablename(u):
    """The name as the table shows it: a user the board deleted marked so."""
    return u["name"] + (" (deleted)" if u["delflag"] else "")


def row(u):
    level = "%s (%d)" % (u["priv"], u["priv_level"]) if u["priv"] else str(u["priv_level"])
    return [str(u["number"]), tablename(u), u["alias"], u["city"], str(u["times"]), level, u["logon"], u["keys"],
            str(u["up"]), str(u["down"])]


def plain(text):
    """A text as the page's filter matches it: case and accents aside."""
    return "".join(c for c in unicodedata.normalize("NFD", text) if not 0x300 <= ord(c) <= 0x36F).lower()


COLUMNS = ["Number", "Name", "Alias", "City", "Calls", "Level", "Last logon", "Keys", "Uploads", "Downloads"]


def printout(pdf):
    """What a printed page holds, read by pdfminer: its pages, how many are landscape, the
    smallest text in points, the characters past the paper's edges, the pages of the users' table
    that lack a column's title, and the pages that end in a heading. None without pdfminer."""
    try:
        from pdfminer.high_level import extract_pages
        from pdfminer.layout import LTChar, LTTextContainer
    except ImportError:
        return None
    got = {"pages": 0, "landscape": 0, "smallest": 99.0, "off": 0, "untitled": [], "lonely": []}
    intable = False

    for number, page in enumerate(extract_pages(pdf), 1):
        got["pages"] += 1
        got["landscape"] += 1 if page.width > page.height else 0
        for c in clients_test.pdfchars(page, LTChar):
            if c.get_text().strip():
                got["smallest"] = min(got["smallest"], c.size)
                got["off"] += 1 if c.x0 < 0 or c.x1 > page.width or c.y0 < 0 or c.y1 > page.height else 0
        lines = [t.get_text().strip() for t in page if isinstance(t, LTTextContainer) and t.get_text().strip()]
        text = "\n".join(lines)
        intable = intable or "All users" in text
        if intable and any(title not in text for title in COLUMNS):
            got["untitled"].append(number)
        # The lowest text of the page a heading of a section: it belongs on the next page.
        boxes = sorted((t for t in page if isinstance(t, LTTextContainer) and t.get_text().strip()),
                       key=lambda t: t.y0)
        if boxes and boxes[0].get_text().strip() in ("Charts", "Top callers", "All users"):
            got["lonely"].append(number)
    return got


def namekey(name):
    """A name as people sort it, roughly as a browser's collator does: accents and case aside."""
    plain = "".join(c for c in unicodedata.normalize("NFD", name) if not unicodedata.combining(c))
    return plain.casefold()


def main():
    dravik, sample, modules, makesample = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    shots = os.path.abspath(sys.argv[5]) if len(sys.argv) > 5 else None
    chromium, node = shutil.which("chromium"), shutil.which("node")
    if not chromium or not node or not all(os.path.isdir(os.path.join(modules, m)) for m in ("puppeteer-core",
                                                                                            "axe-core")):
        print("SKIPPED: Chromium, node, puppeteer-core or axe-core is not installed here")
        return 77
    with open(sample, "rb") as f:
        boards = {"the sample": f.read()}
    hostile = vornfile.hostileusers(300)
    for i, name in enumerate([b"</script><script>alert(1)</script>", b"<img src=x onerror=alert(2)>",
                              b"\"'><svg onload=alert(3)>", b"&amp; &lt; &#0;", b"\xe2\x80\xa8\x1b[2J", b"=1+2"]):
        hostile[i]["name"] = name
        hostile[i]["city"] = name[::-1]
    boards["the hostile table"] = vornfile.userfile(hostile)
    work = tempfile.mkdtemp(prefix="vornpage-")
    subprocess.run([makesample, "-q", "--users=5000", os.path.join(work, "BOARD.BBS")], check=True)
    with open(os.path.join(work, "BOARD.BBS"), "rb") as f:
        boards["a board of 5,000 users"] = f.read()
    shutil.rmtree(work)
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
            # Typed without its accents where the board has an accented name, as people type it.
            accented = [u["name"] for u in users[1:] if plain(u["name"]) != u["name"].lower()]
            if accented:  # the letters about the first accent, without it
                at = next(i for i, c in enumerate(accented[0]) if plain(c) != c.lower())
                filtertext = plain(accented[0])[max(0, at - 3):at + 4].strip() or "A"
            else:
                filtertext = users[1]["name"][:8].strip() or "A"
            real = what == "a board of 5,000 users"
            flags = ["--layout", "--axe", "--print=" + os.path.join(work, "page.pdf")] if real else []
            if real and shots:
                flags.append("--shots=" + shots)
            run = subprocess.run([node, os.path.join(here, "drive.js"), page, filtertext, chromium] + flags,
                                 capture_output=True, text=True, env=dict(os.environ, NODE_PATH=modules), timeout=900)
            if run.returncode != 0:
                print("FAIL %s: the browser run ended with %d: %s" % (what, run.returncode, run.stderr[-2000:]))
                failures += 1
                continue
            seen = json.loads(run.stdout)
            bycalls = sorted(users, key=lambda u: (-u["times"], -u["number"]))
            bylogon = sorted(users, key=lambda u: (u["logon"], u["number"]), reverse=True)
            low = plain(filtertext)
            filtered = [u for u in users if low in plain(u["name"] + "\n" + u["alias"] + "\n" + u["city"])]
            checks = [
                ("no console error", seen["errors"], []),
                ("no request", seen["requests"], []),
                ("no dialog", seen["dialogs"], 0),
                ("only the page's own elements", sorted(set(seen["tags"]) - TAGS), []),
                ("its own two scripts", seen["scripts"], 2),
                ("no id twice", sorted(i for i, n in collections.Counter(seen["ids"]).items() if n > 1), []),
                ("no tag that names a src= or href=", re.findall(r"<[^<>]*\b(?:src|href)\s*=", html.split("<script type")[0]
                                                                   + html.split("</script>", 1)[-1]), []),
                ("the figures", seen["figures"], figures),
                ("the charts", seen["charts"], charts),
                ("the top callers", seen["top"], top),
                ("the names of the first page", seen["names"], [tablename(u) for u in users[:100]]),
                ("the first rows", seen["loaded"], [row(u) for u in users[:5]]),
                ("sorted by calls", seen["bycalls"], [row(u) for u in bycalls[:5]]),
                ("the sort shown", seen["bycallssort"], [["Calls", "descending"]]),
                ("sorted by last logon", seen["bylogon"], [row(u) for u in bylogon[:5]]),
                ("sorted by name, shown", seen["bynamesort"], [["Name", "ascending"]]),
                ("filtered by %r" % filtertext, seen["filtered"], [row(u) for u in filtered[:5]]),
                ("some filtered", len(seen["filtered"]) > 0, True),
            ]
            if real:
                # The users' data as a line a user, under 60 bytes a user on a board like a real one's.
                data = html[html.index('id="userdata">') + len('id="userdata">'):]
                data = data[:data.index("</script>")].encode()
                peruser = (len(data) - len(data.split(b"\n")[0]) - 1) / len(users)
                checks.append(("the users' data, bytes a user (%.1f) under 60" % peruser, peruser < 60, True))
                # Names as people sort them: the first page is the board's first hundred names so.
                byname = [tablename(u) for u in sorted(users, key=lambda u: (namekey(u["name"]), u["number"]))][:100]
                checks.append(("sorted by name", [namekey(n) for n in seen["byname"]], [namekey(n) for n in byname]))
                for name, at in seen["layout"].items():
                    checks.append(("at %s: no scrolling across" % name, at["scrollwidth"] <= at["viewport"], True))
                    checks.append(("at %s: the charts inside" % name, at["widestchart"] <= at["viewport"], True))
                    checks.append(("at %s: no text under 12 px" % name, at["smallestfont"] >= 12, True))
                    checks.append(("at %s: every column's title on one line" % name, at["wrapped"], []))
                    dark = [int(v) for v in re.findall(r"\d+", at["background"])[:3]]
                    checks.append(("at %s: the background" % name, sum(dark) < 150 if name.startswith("dark")
                                   else sum(dark) > 600, True))
                checks.append(("axe-core, light and dark", seen["axe"], {"light": [], "dark": []}))
                checks.append(("printed: every user chosen", seen["print"]["rows"],
                               [str(u["number"]) for u in users]))
                checks.append(("printed: the head on every page", seen["print"]["headrepeats"], "table-header-group"))
                checks.append(("printed: said so", seen["print"]["note"], "all %d users chosen printed" % len(users)))
                checks.append(("the first page again after printing", seen["afterprint"], 100))
                papers = {}
                for paper in ("A4", "Letter"):
                    papers[paper] = printout(os.path.join(work, "page-%s.pdf" % paper))
                    if papers[paper] is None:
                        print("SKIPPED the printout on %s: python3-pdfminer, which reads the PDF, is not installed" % paper)
                        continue
                    got = papers[paper]
                    checks.append(("printed on %s: many pages" % paper, got["pages"] > 20, True))
                    checks.append(("printed on %s: landscape" % paper, got["landscape"], got["pages"]))
                    checks.append(("printed on %s: no text under 7 pt" % paper, got["smallest"] >= 7, True))
                    checks.append(("printed on %s: nothing off the paper" % paper, got["off"], 0))
                    checks.append(("printed on %s: every column's title on every page of the table" % paper,
                                   got["untitled"], []))
                    checks.append(("printed on %s: no heading alone at a page's foot" % paper, got["lonely"], []))
                pages = ", ".join("%s %d pages, text %.1f pt at least" % (p, g["pages"], g["smallest"])
                                  for p, g in papers.items() if g)
            bad = [(name, got, want) for name, got, want in checks if got != want]
            for name, got, want in bad[:8]:
                print("FAIL %s, %s:\n  got  %r\n  want %r" % (what, name, str(got)[:600], str(want)[:600]))
            failures += 1 if bad else 0
            print("%s %s: %d users, %d bytes, usable after %d ms in Chromium%s" %
                  ("ok  " if not bad else "FAIL", what, len(users), len(html.encode()), seen["usable_ms"],
                   "; printed: " + pages if real else ""))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
