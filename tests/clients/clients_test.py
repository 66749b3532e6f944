#!/usr/bin/env python3
"""The exports as the tools people use read them: each client loads dravik's export of a table
of hostile users and must give back exactly the values the stored records hold, which
vornfile.py decodes on its own; the CSV of the same file is read back and checked alongside.

usage: clients_test.py DRAVIK CLIENT [USERS]
CLIENT: json (Python's json), csv (Python's csv), sqlite (the sqlite3 program), pandas,
        postgresql (a server started here, as an unprivileged user), xlsx (openpyxl, and
        LibreOffice converting the sheet to CSV), xlsxwriter (every member of the workbook as
        Python's XlsxWriter writes the same sheet)
Exit 77 (skipped) when the client is not on this machine, saying so."""
import csv
import datetime
import io
import json
import re
import zipfile
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pgserver  # noqa: E402
import vornfile  # noqa: E402

SKIP = 77


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


class Check:
    def __init__(self):
        self.failures = 0

    def equal(self, got, want, what):
        if got != want:
            self.failures += 1
            if self.failures <= 10:
                print("FAIL %s:\n  got  %r\n  want %r" % (what, got, want))

    def done(self, what):
        print("%s: %s" % (what, "ok" if not self.failures else "%d failures" % self.failures))
        return 1 if self.failures else 0


def export(dravik, workdir, *args):
    """Runs dravik in workdir on its USER.BBS; returns its console."""
    run = subprocess.run([dravik] + list(args), cwd=workdir, capture_output=True)
    if run.returncode != 0:
        print("dravik %s ended with %d: %s" % (" ".join(args), run.returncode, run.stderr.decode(errors="replace")))
        sys.exit(1)
    return run.stdout


def expected(data):
    return [vornfile.decode(n, rec) for n, rec in enumerate(vornfile.records(data))]


def checkjson(dravik, workdir, data, check):
    export(dravik, workdir, "-F", "jsonl", "all")
    want = expected(data)
    with open(os.path.join(workdir, "USER.JSONL"), "rb") as f:
        raw = f.read()
    check.equal(raw.count(b"\n"), len(want), "lines")
    check.equal(b"\r" in raw, False, "a CR in the JSON Lines")
    lines = raw.decode("utf-8").split("\n")
    check.equal(lines[-1], "", "the last line ends in LF")
    for n, line in enumerate(lines[:-1]):
        got = json.loads(line)  # strict: no control character raw in a string
        check.equal(list(got), vornfile.COLUMNS, "columns of user %d" % n)
        check.equal(got, want[n], "user %d" % n)
    checkcsv(dravik, workdir, data, check)


def checkcsv(dravik, workdir, data, check, isodates=False):
    export(dravik, workdir, *(["--dates=iso"] if isodates else []), "all")
    with open(os.path.join(workdir, "USER.CSV"), encoding="cp437", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    check.equal(rows[0], vornfile.CSVHEADER, "the CSV header")
    recs = vornfile.records(data)
    check.equal(len(rows) - 1, len(recs), "CSV rows")
    for n, (row, rec) in enumerate(zip(rows[1:], recs)):
        check.equal(row, vornfile.csvrow(rec, isodates), "CSV row of user %d" % n)


def checksqlite(dravik, workdir, data, check):
    sqlite = shutil.which("sqlite3")
    if not sqlite:
        skip("the sqlite3 program is not installed here")
    import sqlite3
    sql = subprocess.run([dravik, "-F", "sql", "-o", "-", "all"], cwd=workdir, capture_output=True, check=True).stdout
    db = os.path.join(workdir, "users.db")
    subprocess.run([sqlite, "-bail", db], input=sql, check=True)
    want = expected(data)
    con = sqlite3.connect(db)
    con.text_factory = str
    types = dict(con.execute("SELECT typeof(times), typeof(xp_mins) FROM users LIMIT 1").fetchall())
    check.equal(types, {"integer": "integer"}, "typed numbers")
    check.equal(con.execute("SELECT max(times) FROM users").fetchone()[0], max(u["times"] for u in want), "max(times)")
    cursor = con.execute("SELECT * FROM users ORDER BY number")
    names = [d[0] for d in cursor.description]
    check.equal(names, vornfile.COLUMNS, "columns")
    rows = cursor.fetchall()
    check.equal(len(rows), len(want), "rows")
    for row, u in zip(rows, want):
        # SQLite keeps the booleans as 1 and 0.
        check.equal(dict(zip(names, row)), {k: int(v) if isinstance(v, bool) else v for k, v in u.items()},
                    "user %d" % u["number"])
    # The export is one transaction: dropped and made anew each time.
    subprocess.run([sqlite, "-bail", db], input=sql, check=True)
    check.equal(con.execute("SELECT count(*) FROM users").fetchone()[0], len(want), "rows after a second load")


def checkpandas(dravik, workdir, data, check):
    try:
        import pandas
    except ImportError:
        skip("pandas is not installed for this python3")
    want = expected(data)
    export(dravik, workdir, "-F", "jsonl", "all")
    path = os.path.join(workdir, "USER.JSONL")
    frame = pandas.read_json(path, lines=True)  # with no settings: it loads, every row
    check.equal(len(frame), len(want), "rows read with no settings")
    frame = pandas.read_json(path, lines=True, dtype=False)  # texts of digits stay texts
    check.equal(list(frame.columns), vornfile.COLUMNS, "columns")
    for n, record in enumerate(frame.to_dict("records")):
        got = {k: (None if isinstance(v, float) and v != v else v) for k, v in record.items()}
        check.equal(got, want[n], "user %d" % n)
    export(dravik, workdir, "--dates=iso", "all")
    frame = pandas.read_csv(os.path.join(workdir, "USER.CSV"), encoding="cp437", parse_dates=["XP_DATE", "LUDATE"],
                            keep_default_na=False, na_values={"XP_DATE": [""], "LUDATE": [""]})
    for column in ("XP_DATE", "LUDATE"):
        check.equal(str(frame[column].dtype), "datetime64[ns]", column + " parsed as dates")
    recs = vornfile.records(data)
    check.equal(len(frame), len(recs), "CSV rows")
    for n, (xp, lu) in enumerate(zip(frame["XP_DATE"], frame["LUDATE"])):
        for got, column in ((xp, 26), (lu, 29)):
            want = vornfile.csvrow(recs[n], isodates=True)[column]
            check.equal("" if pandas.isna(got) else got.strftime("%Y-%m-%d"), want, "column %d of user %d" % (column, n))


# The glyphs the board drew for bytes 1-31 and 127, which a cell shows in their place.
GLYPHS = dict(zip(list(range(1, 32)) + [127], "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640"
                  "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194"
                  "\u25b2\u25bc\u2302"))


def incell(text):
    """A text of the board as a cell must hold it: code page 437, the controls as glyphs."""
    return "".join(GLYPHS.get(ord(c), c) for c in text)


def ooxml(text):
    """A cell's string as a spreadsheet reads it: _xHHHH_ is the character HHHH."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def xlsxexpected(data):
    """Each user's row as the sheet must give it: empty cells for empty texts and for no word."""
    rows = []
    for u in expected(data):
        row = []
        for name in vornfile.COLUMNS:
            v = u[name]
            if isinstance(v, str) and name not in ("xp_date", "ludate"):
                v = incell(v) or None
            if name in ("xp_date", "ludate") and v is not None:
                v = datetime.datetime.fromisoformat(v)
            row.append(v)
        rows.append(row)
    return rows


def checkxlsx(dravik, workdir, data, check):
    try:
        import openpyxl
    except ImportError:
        skip("openpyxl is not installed for this python3")
    export(dravik, workdir, "-q", "-F", "xlsx", "all")
    path = os.path.join(workdir, "USER.XLSX")
    want = xlsxexpected(data)
    with zipfile.ZipFile(path) as z:
        sheet = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
    check.equal("<f>" in sheet or "<f " in sheet, False, "a formula in the sheet")
    check.equal('<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>' in sheet, True,
                "the header row frozen")
    check.equal('<autoFilter ref="A1:AP%d"/>' % (len(want) + 1) in sheet, True, "the autofilter over every row")
    book = openpyxl.load_workbook(path, read_only=True)
    rows = book.active.iter_rows()
    header = next(rows)
    check.equal([c.value for c in header], vornfile.COLUMNS, "the header")
    check.equal({c.font.b for c in header}, {True}, "the header bold")
    kinds = {"n": (int, float), "b": (bool,), "s": (str,), "d": (datetime.datetime,)}
    count = 0
    for n, cells in enumerate(rows):
        count += 1
        got = []
        for cell in cells:
            value = cell.value
            if value is not None:
                if not isinstance(value, kinds.get(cell.data_type, ())):
                    check.equal(cell.data_type, "a type that holds %r" % (value,), "cell %s" % cell.coordinate)
                if isinstance(value, str):
                    value = ooxml(value)
            got.append(value)
        got += [None] * (len(vornfile.COLUMNS) - len(got))
        check.equal(got, want[n], "user %d" % n)
    check.equal(count, len(want), "rows")
    checklibreoffice(path, workdir, want, check)
    checksheetprinted(dravik, workdir, check)


# The widest value of each column, in characters: a column of the sheet is as wide as its name or
# this, whichever is the wider, and two more.
WIDEST = {"number": 5, "name": 36, "city": 36, "alias": 21, "phone": 15, "times": 5, "help": 8, "help_level": 3,
          "video": 6, "video_mode": 3, "priv": 9, "priv_level": 5, "delflag": 5, "width": 3, "len": 3, "credit": 5,
          "debit": 5, "xp_priv": 9, "xp_priv_level": 5, "xp_date": 19, "xp_mins": 11, "xp_flag": 3, "ludate": 19,
          "keys": 32, "lang": 3, "proto": 3, "up": 11, "down": 11, "msg": 10, "files": 10, "compress": 3}


def xlsxreference(data, path):
    """The same sheet written by Python's XlsxWriter in constant-memory mode, as the workbook's
    reference: the cells of the stored records, the bold frozen header, the widths, the flags'
    TRUE and FALSE, the autofilter and the page set up for print."""
    import xlsxwriter
    book = xlsxwriter.Workbook(path, {"constant_memory": True})
    book.set_properties({"created": datetime.datetime(1980, 1, 1)})
    sheet = book.add_worksheet("users")
    bold = book.add_format({"bold": True})
    flag = book.add_format({"num_format": '"TRUE";"TRUE";"FALSE"'})
    stamp = book.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
    for column, name in enumerate(vornfile.COLUMNS):
        sheet.set_column(column, column, max(len(name), WIDEST.get(name, 5)) + 2)
        sheet.write_string(0, column, name, bold)
    sheet.freeze_panes(1, 0)
    rows = xlsxexpected(data)
    for row, values in enumerate(rows, 1):
        for column, value in enumerate(values):
            if value is None:
                continue
            if isinstance(value, bool):
                sheet.write_boolean(row, column, value, flag)
            elif isinstance(value, int):
                sheet.write_number(row, column, value)
            elif isinstance(value, datetime.datetime):
                sheet.write_datetime(row, column, value, stamp)
            else:
                sheet.write_string(row, column, value)
    sheet.autofilter(0, 0, len(rows), len(vornfile.COLUMNS) - 1)
    sheet.set_landscape()
    sheet.set_print_scale(65)
    sheet.repeat_rows(0)
    sheet.repeat_columns(0, 1)
    sheet.print_across()
    book.close()


def canonical(xml, nodimension=False):
    """The member in canonical XML, its numbers to XlsxWriter's sixteen significant digits (dravik
    writes the shortest digits that read back as the same number: a few more for some times)."""
    from xml.etree import ElementTree
    text = ElementTree.canonicalize(xml.decode("utf-8"))
    text = re.sub(r"<v>([-0-9.E+]+)</v>", lambda m: "<v>%.16G</v>" % float(m.group(1)), text)
    if nodimension:
        text = re.sub(r'<dimension ref="[^"]*"></dimension>', "", text)
    return text


def checkxlsxmembers(dravik, workdir, data, check):
    """Every member of dravik's workbook, in canonical XML, as XlsxWriter's of the same cells: in a
    file, and through a pipe, where the sheet's dimension (which comes before the rows) cannot be
    written and is left out."""
    try:
        import xlsxwriter  # noqa: F401
    except ImportError:
        skip("Python's XlsxWriter is not installed for this python3 (Debian's python3-xlsxwriter)")
    reference = os.path.join(workdir, "reference.xlsx")
    xlsxreference(data, reference)
    export(dravik, workdir, "-q", "-F", "xlsx", "-o", "users.xlsx", "all")
    piped = export(dravik, workdir, "-q", "-F", "xlsx", "-o", "-", "all")
    with zipfile.ZipFile(reference) as z:
        want = {name: z.read(name) for name in z.namelist()}
    for what, archive in (("a file", os.path.join(workdir, "users.xlsx")), ("a pipe", io.BytesIO(piped))):
        with zipfile.ZipFile(archive) as z:
            check.equal(z.testzip(), None, what + ": a member whose CRC-32 is wrong")
            got = {name: z.read(name) for name in z.namelist()}
        check.equal(sorted(got), sorted(want), what + ": the members")
        for name in sorted(set(got) & set(want)):
            check.equal(canonical(got[name]), canonical(want[name], nodimension=what == "a pipe"),
                        "%s: %s" % (what, name))


def checklibreoffice(path, workdir, want, check):
    """The sheet as LibreOffice reads it, written out by it as CSV: the same values."""
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        skip("LibreOffice is not installed here")
    profile = os.path.join(workdir, "office-profile")
    run = subprocess.run([office, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                          'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false', "--outdir",
                          os.path.join(workdir, "office"), path], capture_output=True, timeout=600)
    out = os.path.join(workdir, "office", "USER.csv")
    if run.returncode != 0 or not os.path.exists(out):
        check.equal(run.stderr.decode(errors="replace"), "", "LibreOffice's conversion")
        return
    with open(out, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    check.equal(rows[0], vornfile.COLUMNS, "LibreOffice: the header")
    check.equal(len(rows) - 1, len(want), "LibreOffice: rows")

    def shown(v):
        if v is None:
            return ""
        if isinstance(v, bool):
            return "TRUE" if v else "FALSE"
        if isinstance(v, datetime.datetime):
            return v.strftime("%Y-%m-%d %H:%M:%S")
        return str(v)
    for n, (row, w) in enumerate(zip(rows[1:], want)):
        row += [""] * (len(w) - len(row))
        check.equal(row, [shown(v) for v in w], "LibreOffice: user %d" % n)


def pdfchars(element, LTChar):
    """Every character a page of pdfminer's reading holds, however deep in its boxes (LTChar: the
    class of a character, from pdfminer.layout)."""
    if isinstance(element, LTChar):
        yield element
    elif hasattr(element, "__iter__"):
        for child in element:
            yield from pdfchars(child, LTChar)


def checksheetprinted(dravik, workdir, check):
    """The sheet of 300 users printed by LibreOffice to PDF with its own print settings, read back
    by pdfminer: every page landscape, its text 7 points or more, and the header row and the
    number and name columns on every page."""
    office = shutil.which("soffice") or shutil.which("libreoffice")
    try:
        from pdfminer.high_level import extract_pages
        from pdfminer.layout import LTChar, LTTextContainer
    except ImportError:
        print("SKIPPED the sheet printed: python3-pdfminer, which reads the PDF, is not installed")
        return
    if not office:
        skip("LibreOffice is not installed here")
    folder = os.path.join(workdir, "printed")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "USER.BBS"), "wb") as f:
        f.write(vornfile.userfile(vornfile.hostileusers(300)))
    export(dravik, folder, "-q", "-F", "xlsx", "all")
    profile = os.path.join(workdir, "office-profile")
    subprocess.run([office, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", folder, os.path.join(folder, "USER.XLSX")], capture_output=True, timeout=600)
    pdf = os.path.join(folder, "USER.pdf")
    check.equal(os.path.exists(pdf), True, "LibreOffice printed the sheet to PDF")
    if not os.path.exists(pdf):
        return
    pages, smallest, portrait, untitled = 0, 99.0, [], []
    for number, page in enumerate(extract_pages(pdf), 1):
        pages += 1
        if page.width < page.height:
            portrait.append(number)
        sizes = [c.size for c in pdfchars(page, LTChar) if c.get_text().strip()]
        smallest = min([smallest] + sizes)
        words = set(" ".join(t.get_text() for t in page if isinstance(t, LTTextContainer)).split())
        if not {"number", "name"} <= words:
            untitled.append(number)
    print("the sheet of 300 users printed by LibreOffice: %d pages, its smallest text %.1f pt" % (pages, smallest))
    check.equal(pages > 1, True, "the sheet printed on more than one page")
    check.equal(portrait, [], "the printed sheet's portrait pages")
    check.equal(smallest >= 7, True, "the printed sheet's smallest text, %.1f pt, 7 pt or more" % smallest)
    check.equal(untitled, [], "the printed sheet's pages without the header row and the name column")


def checkpostgresql(dravik, workdir, data, check):
    sql = os.path.join(workdir, "users.sql")
    export(dravik, workdir, "-F", "sql", "-o", sql, "all")
    os.chmod(workdir, 0o755)
    os.chmod(sql, 0o644)
    try:
        with pgserver.server() as (bindir, env, asuser):
            run = lambda args, **kw: subprocess.run(asuser + args, env=env, capture_output=True, **kw)
            psql = os.path.join(bindir, "psql")
            load = run([psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-f", sql])
            check.equal(load.returncode, 0, "psql -f: " + load.stderr.decode(errors="replace")[-500:])
            query = run([psql, "-X", "-At", "-c", "SELECT row_to_json(u) FROM users u ORDER BY number"])
            check.equal(query.returncode, 0, "the query: " + query.stderr.decode(errors="replace")[-500:])
            got = [json.loads(line) for line in query.stdout.decode("utf-8").splitlines()]
            want = expected(data)
            check.equal(len(got), len(want), "rows")
            for g, w in zip(got, want):
                check.equal(g, w, "user %d" % w["number"])
            types = run([psql, "-X", "-At", "-c", "SELECT pg_typeof(times), pg_typeof(hotkeys), pg_typeof(xp_date) "
                                                  "FROM users LIMIT 1"])
            check.equal(types.stdout.decode().strip(), "integer|boolean|timestamp without time zone", "column types")
            # A loader that would read the texts otherwise refuses the file, even one that goes on
            # after errors: backslashes as escapes, or a client encoding that is not UTF-8. The table
            # loaded above stays as it was.
            for name, setting in (("standard_conforming_strings off",
                                   {"PGOPTIONS": "-c standard_conforming_strings=off"}),
                                  ("client encoding LATIN1", {"PGCLIENTENCODING": "LATIN1"})):
                hostile = subprocess.run(asuser + [psql, "-X", "-q", "-f", sql], env=dict(env, **setting),
                                         capture_output=True)
                check.equal(hostile.returncode != 0 or b"ERROR" in hostile.stderr, True, name + ": refused")
                again = run([psql, "-X", "-At", "-c", "SELECT row_to_json(u) FROM users u ORDER BY number"])
                kept = [json.loads(line) for line in again.stdout.decode("utf-8").splitlines()]
                check.equal(kept == got, True, name + ": the table loaded before is as it was")
    except pgserver.Unavailable as why:
        skip(str(why))


def main():
    dravik, client = sys.argv[1], sys.argv[2]
    users = int(sys.argv[3]) if len(sys.argv) > 3 else 400
    workdir = tempfile.mkdtemp(prefix="vornclients-")
    try:
        data = vornfile.userfile(vornfile.hostileusers(users))
        with open(os.path.join(workdir, "USER.BBS"), "wb") as f:
            f.write(data)
        check = Check()
        {"json": checkjson, "csv": lambda *a: checkcsv(*a) or checkcsv(*a, isodates=True), "sqlite": checksqlite,
         "pandas": checkpandas, "postgresql": checkpostgresql, "xlsx": checkxlsx,
         "xlsxwriter": checkxlsxmembers}[client](dravik, workdir, data, check)
        return check.done("%s, %d users" % (client, users))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
