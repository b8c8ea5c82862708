#!/usr/bin/python3
"""Writes the workbook fixtures of the grid tests into this folder.

Run with Debian's interpreter (it has python3-xlwt and python3-openpyxl):
    /usr/bin/python3 tests/data/make_workbooks.py

order_sheet.xls and order_sheet.xlsx hold the same three sheets, so the
reader's tests can hold both formats to one table of expectations:
  "1월(우수)"  an order sheet: headers, Korean texts, whole and decimal
              numbers, a number typed as text, dates, booleans, merged
              ranges (in the .xls with a stray value under one) and cells
              far from the rest
  "일반"       a small second sheet
  "빈시트"     nothing at all
The first sheet of the .xlsx keeps its texts in a shared string table, as
spreadsheet programs write them; the other sheets keep openpyxl's inline
strings, so both ways are covered. The files are written deterministically
(fixed times), so running the script again gives the same bytes.

encrypted.xlsx is what a spreadsheet program saves for a workbook with an
opening password: not a zip but a compound file holding the streams
"EncryptionInfo" and "EncryptedPackage". The reader only looks at the
container's directory, so the streams hold filler rather than real
ciphertext.

word_document.doc is a compound file like an .xls, but holding a word
processor's stream instead of a workbook.

small_stream.xls is a workbook so small that its stream lies in the
compound file's mini stream (spreadsheet programs pad theirs past that).

protected.xls is order_sheet.xls with a FILEPASS record (the mark of a
password-protected binary workbook) in the place of its WRITEACCESS record.

biff5_cp949.xls is a BIFF5 workbook (stream "Book"), written record by
record: 8-bit texts in code page 949, the 1904 date system, a custom date
format, a chart sheet between its two worksheets, a chart embedded in a
sheet, and every kind of cell record (LABEL, RSTRING, NUMBER, RK, MULRK,
FORMULA with each kind of result and its STRING, BOOLERR, BLANK, MULBLANK).

biff8_continue.xls is a BIFF8 workbook whose shared string table runs over
CONTINUE records: a string cut in its characters (8-bit before the cut,
16-bit after, as the flag byte after the cut says), rich-text runs and
phonetic data cut as well, and a formula's text result in a STRING record
cut by a CONTINUE.

Not written here but kept as they were reported: damaged-order-sheet.xls
(order_sheet.xls with a record length changed, so that the records of its
second sheet no longer line up; it crashed the old reader) and
last-cell-reference.xlsx (the example order sheet with one cell moved to
XFD1048576).
"""
import datetime
import html
import os
import re
import struct
import zipfile
from xml.sax.saxutils import escape

import openpyxl
import xlwt
from openpyxl.styles import Alignment

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_TIME = datetime.datetime(2026, 1, 2, 3, 4, 5)

DATE = "yyyy-mm-dd"
KOREAN_DATE = 'yyyy"년" m"월" d"일"'
DATETIME = "yyyy-mm-dd hh:mm"
AMOUNT = "#,##0"

# (row, column, value, number format); rows and columns count from 1.
ORDER_CELLS = [
    (1, 1, "매입처", None), (1, 2, "구분", None), (1, 3, "메모", None),
    (1, 4, "품명", None), (1, 5, "규격", None), (1, 6, "단위", None),
    (1, 7, "단가", None), (1, 8, 1, None), (1, 9, 2, None), (1, 10, 3, None),
    (1, 11, "합계", None),
    (2, 1, "가락상회", None), (2, 4, "배추", None), (2, 5, "10kg 망", None),
    (2, 6, "망", None), (2, 7, 12000, AMOUNT), (2, 8, 5, None), (2, 9, 0.5, None),
    (2, 10, -2, None),
    (3, 1, " 농협 ", None), (3, 4, "양파(국산)", None), (3, 5, "", None),
    (3, 6, "kg", None), (3, 7, "1,000", None), (3, 8, 1234.5, None),
    (3, 9, 0.125, None), (3, 10, 8801234567890, None),
    (4, 1, "날짜", None), (4, 2, datetime.date(2026, 1, 15), DATE),
    (4, 3, datetime.date(2025, 12, 31), KOREAN_DATE),
    (4, 4, datetime.datetime(2026, 2, 3, 14, 30), DATETIME),
    (4, 5, 45000, None), (4, 6, 1e20, None), (4, 7, 123456.789, None),
    (4, 8, datetime.date(2026, 3, 1), "mm-dd-yy"), (4, 9, True, None), (4, 10, False, None),
    (6, 1, "소계", None),           # A6:C6 merged
    (7, 5, "세로병합", None),       # E7:E8 merged
    (10, 12, "끝", None),
]
ORDER_MERGES = [(6, 1, 6, 3), (7, 5, 8, 5)]
# A value some writers leave under a merged range; the reader must not show
# it. Only the .xls can carry it (openpyxl refuses to write there).
HIDDEN_UNDER_MERGE = (6, 2, "숨은값")

PLAIN_CELLS = [
    (1, 1, "품명", None), (1, 2, "수량", None),
    (2, 1, "무", None), (2, 2, 3, None),
    (3, 1, "줄\n바꿈", None), (3, 2, 7, None),
]

SHEETS = [("1월(우수)", ORDER_CELLS, ORDER_MERGES), ("일반", PLAIN_CELLS, []), ("빈시트", [], [])]


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    styles = {}

    def style(fmt):
        if fmt not in styles:
            styles[fmt] = xlwt.easyxf(num_format_str=fmt) if fmt else xlwt.Style.default_style
        return styles[fmt]

    for name, cells, merges in SHEETS:
        sheet = book.add_sheet(name, cell_overwrite_ok=True)
        covered = set()
        for r1, c1, r2, c2 in merges:
            value = next(v for (r, c, v, _) in cells if (r, c) == (r1, c1))
            sheet.write_merge(r1 - 1, r2 - 1, c1 - 1, c2 - 1, value)
            covered.add((r1, c1))
        for r, c, value, fmt in cells:
            if (r, c) in covered:
                continue
            if value == "":
                continue        # .xls has no empty text cell; a blank stays blank
            sheet.write(r - 1, c - 1, value, style(fmt))
        if merges:
            r, c, value = HIDDEN_UNDER_MERGE
            sheet.write(r - 1, c - 1, value)
    book.save(path)


def write_xlsx(path):
    book = openpyxl.Workbook()
    book.remove(book.active)
    book.properties.created = FIXED_TIME
    book.properties.modified = FIXED_TIME
    for name, cells, merges in SHEETS:
        sheet = book.create_sheet(name)
        for r, c, value, fmt in cells:
            if value == "":
                continue
            cell = sheet.cell(row=r, column=c, value=value)
            if fmt:
                cell.number_format = fmt
            if isinstance(value, str) and "\n" in value:
                cell.alignment = Alignment(wrap_text=True)
        for r1, c1, r2, c2 in merges:
            sheet.merge_cells(start_row=r1, start_column=c1, end_row=r2, end_column=c2)
    book.save(path)
    use_shared_strings(path, ["xl/worksheets/sheet1.xml"])


INLINE_CELL = re.compile(r'<c r="([A-Z]+[0-9]+)"((?: s="[0-9]+")?) t="inlineStr"><is><t(?: xml:space="preserve")?>(.*?)</t></is></c>',
                         re.S)


def use_shared_strings(path, sheets):
    """Rewrites the inline strings of the given sheet parts into a shared
    string table, as spreadsheet programs save texts, and gives every zip
    entry one fixed time (openpyxl stamps the current one)."""
    with zipfile.ZipFile(path) as src:
        entries = [(info.filename, src.read(info)) for info in src.infolist()]
    table, index = [], {}

    def shared(match):
        text = match.group(3)
        if text not in index:
            index[text] = len(table)
            table.append(text)
        return '<c r="%s"%s t="s"><v>%d</v></c>' % (match.group(1), match.group(2), index[text])

    out = []
    for name, data in entries:
        if name in sheets:
            data = INLINE_CELL.sub(shared, data.decode("utf-8")).encode("utf-8")
        out.append((name, data))
    if table:
        # openpyxl writes Hangul as character references; the table holds
        # plain UTF-8, as spreadsheet programs write it.
        items = "".join('<si><t xml:space="preserve">%s</t></si>' % escape(html.unescape(t)) for t in table)
        sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'
               % (len(table), len(table), items))
        fixed = []
        for name, data in out:
            if name == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>",
                                    b'<Relationship Id="rIdSst" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                                    b'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
            elif name == "[Content_Types].xml":
                data = data.replace(b"</Types>",
                                    b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                                    b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
            fixed.append((name, data))
        out = fixed + [("xl/sharedStrings.xml", sst.encode("utf-8"))]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for name, data in out:
            pinned = zipfile.ZipInfo(name, FIXED_TIME.timetuple()[:6])
            pinned.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(pinned, data)


def write_compound_file(path, streams):
    """A minimal compound file (version 3, 512-byte sectors) holding the
    given small streams in its mini stream. Layout: header, sector 0 FAT,
    sector 1 directory, sector 2 mini FAT, sectors 3.. mini stream."""
    free, end_of_chain, fat_sector = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    mini = b""
    mini_fat = []
    starts = []
    for _, data in streams:
        starts.append(len(mini) // 64)
        count = (len(data) + 63) // 64
        first = len(mini_fat)
        mini_fat += [first + i + 1 for i in range(count - 1)] + [end_of_chain]
        mini += data + b"\0" * (count * 64 - len(data))
    mini_sectors = (len(mini) + 511) // 512
    mini += b"\0" * (mini_sectors * 512 - len(mini))

    fat = [fat_sector, end_of_chain, end_of_chain]
    fat += [3 + i + 1 for i in range(mini_sectors - 1)] + [end_of_chain]
    fat += [free] * (128 - len(fat))

    def entry(name, kind, start, size, child=0xFFFFFFFF, left=0xFFFFFFFF, right=0xFFFFFFFF):
        raw = name.encode("utf-16-le") + b"\0\0"
        return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1)
                + struct.pack("<III", left, right, child) + b"\0" * 16 + b"\0" * 4
                + b"\0" * 16 + struct.pack("<IQ", start, size))

    # Root, then the streams as a chain of right siblings under it.
    directory = entry("Root Entry", 5, 3, len(mini) if streams else 0, child=1)
    for i, ((name, data), start) in enumerate(zip(streams, starts)):
        right = i + 2 if i + 1 < len(streams) else 0xFFFFFFFF
        directory += entry(name, 2, start, len(data), right=right)
    unused = (b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", *[0xFFFFFFFF] * 3)
              + b"\0" * 36 + struct.pack("<IQ", 0, 0))
    directory += unused * (4 - len(streams) - 1)

    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, end_of_chain, 0)
              + struct.pack("<I", 0) + struct.pack("<I", free) * 108)
    mini_fat_sector = struct.pack("<128I", *(mini_fat + [free] * (128 - len(mini_fat))))
    with open(path, "wb") as f:
        f.write(header + struct.pack("<128I", *fat) + directory + mini_fat_sector + mini)


def write_small_stream_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("작은표", cell_overwrite_ok=True)
    sheet.write(0, 0, "품명")
    sheet.write(0, 1, True)
    sheet.write_merge(1, 1, 0, 1, "병합")
    sheet.write(1, 1, "숨은값")
    sheet.write(2, 0, 2.5)
    write_compound_file(path, [("Workbook", book.get_biff_data())])


def write_protected_xls(source, path):
    with open(source, "rb") as f:
        data = bytearray(f.read())
    # WRITEACCESS is a record of 112 bytes near the start of the workbook
    # stream; a FILEPASS (XOR obfuscation, 6 bytes) and a filler record
    # take exactly its place, so no offset in the file moves.
    at = data.find(struct.pack("<HH", 0x005C, 112))
    if at < 0:
        raise SystemExit("WRITEACCESS record not found")
    filepass = struct.pack("<HHHHH", 0x002F, 6, 0, 0x1234, 0x5678)
    filler = struct.pack("<HH", 0x0868, 112 - 6 - 4) + b"\0" * (112 - 6 - 4)
    data[at:at + 116] = filepass + filler
    with open(path, "wb") as f:
        f.write(data)


def record(rid, data=b""):
    return struct.pack("<HH", rid, len(data)) + data


def biff5_text(text, length="<H"):
    raw = text.encode("cp949")
    return struct.pack(length, len(raw)) + raw


def cell(row, col, xf=0):
    return struct.pack("<HHH", row, col, xf)


def formula(row, col, result, xf=0):
    return record(0x0006, cell(row, col, xf) + result + struct.pack("<HI", 0, 0) + b"\x02\x00\x1e\x01\x00")


def special(kind, value=0):
    return struct.pack("<BBBBHH", kind, 0, value, 0, 0, 0xFFFF)


def workbook_stream(globals_records, sheets, bof, sheet_bof):
    """The workbook stream: BOF, the globals with one BOUNDSHEET per sheet
    (its offset filled in), EOF, then each sheet's records."""
    def boundsheets(offsets):
        return b"".join(record(0x0085, struct.pack("<IBB", off, 0, kind) + name) for off, (name, kind, _) in zip(offsets, sheets))
    head = record(0x0809, bof) + globals_records
    start = len(head) + len(boundsheets([0] * len(sheets))) + 4
    offsets, body = [], b""
    for name, kind, records in sheets:
        offsets.append(start + len(body))
        body += record(0x0809, sheet_bof(kind)) + records + record(0x000A)
    return head + boundsheets(offsets) + record(0x000A) + body


def write_biff5_cp949(path):
    xfs = b"".join(record(0x00E0, struct.pack("<HH", 0, fmt) + b"\0" * 12) for fmt in (0, 164, 14, 22, 45))
    globals_records = (record(0x0042, struct.pack("<H", 949)) + record(0x0022, struct.pack("<H", 1))
                       + record(0x041E, struct.pack("<H", 164) + biff5_text('yyyy"년" m"월" d"일"', "<B")) + xfs)
    rk_int = lambda n: struct.pack("<I", ((n << 2) | 2) & 0xFFFFFFFF)
    first = (record(0x0204, cell(0, 0) + biff5_text("배추"))
             + record(0x00D6, cell(0, 1) + biff5_text("양파(국산)") + b"\x01\x00\x00")
             + record(0x0203, cell(0, 2) + struct.pack("<d", 12000.5))
             + record(0x027E, cell(1, 0, 1) + rk_int(44575))
             + record(0x027E, cell(1, 1) + struct.pack("<I", (1234 << 2) | 3))
             + record(0x00BD, struct.pack("<HH", 1, 2) + struct.pack("<H", 0) + rk_int(5)
                      + struct.pack("<H", 0) + rk_int(-6) + struct.pack("<H", 3))
             + formula(2, 0, struct.pack("<d", 3.5))
             + formula(2, 1, special(0)) + record(0x0207, biff5_text("합계"))
             + formula(2, 2, special(1, 1)) + formula(2, 3, special(2, 0x07)) + formula(2, 4, special(3))
             + record(0x0205, cell(3, 0) + b"\x00\x00") + record(0x0205, cell(3, 1) + b"\x2a\x01")
             + record(0x0201, cell(3, 2)) + record(0x00BE, struct.pack("<HHHHH", 3, 3, 0, 0, 4))
             # A chart embedded in the sheet: its records are not the sheet's.
             + record(0x0809, struct.pack("<HHHH", 0x0500, 0x0020, 0, 0))
             + record(0x0204, cell(9, 9) + biff5_text("차트값")) + record(0x000A)
             + record(0x0204, cell(4, 0) + biff5_text("끝")))
    second = (record(0x0203, cell(0, 0, 3) + struct.pack("<d", 1.5))
              + record(0x0203, cell(0, 1, 4) + struct.pack("<d", 0.75))
              + record(0x0203, cell(0, 2, 2) + struct.pack("<d", 0)))
    sheets = [(biff5_text("주문", "<B"), 0, first), (biff5_text("차트", "<B"), 2, b""), (biff5_text("둘째", "<B"), 0, second)]
    stream = workbook_stream(globals_records, sheets, struct.pack("<HHHH", 0x0500, 0x0005, 0, 0),
                             lambda kind: struct.pack("<HHHH", 0x0500, 0x0020 if kind == 2 else 0x0010, 0, 0))
    write_compound_file(path, [("Book", stream)])


def write_biff8_continue(path):
    wide = lambda t: t.encode("utf-16-le")
    # The table: (1) rich, 16-bit; (2) 8-bit, cut in its characters and
    # going on 16-bit; (3) phonetic data cut; (4) rich runs cut; (5) plain.
    s1 = struct.pack("<HBH", 2, 0x09, 2) + wide("배추") + b"\0" * 8
    s2_head = struct.pack("<HB", 6, 0x00) + b"ABC"
    s2_tail = b"\x01" + wide("가나다")
    s3 = struct.pack("<HBI", 2, 0x05, 10) + wide("대파") + b"\x01\x00" + b"\0" * 8
    s4 = struct.pack("<HBH", 1, 0x08, 3) + b"Z" + b"\0" * 12
    s5 = struct.pack("<HB", 1, 0x01) + wide("끝")
    sst = record(0x00FC, struct.pack("<II", 5, 5) + s1 + s2_head)
    sst += record(0x003C, s2_tail + s3[:12])            # phonetic data cut after its first byte
    sst += record(0x003C, s3[12:] + s4[:9])             # rich runs of s4 cut
    sst += record(0x003C, s4[9:] + s5)
    globals_records = record(0x0042, struct.pack("<H", 1200)) + record(0x00E0, b"\0" * 20) + sst
    string_result = record(0x0207, struct.pack("<HB", 3, 0) + b"to") + record(0x003C, b"\x01" + wide("탈"))
    sheet = (b"".join(record(0x00FD, cell(0, c) + struct.pack("<I", c)) for c in range(5))
             + formula(1, 0, special(0)) + string_result
             + record(0x00E5, struct.pack("<HHHHH", 1, 2, 3, 0, 1)) + record(0x00FD, cell(3, 1) + struct.pack("<I", 4)))
    name = struct.pack("<BB", 2, 1) + wide("연속")
    stream = workbook_stream(globals_records, [(name, 0, sheet)], struct.pack("<HHII", 0x0600, 0x0005, 0, 0) + b"\0" * 4,
                             lambda kind: struct.pack("<HHII", 0x0600, 0x0010, 0, 0) + b"\0" * 4)
    write_compound_file(path, [("Workbook", stream)])


# exponents.xls and exponents.xlsx: order sheets whose numeric cells a
# spreadsheet writes with an exponent. "작은수" holds a price of 1.5e2 and the
# quantities 1e-07, 1E+3 and 1.5e2 (in the .xlsx written in those very forms);
# "큰단가" a price of 1e+300; "글자수량" the text "1e308" as a quantity.
EXPONENT_HEADERS = ["공급업체", "분류", "품번", "품명", "규격", "단위", "단가", 1, 2, 3]
EXPONENT_SHEETS = [
    ("작은수", [150.0, 1e-07, 1000.0, 150.0], {"G2": "1.5e2", "H2": "1e-07", "I2": "1E+3", "J2": "1.5e2"}),
    ("큰단가", [1e300, 1, None, None], {}),
    ("글자수량", [1800, "1e308", None, None], {}),
]


def exponent_rows(numbers):
    return [EXPONENT_HEADERS, ["청과", None, None, "양파(국내산)", "1kg", "kg"] + numbers]


def write_exponent_sheets(xls_path, xlsx_path):
    book = xlwt.Workbook(encoding="utf-8")
    for name, numbers, _ in EXPONENT_SHEETS:
        sheet = book.add_sheet(name)
        for r, row in enumerate(exponent_rows(numbers)):
            for c, value in enumerate(row):
                if value is not None:
                    sheet.write(r, c, value)
    book.save(xls_path)

    book = openpyxl.Workbook()
    book.remove(book.active)
    book.properties.created = FIXED_TIME
    book.properties.modified = FIXED_TIME
    for name, numbers, _ in EXPONENT_SHEETS:
        sheet = book.create_sheet(name)
        for r, row in enumerate(exponent_rows(numbers)):
            for c, value in enumerate(row):
                if value is not None:
                    sheet.cell(row=r + 1, column=c + 1, value=value)
    book.save(xlsx_path)
    with zipfile.ZipFile(xlsx_path) as src:
        entries = [(info.filename, src.read(info)) for info in src.infolist()]
    with zipfile.ZipFile(xlsx_path, "w", zipfile.ZIP_DEFLATED) as dst:
        for name, data in entries:
            for i, (_, _, forms) in enumerate(EXPONENT_SHEETS):
                if name == "xl/worksheets/sheet%d.xml" % (i + 1):
                    text = data.decode("utf-8")
                    for ref, form in forms.items():
                        text, n = re.subn(r'(<c r="%s"[^>]*><v>)[^<]*(</v>)' % ref, r"\g<1>%s\g<2>" % form, text)
                        assert n == 1, (ref, text)
                    data = text.encode("utf-8")
            pinned = zipfile.ZipInfo(name, FIXED_TIME.timetuple()[:6])
            pinned.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(pinned, data)


def main():
    write_exponent_sheets(os.path.join(HERE, "exponents.xls"), os.path.join(HERE, "exponents.xlsx"))
    xls = os.path.join(HERE, "order_sheet.xls")
    write_xls(xls)
    write_xlsx(os.path.join(HERE, "order_sheet.xlsx"))
    write_compound_file(os.path.join(HERE, "encrypted.xlsx"),
                        [("EncryptionInfo", b"\x04\x00\x04\x00\x40\x00\x00\x00" + b"\0" * 100),
                         ("EncryptedPackage", struct.pack("<Q", 4096) + b"\x5A" * 200)])
    write_compound_file(os.path.join(HERE, "word_document.doc"),
                        [("WordDocument", b"\xEC\xA5" + b"\0" * 300)])
    write_protected_xls(xls, os.path.join(HERE, "protected.xls"))
    write_small_stream_xls(os.path.join(HERE, "small_stream.xls"))
    write_biff5_cp949(os.path.join(HERE, "biff5_cp949.xls"))
    write_biff8_continue(os.path.join(HERE, "biff8_continue.xls"))


if __name__ == "__main__":
    main()
