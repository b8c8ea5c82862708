#include "support/test_env.h"
#include "orders/order_fixture.h"

#include "grid/grid_printer.h"
#include "grid/sheet.h"
#include "orders/delivery_note.h"
#include "rules/login_user.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

// Delivery notes on a real database: the list, the note lines, the notes
// built on the print sheet and how they fall onto pages.
class TestDeliveryNote : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    void exec(const QString& sql) { MainDb().exec(sql); }

    void addOrder(int office, int part, const QString& customer, const QString& grade, const QString& day,
                  const QList<QPair<double, double>>& lines, double delivered = -1)
    {
        AddOrderBookEntry(MainDb(), office, part, customer, grade, day, lines, delivered);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(exec("UPDATE office SET compsn = '123-45-67890', compname = '타마락식품', ceoname = '김대표', "
                        "addr1 = '서울시 중구', addr2 = '1번지', telno1 = '02-111-2222', fax = '02-111-3333' WHERE code = 1"));
        QVERIFY_DB(exec("INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('K1', 1, 1, '한빛초등학교', '한빛초')"));
        QVERIFY_DB(exec("INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('K2', 1, 1, '가람유치원', '가람')"));
        LoginUserInfo user;
        user.loginId = QStringLiteral("CLERK");
        user.userCode = QStringLiteral("07");
        user.officeCode = 1;
        SetLoginUser(user);
    }
    void cleanup() { env.reset(); }

    // One day, two customers, both grades for one of them: three notes by
    // customer name, then grade; other days, offices and order-book parts
    // stay out, and the amount is ordered quantity x price.
    void listsNotesOfThePeriod()
    {
        QVERIFY_DB(addOrder(1, 1, "K1", "우수", "2026-12-02", {{2, 1000}, {1.5, 300}}));
        QVERIFY_DB(addOrder(1, 1, "K1", "일반", "2026-12-02", {{1, 500}}));
        QVERIFY_DB(addOrder(1, 1, "K2", "일반", "2026-12-02", {{3, 100}}));
        QVERIFY_DB(addOrder(1, 1, "K2", "일반", "2026-12-03", {{3, 100}}));
        QVERIFY_DB(addOrder(2, 1, "K2", "일반", "2026-12-02", {{9, 900}}));
        QVERIFY_DB(addOrder(1, 0, "K2", "일반", "2026-12-02", {{8, 800}}));

        QList<DeliveryNoteRow> rows;
        QVERIFY_DB(rows = ListDeliveryNotes(MainDb(), 1, "2026-12-02", "2026-12-02"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].customerName, QStringLiteral("가람유치원"));
        QCOMPARE(rows[0].amount, 300.0);
        QCOMPARE(rows[1].customerCode, QStringLiteral("K1"));
        QCOMPARE(rows[1].grade, QStringLiteral("우수"));
        QCOMPARE(rows[1].lineCount, 2);
        QCOMPARE(rows[1].amount, 2450.0);
        QCOMPARE(rows[2].grade, QStringLiteral("일반"));

        QVERIFY_DB(rows = ListDeliveryNotes(MainDb(), 1, "2026-12-01", "2026-12-31", "K2"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].dealDate, QStringLiteral("2026-12-03"));

        Sheet list;
        SetupNoteList(list);
        FillNoteList(list, ListDeliveryNotes(MainDb(), 1, "2026-12-02", "2026-12-02"));
        QCOMPARE(list.headerText(NoteListCol::Mark), QStringLiteral("3"));
        QCOMPARE(list.backColor(NoteListCol::Code, 2), QColor(254, 254, 186));
        SetNoteMarked(list, 2, false);
        SetNoteMarked(list, 2, false);
        QCOMPARE(list.headerText(NoteListCol::Mark), QStringLiteral("2"));
        QCOMPARE(list.backColor(NoteListCol::Code, 2), QColor(Qt::white));
        const QList<DeliveryNoteRow> marked = MarkedNotes(list);
        QCOMPARE(marked.size(), 2);
        QCOMPARE(marked[1].customerCode, QStringLiteral("K1"));
        QCOMPARE(marked[1].grade, QStringLiteral("일반"));
    }

    // A note never prints lines of another office or order-book part with
    // the same customer, grade and day: its total is the list's amount.
    void noteLinesFollowTheListFilter()
    {
        QVERIFY_DB(addOrder(1, 1, "K1", "우수", "2026-12-02", {{2, 1000}, {1, 250}}));
        QVERIFY_DB(addOrder(2, 1, "K1", "우수", "2026-12-02", {{9, 900}}));
        QVERIFY_DB(addOrder(1, 0, "K1", "우수", "2026-12-02", {{8, 800}}));
        QList<DeliveryNoteRow> rows;
        QVERIFY_DB(rows = ListDeliveryNotes(MainDb(), 1, "2026-12-02", "2026-12-02"));
        QCOMPARE(rows.size(), 1);
        QList<DeliveryNoteLine> lines;
        QVERIFY_DB(lines = DeliveryNoteLines(MainDb(), 1, rows[0]));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].name, QStringLiteral("품목2"));
        QCOMPARE(lines[1].remark, QStringLiteral("비고2"));

        Sheet print;
        SetupNoteTemplate(print, IssuingCompanyOf(MainDb(), 1));
        QVERIFY_DB(QCOMPARE(BuildDeliveryNotes(MainDb(), print, 1, rows), 1));
        QCOMPARE(print.number(8, NoteSheetRow(0, 44)), rows[0].amount);
        QCOMPARE(print.number(2, NoteSheetRow(0, 7)), 2250.0);
    }

    // Three notes on three blocks: header texts, the issuing office, the
    // grade marks, a page break before every block but the first, and the
    // template hidden again.
    void buildsOneBlockPerNote()
    {
        QVERIFY_DB(addOrder(1, 1, "K1", "우수", "2026-12-02", {{2, 1000}, {1.5, 300}}));
        QVERIFY_DB(addOrder(1, 1, "K1", "", "2026-12-02", {{1, 500}}));
        QVERIFY_DB(addOrder(1, 1, "K2", "일반", "2026-12-03", {{3, 100}}, 2));
        Sheet print;
        QVERIFY_DB(SetupNoteTemplate(print, IssuingCompanyOf(MainDb(), 1)));
        QList<DeliveryNoteRow> rows;
        QVERIFY_DB(rows = ListDeliveryNotes(MainDb(), 1, "2026-12-01", "2026-12-31"));
        QCOMPARE(rows.size(), 3);
        int blocks = 0;
        QVERIFY_DB(blocks = BuildDeliveryNotes(MainDb(), print, 1, rows));
        QCOMPARE(blocks, 3);
        QCOMPARE(print.maxRows(), 4 * kNoteTemplateRows);
        for (int r = 1; r <= kNoteTemplateRows; ++r) QVERIFY(print.isRowHidden(r));
        QCOMPARE(print.hiddenRowCount(), kNoteTemplateRows);
        QCOMPARE(print.pageBreaks(), (QList<int>{NoteSheetRow(1, 1), NoteSheetRow(2, 1)}));

        // rows: 한빛초 "" (sorts first), 한빛초 우수, then 가람 on the 3rd.
        const int b0 = NoteSheetRow(0, 0), b1 = NoteSheetRow(1, 0), b2 = NoteSheetRow(2, 0);
        QCOMPARE(print.text(2, b0 + 8), QStringLiteral("(■일반 □우수)"));
        QCOMPARE(print.text(2, b1 + 8), QStringLiteral("(□일반 ■우수)"));
        QCOMPARE(print.text(2, b0 + 4), QStringLiteral("2026 년 12 월 02 일"));
        QCOMPARE(print.text(2, b2 + 5), QStringLiteral("가람유치원  귀하"));
        QCOMPARE(print.text(2, b1 + 1), QStringLiteral("납          품          서"));
        QCOMPARE(print.text(6, b1 + 3), QStringLiteral("123-45-67890"));
        QCOMPARE(print.text(6, b1 + 4), QStringLiteral("타마락식품"));
        QCOMPARE(print.text(6, b1 + 5), QStringLiteral("김대표(인)"));
        QCOMPARE(print.text(6, b1 + 6), QStringLiteral("서울시 중구 1번지"));
        QVERIFY(print.text(6, b1 + 7).contains(QStringLiteral("02-111-2222")));
        QVERIFY(print.text(6, b1 + 7).contains(QStringLiteral("02-111-3333")));
        QCOMPARE(print.text(7, b1 + 46), QStringLiteral("영양사                      (인)"));
        QCOMPARE(print.formula(8, b1 + 11), QStringLiteral("E%1*G%1").arg(b1 + 11));
        QCOMPARE(print.number(8, b1 + 11), 450.0);
        QCOMPARE(print.displayText(8, b1 + 12), QString());   // an unused line row prints blank, not 0
        QCOMPARE(print.formula(2, b1 + 7), QStringLiteral("SUM(H%1:H%2)").arg(b1 + 10).arg(b1 + 42));
        QCOMPARE(print.number(8, b1 + 44), 2450.0);
        // The note prints what was delivered.
        QCOMPARE(print.number(5, b2 + 10), 2.0);
        QCOMPARE(print.number(8, b2 + 44), 200.0);
        QVERIFY(!print.isRowHidden(b2 + 1));

        // Building again starts from the template.
        QCOMPARE(BuildDeliveryNotesFrom(print, {rows[0]}, {{}}), 1);
        QCOMPARE(print.maxRows(), 2 * kNoteTemplateRows);
        QCOMPARE(print.number(8, b0 + 44), 0.0);
        QVERIFY(print.pageBreaks().isEmpty());
    }

    void longNotesRunOn_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("blocks");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("33 fill one block") << 33 << 1;
        QTest::newRow("34") << 34 << 2;
        QTest::newRow("70") << 70 << 3;
    }
    // A note longer than the 33 line rows goes on over further blocks of
    // the same template: numbers run on, the total and inspection rows stay
    // and every block shows the sum of all the note's lines.
    void longNotesRunOn()
    {
        QFETCH(int, lines);
        QFETCH(int, blocks);
        QList<DeliveryNoteLine> noteLines;
        double sum = 0;
        for (int n = 1; n <= lines; ++n) {
            noteLines << DeliveryNoteLine{QStringLiteral("품목%1").arg(n), QString(), double(n), QStringLiteral("kg"), 10};
            sum += n * 10;
        }
        const DeliveryNoteRow note{"2026-12-02", "K1", "한빛초등학교", "우수", int(lines), sum};
        const DeliveryNoteRow other{"2026-12-02", "K2", "가람유치원", "일반", 1, 5};
        Sheet print;
        SetupNoteTemplate(print, {});
        QCOMPARE(BuildDeliveryNotesFrom(print, {note, other}, {noteLines, {{"두부", "", 1, "모", 5}}}), blocks + 1);
        int seen = 0;
        for (int b = 0; b < blocks; ++b) {
            for (int r = kNoteFirstLineRow; r <= kNoteLastLineRow; ++r) {
                const int row = NoteSheetRow(b, r);
                if (seen < lines) {
                    ++seen;
                    QCOMPARE(print.number(2, row), double(seen));
                    QCOMPARE(print.text(3, row), QStringLiteral("품목%1").arg(seen));
                } else {
                    QVERIFY(print.isEmpty(3, row));
                }
            }
            QVERIFY(print.isEmpty(3, NoteSheetRow(b, 43)));
            QCOMPARE(print.text(2, NoteSheetRow(b, 46)), QStringLiteral("        위와 같이 검수합니다."));
            QCOMPARE(print.number(8, NoteSheetRow(b, 44)), sum);
            QCOMPARE(print.number(2, NoteSheetRow(b, 7)), sum);
            QCOMPARE(print.text(2, NoteSheetRow(b, 5)), QStringLiteral("한빛초등학교  귀하"));
            QCOMPARE(print.pageBreakBefore(NoteSheetRow(b, 1)), b > 0);
        }
        QCOMPARE(seen, lines);
        // The next note starts on a block of its own with its own total.
        QCOMPARE(print.number(2, NoteSheetRow(blocks, 10)), 1.0);
        QCOMPARE(print.number(8, NoteSheetRow(blocks, 44)), 5.0);
        QVERIFY(print.pageBreakBefore(NoteSheetRow(blocks, 1)));
    }

    // The inspection line prints on one line: each of its texts fits the
    // width its cell has on paper, or is within what the printer narrows onto
    // one line (fonts and columns shrink alike when the sheet is fitted to the
    // page, so the fit is judged unshrunk).
    void inspectionLineFitsItsCells()
    {
        Sheet print;
        SetupNoteTemplate(print, {});
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath("measure.pdf"));
        pdf.setResolution(72);   // device units are points, as the printer lays columns out
        const QList<QPair<int, QString>> texts = {{7, QStringLiteral("영양사                      (인)")},
                                                  {8, QStringLiteral("(인)")}};
        for (const auto& [col, text] : texts) {
            QCOMPARE(print.text(col, 46), text);
            const double cellPoints = ColumnWidthToPixels(print.columnWidth(col)) * 0.75 - 2 * 2;
            const double textPoints = QFontMetricsF(print.font(col, 46), &pdf).horizontalAdvance(text);
            QVERIFY2(textPoints <= cellPoints * kMostTextNarrowing, qPrintable(QStringLiteral("column %1: text %2 pt, cell %3 pt")
                                                              .arg(col).arg(textPoints).arg(cellPoints)));
        }
    }

    // The issuer's numbers: only the labels of numbers the office has.
    void issuerNumbers_data()
    {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both") << "02-111-2222" << "02-111-3333" << "TEL: 02-111-2222  FAX: 02-111-3333";
        QTest::newRow("telephone only") << "02-111-2222" << "" << "TEL: 02-111-2222";
        QTest::newRow("fax only") << "" << "02-111-3333" << "FAX: 02-111-3333";
        QTest::newRow("none") << "" << "" << "";
    }
    void issuerNumbers()
    {
        QFETCH(QString, tel);
        QFETCH(QString, fax);
        QFETCH(QString, shown);
        QVERIFY_DB(exec(QStringLiteral("UPDATE office SET telno1 = '%1', fax = '%2' WHERE code = 1").arg(tel, fax)));
        IssuingCompany company;
        QVERIFY_DB(company = IssuingCompanyOf(MainDb(), 1));
        QCOMPARE(company.phoneFax, shown);
        Sheet print;
        SetupNoteTemplate(print, company);
        QCOMPARE(print.text(6, 7), shown);
    }

    // Printed on paper every block is one page of its own.
    void printsOnePagePerBlock()
    {
        QList<DeliveryNoteLine> noteLines;
        for (int n = 1; n <= 40; ++n) noteLines << DeliveryNoteLine{QStringLiteral("품목%1").arg(n), "", 1, "kg", 10};
        Sheet print;
        SetupNoteTemplate(print, {});
        const int blocks = BuildDeliveryNotesFrom(print,
                                                  {DeliveryNoteRow{"2026-12-02", "K1", "한빛초", "우수", 40, 400},
                                                   DeliveryNoteRow{"2026-12-02", "K2", "가람", "일반", 0, 0}},
                                                  {noteLines, {}});
        QCOMPARE(blocks, 3);
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath("notes.pdf"));
        GridPrintSettings settings;
        settings.columnHeaders = false;
        settings.pageNumbers = false;
        GridPrinter printer(print, settings);
        printer.setupDevice(pdf);
        QCOMPARE(printer.layout(pdf), 3);
        for (int p = 0; p < 3; ++p) {
            const QList<int> rows = printer.rowsOfPage(p);
            QCOMPARE(rows.first(), NoteSheetRow(p, 1));
            // The blank last rows of the final page need not print.
            QVERIFY(rows.last() >= NoteSheetRow(p, 46));
            QVERIFY(rows.last() <= NoteSheetRow(p, kNoteTemplateRows));
        }
    }
};

QTEST_MAIN(TestDeliveryNote)
#include "tst_delivery_note.moc"
