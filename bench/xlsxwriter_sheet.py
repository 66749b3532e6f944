#!/usr/bin/env python3
"""The sheet dravik -F xlsx writes, written by Python's XlsxWriter instead, for the benchmark to
time against: one sheet "users" of the columns of a JSON Lines export, numbers as numbers,
stamps as date-time cells, flags as booleans, texts as text cells (nothing: an empty cell), a
bold frozen header, column widths and an autofilter over every row, in constant-memory mode.

usage: xlsxwriter_sheet.py USER.JSONL OUT.xlsx"""
import datetime
import json
import sys

import xlsxwriter

STAMPS = ("xp_date", "ludate")


def main():
    source, target = sys.argv[1], sys.argv[2]
    book = xlsxwriter.Workbook(target, {"constant_memory": True})
    sheet = book.add_worksheet("users")
    bold = book.add_format({"bold": True})
    stamp = book.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
    rows, names = 0, []
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            user = json.loads(line)
            if rows == 0:
                names = list(user)
                for column, name in enumerate(names):
                    sheet.set_column(column, column, len(name) + 8)
                    sheet.write_string(0, column, name, bold)
                sheet.freeze_panes(1, 0)
                rows = 1
            for column, value in enumerate(user.values()):
                if value is None or value == "":
                    continue
                if isinstance(value, bool):
                    sheet.write_boolean(rows, column, value)
                elif isinstance(value, int):
                    sheet.write_number(rows, column, value)
                elif names[column] in STAMPS:
                    sheet.write_datetime(rows, column, datetime.datetime.fromisoformat(value), stamp)
                else:
                    sheet.write_string(rows, column, value)
            rows += 1
    sheet.autofilter(0, 0, max(rows - 1, 0), max(len(names) - 1, 0))
    book.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
