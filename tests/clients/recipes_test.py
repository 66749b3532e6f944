#!/usr/bin/env python3
"""The README's import recipes, run as written: every block marked "recipe" in the README, in
order, in one folder holding the bundled sample USER.BBS, with the built programs first on
PATH; each block's output is checked against what the sample's users hold (vornfile.py).

usage: recipes_test.py README BINDIR... SAMPLE
Exit 77 (skipped) when a recipe's tool is not on this machine and nothing failed."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pgserver  # noqa: E402
import vornfile  # noqa: E402


def recipes(readme, languages="sh|python", mark="recipe"):
    """(language, code) of every block marked recipe (or mark), in order."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    return re.findall(r"^```(%s) %s\n(.*?)^```$" % (languages, mark), text, re.S | re.M)


def asnobody():
    """The words that run a command as an unprivileged user, when the tests run as root, who
    reads any file; None when there is no way."""
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    return [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] if setpriv else None


def checkfilecron(readme, env, sample, mark, made, starts):
    """The crontab line of the page or the bulletin: with the board and a folder of the test's own
    for what it makes, it makes it and says nothing."""
    (_, line), = recipes(readme, "crontab", mark)
    command = line.split(None, 5)[5].strip().replace("/usr/local/bin/", "")
    work = tempfile.mkdtemp(prefix="vorncron-")
    try:
        os.makedirs(os.path.join(work, "board"))
        os.makedirs(os.path.join(work, "www", "board"))
        shutil.copy(sample, os.path.join(work, "board", "USER.BBS"))
        run = subprocess.run(["bash", "-c", command.replace("/srv/", work + "/")], env=env, capture_output=True,
                             cwd=work)
        path = os.path.join(work, made)
        ok = run.returncode == 0 and not run.stdout and not run.stderr and os.path.exists(path)
        if ok:
            with open(path, "rb") as f:
                ok = f.read().startswith(starts)
        print("%s crontab, the %s: exit %d" % ("ok  " if ok else "FAIL", mark, run.returncode))
        return 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


def checkbulletincron(readme, env, sample, bindir):
    """The bulletins' crontab, a line a list, each line as cron runs it (the PATH the block sets,
    the installed folder standing for the built one), in a board folder of the test's own: each
    makes its list's plain and ANSI screens and says nothing."""
    (_, block), = recipes(readme, "crontab", "bulletin")
    headings = {"CALLERS": b"Top callers", "UPLOADS": b"Top uploaders", "DOWNLDS": b"Top downloaders",
                "NEWUSERS": b"Newest users"}
    lines = [line for line in block.splitlines() if line and line[0].isdigit()]
    path, = [line.split("=", 1)[1] for line in block.splitlines() if line.startswith("PATH=")]
    failed = 0 if len(lines) == 4 else 1
    for line in lines:
        command = line.split(None, 5)[5]
        work = tempfile.mkdtemp(prefix="vorncron-")
        try:
            os.makedirs(os.path.join(work, "board"))
            shutil.copy(sample, os.path.join(work, "board", "USER.BBS"))
            run = subprocess.run(["bash", "-c", command.replace("/srv/", work + "/")], capture_output=True, cwd=work,
                                 env=dict(env, PATH=path.replace("/usr/local/bin", bindir)))
            made = sorted(f for f in os.listdir(os.path.join(work, "board")) if f != "USER.BBS")
            name = made[0].split(".")[0] if made else "?"
            ok = run.returncode == 0 and not run.stdout and not run.stderr and made == [name + ".ANS", name + ".ASC"]
            for form in made if ok else []:
                with open(os.path.join(work, "board", form), "rb") as f:
                    screen = f.read()
                starts = b"\x1b[2J\x1b[H\r\n" if form.endswith(".ANS") else b"\r\n "
                ok = ok and screen.startswith(starts) and headings.get(name, b"?") in screen
                ok = ok and screen.count(b"\r\n") <= 24 and (b"\x1b" in screen) == form.endswith(".ANS")
            print("%s crontab, the bulletins %s: exit %d" % ("ok  " if ok else "FAIL", " and ".join(made),
                                                             run.returncode))
            failed += 0 if ok else 1
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return failed


def checkpagecron(readme, env, sample, bindir):
    return checkfilecron(readme, env, sample, "page", "www/board/users.html", b"<!DOCTYPE html>") + \
        checkbulletincron(readme, env, sample, bindir)


def checkcrontab(readme, env, sample, bindirs):
    """The crontab recipe's command, with the board and the exports in folders of the test's
    own: a good user file replaces the export, a missing or unreadable one keeps it."""
    (_, line), = recipes(readme, "crontab")
    failed = checkpagecron(readme, env, sample, os.pathsep.join(bindirs))
    # The installed path cron needs stands for the built program the test runs.
    command = line.split(None, 5)[5].strip().replace("/usr/local/bin/", "")
    for case in ("good", "missing", "unreadable"):
        work = tempfile.mkdtemp(prefix="vorncron-")
        try:
            board, exports = os.path.join(work, "board"), os.path.join(work, "exports")
            os.makedirs(board)
            os.makedirs(exports)
            if case != "missing":
                shutil.copy(sample, os.path.join(board, "USER.BBS"))
            old = os.path.join(exports, "users.csv")
            with open(old, "w") as f:
                f.write("the last good export\r\n")
            prefix = []
            if case == "unreadable":
                os.chmod(os.path.join(board, "USER.BBS"), 0)
                prefix = asnobody()
                if prefix is None:
                    print("SKIPPED crontab, unreadable: the tests run as root without setpriv")
                    continue
                for d in (work, board, exports):
                    os.chmod(d, 0o777)
                os.chmod(old, 0o666)
            run = subprocess.run(prefix + ["bash", "-c", command.replace("/srv/", work + "/")], env=env,
                                 capture_output=True, cwd=work)
            with open(old, "rb") as f:
                export = f.read()
            kept = export == b"the last good export\r\n"
            if case == "good":
                ok = run.returncode == 0 and not kept and export.startswith(b"NAME,") and not run.stdout
            else:
                ok = run.returncode == (2 if case == "missing" else 5) and kept and not run.stdout and run.stderr
            leftover = os.path.exists(old + ".dravik-partial")
            print("%s crontab, %s user file: exit %d, export %s" % ("ok  " if ok and not leftover else "FAIL", case,
                                                                   run.returncode, "kept" if kept else "replaced"))
            if not ok or leftover:
                failed += 1
                print("  stderr: %r" % run.stderr.decode(errors="replace"))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return failed


def checkexamples(readme, env, sample):
    """The README's examples of use, each line run as written, in a folder holding the sample,
    with /srv/board holding it too and /srv/exports a folder: each must end well and say
    something, and with -q nothing on standard error."""
    with open(readme, encoding="utf-8") as f:
        block, = re.findall(r"^```sh example\n(.*?)^```$", f.read(), re.S | re.M)
    failed = 0
    work = tempfile.mkdtemp(prefix="vornexamples-")
    try:
        os.makedirs(os.path.join(work, "board"))
        os.makedirs(os.path.join(work, "exports"))
        shutil.copy(sample, os.path.join(work, "USER.BBS"))
        shutil.copy(sample, os.path.join(work, "board", "USER.BBS"))
        for line in block.splitlines():
            command = line.split(" #", 1)[0].strip()
            if not command:
                continue
            needs = [w for w in ("sqlite3",) if re.search(r"\b%s\b" % w, command) and not shutil.which(w)]
            if needs:
                print("SKIPPED example %s: %s not installed here" % (command, ", ".join(needs)))
                continue
            run = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", command.replace("/srv/", work + "/")],
                                 cwd=work, env=env, capture_output=True, stdin=subprocess.DEVNULL)
            # A quiet line into SQLite says nothing: its table says it.
            said = run.stdout.strip() or os.path.exists(os.path.join(work, "users.db"))
            ok = run.returncode == 0 and said and (" -q " not in command or not run.stderr)
            print("%s example: %s" % ("ok  " if ok else "FAIL", command))
            if not ok:
                failed += 1
                print("  exit %d\n  output: %r\n  errors: %r" % (run.returncode, run.stdout[-400:], run.stderr[-400:]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return failed


def checkcalc(readme, env, sample):
    """The README's LibreOffice settings for the CSV, on the sample's users and on names a
    spreadsheet would take for numbers or formulas: every text read back as the same text, the
    numbers numbers, the ISO dates dates."""
    office = shutil.which("soffice")
    try:
        import openpyxl
    except ImportError:
        openpyxl = None
    if not office or not openpyxl:
        print("SKIPPED calc: LibreOffice or openpyxl is not installed here")
        return 0
    with open(readme, encoding="utf-8") as f:
        block, = re.findall(r"^```sh calc\n(.*?)^```$", f.read(), re.S | re.M)
    export, opening = block.strip().splitlines()
    infilter = re.search(r"--infilter='([^']*)'", opening).group(1)
    work = tempfile.mkdtemp(prefix="vorncalc-")
    try:
        with open(sample, "rb") as f:
            sample = f.read()
        tricky = [{"name": name, "city": b"+x", "alias": b"-x", "phone": b"@SUM(A1)", "msg": b"1", "files": b"007"}
                  for name in (b"007", b"1E5", b"=1+2", b"=HYPERLINK(\"x\")", b"J\x81RGEN \x94", b"12345")]
        data = sample + vornfile.userfile(tricky)
        with open(os.path.join(work, "USER.BBS"), "wb") as f:
            f.write(data)
        subprocess.run(["bash", "-e", "-c", export], cwd=work, env=env, check=True)
        subprocess.run([office, "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
                        "--infilter=" + infilter, "--convert-to", "xlsx", "--outdir", "out", "USER.CSV"],
                       cwd=work, capture_output=True, timeout=600)
        sheet = openpyxl.load_workbook(os.path.join(work, "out", "USER.xlsx")).active
        rows = list(sheet.iter_rows(values_only=True))[1:]
        recs = vornfile.records(data)
        failed = 0
        for n, (row, rec) in enumerate(zip(rows, recs)):
            csv = vornfile.csvrow(rec, isodates=True)
            for column in (0, 1, 2, 3, 35, 36):  # the texts
                want = csv[column] or None
                if row[column] != want:
                    failed += 1
                    print("FAIL calc: user %d column %d: %r, not %r" % (n, column, row[column], want))
            if row[5] != int(csv[5]):
                failed += 1
                print("FAIL calc: user %d TIMES %r" % (n, row[5]))
            for column in (26, 29):
                got = row[column].strftime("%Y-%m-%d") if hasattr(row[column], "strftime") else row[column]
                if (got or "") != csv[column]:
                    failed += 1
                    print("FAIL calc: user %d date column %d: %r, not %r" % (n, column, row[column], csv[column]))
        if len(rows) != len(recs):
            failed += 1
            print("FAIL calc: %d rows, not %d" % (len(rows), len(recs)))
        print("%s calc: the CSV opened with the README's settings" % ("ok  " if not failed else "FAIL"))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    readme, bindirs, sample = sys.argv[1], [os.path.abspath(d) for d in sys.argv[2:-1]], sys.argv[-1]
    with open(sample, "rb") as f:
        users = [vornfile.decode(n, r) for n, r in enumerate(vornfile.records(f.read()))]
    busy = [u for u in users if u["times"] > 1000]
    recent = [u for u in users if u["ludate"] and u["ludate"] >= "1995-01-01"]
    lines = lambda out: [line.strip() for line in out.splitlines() if line.strip()]
    # What each recipe must print, in the README's order; None: nothing to check but success.
    expectations = [
        ("SQLite from -F sql", lambda out: lines(out) == ["%d|%s" % (u["number"], u["name"]) for u in busy]),
        ("SQLite from the CSV", lambda out: lines(out) == [str(len(busy))]),
        ("jq", lambda out: lines(out) == ["%d %s" % (u["number"], u["name"]) for u in busy]),
        ("PostgreSQL from -F sql", lambda out: lines(out) == ["%d|%s" % (u["number"], u["name"]) for u in busy]),
        ("pandas from JSON Lines", lambda out: len(lines(out)) == len(busy) + 2 and
         all(u["name"] in out for u in busy) and
         lines(out)[-1] == "last logon: " + max(u["ludate"] for u in users if u["ludate"]).replace("T", " ")),
        ("the CSV with ISO dates", None),
        ("pandas from the CSV", lambda out: sorted(lines(out)) == sorted(u["name"] for u in recent)),
        ("Python's csv", lambda out: lines(out) == [str(len(busy))]),
    ]
    found = recipes(readme)
    if len(found) != len(expectations):
        print("FAIL: the README has %d recipes, this test knows %d" % (len(found), len(expectations)))
        return 1
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    env = dict(os.environ, PATH=os.pathsep.join(bindirs + [os.environ.get("PATH", "")]))
    work = tempfile.mkdtemp(prefix="vornrecipes-")
    failed = skipped = 0
    try:
        shutil.copy(sample, os.path.join(work, "USER.BBS"))
        for (language, code), (what, expect) in zip(found, expectations):
            needs = [w for w in ("sqlite3", "jq") if re.search(r"\b%s\b" % w, code) and not shutil.which(w)]
            if language == "python" and "pandas" in code and \
                    subprocess.run([python, "-c", "import pandas"], capture_output=True).returncode != 0:
                needs.append("pandas")
            if needs:
                print("SKIPPED %s: %s not installed here" % (what, ", ".join(needs)))
                skipped += 1
                continue
            command = ["bash", "-e", "-o", "pipefail", "-c", code] if language == "sh" else [python, "-c", code]
            if re.search(r"\bpsql\b", code):
                # Against a server of the test's own, with the database the recipe names.
                try:
                    with pgserver.server("board") as (bindir, pgenv, _):
                        pgenv["PATH"] = os.pathsep.join([bindir, env["PATH"]])
                        run = subprocess.run(command, cwd=work, env=pgenv, capture_output=True)
                except pgserver.Unavailable as why:
                    print("SKIPPED %s: %s" % (what, why))
                    skipped += 1
                    continue
            else:
                run = subprocess.run(command, cwd=work, env=env, capture_output=True)
            out = run.stdout.decode("utf-8", errors="replace")
            ok = run.returncode == 0 and (expect is None or expect(out))
            # psql says nothing on a load that goes well, not even a NOTICE.
            ok = ok and not (re.search(r"\bpsql\b", code) and run.stderr)
            print("%s %s" % ("ok  " if ok else "FAIL", what))
            if not ok:
                failed += 1
                print("  exit %d\n  output: %r\n  errors: %r" % (run.returncode, out[-800:],
                                                                 run.stderr.decode(errors="replace")[-800:]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failed += checkcrontab(readme, env, sample, bindirs)
    failed += checkexamples(readme, env, sample)
    failed += checkcalc(readme, env, sample)
    if failed:
        return 1
    return 77 if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
