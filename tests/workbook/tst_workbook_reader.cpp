/*
 * Tests WorkbookReader and SheetCells against .xls and .xlsx fixture files and against .xlsx
 * packages built in a temporary folder with libzip. The builders nest: worksheet wraps a body in
 * the SpreadsheetML root, oneSheetBook adds the package relationships, the workbook, its
 * relationships and the optional shared strings and styles, and writeZip writes the parts in
 * order. Each test opens or probes a file, loads sheets by index or by name into a SheetCells, and
 * compares cells. Expected cells are written as "ref=text" strings and checked through
 * compareCells, which reads them by column and then row, both counted from 1.
 */
#include "workbook/workbook_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

namespace {

// TAMARACK_TEST_DATA must be a string literal, because it is joined to "/" by literal
// concatenation inside QStringLiteral.
QString fixture(const QString& name)
{
    return QStringLiteral(TAMARACK_TEST_DATA "/") + name;
}

// "AB12" → (12, 28).
QPair<int, int> cellRef(const QString& ref)
{
    // The leading letters form a base-26 number with A as 1 and no zero digit: AB gives 1*26 + 2 =
    // 28. The rest of the string is the row, turned into a number by toInt.
    int c = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) c = c * 26 + (ref[i++].toLatin1() - 'A' + 1);
    return {ref.mid(i).toInt(), c};
}

// Writes a zip with the given entries, in the given order.
bool writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    // ZIP_TRUNCATE replaces an existing archive, so tests can write to the same path, such as
    // cells.xlsx, again and again.
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        // With freep 0 the source borrows the caller's bytes instead of taking them. They must
        // stay valid until zip_close, where libzip actually reads them.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        // If any entry fails, the archive is discarded without being written and the function
        // reports false.
        if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // Entries are read and written only at this point, so a write failure shows up here as a
    // nonzero return.
    return zip_close(z) == 0;
}

// Namespace attributes pasted into each root element: the main SpreadsheetML namespace as the
// default, and r for the relationship ids used by the workbook's sheet elements.
const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Each relationship type is this prefix followed by a name such as worksheet, sharedStrings or
// styles.
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The package-level relationships, which name xl/workbook.xml as the office document.
QByteArray packageRels()
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" + kRel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

QByteArray worksheet(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + kMain + ">" + body + "</worksheet>";
}

// A one-sheet workbook around the given sheet XML; shared strings and
// styles only when given.
QList<QPair<QByteArray, QByteArray>> oneSheetBook(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                                                const QByteArray& styles = {}, bool date1904 = false)
{
    // rId1 always points to the sheet. rId2 and rId3 are added only when shared strings or styles
    // are given, so a book without them has no relationship to a part that is absent.
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStrings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isEmpty()) rels += "<Relationship Id=\"rId3\" Type=\"" + kRel + "styles\" Target=\"styles.xml\"/>";
    rels += "</Relationships>";
    // Without shared strings or styles, the sheet is the last of these parts. probeOutcomes
    // removes it with removeLast to get a workbook that names a sheet whose part is gone.
    QList<QPair<QByteArray, QByteArray>> parts{
        {"_rels/.rels", packageRels()},
        {"xl/workbook.xml", "<workbook " + kMain + ">" + QByteArray(date1904 ? "<workbookPr date1904=\"1\"/>" : "")
                                + "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", "<sst " + kMain + ">" + sharedStrings + "</sst>"});
    if (!styles.isEmpty()) parts.append({"xl/styles.xml", "<styleSheet " + kMain + ">" + styles + "</styleSheet>"});
    return parts;
}

// Style 0 plain, then one style per format: 1 date (14), 2 date-time (22),
// 3 "[h]:mm" time, 4 a day count "0\"일\"", 5 Korean date, 6 built-in 31
// (a date in the Korean edition), 7 thousands separators.
const QByteArray kStyles = "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm\"/>"
                           "<numFmt numFmtId=\"165\" formatCode=\"0&quot;일&quot;\"/>"
                           "<numFmt numFmtId=\"166\" formatCode=\"yyyy&quot;년&quot; m&quot;월&quot;\"/></numFmts>"
                           "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                           "<cellXfs count=\"8\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
                           "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"31\"/>"
                           "<xf numFmtId=\"3\"/></cellXfs>";

// One set of expectations used for both fixture formats. lastRow and lastColumn give the sheet's
// extent, and both are 0 for an empty sheet.
struct FixtureCase {
    const char* name;
    const char* sheet;
    QStringList cells;   // "ref=text"; text may be empty
    int lastRow;
    int lastColumn;
};

} // namespace

// dir lives as long as the test object, so files from earlier test functions stay until the run
// ends. Fixed names such as cells.xlsx are overwritten on each use.
class TestWorkbookReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Each expectation is split at its first '=', so an empty text after it means the cell must
    // read as blank. cellRef returns (row, column), which is swapped here into text's column-first
    // order.
    static void compareCells(const SheetCells& cells, const QStringList& expected)
    {
        for (const QString& e : expected) {
            const int eq = e.indexOf(QLatin1Char('='));
            const auto [row, column] = cellRef(e.left(eq));
            QCOMPARE(cells.text(column, row), e.mid(eq + 1));
        }
    }

private Q_SLOTS:
    // The same expectations for the .xls and the .xlsx of the fixture: a
    // difference between the two readers is a fault in one of them.
    void fixtureSheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        // Every case reads the same order sheet. The .xls and .xlsx readers must therefore agree
        // on how numbers print (12000, 1e+20), how dates print, and that spaces in texts are kept.
        const FixtureCase cases[] = {
            {"headers", "1월(우수)",
             {"A1=매입처", "G1=단가", "H1=1", "I1=2", "J1=3", "K1=합계", "L1="}, 10, 12},
            {"numbers", "1월(우수)",
             {"G2=12000", "H2=5", "I2=0.5", "J2=-2", "H3=1234.5", "I3=0.125", "J3=8801234567890", "E4=45000",
              "F4=1e+20", "G4=123456.789"}, 10, 12},
            {"texts kept as typed", "1월(우수)",
             {"A2=가락상회", "E2=10kg 망", "A3= 농협 ", "D3=양파(국산)", "G3=1,000", "E3=", "B2="}, 10, 12},
            {"dates", "1월(우수)",
             {"B4=2026-01-15", "C4=2025-12-31", "D4=2026-02-03 14:30:00", "H4=2026-03-01"}, 10, 12},
            {"booleans", "1월(우수)", {"I4=TRUE", "J4=FALSE"}, 10, 12},
            {"merged ranges and far cells", "1월(우수)",
             {"A6=소계", "B6=", "C6=", "E7=세로병합", "E8=", "A5=", "A9=", "L10=끝", "K10="}, 10, 12},
            {"line break in a cell", "일반", {"A1=품명", "B2=3", "A3=줄\n바꿈", "B3=7", "C3="}, 3, 2},
            {"empty sheet", "빈시트", {"A1="}, 0, 0},
        };
        // The extension comes first in each row name, giving pairs such as "xls dates" and "xlsx
        // dates".
        for (const char* ext : {"xls", "xlsx"}) {
            for (const FixtureCase& c : cases) {
                QTest::addRow("%s %s", ext, c.name) << fixture(QStringLiteral("order_sheet.") + QLatin1String(ext))
                                                    << QString::fromUtf8(c.sheet) << c.cells << c.lastRow << c.lastColumn;
            }
        }
    }

    void fixtureSheets()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QStringList, cells);
        WorkbookReader reader;
        // open returns a ProbeResult, and loadSheet is used only after it reports readable.
        QVERIFY(reader.open(file).readable());
        // The fixture has three sheets in tab order, and this order is also the index order used
        // by loadSheet.
        QCOMPARE(reader.sheetNames(), QStringList({QStringLiteral("1월(우수)"), QStringLiteral("일반"), QStringLiteral("빈시트")}));
        SheetCells sheetCells;
        QVERIFY2(reader.loadSheet(sheet, &sheetCells), qPrintable(reader.errorMessage()));
        // QTEST compares against the current row's data column of that name, so lastRow and
        // lastColumn need no QFETCH.
        QTEST(sheetCells.lastRow(), "lastRow");
        QTEST(sheetCells.lastColumn(), "lastColumn");
        compareCells(sheetCells, cells);
        // rowTexts pads a row out to the last column. For example, row 1 of the sheet 일반 gives 2
        // texts even though only A1 holds text.
        if (sheetCells.lastRow() > 0)
            QCOMPARE(sheetCells.rowTexts(1).size(), sheetCells.lastColumn());
    }

    // The format is told by the content: a file saved under the other
    // extension reads the same.
    void formatByContent()
    {
        // QFile::copy refuses a target that already exists, so these two names are used nowhere
        // else in the run.
        QVERIFY(QFile::copy(fixture(QStringLiteral("order_sheet.xlsx")), path(QStringLiteral("really_xlsx.xls"))));
        QVERIFY(QFile::copy(fixture(QStringLiteral("order_sheet.xls")), path(QStringLiteral("really_xls.xlsx"))));
        WorkbookReader reader;
        QVERIFY(reader.open(path(QStringLiteral("really_xlsx.xls"))).readable());
        QCOMPARE(reader.format(), WorkbookFormat::Xlsx);
        QVERIFY(reader.open(path(QStringLiteral("really_xls.xlsx"))).readable());
        QCOMPARE(reader.format(), WorkbookFormat::Xls);
        SheetCells cells;
        // loadSheet refills the same SheetCells. Coming back to sheet 0 after sheet 1 shows that
        // nothing from sheet 1 is left behind.
        QVERIFY(reader.loadSheet(0, &cells));
        QCOMPARE(cells.text(1, 2), QStringLiteral("가락상회"));
        // Loading another sheet and coming back gives the same cells.
        QVERIFY(reader.loadSheet(1, &cells));
        QCOMPARE(cells.text(1, 2), QStringLiteral("무"));
        QVERIFY(reader.loadSheet(0, &cells));
        QCOMPARE(cells.text(2, 4), QStringLiteral("2026-01-15"));
        // Index 3 is past the three sheets. The failed load empties cells instead of leaving sheet
        // 0 in them.
        QVERIFY(!reader.loadSheet(3, &cells));
        QVERIFY(cells.isEmpty());
        // A name that is not in the list also fails, and the error message quotes that name.
        QVERIFY(!reader.loadSheet(QStringLiteral("없는시트"), &cells));
        QVERIFY(reader.errorMessage().contains(QStringLiteral("없는시트")));
    }

    // A small .xls keeps its workbook in the compound file's mini stream;
    // booleans and merged ranges are read from there as well.
    void xlsInMiniStream()
    {
        WorkbookReader reader;
        QVERIFY(reader.open(fixture(QStringLiteral("small_stream.xls"))).readable());
        QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("작은표")});
        SheetCells cells;
        QVERIFY(reader.loadSheet(0, &cells));
        // Booleans print as TRUE or FALSE, and the cell beside the merged A2 reads empty, just as
        // the .xlsx merge case expects.
        compareCells(cells, {"A1=품명", "B1=TRUE", "A2=병합", "B2=", "A3=2.5"});
        QCOMPARE(cells.lastRow(), 3);
    }

    // BIFF5: 8-bit texts in the workbook's code page (949), the 1904 date
    // system, a custom Korean date format, chart sheets left out of the list,
    // a chart embedded in a sheet ignored, and every kind of cell record.
    void xlsBiff5()
    {
        WorkbookReader reader;
        const ProbeResult r = reader.open(fixture(QStringLiteral("biff5_cp949.xls")));
        // A failed open carries its reason in message, which is shown if the check fails.
        QVERIFY2(r.readable(), qPrintable(r.message));
        QCOMPARE(reader.sheetNames(), QStringList({QStringLiteral("주문"), QStringLiteral("둘째")}));
        SheetCells cells;
        QVERIFY2(reader.loadSheet(0, &cells), qPrintable(reader.errorMessage()));
        // Error cells print their codes, whole numbers print without a fraction, and J10 lies
        // outside the data. The extent is 5 rows by 4 columns, although E3 and C4 are listed as
        // empty.
        compareCells(cells, {"A1=배추", "B1=양파(국산)", "C1=12000.5", "A2=2026-01-15", "B2=12.34", "C2=5", "D2=-6",
                             "A3=3.5", "B3=합계", "C3=TRUE", "D3=#DIV/0!", "E3=", "A4=FALSE", "B4=#N/A", "C4=",
                             "A5=끝", "J10="});
        QCOMPARE(cells.lastRow(), 5);
        QCOMPARE(cells.lastColumn(), 4);
        QVERIFY(reader.loadSheet(1, &cells));
        // In this book dates count from 1904-01-01, and a cell with a time-only format prints only
        // the time.
        compareCells(cells, {"A1=1904-01-02 12:00:00", "B1=18:00:00", "C1=1904-01-01"});
    }

    // BIFF8's shared string table over CONTINUE records: a string cut in its
    // characters goes on in the width the new flag byte gives, rich-text
    // runs and phonetic data cut by a CONTINUE are skipped whole, and a
    // formula's text result is read across its CONTINUE as well.
    void xlsSharedStringsOverContinue()
    {
        WorkbookReader reader;
        QVERIFY(reader.open(fixture(QStringLiteral("biff8_continue.xls"))).readable());
        QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("연속")});
        SheetCells cells;
        QVERIFY2(reader.loadSheet(0, &cells), qPrintable(reader.errorMessage()));
        // B4 lies past the data, and lastRow 2 shows that the split records added no phantom rows.
        compareCells(cells, {"A1=배추", "B1=ABC가나다", "C1=대파", "D1=Z", "E1=끝", "A2=to탈", "B4="});
        QCOMPARE(cells.lastRow(), 2);
    }

    // Bounds set on the reader refuse a sheet with data past them, from the
    // cells the file holds: the order sheet with one reference moved to
    // XFD1048576 is refused at once, not built up to that cell.
    void boundsRefuseFarData()
    {
        WorkbookReader reader;
        // Bounds are given as rows, then columns, as the message shows: 20,000 rows by 200
        // columns.
        reader.setBounds(20000, 200);
        QVERIFY(reader.open(fixture(QStringLiteral("last-cell-reference.xlsx"))).readable());
        SheetCells cells;
        // The message names the far cell XFD1048576 instead of the first row or column past the
        // bounds. Sheet 1 stays within the bounds and loads.
        QVERIFY(!reader.loadSheet(0, &cells));
        QCOMPARE(reader.errorMessage(),
                 QStringLiteral("시트가 너무 커서 열 수 없습니다. (최대 20,000행 × 200열) XFD1048576 칸에 자료가 있습니다."));
        QVERIFY(cells.isEmpty());
        QVERIFY(reader.loadSheet(1, &cells));

        // The same in a .xls: "끝" lies in L10.
        reader.setBounds(9, 12);
        // Bounds set on the reader still apply after it opens another file.
        QVERIFY(reader.open(fixture(QStringLiteral("order_sheet.xls"))).readable());
        QVERIFY(!reader.loadSheet(0, &cells));
        QVERIFY2(reader.errorMessage().endsWith(QStringLiteral("L10 칸에 자료가 있습니다.")), qPrintable(reader.errorMessage()));
        // L10 is row 10, column 12. Nine rows refuse it and ten rows accept it, so a bound
        // includes its own last row.
        reader.setBounds(10, 12);
        QVERIFY(reader.loadSheet(0, &cells));
        QCOMPARE(cells.text(12, 10), QStringLiteral("끝"));
    }

    void probeOutcomes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WorkbookProbe>("outcome");
        QTest::addColumn<QString>("messagePart");

        QFile text(path(QStringLiteral("orders.xls")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("매입처,품명\n가락상회,배추\n");
        text.close();
        QFile empty(path(QStringLiteral("empty.xlsx")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // A folder named like a workbook exists but cannot be read as a file, and must give
        // CannotOpen rather than NotWorkbook.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.xlsx")));
        QVERIFY(writeZip(path(QStringLiteral("plain.zip.xlsx")), {{"readme.txt", "hello"}}));
        // A package that has xl/workbook.bin in place of workbook.xml must be reported with .xlsb
        // in the message.
        QVERIFY(writeZip(path(QStringLiteral("binary.xlsx")),
                         {{"_rels/.rels", "<Relationships/>"}, {"xl/workbook.bin", QByteArray(100, 'x')}}));
        // A mimetype entry comes first, as in OpenDocument packages, and the message must mention
        // .ods.
        QVERIFY(writeZip(path(QStringLiteral("open_document.xlsx")), {{"mimetype", "application/vnd.oasis"}, {"content.xml", "<x/>"}}));
        // The workbook names a sheet whose part is missing from the zip.
        auto missing = oneSheetBook(worksheet("<sheetData/>"));
        // removeLast drops the sheet part, while the workbook and its relationships still name it.
        missing.removeLast();
        QVERIFY(writeZip(path(QStringLiteral("missing_sheet.xlsx")), missing));
        // 20 MB of one repeated byte packs into a few kilobytes.
        QVERIFY(writeZip(path(QStringLiteral("bomb.xlsx")),
                         oneSheetBook(worksheet("<sheetData>" + QByteArray(20 << 20, ' ') + "</sheetData>"))));

        // The plain text file and the empty file share this phrase in their NotWorkbook messages.
        const QString notWorkbook = QStringLiteral("엑셀 통합문서");
        QTest::newRow("text file") << path(QStringLiteral("orders.xls")) << WorkbookProbe::NotWorkbook << notWorkbook;
        QTest::newRow("empty file") << path(QStringLiteral("empty.xlsx")) << WorkbookProbe::NotWorkbook << notWorkbook;
        QTest::newRow("zip of something else") << path(QStringLiteral("plain.zip.xlsx")) << WorkbookProbe::NotWorkbook
                                               << QStringLiteral("압축 파일");
        QTest::newRow("binary workbook") << path(QStringLiteral("binary.xlsx")) << WorkbookProbe::NotWorkbook
                                         << QStringLiteral(".xlsb");
        QTest::newRow("open document") << path(QStringLiteral("open_document.xlsx")) << WorkbookProbe::NotWorkbook
                                       << QStringLiteral(".ods");
        QTest::newRow("word document") << fixture(QStringLiteral("word_document.doc")) << WorkbookProbe::NotWorkbook
                                       << QStringLiteral("다른 프로그램의 문서");
        QTest::newRow("missing file") << path(QStringLiteral("nothing.xls")) << WorkbookProbe::CannotOpen
                                      << QStringLiteral("파일이 없습니다");
        QTest::newRow("folder") << path(QStringLiteral("folder.xlsx")) << WorkbookProbe::CannotOpen
                                << QStringLiteral("읽을 수 없습니다");
        QTest::newRow("encrypted xlsx") << fixture(QStringLiteral("encrypted.xlsx")) << WorkbookProbe::CannotOpen
                                        << QStringLiteral("암호");
        QTest::newRow("password xls") << fixture(QStringLiteral("protected.xls")) << WorkbookProbe::CannotOpen
                                      << QStringLiteral("암호");
        // A record length changed in the second sheet: its records no longer
        // line up (the old reader crashed on it).
        QTest::newRow("damaged xls") << fixture(QStringLiteral("damaged-order-sheet.xls")) << WorkbookProbe::CannotOpen
                                     << QStringLiteral("파일이 손상되었거나 끝까지 저장되지 않았습니다.");
        // The missing sheet part is caught when the file is opened, not later when the sheet is
        // loaded.
        QTest::newRow("sheet part missing") << path(QStringLiteral("missing_sheet.xlsx")) << WorkbookProbe::CannotOpen
                                            << QStringLiteral("손상");
        QTest::newRow("zip bomb") << path(QStringLiteral("bomb.xlsx")) << WorkbookProbe::CannotOpen
                                  << QStringLiteral("압축");
        // A readable file must come with an empty message.
        QTest::newRow("xls") << fixture(QStringLiteral("order_sheet.xls")) << WorkbookProbe::Readable << QString();
        QTest::newRow("xlsx") << fixture(QStringLiteral("order_sheet.xlsx")) << WorkbookProbe::Readable << QString();
    }

    void probeOutcomes()
    {
        QFETCH(QString, file);
        QFETCH(WorkbookProbe, outcome);
        QFETCH(QString, messagePart);
        // probe is static: it classifies a file without a reader object and leaves no workbook
        // open.
        const ProbeResult r = WorkbookReader::probe(file);
        QCOMPARE(r.outcome, outcome);
        if (messagePart.isEmpty()) QVERIFY(r.message.isEmpty());
        else QVERIFY2(r.message.contains(messagePart), qPrintable(r.message));
    }

    // A file cut short anywhere is refused or, where the cut leaves a
    // readable workbook, read without crashing; never half a sheet
    // reported as a whole one.
    void truncatedFiles_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("keep");
        // There are five cut points for each format, so each fixture is tested at ten lengths in
        // all.
        for (const char* ext : {"xls", "xlsx"})
            for (double keep : {0.01, 0.3, 0.6, 0.9, 0.99})
                QTest::addRow("%s %.0f%%", ext, keep * 100) << fixture(QStringLiteral("order_sheet.") + QLatin1String(ext)) << keep;
    }

    void truncatedFiles()
    {
        QFETCH(QString, source);
        QFETCH(double, keep);
        QFile in(source);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        const QString cut = path(QStringLiteral("cut_") + QFileInfo(source).fileName());
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // At least 8 bytes are kept. A 600-byte file cut to 1% would keep 6 bytes, and is raised
        // to 8.
        out.write(all.left(qMax(8, int(all.size() * keep))));
        out.close();

        WorkbookReader reader;
        const ProbeResult r = reader.open(cut);
        // A refused cut must be CannotOpen and give a reason. NotWorkbook is not accepted here.
        if (!r.readable()) {
            QCOMPARE(r.outcome, WorkbookProbe::CannotOpen);
            QVERIFY(!r.message.isEmpty());
            return;
        }
        // An .xls whose cut fell in unused sectors may still read.
        for (int i = 0; i < reader.sheetNames().size(); ++i) {
            SheetCells cells;
            // Each sheet either loads or fails with a message. The test asks only that nothing
            // crashes and nothing fails silently.
            if (!reader.loadSheet(i, &cells)) QVERIFY(!reader.errorMessage().isEmpty());
        }
    }

    void xlsxCells_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");

        // Shared strings join their rich-text runs and leave out the phonetic text. _x000D_
        // becomes a carriage return, and _x005F_ escapes the underscore, leaving _x0041_ as
        // literal text. The empty string at index 3 leaves F1 blank, so lastColumn is 5.
        QTest::newRow("shared, rich and inline strings")
            << worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                         "<c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 무 </t></is></c>"
                         "<c r=\"D1\" t=\"inlineStr\"><is><r><t>깐</t></r><r><rPr><b/></rPr><t>마늘</t></r></is></c>"
                         "<c r=\"E1\" t=\"s\"><v>2</v></c><c r=\"F1\" t=\"s\"><v>3</v></c></row></sheetData>")
            << QByteArray("<si><t>배추</t></si><si><r><t>대파</t></r><r><rPr><i/></rPr><t> 1단</t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>たいは</t></rPh></si><si><t>줄_x000D_바꿈_x005F_x0041_</t></si><si><t/></si>")
            << false
            << QStringList{"A1=배추", "B1=대파 1단", "C1= 무 ", "D1=깐마늘", "E1=줄\r바꿈_x0041_", "F1="} << 1 << 5;
        // The cached value is read, not the formula. F2 has a formula but no cached value, so it
        // reads empty and lastColumn stays 5.
        QTest::newRow("formulas keep their computed value")
            << worksheet("<sheetData><row r=\"2\"><c r=\"A2\"><f>1+2</f><v>3</v></c>"
                         "<c r=\"B2\" t=\"str\"><f>\"가\"&amp;\"나\"</f><v>가나</v></c>"
                         "<c r=\"C2\" t=\"b\"><f>TRUE()</f><v>1</v></c><c r=\"D2\" t=\"b\"><v>0</v></c>"
                         "<c r=\"E2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"F2\"><f>A2*2</f></c></row></sheetData>")
            << QByteArray() << false
            << QStringList{"A2=3", "B2=가나", "C2=TRUE", "D2=FALSE", "E2=#DIV/0!", "F2=", "A1="} << 2 << 5;
        // Numbers are printed again from their values. 3.0 and 007 lose their zeros, -0 prints as
        // 0, spaces around 42 are trimmed, 1.5E-3 becomes 0.0015 and 1E-7 becomes 1e-07. A
        // 20-digit integer keeps 17 significant digits, and n/a, which is not a number, stays as
        // written.
        QTest::newRow("number texts")
            << worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>3.0</v></c><c r=\"B1\"><v>1.5E-3</v></c>"
                         "<c r=\"C1\"><v>0.30000000000000004</v></c><c r=\"D1\"><v>-0</v></c>"
                         "<c r=\"E1\"><v>12345678901234567890</v></c><c r=\"F1\"><v>1E-7</v></c>"
                         "<c r=\"G1\"><v>007</v></c><c r=\"H1\"><v>9007199254740991</v></c>"
                         "<c r=\"I1\"><v>-1234.5</v></c><c r=\"J1\"><v> 42 </v></c><c r=\"K1\"><v>n/a</v></c></row></sheetData>")
            << QByteArray() << false
            << QStringList{"A1=3", "B1=0.0015", "C1=0.30000000000000004", "D1=0", "E1=1.2345678901234567e+19",
                           "F1=1e-07", "G1=7", "H1=9007199254740991", "I1=-1234.5", "J1=42", "K1=n/a"} << 1 << 11;
        // Each s value picks a format from kStyles. Dates print from 46037 as 2026-01-15, and
        // [h]:mm prints 1.5 as 12:00:00. The day-count and thousands styles, an unknown style 99
        // and the value -1 stay plain numbers. Serial 60 prints as 1900-02-29, a day that does not
        // exist, and 59 as 1900-02-28. A cell with t="d" is read from its ISO text.
        QTest::newRow("dates by style")
            << worksheet("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>46037</v></c><c r=\"B1\" s=\"2\"><v>46037.75</v></c>"
                         "<c r=\"C1\" s=\"3\"><v>1.5</v></c><c r=\"D1\" s=\"4\"><v>15</v></c><c r=\"E1\" s=\"5\"><v>45658</v></c>"
                         "<c r=\"F1\" s=\"6\"><v>46037.9</v></c><c r=\"G1\" s=\"7\"><v>12000</v></c><c r=\"H1\" s=\"1\"><v>60</v></c>"
                         "<c r=\"I1\" s=\"1\"><v>-1</v></c><c r=\"J1\" s=\"99\"><v>46037</v></c>"
                         "<c r=\"K1\" t=\"d\"><v>2026-01-15T00:00:00</v></c><c r=\"L1\" s=\"1\"><v>59</v></c></row></sheetData>")
            << QByteArray() << false
            << QStringList{"A1=2026-01-15", "B1=2026-01-15 18:00:00", "C1=12:00:00", "D1=15", "E1=2025-01-01",
                           "F1=2026-01-15", "G1=12000", "H1=1900-02-29", "I1=-1", "J1=46037", "K1=2026-01-15",
                           "L1=1900-02-28"} << 1 << 12;
        // With date1904 set, serial 0 is 1904-01-01. 44575 reaches 2026-01-15, which is 1462 less
        // than the 46037 the 1900 system needs for the same day.
        QTest::newRow("1904 date system")
            << worksheet("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>44575</v></c></row></sheetData>")
            << QByteArray() << true << QStringList{"A1=1904-01-01", "B1=2026-01-15"} << 1 << 2;
        // A cell without r follows the previous cell, and a row without r follows the previous
        // row. So the first row is row 1, D2 follows C2, and the lone cell in row 5 is A5.
        QTest::newRow("cells and rows without references")
            << worksheet("<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>"
                         "<row r=\"5\"><c><v>5</v></c></row></sheetData>")
            << QByteArray() << false << QStringList{"A1=1", "B1=2", "C2=3", "D2=4", "A5=5"} << 5 << 4;
        // Only the top-left cell of each merge keeps its value. Row 2 is then empty and D1 is
        // cleared, which makes the extent 1 row by 3 columns.
        QTest::newRow("values under a merged range read empty")
            << worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c><c r=\"C1\"><v>3</v></c>"
                         "<c r=\"D1\"><v>4</v></c></row><row r=\"2\"><c r=\"C2\"><v>5</v></c><c r=\"D2\"><v>6</v></c></row>"
                         "</sheetData><mergeCells count=\"2\"><mergeCell ref=\"A1:B1\"/><mergeCell ref=\"C1:D2\"/></mergeCells>")
            << QByteArray() << false << QStringList{"A1=1", "B1=", "C1=3", "D1=", "C2=", "D2="} << 1 << 3;
        // Prefixed element names read the same as unprefixed ones. The blank A1 shows that the
        // extent still starts at column 1.
        QTest::newRow("prefixed element names")
            << QByteArray("<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
                          "<x:row r=\"1\"><x:c r=\"B1\" t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>")
            << QByteArray("<si><t>배추</t></si>") << false << QStringList{"B1=배추", "A1="} << 1 << 2;
    }

    void xlsxCells()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(bool, date1904);
        QFETCH(QStringList, cells);
        const QString file = path(QStringLiteral("cells.xlsx"));
        // kStyles is always included, so every s index in these cases refers to that table.
        QVERIFY(writeZip(file, oneSheetBook(sheet, sharedStrings, kStyles, date1904)));
        WorkbookReader reader;
        const ProbeResult r = reader.open(file);
        QVERIFY2(r.readable(), qPrintable(r.message));
        SheetCells sheetCells;
        QVERIFY2(reader.loadSheet(0, &sheetCells), qPrintable(reader.errorMessage()));
        compareCells(sheetCells, cells);
        QTEST(sheetCells.lastRow(), "lastRow");
        QTEST(sheetCells.lastColumn(), "lastColumn");
    }

    // A readable workbook whose sheet turns out to be unusable: the load
    // fails with a message and leaves no partial sheet behind.
    void xlsxSheetRefused_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("shared string that does not exist")
            << worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>7</v></c></row></sheetData>")
            << QStringLiteral("손상");
        // No bounds are set on this reader, so the message gives the format's full grid. Row
        // 1048577 is one row past it.
        QTest::newRow("row past the grid")
            << worksheet("<sheetData><row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row></sheetData>")
            << QStringLiteral("시트가 너무 커서 열 수 없습니다. (최대 1,048,576행 × 16,384열)");
        // XFE is one column past XFD, the grid's 16,384th column.
        QTest::newRow("column past the grid")
            << worksheet("<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>") << QStringLiteral("너무 커서");
        // A reference that starts with a digit counts as damage, not as a reference that is
        // missing.
        QTest::newRow("malformed cell reference")
            << worksheet("<sheetData><row r=\"1\"><c r=\"1A\"><v>1</v></c></row></sheetData>") << QStringLiteral("손상");
        // The c element is never closed.
        QTest::newRow("broken XML") << QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>")
                                    << QStringLiteral("손상");
        // A document type declaration makes the part refused as damaged, even though its sheetData
        // is empty.
        QTest::newRow("document type declaration")
            << QByteArray("<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">]><worksheet><sheetData/></worksheet>")
            << QStringLiteral("손상");
    }

    void xlsxSheetRefused()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, messagePart);
        const QString file = path(QStringLiteral("refused.xlsx"));
        // One shared string is always given, so index 0 exists and only the index 7 case points
        // past the table.
        QVERIFY(writeZip(file, oneSheetBook(sheet, "<si><t>배추</t></si>")));
        WorkbookReader reader;
        QVERIFY(reader.open(file).readable());
        SheetCells cells;
        QVERIFY(!reader.loadSheet(0, &cells));
        QVERIFY2(reader.errorMessage().contains(messagePart), qPrintable(reader.errorMessage()));
        QVERIFY(cells.isEmpty());
        // Reading a cell of the empty result returns an empty string instead of failing.
        QCOMPARE(cells.text(1, 1), QString());
    }

    // The sheet list follows the workbook's tabs, not the order of the parts
    // in the zip, and leaves chart sheets out.
    void xlsxSheetOrder()
    {
        // The targets are an absolute path and a path with ./ and .. segments. Both must resolve
        // to parts under xl/worksheets.
        const QByteArray rels =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rA\" Type=\"" + kRel + "worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rB\" Type=\"" + kRel + "worksheet\" Target=\"./worksheets/../worksheets/sheet2.xml\"/>"
            "<Relationship Id=\"rC\" Type=\"" + kRel + "chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>";
        const QString file = path(QStringLiteral("order.xlsx"));
        // The sheet parts are written first and the workbook last, so the sheet order cannot come
        // from the order of the parts in the zip.
        QVERIFY(writeZip(file, {
            {"xl/worksheets/sheet1.xml", worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>첫 파트</t></is></c></row></sheetData>")},
            {"xl/worksheets/sheet2.xml", worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>둘째 파트</t></is></c></row></sheetData>")},
            {"xl/chartsheets/sheet1.xml", "<chartsheet/>"},
            {"xl/_rels/workbook.xml.rels", rels},
            {"xl/workbook.xml", "<workbook " + kMain + "><sheets><sheet name=\"일반\" sheetId=\"2\" r:id=\"rB\"/>"
                                "<sheet name=\"차트\" sheetId=\"3\" r:id=\"rC\"/><sheet name=\"1월(우수)\" sheetId=\"1\" r:id=\"rA\"/>"
                                "</sheets></workbook>"},
            {"_rels/.rels", packageRels()},
        }));
        WorkbookReader reader;
        QVERIFY(reader.open(file).readable());
        // Tab order comes from workbook.xml: 일반 through rB, then 1월(우수) through rA. The chart
        // sheet 차트 is dropped, and the indices skip over it.
        QCOMPARE(reader.sheetNames(), QStringList({QStringLiteral("일반"), QStringLiteral("1월(우수)")}));
        SheetCells cells;
        QVERIFY(reader.loadSheet(0, &cells));
        QCOMPARE(cells.text(1, 1), QStringLiteral("둘째 파트"));
        QVERIFY(reader.loadSheet(QStringLiteral("1월(우수)"), &cells));
        QCOMPARE(cells.text(1, 1), QStringLiteral("첫 파트"));
    }

    // The sheet list log names the file and every sheet, replacing what an
    // earlier open wrote; a refused file leaves its reason instead.
    void sheetListLog()
    {
        const QString log = path(QStringLiteral("ILOGFILE.TXT"));
        WorkbookReader reader;
        // The second argument to open is the path of the sheet list log.
        QVERIFY(reader.open(fixture(QStringLiteral("order_sheet.xls")), log).readable());
        // A text file: on Windows its lines end as Notepad's do.
        QFile f(log);
        // Text mode reads CRLF line ends back as \n, so the same expected text holds on every
        // platform.
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString first = QString::fromUtf8(f.readAll());
        f.close();
        QVERIFY(first.contains(QStringLiteral("order_sheet.xls")));
        // Each sheet is listed with its number from 1, then a tab, then its name.
        QVERIFY(first.contains(QStringLiteral("1\t1월(우수)\n2\t일반\n3\t빈시트\n")));

        // Opening a refused file closes the reader, clears the sheet list and rewrites the log
        // with the reason.
        QVERIFY(!reader.open(fixture(QStringLiteral("encrypted.xlsx")), log).readable());
        QVERIFY(!reader.isOpen());
        QVERIFY(reader.sheetNames().isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString second = QString::fromUtf8(f.readAll());
        QVERIFY(!second.contains(QStringLiteral("빈시트")));
        QVERIFY(second.contains(QStringLiteral("암호")));
    }

    void sheetCellsBuilding()
    {
        SheetCells cells;
        // setText takes the column, then the row. Setting B3 and E1 makes the extent 3 rows by 5
        // columns.
        cells.setText(2, 3, u"가");
        cells.setText(5, 1, u"나");
        QCOMPARE(cells.lastRow(), 3);
        QCOMPARE(cells.lastColumn(), 5);
        QCOMPARE(cells.rowTexts(3), QStringList({QString(), QStringLiteral("가"), QString(), QString(), QString()}));
        cells.setText(5, 1, u"");
        // Clearing E1 shrinks lastColumn to 2, the column of B3, the only cell left. Column 0 and
        // a column far past the extent both read empty.
        QCOMPARE(cells.lastColumn(), 2);
        QCOMPARE(cells.text(1, 0), QString());
        QCOMPARE(cells.text(99, 3), QString());
        // Clearing the last cell with a null view leaves the whole SheetCells empty.
        cells.setText(2, 3, QStringView());
        QVERIFY(cells.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbook_reader.moc"
