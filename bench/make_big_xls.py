#!/usr/bin/python3
"""Writes a 20,000 x 40 order sheet as .xls (BIFF8, through xlwt) for the
workbook reader benchmark: the same rows as make_big_xlsx.py writes.

    /usr/bin/python3 bench/make_big_xls.py OUT.xls [ROWS]
"""
import os
import sys

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_big_xlsx import order_rows  # noqa: E402


def main():
    out = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("1월(우수)")
    for r, values in enumerate(order_rows(rows)):
        row = sheet.row(r)
        for c, v in enumerate(values):
            if v is not None:
                row.write(c, v)
        if r % 1000 == 0:
            sheet.flush_row_data()
    book.save(out)


if __name__ == "__main__":
    main()
