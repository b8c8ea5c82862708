/*
 * Prints Sheets through GridPrinter to PDF and reads the files back with poppler's pdfinfo,
 * pdftotext and pdftoppm, run as child processes; a test is skipped when pdfinfo is not found.
 * Checks are made on both sides: on the printer's own layout (pageCount, rowsOfPage, scale) and on
 * the page count, text and rendered ink of the file. Where PrintSheetToPdf writes the file, a
 * second GridPrinter is made for another writer, and setupDevice then layout are called on it
 * before its layout is read.
 */
#include "grid/grid_printer.h"
#include "grid/sheet.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {
// Returns the program's standard output as UTF-8, ignoring standard error; if it has not finished
// within 60 seconds the result is empty, so callers see no match instead of waiting.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the number after pdfinfo's "Pages:" line; -1 when that line is absent, for example after a
// failed or timed-out run.
int pdfPages(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF is read back by poppler's tools, which a Windows build has not.
#define REQUIRE_PDF_TOOLS()                                                                                  \
    do {                                                                                                     \
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())                            \
            QSKIP("poppler's pdfinfo and pdftotext read the PDF back, and they are not on this system");    \
    } while (false)

// NanumGothic's space glyph also serves control character U+0001, and the
// PDF's text map names that one, so extracted spaces come back as U+0001.
QString pageText(const QString& pdf, int page)
{
    // -f and -l with the same number extract one page; -layout keeps a printed row on one text
    // line, which lineWiderThanItsCell relies on; "-" sends the text to standard output.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .replace(QChar(0x01), u' ');
}

// 120 rows; rows 10 to 12 hidden; a page break before row 30.
void makeList(Sheet& s)
{
    s.setMaxCols(3);
    s.setHeaderTexts({QStringLiteral("품명"), QStringLiteral("수량"), QStringLiteral("거래처")});
    s.setMaxRows(120);
    // Column 2 becomes a number column, which prints row 1's 1000.5 as 1,000.5.
    s.setNumberCell(2, -1, 1);
    for (int r = 1; r <= 120; ++r) {
        // Row numbers are zero-padded to three digits (29 gives 행029), so a check for one row can
        // never match a longer row number.
        s.setText(1, r, QStringLiteral("행%1 배추").arg(r, 3, 10, QLatin1Char('0')));
        s.setNumber(2, r, r * 1000.5);
        s.setText(3, r, QStringLiteral("급식소"));
    }
    for (int r = 10; r <= 12; ++r) {
        // Hidden rows get their own text, so their absence from the PDF can be checked.
        s.setText(1, r, QStringLiteral("숨김%1").arg(r));
        s.setRowHidden(r, true);
    }
    s.setPageBreakBefore(30, true);
}
} // namespace

class TestGridPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pagesFollowRowsAndBreaks()
    {
        REQUIRE_PDF_TOOLS();
        QTemporaryDir dir;
        Sheet s;
        makeList(s);
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        const GridPrintSettings settings = GridPrintSettings::fromValues(
            QStringLiteral("FrmRPT_todaybuy"), QStringLiteral("구매상품 목록"), QStringLiteral("본사 영업소"),
            QStringLiteral("( 일자: 2024-03-15 )"), 1, 0.1, 0.1, 0.5, 0.5, true);

        QPdfWriter writer(pdf);
        // 300 dots per inch for the PDF's device units.
        writer.setResolution(300);
        GridPrinter printer(s, settings);
        QVERIFY(printer.print(writer));
        const int pages = printer.pageCount();
        // The break before row 30 and 117 visible rows need at least three pages.
        QVERIFY(pages >= 3);

        // Every visible row once, in order; hidden rows never; the break starts page 2.
        QList<int> all;
        for (int p = 0; p < pages; ++p) {
            QVERIFY(!printer.rowsOfPage(p).isEmpty());
            all += printer.rowsOfPage(p);
        }
        QList<int> visible;
        for (int r = 1; r <= 120; ++r)
            if (r < 10 || r > 12) visible << r;
        QCOMPARE(all, visible);
        // The break makes page 2 start at row 30 and page 1 end at row 29.
        QCOMPARE(printer.rowsOfPage(1).first(), 30);
        QCOMPARE(printer.rowsOfPage(0).last(), 29);
        // Page 1 is cut short by the break (rows 1 to 29 less three hidden, 26 rows), so a full
        // later page holds more.
        QVERIFY(printer.rowsOfPage(2).size() > printer.rowsOfPage(0).size());
        // Three columns fit the page width, so nothing is shrunk.
        QCOMPARE(printer.scale(), 1.0);

        // The PDF itself: its pages, texts and page numbers.
        QCOMPARE(pdfPages(pdf), pages);
        const QString first = pageText(pdf, 1);
        QVERIFY(first.contains(QStringLiteral("구매상품 목록")));
        QVERIFY(first.contains(QStringLiteral("본사 영업소")));
        QVERIFY(first.contains(QStringLiteral("( 일자: 2024-03-15 )")));
        QVERIFY(first.contains(QStringLiteral("행029 배추")));
        QVERIFY(first.contains(QStringLiteral("1,000.5")));
        QVERIFY(!first.contains(QStringLiteral("숨김")));
        // Each page carries a "page / pages" number, here "1 / N".
        QVERIFY(first.contains(QStringLiteral("1 / %1").arg(pages)));
        const QString second = pageText(pdf, 2);
        // 품명 is the first header text; finding it on page 2 shows the header is repeated.
        QVERIFY(second.contains(QStringLiteral("품명")));            // header rows on every page
        QVERIFY(second.contains(QStringLiteral("행030 배추")));
        QVERIFY(!second.contains(QStringLiteral("행029")));
        QVERIFY(second.contains(QStringLiteral("2 / %1").arg(pages)));

        // Rendered, the first page carries ink (a blank page would be all white).
        QVERIFY(QProcess::execute(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-f"),
                                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                   dir.filePath(QStringLiteral("page"))})
                == 0);
        // With -f 1 -l 1, pdftoppm writes exactly one page*.png.
        const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
        QCOMPARE(pngs.size(), 1);
        QImage image(dir.filePath(pngs.first()));
        QVERIFY(!image.isNull());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200) ++dark;
        // More than one per cent of the pixels must be ink.
        QVERIFY(dark > image.width() * image.height() / 100);
    }

    void wideGridShrinksToTheWidth()
    {
        REQUIRE_PDF_TOOLS();
        QTemporaryDir dir;
        Sheet s;
        s.setMaxCols(20);
        s.setMaxRows(3);
        // Twenty columns given width 20 through the -1 column argument, together wider than the
        // page.
        s.setColumnWidth(-1, 20);
        // Column 5 is hidden, so its 열5 text must not reach the page.
        s.setColumnHidden(5, true);
        for (int c = 1; c <= 20; ++c) s.setText(c, 1, QStringLiteral("열%1").arg(c));
        GridPrintSettings settings;
        // Orientation 2 is expected to give landscape pages, as checked below.
        settings.orientation = 2;
        const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
        QString error;
        QVERIFY(PrintSheetToPdf(s, settings, pdf, &error));
        // PrintSheetToPdf keeps its printer to itself, so a second one is laid out to read the
        // scale.
        GridPrinter printer(s, settings);
        QPdfWriter writer(dir.filePath(QStringLiteral("again.pdf")));
        printer.setupDevice(writer);
        QCOMPARE(writer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.layout(writer);
        // The grid is shrunk to the width and still fits one page.
        QVERIFY(printer.scale() < 1.0);
        const QString text = pageText(pdf, 1);
        QVERIFY(text.contains(QStringLiteral("열20")));
        QVERIFY(!text.contains(QStringLiteral("열5 ")));
        QCOMPARE(pdfPages(pdf), 1);
    }

    // A line a little wider than its cell (another font engine measures it
    // so) is narrowed onto one line; a much wider one still wraps.
    void lineWiderThanItsCell_data()
    {
        QTest::addColumn<double>("overflow");
        QTest::addColumn<bool>("oneLine");
        // Factors by which the text outgrows its cell: 1.03 and 1.12 must stay on one line, 1.5
        // must wrap.
        QTest::newRow("3 per cent wider") << 1.03 << true;
        QTest::newRow("12 per cent wider") << 1.12 << true;
        QTest::newRow("half as wide again") << 1.5 << false;
    }
    void lineWiderThanItsCell()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(double, overflow);
        QFETCH(bool, oneLine);
        QTemporaryDir dir;
        // One line with a marker at each end; the run of spaces between them makes it wide.
        const QString text = QStringLiteral("영양사                      (인)");
        Sheet s;
        s.setMaxCols(2);
        s.setMaxRows(1);
        s.setText(1, 1, text);
        s.setText(2, 1, QStringLiteral("끝"));
        s.setRowHeight(1, 40);
        QPdfWriter measure(dir.filePath(QStringLiteral("measure.pdf")));
        // At 72 dots per inch a device unit is one point, so textPoints is the text's width in
        // points.
        measure.setResolution(72);
        const double textPoints = QFontMetricsF(s.font(1, 1), &measure).horizontalAdvance(text);
        double width = 1;
        while ((ColumnWidthToPixels(width) * 0.75 - 2 * 2) * overflow < textPoints) width += 0.1;
        s.setColumnWidth(1, width);
        GridPrintSettings settings;
        // Without column headers, only the cells' own lines are in the extracted text.
        settings.columnHeaders = false;
        const QString pdf = dir.filePath(QStringLiteral("line.pdf"));
        QVERIFY(PrintSheetToPdf(s, settings, pdf));
        const QStringList lines = pageText(pdf, 1).split(u'\n');
        // The two markers count as together only when some single extracted line holds both.
        const bool together = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("영양사")) && line.contains(QStringLiteral("(인)"));
        });
        QCOMPARE(together, oneLine);
    }

    void printSheetOfANoteWithoutTitle()
    {
        REQUIRE_PDF_TOOLS();
        // A print sheet of the delivery-note kind: no title lines, no column
        // headers, spans, borders, a formula and a check box.
        QTemporaryDir dir;
        Sheet s;
        s.setMaxCols(4);
        s.setMaxRows(6);
        s.setText(1, 1, QStringLiteral("납          품          서"));
        // The title cell is given a span over the row.
        s.addSpan(1, 1, 4, 1);
        s.setRowHeight(1, 40);
        s.setBorders(1, 2, 4, 4, BorderAll);
        // Column 3 is a number column with no decimals, so 4500 prints as 4,500.
        s.setNumberCell(3, -1, 0);
        s.setNumber(1, 2, 3);
        s.setNumber(2, 2, 1500);
        // A2*B2 multiplies row 2's first two cells: 3 × 1500 = 4500.
        QVERIFY(s.setFormula(3, 2, QStringLiteral("A2*B2")));
        s.setCellType(4, 2, CellType::CheckBox);
        s.setChecked(4, 2, true);
        s.setBackColor(1, 6, QColor(230, 230, 230));   // an empty coloured row still prints
        GridPrintSettings settings;
        settings.columnHeaders = false;
        const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
        QVERIFY(PrintSheetToPdf(s, settings, pdf));
        GridPrinter printer(s, settings);
        QPdfWriter writer(dir.filePath(QStringLiteral("x.pdf")));
        printer.setupDevice(writer);
        printer.layout(writer);
        // All six rows land on one page, including the empty coloured row 6.
        QCOMPARE(printer.rowsOfPage(0), (QList<int>{1, 2, 3, 4, 5, 6}));
        const QString text = pageText(pdf, 1);
        QVERIFY(text.contains(QStringLiteral("납")));
        QVERIFY(text.contains(QStringLiteral("4,500")));
        // Without title lines, the 출력일 text does not appear.
        QVERIFY(!text.contains(QStringLiteral("출력일")));
    }
};

QTEST_MAIN(TestGridPrinter)
#include "tst_grid_printer.moc"
