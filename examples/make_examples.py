#!/usr/bin/python3
"""Writes the example order sheets of the demo kitchen (한빛초등학교, K0001)
for December 2026: examples/order_2026-12.xlsx and examples/order_2026-12.xls.

Run with Debian's Python (python3-openpyxl, python3-xlwt):
    /usr/bin/python3 examples/make_examples.py
The product wording comes from src/orders/demo/demo_products.tsv, the same
list `tamarack-cli init --demo` loads, so the sheet matches the demo data.
"""
import calendar
import datetime
import os
import random

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
TSV = os.path.join(HERE, "..", "src", "orders", "demo", "demo_products.tsv")
ALIAS = {"S0001": "청과", "S0002": "정육", "S0003": "수산", "S0004": "식자재", "S0005": "두부", "S0006": "방앗간"}
YEAR, MONTH = 2026, 12
SHEET = "12월 한빛초(우수)"
# The products the kitchen orders this month, by demo product code.
ORDERED = ["000001", "000002", "000003", "000004", "000005", "000007", "000008", "000011", "000015",
           "000017", "000021", "000024", "000028", "000029", "000031", "000032", "000039", "000041",
           "000046", "000055", "000057", "000059"]


def rows():
    products = {}
    with open(TSV, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            rec = dict(zip(header, line.rstrip("\n").split("\t")))
            products[rec["code"]] = rec
    rng = random.Random(20261201)
    days = calendar.monthrange(YEAR, MONTH)[1]
    school_days = [d for d in range(1, days + 1)
                   if datetime.date(YEAR, MONTH, d).weekday() < 5 and d <= 23]
    out = []
    for code in ORDERED:
        p = products[code]
        qty = {}
        for d in school_days:
            if rng.random() < 0.45:
                qty[d] = rng.choice([1, 2, 2, 3, 4, 5, 6, 8, 10])
        out.append((ALIAS[p["supplier"]], p["class"], code, p["extname"], p["extspec"], p["extunit"],
                    int(p["saleprice"]), qty))
    return out, days


def headers(days):
    return ["공급업체", "분류", "품번", "품명", "규격", "단위", "단가"] + [d for d in range(1, days + 1)] + ["합계"]


def write_xlsx(path, data, days):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = SHEET
    ws.append(headers(days))
    for alias, cls, code, name, spec, unit, price, qty in data:
        ws.append([alias, cls, code, name, spec, unit, price] + [qty.get(d) for d in range(1, days + 1)]
                  + [sum(qty.values())])
    notes = wb.create_sheet("메모")
    notes.append(["배송은 오전 7시 이전, 검수자 영양사 서명"])
    wb.save(path)


def write_xls(path, data, days):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet(SHEET)
    for c, h in enumerate(headers(days)):
        ws.write(0, c, h)
    for r, (alias, cls, code, name, spec, unit, price, qty) in enumerate(data, start=1):
        for c, v in enumerate([alias, cls, code, name, spec, unit, price]):
            ws.write(r, c, v)
        for d in range(1, days + 1):
            if d in qty:
                ws.write(r, 6 + d, qty[d])
        ws.write(r, 7 + days, sum(qty.values()))
    notes = wb.add_sheet("메모")
    notes.write(0, 0, "배송은 오전 7시 이전, 검수자 영양사 서명")
    wb.save(path)


if __name__ == "__main__":
    data, days = rows()
    write_xlsx(os.path.join(HERE, "order_2026-12.xlsx"), data, days)
    write_xls(os.path.join(HERE, "order_2026-12.xls"), data, days)
    cells = sum(len(q) for *_, q in data)
    print(f"{len(data)} rows, {cells} order cells")
