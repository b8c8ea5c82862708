/*
 * Tests writing a Sheet to an .xlsx workbook and the export flow around it. makeGrid builds one
 * list grid, and WorkbookWriter's output is checked both through WorkbookReader and by reading raw
 * XML parts with libzip, since the reader does not report formulas, formats or page layout.
 * ExportToExcelFile is driven through a TestEnv whose prompter is queued with answers, and through
 * ExcelExportHooks that record the open and busy calls. snapshot shows whether the grid comes back
 * unchanged. How ReserveExportFile names exports made in the same second is checked last.
 */
#include "core/paths.h"
#include "grid/excel_export.h"
#include "grid/sheet.h"
#include "workbook/workbook_reader.h"
#include "grid/workbook_writer.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

namespace {
// One part of an .xlsx package, read with libzip (no unzip on Windows).
QString packagePart(const QString& file, const QString& part)
{
    int error = 0;
    // The path and part name go to libzip as UTF-8. A failure to open the archive gives an empty
    // string, and a missing part also gives an empty string, after the archive is closed.
    zip_t* archive = zip_open(file.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!archive) return {};
    QByteArray bytes;
    if (zip_file_t* entry = zip_fopen(archive, part.toUtf8().constData(), 0)) {
        char buffer[65536];
        zip_int64_t n;
        while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0) bytes.append(buffer, qsizetype(n));
        zip_fclose(entry);
    }
    zip_close(archive);
    return QString::fromUtf8(bytes);
}

// A list grid as the windows make it: two header rows, a spanned caption,
// numbers, a product formula per row and a total, a hidden row and column.
void makeGrid(Sheet& s)
{
    s.setMaxCols(5);
    s.setHeaderRowCount(2);
    s.setHeaderTexts({QStringLiteral("품명"), QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("금액"),
                      QStringLiteral("비고")},
                     1);
    s.setHeaderText(2, QStringLiteral("낱개"), 2);
    // Joins columns 3 and 4 of header row 1, which appears as C2:D2 in the workbook.
    s.addHeaderSpan(3, 1, 2, 1);
    s.setMaxRows(5);
    s.setNumberCell(2, -1, 1, true);
    s.setNumberCell(3, -1, 0, true, true);
    s.setNumberCell(4, -1, 2);
    const char* names[] = {"배추", "무", "숨긴 행", "대파"};
    const double qty[] = {2, 3.5, 1, 10};
    const double price[] = {1500, -800, 99, 1200};
    // Column D of row r is quantity times price: 3000, -2800, 99 and 12000. D5 sums them to 12299.
    // Row 3 is hidden later, and so is column 5, which holds only the memo.
    for (int r = 1; r <= 4; ++r) {
        s.setText(1, r, QString::fromUtf8(names[r - 1]));
        s.setNumber(2, r, qty[r - 1]);
        s.setNumber(3, r, price[r - 1]);
        QVERIFY(s.setFormula(4, r, QStringLiteral("RC2*RC3")));
    }
    QVERIFY(s.setFormula(4, 5, QStringLiteral("SUM(D1:D4)")));
    s.setText(5, 1, QStringLiteral("메모"));
    s.setRowHidden(3, true);
    s.setColumnHidden(5, true);
    s.setColumnWidth(1, 20);
    s.setPageBreakBefore(4, true);
    // Data row 5 gets a caption spanned over columns 1 to 3, next to the total in column 4.
    s.addSpan(1, 5, 3, 1);
    s.setText(1, 5, QStringLiteral("합계"));
}

// Everything an export must leave as it was.
QStringList snapshot(const Sheet& s)
{
    // Each cell contributes its text, then L or U for its lock, then E when the model reports it
    // editable, read through index(r-1, c-1). Comparing lists from before and after an export
    // shows whether any lock or editable flag changed.
    QStringList out{QString::number(s.maxRows()), QString::number(s.maxCols()), QString::number(s.headerRowCount())};
    for (int k = 1; k <= s.headerRowCount(); ++k)
        for (int c = 1; c <= s.maxCols(); ++c) out << s.headerText(c, k);
    for (int r = 1; r <= s.maxRows(); ++r)
        for (int c = 1; c <= s.maxCols(); ++c)
            out << s.text(c, r) + (s.isLocked(c, r) ? QStringLiteral("|L") : QStringLiteral("|U"))
                       + (s.flags(s.index(r - 1, c - 1)) & Qt::ItemIsEditable ? QStringLiteral("E") : QString());
    return out;
}
} // namespace

class TestWorkbookWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheGridAsShown()
    {
        QTemporaryDir dir;
        Sheet s;
        makeGrid(s);
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        WorkbookWriter writer(path);
        QVERIFY2(writer.write(s, QStringLiteral("Sheet1")), qPrintable(writer.errorText()));
        QCOMPARE(writer.stats().formulas, 5);
        QCOMPARE(writer.stats().hiddenRows, 1);

        // Read back with the project's own reader.
        WorkbookReader reader;
        QVERIFY(reader.open(path).readable());
        QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("Sheet1")});
        SheetCells cells;
        QVERIFY(reader.loadSheet(0, &cells));
        // By default a blank row 1 and the two header rows come first, so data row r is workbook
        // row r+3. Column 4 of the first header row reads empty because the header span covers it,
        // and the hidden column 5 is still written with its memo.
        QCOMPARE(cells.text(1, 1).trimmed(), QString());
        QCOMPARE(cells.rowTexts(2).mid(0, 4), (QStringList{"품명", "수량", "단가", ""}));
        QCOMPARE(cells.text(2, 3), QStringLiteral("낱개"));
        QCOMPARE(cells.rowTexts(4), (QStringList{"배추", "2", "1500", "3000", "메모"}));
        QCOMPARE(cells.text(4, 5), QStringLiteral("-2800"));
        QCOMPARE(cells.text(1, 6), QStringLiteral("숨긴 행"));      // hidden rows are written, hidden
        QCOMPARE(cells.text(1, 8), QStringLiteral("합계"));
        QCOMPARE(cells.text(4, 8), QString::number(3000 - 2800 + 99 + 12000));

        // What the reader does not tell: formulas, formats, hidden parts, breaks.
        const QString xml = packagePart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Formulas are written in A1 form, shifted by 3 rows: RC2*RC3 of data row 1 becomes
        // $B4*$C4, and SUM(D1:D4) becomes SUM(D4:D7).
        QVERIFY(xml.contains(QStringLiteral("<f>$B4*$C4</f>")));
        QVERIFY(xml.contains(QStringLiteral("<f>SUM(D4:D7)</f>")));
        QVERIFY(xml.contains(QRegularExpression(QStringLiteral("<row r=\"6\"[^>]*hidden=\"1\""))));
        QVERIFY(xml.contains(QRegularExpression(QStringLiteral("<col min=\"5\" max=\"5\"[^>]*hidden=\"1\""))));
        QVERIFY(xml.contains(QRegularExpression(QStringLiteral("<col min=\"1\" max=\"1\" width=\"20"))));
        // The break before data row 4, which is workbook row 7, is written as brk id 6.
        QVERIFY(xml.contains(QStringLiteral("<brk id=\"6\"")));
        QVERIFY(xml.contains(QStringLiteral("<mergeCell ref=\"C2:D2\"/>")));
        // The caption span of data row 5 lands on row 8, across columns A to C.
        QVERIFY(xml.contains(QStringLiteral("<mergeCell ref=\"A8:C8\"/>")));
        const QString styles = packagePart(path, QStringLiteral("xl/styles.xml"));
        // Column 4's two decimals give #,##0.00, and the 0-decimal column with both flags set
        // gives red negatives.
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0;[Red]-#,##0\"")));
        QVERIFY(styles.contains(QStringLiteral("<b/>")));
        QVERIFY(styles.contains(QStringLiteral("horizontal=\"center\" vertical=\"center\"")));
    }

    // A sheet to be mailed and printed: notes on cells, the top rows and
    // left columns kept in view, print setup; the cells stay readable.
    void notesFrozenPanesAndPrintSetup()
    {
        QTemporaryDir dir;
        Sheet s;
        makeGrid(s);
        WorkbookWriter::Layout layout;
        // Without the blank row and header rows, data row 1 is workbook row 1, which the reader
        // confirms below.
        layout.leadingBlankRow = false;
        layout.headerRows = false;
        layout.frozenRows = 1;
        layout.frozenCols = 2;
        layout.repeatedRows = 1;
        layout.landscape = true;
        layout.fitToPageWidth = true;
        layout.footer = QStringLiteral("&P / &N");
        // Notes are (col, row, text). (3,1) becomes a comment on C1, while the note for column 9,
        // past the 5 columns, is dropped.
        layout.notes = {{3, 1, QStringLiteral("설날 다음 날")}, {9, 1, QStringLiteral("no such column")}};
        const QString path = dir.filePath(QStringLiteral("mail.xlsx"));
        WorkbookWriter writer(path);
        QVERIFY2(writer.write(s, QStringLiteral("2월"), layout), qPrintable(writer.errorText()));

        WorkbookReader reader;
        QVERIFY(reader.open(path).readable());
        SheetCells cells;
        QVERIFY(reader.loadSheet(0, &cells));
        QCOMPARE(cells.rowTexts(1), (QStringList{"배추", "2", "1500", "3000", "메모"}));

        const QString xml = packagePart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY2(xml.contains(QRegularExpression(QStringLiteral("<pane xSplit=\"2\" ySplit=\"1\"[^>]*state=\"frozen\""))),
                 qPrintable(xml.left(800)));
        QVERIFY(xml.contains(QStringLiteral("orientation=\"landscape\"")));
        QVERIFY(xml.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>")));
        // fitToPageWidth is written as fitToPage with fitToHeight 0, which allows any number of
        // pages in height. The & of the footer codes is escaped as &amp; in the XML.
        QVERIFY(xml.contains(QStringLiteral("fitToHeight=\"0\"")));
        QVERIFY(xml.contains(QStringLiteral("<oddFooter>&amp;P / &amp;N</oddFooter>")));
        const QString comments = packagePart(path, QStringLiteral("xl/comments1.xml"));
        QVERIFY2(comments.contains(QStringLiteral("<comment ref=\"C1\"")), qPrintable(comments));
        QVERIFY(comments.contains(QStringLiteral("설날 다음 날")));
        QVERIFY(!comments.contains(QStringLiteral("no such column")));
        // Repeated rows become the _xlnm.Print_Titles defined name in workbook.xml.
        QVERIFY(packagePart(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("_xlnm.Print_Titles")));
    }

    void writerFailureLeavesNoFile()
    {
        QTemporaryDir dir;
        Sheet s;
        makeGrid(s);
        // The folder missing does not exist, so the write must fail, say why, and leave no partial
        // file behind.
        const QString path = dir.filePath(QStringLiteral("missing/out.xlsx"));
        WorkbookWriter writer(path);
        QVERIFY(!writer.write(s, QStringLiteral("Sheet1")));
        QVERIFY(!writer.errorText().isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void exportAsksWritesLogsAndOpens()
    {
        TestEnv env(false);
        Sheet s;
        makeGrid(s);
        s.setLocked(1, -1, true);   // an edit grid with one locked column
        const QStringList before = snapshot(s);
        QStringList opened;
        QList<bool> busy;
        ExcelExportHooks hooks;
        hooks.open = [&](const QString& p) {
            opened << p;
            return true;
        };
        hooks.busy = [&](bool b) { busy << b; };

        env.prompter().queue(Answer::No);
        // Answering No returns an empty path before the ExpExcel folder is made, and the question
        // defaults to Yes.
        QCOMPARE(ExportToExcelFile(s, QStringLiteral("Sheet1"), hooks), QString());
        QVERIFY(!QDir(env.home() + QStringLiteral("/ExpExcel")).exists());
        QCOMPARE(env.prompter().prompts().first().defaultAnswer, Answer::Yes);
        QVERIFY(env.prompter().prompts().first().text.startsWith(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?\n\n")));

        env.prompter().queue(Answer::Yes);
        const QString path = ExportToExcelFile(s, QStringLiteral("Sheet1"), hooks);
        QVERIFY(!path.isEmpty());
        QVERIFY(QFileInfo(path).fileName().contains(QRegularExpression(QStringLiteral("^Exp\\d{6}_\\d{6}(_\\d+)?\\.xlsx$"))));
        QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("ExpExcel"));
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(busy, (QList<bool>{true, false}));
        // The log sits beside the workbook, named by replacing the 5-character .xlsx with LOG.TXT.
        // It records the result and the formula count of 5.
        QFile log(path.left(path.size() - 5) + QStringLiteral("LOG.TXT"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(log.readAll());
        QVERIFY(logText.contains(QStringLiteral("결과: 성공")));
        QVERIFY(logText.contains(QStringLiteral("수식: 5")));

        WorkbookReader reader;
        QVERIFY(reader.open(path).readable());
        SheetCells cells;
        QVERIFY(reader.loadSheet(QStringLiteral("Sheet1"), &cells));
        QCOMPARE(cells.text(1, 4), QStringLiteral("배추"));
        QCOMPARE(snapshot(s), before);   // not one lock or row changed
        // A successful open adds no prompt, so the last prompt is still the opening question.
        QCOMPARE(env.prompter().prompts().last().kind, PromptKind::Question);

        // No program to open it: the clerk is told where the file is.
        hooks.open = [](const QString&) { return false; };
        env.prompter().queue(Answer::Yes);
        const QString unopened = ExportToExcelFile(s, QStringLiteral("Sheet1"), hooks);
        QVERIFY(QFile::exists(unopened));
        QCOMPARE(env.prompter().prompts().last().kind, PromptKind::Info);
        QCOMPARE(env.prompter().prompts().last().text,
                 QStringLiteral("엑셀 파일을 열 수 있는 프로그램이 없습니다.\n내보낸 파일: ") + QDir::toNativeSeparators(unopened));
    }

    // With no data, one Info prompt is shown and no question is asked.
    void emptyGridIsNotExported()
    {
        TestEnv env(false);
        Sheet s;
        s.setMaxCols(3);
        s.setMaxRows(4);
        QCOMPARE(ExportToExcelFile(s), QString());
        QCOMPARE(env.prompter().prompts().size(), 1);
        QCOMPARE(env.prompter().prompts().first().kind, PromptKind::Info);
        QCOMPARE(env.prompter().prompts().first().text,
                 QStringLiteral("엑셀로 보낼 데이터가 없습니다.\n자료 검색후 엑셀로 보내세요."));
    }

    void failedExportLeavesTheGridAsItWas()
    {
        TestEnv env(false);
        Sheet s;
        makeGrid(s);
        s.setLocked(2, 2, true);   // mixed locks: most cells editable
        const QStringList before = snapshot(s);
        QFile blocker(env.home() + QStringLiteral("/ExpExcel"));   // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        env.prompter().queue(Answer::Yes);
        // The ExpExcel folder cannot be created, so the export returns an empty path with a
        // Warning. The grid's mixed locks and editable flags are exactly as before.
        QCOMPARE(ExportToExcelFile(s), QString());
        QCOMPARE(env.prompter().prompts().last().kind, PromptKind::Warning);
        QCOMPARE(env.prompter().prompts().last().text, QStringLiteral("엑셀로 내보내기에 실패했습니다."));
        QCOMPARE(snapshot(s), before);
        QVERIFY(s.flags(s.index(0, 1)) & Qt::ItemIsEditable);
    }

    void exportsOfOneSecondGetTheirOwnNames()
    {
        QTemporaryDir dir;
        const QDateTime when(QDate(2004, 3, 15), QTime(14, 23, 5));
        QString log1, log2, log3;
        // A name is built from when as Exp, then the two-digit year, month and day, an underscore,
        // and the hour, minute and second. A second reservation in the same second gets _2, and
        // each log shares its workbook's base name with LOG.TXT appended.
        const QString first = ReserveExportFile(dir.path(), when, &log1);
        const QString second = ReserveExportFile(dir.path(), when, &log2);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Exp040315_142305.xlsx"));
        QCOMPARE(QFileInfo(log1).fileName(), QStringLiteral("Exp040315_142305LOG.TXT"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Exp040315_142305_2.xlsx"));
        QCOMPARE(QFileInfo(log2).fileName(), QStringLiteral("Exp040315_142305_2LOG.TXT"));
        // A log left without its workbook still keeps its name taken.
        QFile::remove(second);
        QFile stray(log2);
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QCOMPARE(QFileInfo(ReserveExportFile(dir.path(), when, &log3)).fileName(), QStringLiteral("Exp040315_142305_3.xlsx"));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "tst_workbook_writer.moc"
