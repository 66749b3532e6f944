#!/usr/bin/env python3
"""What the README, the manual pages and --help say, held together: the README and every page
list the same exit statuses and error locations; every option --help shows is in the program's
page; dravik(1) lists the columns of the JSON Lines, SQL and XLSX exports that dravik writes;
USER.BBS(5) lists the fields of the record at the offsets the reader takes them from; every file
of the tree the README links to or shows is there; the README names every package the test
command installs.

usage: docs_test.py SOURCE_DIR SARNET PELLOM DRAVIK"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile



def completiontable(source, program):
    """The program's rows of the completions' table: (short option, long option, what it takes)."""
    with open(os.path.join(source, "packaging", "completion", "vorn.options"), encoding="utf-8") as f:
        rows = [line.split() for line in f if line[:1].isalpha()]
    return [tuple(row[1:4]) for row in rows if row[0] == program]

def section(text, start, stop):
    at = text.index(start)
    end = text.find(stop, at + len(start))
    return text[at:end if end >= 0 else len(text)]


def statuses(text):
    """The exit statuses and the locations a text names."""
    numbers = set(re.findall(r"(?<![\w.-])(\d{1,3})(?![\w.-])", text))
    locations = set(re.findall(r"\b(00[0-9A-F]{2})\b", text))
    return numbers, locations


def main():
    source = sys.argv[1]
    programs = dict(zip(("sarnet", "pellom", "dravik"), (os.path.abspath(p) for p in sys.argv[2:5])))
    failures = []
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    want = statuses(section(readme, "## Exit codes", "\nNo run creates"))
    for name, path in programs.items():
        with open(os.path.join(source, "man", name + ".1"), encoding="utf-8") as f:
            page = f.read()
        got = statuses(section(page, ".Sh EXIT STATUS", "\nSIGTERM"))
        if got != want:
            failures.append("%s(1) and the README list other statuses or locations: %s against %s" %
                            (name, sorted(got[0] ^ want[0]), sorted(got[1] ^ want[1])))
        helptext = subprocess.run([path, "--help"], capture_output=True, text=True).stdout
        # --help fits a terminal of 80 columns, every line of it.
        for line in helptext.splitlines():
            if len(line) > 80:
                failures.append("%s --help has a line of %d characters: %r" % (name, len(line), line))
        # The shells' completions, made from one table, offer each program the options its --help
        # shows, no more and no fewer, a value to those that take one.
        offered = set()
        for short, long, takes in completiontable(source, name):
            if long != "OPERAND":
                offered |= {long + ("" if takes == "-" else "=")} | ({short} if short != "-" else set())
        shown = set()
        for short, long, value in re.findall(r"^  (?:-(\w), )?\s*--([\w-]+)(=?)", helptext, re.M):
            shown |= {"--" + long + value} | ({"-" + short} if short else set())
        if offered != shown:
            failures.append("the completion offers %s the options %s; its --help shows %s" %
                            (name, sorted(offered), sorted(shown)))
        for short, long in re.findall(r"^  (?:-(\w), )?\s*--([\w-]+)", helptext, re.M):
            if ".Fl Fl %s" % long not in page and "Fl Fl %s" % long not in page:
                failures.append("%s --help shows --%s, which %s(1) does not" % (name, long, name))
            if short and not re.search(r"\.It Fl %s\b" % short, page):
                failures.append("%s --help shows -%s, which %s(1) does not" % (name, short, name))
    # Every list of the formats says what dravik's table has: -F's usage error, made from the
    # table, names them; the page's -F and FILES, the completion, the Windows README and the
    # package's description name each, and each format's file.
    refused = subprocess.run([programs["dravik"], "-F", "?"], capture_output=True, text=True).stderr
    formats = re.findall(r"(\w+)(?:,| or|$)", re.search(r"give ([\w, ]+)", refused).group(1))
    with open(os.path.join(source, "man", "dravik.1"), encoding="utf-8") as f:
        page = f.read()
    option = section(page, ".It Fl F Ar FORMAT", ".It Fl Fl table")
    files = section(page, ".Sh FILES", ".Sh EXIT STATUS")
    with open(os.path.join(source, "windows", "README.txt"), encoding="utf-8") as f:
        windows = f.read()
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        description = re.search(r'CPACK_PACKAGE_DESCRIPTION "([^"]*)"', f.read()).group(1)
    offered = [takes.replace("|", " ") for _, long, takes in completiontable(source, "dravik")
               if takes not in ("-", "FILE", "TEXT") and long != "OPERAND"]
    if len(formats) < 5:
        failures.append("dravik -F ? names no list of formats: %r" % refused)
    for name in formats:
        default = {"csv": "USER.CSV", "bulletin": "BULLETIN.TXT"}.get(name, "USER." + name.upper())
        for what, text, want in (("dravik(1)'s -F", option, ".Cm %s" % name), ("dravik(1)'s FILES", files, default),
                                 ("the Windows README", windows, "-F %s" % name if name != "csv" else default),
                                 ("the Windows README's files", windows, default),
                                 ("the package's description", description, "(%s)" % name)):
            if want not in text:
                failures.append("%s does not name the format %s (%s)" % (what, name, want))
    refused = subprocess.run([programs["dravik"], "-F", "bulletin", "--list=?"], capture_output=True, text=True).stderr
    lists = re.findall(r"(\w+)(?:,| or|$)", re.search(r"give ([\w, ]+)", refused).group(1))
    for values in offered:
        if values.split() not in (formats, lists, ["iso"]):
            failures.append("the completion offers %s, which are neither dravik's formats %s nor its lists %s"
                            % (values.split(), formats, lists))
    # The columns of dravik(1)'s table are those of the export, in its order.
    with open(os.path.join(source, "man", "dravik.1"), encoding="utf-8") as f:
        page = f.read()
    table = section(page, ".Ss The JSON Lines, SQL and XLSX exports", ".El")
    documented = re.findall(r"^\.It (\w+) Ta (?:INTEGER|TEXT|BOOLEAN|TIMESTAMP) Ta", table, re.M)
    work = tempfile.mkdtemp(prefix="vorndocs-")
    try:
        shutil.copy(os.path.join(source, "sample", "USER.BBS"), work)
        line = subprocess.run([programs["dravik"], "-q", "-F", "jsonl", "-o", "-", "all"], cwd=work,
                              capture_output=True, text=True).stdout.splitlines()[0]
        exported = list(json.loads(line))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if documented != exported:
        failures.append("dravik(1) lists the columns %s; the export has %s" % (documented, exported))
    # USER.BBS(5) lists every field of the record where the reader takes it, in order.
    with open(os.path.join(source, "man", "USER.BBS.5"), encoding="utf-8") as f:
        page = f.read()
    paged = [(name, int(offset), int(size)) for offset, size, name in
             re.findall(r"^\.It (\d+) Ta (\d+) Ta [^T]*Ta (\w+) Ta", page, re.M)]
    with open(os.path.join(source, "lib", "vornuser", "userbuf.h"), encoding="utf-8") as f:
        read = [(name, int(offset), int(size)) for name, offset, size in
                re.findall(r"inline constexpr fieldspan (\w+)\{(\d+), (\d+)\};", f.read())]
    if paged != read:
        failures.append("USER.BBS(5) lists the fields %s; the reader takes %s" %
                        (sorted(set(paged) ^ set(read)), len(read)))
    # The files of the tree the README links to or shows (its pictures among them).
    for target in re.findall(r"\]\(([^)#:]+)\)", readme):
        if not os.path.exists(os.path.join(source, target)):
            failures.append("the README links to %s, which is not in the tree" % target)
    # The README's test command names every Debian package tests/all.sh installs.
    with open(os.path.join(source, "tests", "all.sh"), encoding="utf-8") as f:
        installed = re.search(r"^packages=\((.*?)^\)", f.read(), re.S | re.M).group(1).split()
    told = section(readme, "The second sets itself up", "Then it builds and runs every test")
    for package in installed:
        if "`%s`" % package not in told:
            failures.append("tests/all.sh installs %s, which the README does not name" % package)
    for failure in failures:
        print("FAIL: " + failure)
    print("README, pages and --help: %s" % ("agree" if not failures else "%d disagreements" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
