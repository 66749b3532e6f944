#!/usr/bin/env python3
"""Reads USER.CSV back with Python's standard csv module, as a sysop's script would.

usage: csvclient.py USER.CSV EXPECTED

EXPECTED holds one line per data row: the eight quoted columns (NAME, CITY, ALIAS, PHONE,
PASSWORD, KEYS, MSG, FILES) as hex of their stored bytes, separated by commas. The check fails
unless the header names the 38 columns, every row has 38 columns, and each quoted text comes
back byte for byte.
"""
import csv
import sys

HEADER = ("NAME,CITY,ALIAS,PHONE,PASSWORD,TIMES,HELP,VIDEO,HOTKEYS,NOTAVAIL,FSR,NERD,NOULIST,"
          "BADLOGON,IBMCHARS,BORED,MORE,CONFIGURED,CLS,PRIV,DELFLAG,WIDTH,LEN,CREDIT,DEBIT,XP_PRIV,"
          "XP_DATE,XP_MINS,XP_FLAG,LUDATE,KEYS,LANG,PROTO,UP,DOWN,MSG,FILES,COMPRESS").split(",")
QUOTED = [0, 1, 2, 3, 4, 30, 35, 36]


def main():
    csv_path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="ascii") as f:
        expected = [line.rstrip("\n").split(",") for line in f if line.strip()]
    # latin-1 maps every byte to one character and back, so the stored bytes survive.
    with open(csv_path, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f, strict=True))

    failures = []
    if not rows or rows[0] != HEADER:
        failures.append("header: %r" % (rows[0] if rows else None))
    data = rows[1:]
    if len(data) != len(expected):
        failures.append("%d data rows, expected %d" % (len(data), len(expected)))
    for number, (row, want) in enumerate(zip(data, expected), start=1):
        if len(row) != 38:
            failures.append("row %d has %d columns" % (number, len(row)))
            continue
        got = [row[i].encode("latin-1").hex() for i in QUOTED]
        if got != want:
            failures.append("row %d: %r != %r" % (number, got, want))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
