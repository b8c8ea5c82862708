/*
 * Builds printable delivery notes from the order book. ListDeliveryNotes groups order lines into
 * notes. A list grid shows them with a mark column whose header keeps the count of marked rows,
 * and MarkedNotes reads the chosen ones back from the grid. SetupNoteTemplate makes a hidden
 * 47-row template at the top of the print sheet, and BuildDeliveryNotesFrom copies it below itself
 * once per page, filling in a note's heading, lines and SUM formulas. SetupNoteTemplate must run
 * before a build, because every block is a copy of rows 1 to 47.
 */
#include "orders/delivery_note.h"

#include "db/database.h"
#include "db/options.h"
#include "grid/grid_printer.h"
#include "grid/sheet.h"

#include <QColor>

namespace {
// Background of a marked row in the list; unmarking a row sets it back to white.
const QColor kMarkedColor(254, 254, 186);
// The grade whose notes get the second box filled in block row 8; every other grade fills the
// first box.
const QString kGood = QStringLiteral("우수");

QString dateTitle(const QString& isoDate)
{
    // "2026-12-03" -> "2026 년 12 월 03 일"; anything else is shown as it is.
    const QStringList p = isoDate.split(QLatin1Char('-'));
    // Any text that does not split into exactly three parts, such as an empty text or a date
    // without dashes, is returned unchanged.
    if (p.size() != 3) return isoDate;
    return p[0] + QStringLiteral(" 년 ") + p[1] + QStringLiteral(" 월 ") + p[2] + QStringLiteral(" 일");
}

// Makes rows row1 to row2 of one column into number cells with the given decimals, accepting
// values from -bound to bound.
void setNumberCells(Sheet& s, int col, int row1, int row2, int decimals, double bound)
{
    for (int r = row1; r <= row2; ++r) s.setNumberCell(col, r, decimals, true, true, -bound, bound);
}
} // namespace

IssuingCompany IssuingCompanyOf(Database& db, int office)
{
    RowSet rs = db.select(QStringLiteral("SELECT compsn, compname, ceoname, addr1, addr2, telno1, fax FROM office "
                                         "WHERE code = %1").arg(office));
    IssuingCompany c;
    // With no row for the office every field stays empty, and the template then prints empty
    // values beside its labels.
    if (rs.eof()) return c;
    c.regNo = rs.text(QStringLiteral("compsn"));
    c.name = rs.text(QStringLiteral("compname"));
    c.ceo = rs.text(QStringLiteral("ceoname"));
    // Trimming drops the joining space when either address part is empty.
    c.address = (rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2"))).trimmed();
    // An office without numbers prints nothing rather than bare labels.
    QStringList numbers;
    const QString tel = rs.text(QStringLiteral("telno1")).trimmed();
    const QString fax = rs.text(QStringLiteral("fax")).trimmed();
    if (!tel.isEmpty()) numbers << QStringLiteral("TEL: ") + tel;
    if (!fax.isEmpty()) numbers << QStringLiteral("FAX: ") + fax;
    // Two spaces separate the numbers, giving "TEL: a  FAX: b"; with only a fax it is "FAX: b"
    // alone.
    c.phoneFax = numbers.join(QStringLiteral("  "));
    return c;
}

QList<DeliveryNoteRow> ListDeliveryNotes(Database& db, int office, const QString& from, const QString& to,
                                         const QString& customer)
{
    // Each group of day, customer and grade (with the customer's name) becomes one note: cnt is
    // its number of detail lines and sumamt its ordered quantity times price. BETWEEN includes
    // both days and compares the stored texts, which sort correctly in the yyyy-mm-dd form. Only
    // order book part 1 is read.
    QString sql = QStringLiteral(
                      "SELECT d.dealdate, m.ccode, c.compname, m.bigo, SUM(d.ordqnt * d.price) AS sumamt, "
                      "COUNT(*) AS cnt FROM (ordbook_m AS m INNER JOIN ordbook_d AS d ON m.ordno = d.ordno) "
                      "INNER JOIN customer AS c ON m.ccode = c.code "
                      "WHERE m.ocode = %1 AND m.part = 1 AND d.dealdate BETWEEN '%2' AND '%3'")
                      .arg(office)
                      .arg(SqlText(from), SqlText(to));
    // An empty customer leaves the filter out, so every customer of the office is listed.
    if (!customer.isEmpty()) sql += QStringLiteral(" AND m.ccode = '%1'").arg(SqlText(customer));
    // The ORDER BY fixes the list order: by day, then customer name, then grade.
    sql += QStringLiteral(" GROUP BY d.dealdate, m.ccode, c.compname, m.bigo ORDER BY d.dealdate, c.compname, m.bigo");
    RowSet rs = db.select(sql);
    QList<DeliveryNoteRow> rows;
    for (; !rs.eof(); rs.next()) {
        DeliveryNoteRow r;
        r.dealDate = rs.text(QStringLiteral("dealdate"));
        r.customerCode = rs.text(QStringLiteral("ccode"));
        r.customerName = rs.text(QStringLiteral("compname"));
        r.grade = rs.text(QStringLiteral("bigo"));
        r.lineCount = rs.integer(QStringLiteral("cnt"));
        r.amount = rs.number(QStringLiteral("sumamt"));
        rows << r;
    }
    return rows;
}

QList<DeliveryNoteLine> DeliveryNoteLines(Database& db, int office, const DeliveryNoteRow& note)
{
    // Selects the lines by the same keys a note was grouped by (office, part 1, customer code,
    // grade and day). They come in sequence order, with the order number breaking ties. The
    // quantity read is the delivered one.
    RowSet rs = db.select(QStringLiteral("SELECT d.pname, d.bigo, d.delqnt, d.unit, d.price "
                                         "FROM ordbook_m AS m INNER JOIN ordbook_d AS d ON m.ordno = d.ordno "
                                         "WHERE m.ocode = %1 AND m.part = 1 AND m.ccode = '%2' AND m.bigo = '%3' "
                                         "AND d.dealdate = '%4' ORDER BY d.seq, d.ordno")
                              .arg(office)
                              .arg(SqlText(note.customerCode), SqlText(note.grade), SqlText(note.dealDate)));
    QList<DeliveryNoteLine> lines;
    for (; !rs.eof(); rs.next()) {
        DeliveryNoteLine l;
        l.name = rs.text(QStringLiteral("pname"));
        l.remark = rs.text(QStringLiteral("bigo"));
        l.quantity = rs.number(QStringLiteral("delqnt"));
        l.unit = rs.text(QStringLiteral("unit"));
        l.price = rs.number(QStringLiteral("price"));
        lines << l;
    }
    return lines;
}

void SetupNoteList(Sheet& list)
{
    // Dropping to zero rows empties the list; FillNoteList sizes it later.
    list.setMaxRows(0);
    list.setMaxCols(NoteListCol::Columns);
    list.setHeaderTexts({QStringLiteral(" "), QStringLiteral("납품일자"), QStringLiteral("거래처명"),
                         QStringLiteral("구분"), QStringLiteral("건수"), QStringLiteral("금액"),
                         QStringLiteral("거래처코드")});
    // The mark header holds the count of marked rows as text, starting at "0"; SetNoteMarked adds
    // to it and subtracts from it.
    list.setHeaderText(NoteListCol::Mark, QStringLiteral("0"));
    list.setNumberCell(NoteListCol::Count, -1, 0, true, true);
    list.setNumberCell(NoteListCol::Amount, -1, Opt().amountDecimals, true, true);
}

void FillNoteList(Sheet& list, const QList<DeliveryNoteRow>& notes)
{
    // Drawing is switched off during the fill and then restored to its earlier setting, so a
    // caller that had already turned it off keeps it off.
    const bool redraw = list.redraw();
    list.setRedraw(false);
    // Cutting to zero rows before growing to the new size drops the rows of an earlier fill.
    list.setMaxRows(0);
    list.setMaxRows(int(notes.size()));
    // The count restarts at "0" and SetNoteMarked adds one for each row it newly marks, so three
    // notes end with a header of "3".
    list.setHeaderText(NoteListCol::Mark, QStringLiteral("0"));
    for (int i = 0; i < notes.size(); ++i) {
        const DeliveryNoteRow& n = notes[i];
        // Sheet rows count from 1; note indexes count from 0.
        const int row = i + 1;
        list.setText(NoteListCol::Date, row, n.dealDate);
        list.setText(NoteListCol::Customer, row, n.customerName);
        list.setText(NoteListCol::Grade, row, n.grade);
        list.setNumber(NoteListCol::Count, row, n.lineCount);
        list.setNumber(NoteListCol::Amount, row, n.amount);
        list.setText(NoteListCol::Code, row, n.customerCode);
        SetNoteMarked(list, row, true);
    }
    list.setRedraw(redraw);
}

void SetNoteMarked(Sheet& list, int row, bool marked)
{
    // Rows outside 1 to maxRows are ignored.
    if (row < 1 || row > list.maxRows()) return;
    const bool was = list.text(NoteListCol::Mark, row) == QLatin1String("1");
    // Giving a row the mark it already has returns here, so repeated calls change neither the
    // header count nor the colour.
    if (was == marked) return;
    list.setText(NoteListCol::Mark, row, marked ? QStringLiteral("1") : QString());
    // The header count is read, moved by one and written back, so it stays correct only while
    // every mark change goes through this function.
    const int count = list.headerText(NoteListCol::Mark).toInt() + (marked ? 1 : -1);
    list.setHeaderText(NoteListCol::Mark, QString::number(count));
    // The whole row, columns 1 to maxCols, takes the marked colour or white.
    list.setBlockBackColor(1, row, list.maxCols(), row, marked ? kMarkedColor : QColor(Qt::white));
}

// Counts the rows whose mark cell is "1" by scanning the column; the header count is not
// consulted.
int MarkedNoteCount(const Sheet& list)
{
    int n = 0;
    for (int r = 1; r <= list.maxRows(); ++r)
        if (list.text(NoteListCol::Mark, r) == QLatin1String("1")) ++n;
    return n;
}

// Rebuilds each marked row's note from the grid's own cells, in grid order. The customer code
// comes from the last column, which is what DeliveryNoteLines needs to find the lines.
QList<DeliveryNoteRow> MarkedNotes(const Sheet& list)
{
    QList<DeliveryNoteRow> notes;
    for (int r = 1; r <= list.maxRows(); ++r) {
        if (list.text(NoteListCol::Mark, r) != QLatin1String("1")) continue;
        DeliveryNoteRow n;
        n.dealDate = list.text(NoteListCol::Date, r);
        n.customerName = list.text(NoteListCol::Customer, r);
        n.grade = list.text(NoteListCol::Grade, r);
        // The count cell is read as a double and truncated back to int.
        n.lineCount = int(list.number(NoteListCol::Count, r));
        n.amount = list.number(NoteListCol::Amount, r);
        n.customerCode = list.text(NoteListCol::Code, r);
        notes << n;
    }
    return notes;
}

void SetupNoteTemplate(Sheet& s, const IssuingCompany& company)
{
    // Cutting to zero rows before setting 47 leaves no rows of an earlier build below the
    // template.
    s.setMaxRows(0);
    s.setMaxCols(9);
    s.setMaxRows(kNoteTemplateRows);
    // With no header rows, row 1 is the first row of the template.
    s.setHeaderRowCount(0);
    // Column 7 is as wide as the dietitian's line of row 46 needs, so that
    // its "(인)" prints beside the name rather than wrapped away; the name
    // and specification columns give up that width.
    const double widths[] = {1.5, 6, 20, 13, 9, 6, 19.5, 13, 9};
    // widths holds one entry per column; column c takes widths[c - 1].
    for (int c = 1; c <= 9; ++c) s.setColumnWidth(c, widths[c - 1]);
    s.setRowHeight(-1, 15.5);

    // Title.
    s.setRowHeight(1, 30);
    // The title cell spans columns 2 to 9 of row 1, and column 1 stays a narrow margin.
    s.addSpan(2, 1, 8, 1);
    s.setText(2, 1, QStringLiteral("납          품          서"));
    s.setFontSize(2, 1, 20);
    s.setBold(2, 1, true);
    s.setAlignment(2, 1, Qt::AlignCenter);

    // Customer side (columns 2 to 4) and the issuing company (5, then 6 to 9).
    for (int r = 3; r <= 8; ++r) {
        // Columns 2 to 4 of rows 3 to 8 are merged for the customer side. Columns 6 to 9 of rows 3
        // to 7 hold the company's values. Row 8 of those columns stays free for the page counter
        // that a multi-page note writes in column 9.
        s.addSpan(2, r, 3, 1);
        if (r <= 7) s.addSpan(6, r, 4, 1);
    }
    s.setText(2, 6, QStringLiteral("아래와같이 납품합니다"));
    s.setFontSize(2, 5, 12);
    s.setBold(2, 5, true);
    // This row 7 cell of the customer side shows the note's total, filled later with the same SUM
    // formula as row 44.
    s.setNumberCell(2, 7, Opt().amountDecimals, true, false, -99999999999.0, 99999999999.0);
    s.setFontSize(2, 7, 12);
    s.setBold(2, 7, true);
    s.setAlignment(2, 7, Qt::AlignLeft | Qt::AlignVCenter);
    const QStringList labels = {QStringLiteral("등록번호"), QStringLiteral("상 호 명"), QStringLiteral("대표자명"),
                                QStringLiteral("주     소"), QStringLiteral("연 락 처")};
    const QStringList values = {company.regNo, company.name, company.ceo + QStringLiteral("(인)"), company.address,
                                company.phoneFax};
    // Labels go in column 5 and values in column 6 of rows 3 to 7; the CEO's name is followed by
    // the seal mark.
    for (int i = 0; i < 5; ++i) {
        s.setText(5, 3 + i, labels[i]);
        s.setAlignment(5, 3 + i, Qt::AlignCenter);
        s.setText(6, 3 + i, values[i]);
    }
    s.setBorders(5, 3, 9, 7, BorderAll);

    // Line block.
    const QStringList heads = {QStringLiteral("순번"), QStringLiteral("품    명"), QStringLiteral("규               격"),
                               QStringLiteral("수량"), QStringLiteral("단위"), QStringLiteral("단 가"),
                               QStringLiteral("금 액"), QStringLiteral("비 고")};
    // Row 9 is the line heading over columns 2 to 9; column c takes heads[c - 2].
    for (int c = 2; c <= 9; ++c) {
        s.setText(c, 9, heads[c - 2]);
        s.setAlignment(c, 9, Qt::AlignCenter);
        s.setBold(c, 9, true);
    }
    s.setBlockBackColor(2, 9, 9, 9, QColor(230, 230, 230));
    // Line rows 10 to 42 take quantity in column 5 with one decimal, price in column 7 and amount
    // in column 8, each bounded to its range.
    setNumberCells(s, 5, kNoteFirstLineRow, kNoteLastLineRow, 1, 99999999.9);
    setNumberCells(s, 7, kNoteFirstLineRow, kNoteLastLineRow, 0, 99999999999.0);
    setNumberCells(s, 8, kNoteFirstLineRow, kNoteLastLineRow, 0, 99999999999.0);
    // The amount formula stands in every line row; an unused row shows blank.
    s.modifyStyle(8, kNoteFirstLineRow, 8, kNoteLastLineRow, [](CellStyle& st) { st.blankZero = true; });
    for (int r = kNoteFirstLineRow; r <= kNoteLastLineRow; ++r) {
        s.setAlignment(2, r, Qt::AlignCenter);
        s.setAlignment(6, r, Qt::AlignCenter);
        // Column 8 is quantity (E) times price (G) of the same row.
        s.setFormula(8, r, QStringLiteral("E%1*G%1").arg(r));
    }
    s.setBorders(2, 9, 9, kNoteLastLineRow, BorderAll);

    // Total and inspection.
    s.addSpan(2, 44, 6, 1);
    // Row 44 spans columns 2 to 7 for the total's label; the value sits in column 8, under the
    // line amounts.
    s.setText(2, 44, QStringLiteral("합          계"));
    s.setAlignment(2, 44, Qt::AlignCenter);
    s.setBold(2, 44, true);
    // The total cell gets its SUM formula for each block when the notes are built.
    s.setNumberCell(8, 44, Opt().amountDecimals, true, false, -99999999999.0, 99999999999.0);
    s.setBold(8, 44, true);
    s.setBorders(2, 44, 9, 44, BorderAll);
    // Row 46 holds the inspection sentence over columns 2 to 6, the dietitian's signature line in
    // column 7 and a second seal mark right-aligned in column 8.
    s.addSpan(2, 46, 5, 1);
    s.setText(2, 46, QStringLiteral("        위와 같이 검수합니다."));
    s.setText(7, 46, QStringLiteral("영양사                      (인)"));
    s.setText(8, 46, QStringLiteral("(인)"));
    s.setAlignment(8, 46, Qt::AlignRight | Qt::AlignVCenter);
    s.setRowHeight(46, 24);

    // The template stays hidden; only the copies that BuildDeliveryNotesFrom makes are shown and
    // printed.
    for (int r = 1; r <= kNoteTemplateRows; ++r) s.setRowHidden(r, true);
}

GridPrintSettings DeliveryNotePrintSettings()
{
    GridPrintSettings settings;
    settings.windowName = QStringLiteral("FrmRPT_nappum2");
    settings.columnHeaders = false;
    settings.gridLines = false;
    settings.pageNumbers = false;
    return settings;
}

// Reads the lines of every note before the sheet is touched, so a DbError from any read leaves the
// print sheet as it was.
int BuildDeliveryNotes(Database& db, Sheet& print, int office, const QList<DeliveryNoteRow>& notes)
{
    QList<QList<DeliveryNoteLine>> lines;
    for (const DeliveryNoteRow& n : notes) lines << DeliveryNoteLines(db, office, n);
    return BuildDeliveryNotesFrom(print, notes, lines);
}

int BuildDeliveryNotesFrom(Sheet& s, const QList<DeliveryNoteRow>& notes, const QList<QList<DeliveryNoteLine>>& lines)
{
    const bool redraw = s.redraw();
    s.setRedraw(false);
    s.setMaxRows(kNoteTemplateRows);
    // The template is unhidden while it is copied and hidden again at the end, so only the
    // appended blocks stay visible.
    for (int r = 1; r <= kNoteTemplateRows; ++r) s.setRowHidden(r, false);

    int block = 0;
    for (int i = 0; i < notes.size(); ++i) {
        const DeliveryNoteRow& note = notes[i];
        // value(i) gives an empty list when lines has fewer entries than notes, and such a note
        // still prints as one block without lines.
        const QList<DeliveryNoteLine> noteLines = lines.value(i);
        // A long note goes on over as many blocks as it needs rather than
        // running over its own total and inspection rows.
        const int pages = std::max<int>(1, int((noteLines.size() + kNoteLinesPerPage - 1) / kNoteLinesPerPage));
        const int firstBlock = block;
        QStringList ranges;
        for (int p = 0; p < pages; ++p)
            ranges << QStringLiteral("H%1:H%2")
                          .arg(NoteSheetRow(firstBlock + p, kNoteFirstLineRow))
                          .arg(NoteSheetRow(firstBlock + p, kNoteLastLineRow));
        // The total sums column H over the line rows of every block of the note, so each page
        // shows the whole note's total. A note starting at block 0 with 2 pages gives
        // SUM(H57:H89,H104:H136).
        const QString total = QStringLiteral("SUM(%1)").arg(ranges.join(QLatin1Char(',')));

        // Every block of the note exists before any total refers to it.
        s.setMaxRows(NoteSheetRow(firstBlock + pages, 0));
        for (int p = 0; p < pages; ++p, ++block) {
            // base is the row just above the block, so block row r lands at sheet row base + r,
            // and block 0 starts at row 48, right after the template.
            const int base = NoteSheetRow(block, 0);
            s.copyRows(1, kNoteTemplateRows, base + 1);
            // Row heights are taken row by row from the template, so each block keeps its layout.
            for (int r = 1; r <= kNoteTemplateRows; ++r) s.setRowHeight(base + r, s.rowHeight(r));
            // Block 0 follows only the hidden template rows and needs no break; every later block
            // starts a new page.
            if (block > 0) s.setPageBreakBefore(base + 1, true);

            // The note's grade fills one of the two boxes in block row 8.
            s.setText(2, base + 8, note.grade == kGood ? QStringLiteral("(□일반 ■우수)")
                                                       : QStringLiteral("(■일반 □우수)"));
            if (pages > 1) {
                // On a multi-page note, the page number and page count go at the right of row 8,
                // such as "2/3".
                s.setText(9, base + 8, QStringLiteral("%1/%2").arg(p + 1).arg(pages));
                s.setAlignment(9, base + 8, Qt::AlignRight | Qt::AlignVCenter);
            }
            s.setText(2, base + 4, dateTitle(note.dealDate));
            s.setText(2, base + 5, note.customerName + QStringLiteral("  귀하"));
            for (int k = 0; k < kNoteLinesPerPage; ++k) {
                const int n = p * kNoteLinesPerPage + k;
                if (n >= noteLines.size()) break;
                const DeliveryNoteLine& l = noteLines[n];
                const int row = base + kNoteFirstLineRow + k;
                s.setNumber(2, row, n + 1);
                s.setText(3, row, l.name);
                s.setText(4, row, l.remark);
                s.setNumber(5, row, l.quantity);
                s.setText(6, row, l.unit);
                s.setNumber(7, row, l.price);
            }
            // The customer-side amount in row 7 and the total row 44 both get the whole note's
            // total formula.
            s.setFormula(2, base + 7, total);
            s.setFormula(8, base + 44, total);
        }
    }

    for (int r = 1; r <= kNoteTemplateRows; ++r) s.setRowHidden(r, true);
    s.setRedraw(redraw);
    // block is the number of blocks appended, one for each printed page.
    return block;
}
