#!/usr/bin/python3
"""Writes a 20,000 x 40 order sheet as .xlsx for the workbook reader benchmark.

    /usr/bin/python3 bench/make_big_xlsx.py OUT.xlsx [ROWS]

Row 1 holds headers (the day columns 1..31); every other row is one product
of a monthly order sheet: supplier, codes, Korean product name, spec, unit,
price, 31 daily quantities, a total and a remark. openpyxl writes the texts
inline; they are then moved into a shared string table, as spreadsheet
programs save them.
"""
import os
import random
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data"))
from make_workbooks import use_shared_strings  # noqa: E402

COLUMNS = 40


def order_rows(rows):
    """The header row and rows - 1 product rows, None for an empty cell;
    the same rows for every run (a fixed seed)."""
    rnd = random.Random(20260101)
    suppliers = ["가락%02d상회" % i for i in range(30)] + ["농협%02d" % i for i in range(10)]
    names = ["%s %s" % (rnd.choice(["배추", "무", "대파", "양파", "감자", "고구마", "당근", "오이", "호박", "마늘"]),
                        rnd.choice(["국산", "수입", "특", "상", "중", "하", "세척", "깐", "절임", "유기농"]) + str(i))
             for i in range(2500)]
    specs = ["%dkg 망" % k for k in (1, 3, 5, 10, 20)] + ["%d개입 박스" % k for k in (10, 20, 30)] + [""]
    units = ["망", "박스", "kg", "개", "단", "봉"]
    yield ["매입처", "구분", "코드", "품명", "규격", "단위", "단가"] + list(range(1, 32)) + ["합계", "비고"]
    for r in range(rows - 1):
        days = []
        for _ in range(31):
            x = rnd.random()
            days.append(None if x < 0.35 else 0 if x < 0.45 else rnd.randint(1, 40) if x < 0.95 else rnd.randint(1, 99) / 2)
        total = sum(d for d in days if d)
        yield ([rnd.choice(suppliers), rnd.choice(["채소", "과일", "양념"]), "P%05d" % rnd.randrange(99999),
                rnd.choice(names), rnd.choice(specs) or None, rnd.choice(units), rnd.randrange(500, 90000, 10)]
               + days + [total, "메모 %d" % r if r % 10 == 0 else None])


def main():
    out = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("1월(우수)")
    for values in order_rows(rows):
        sheet.append(values)
    book.save(out)
    use_shared_strings(out, ["xl/worksheets/sheet1.xml"])


if __name__ == "__main__":
    main()
