/*
 * Tests how a kitchen's monthly order template is built, named, written and imported back. Each
 * test starts from a fresh TestEnv loaded with the order fixture, and init then gives products P1
 * to P3 their suppliers and a class. BuildOrderTemplate is called for customer K1, and the
 * resulting rows are compared as flattened text, along with the sheet name, day count and day
 * kinds. Imports go through OrderImporter, whose questions are answered from Yes answers queued on
 * the environment's prompter before run.
 */
#include "core/prompter.h"
#include "db/database.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"
#include "orders/order_template.h"
#include "support/test_env.h"
#include "order_fixture.h"

#include <QtTest>

// Next month's order sheet of a kitchen: its rows, prices and days, and the
// sheet filled in and imported back.
class TestOrderTemplate : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Joins each row's supplier alias, class name, code, name, spec, unit and price with pipes, so
    // a whole template compares in one QCOMPARE; an empty field leaves nothing between two pipes,
    // as in "정육||P2".
    static QStringList rowTexts(const OrderTemplate& t)
    {
        QStringList out;
        for (const OrderTemplateRow& r : t.rows)
            out << QStringList{r.supplierAlias, r.className, r.code, r.name, r.spec, r.unit, QString::number(r.price)}.join('|');
        return out;
    }
    // Month is "yyyy-MM" and good picks the grade that ends the sheet name, 우수 when true and 일반
    // when false in the tests below; the last argument is the same for every test here.
    OrderTemplate build(const QString& month = QStringLiteral("2027-02"), bool good = true)
    {
        return BuildOrderTemplate(MainDb(), QStringLiteral("K1"), month, good, 1);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(LoadOrderFixture(MainDb()));
        // P1 and P3 get supplier S1 and P2 gets S2, which decides the supplier alias and row
        // order; P1 also gets class 01, whose name 채소 then shows in its row; P2 and P3 get an
        // invn_real row with quantity 0.
        for (const char* s : {"UPDATE product_m SET ccode = 'S1', classcode = '01' WHERE code = 'P1'",
                              "UPDATE product_m SET ccode = 'S2' WHERE code = 'P2'",
                              "UPDATE product_m SET ccode = 'S1' WHERE code = 'P3'",
                              "INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '채소', 0, '01')",
                              "INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, 'P2', 0)",
                              "INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, 'P3', 0)"})
            QVERIFY_DB(MainDb().exec(s));
    }
    void cleanup() { env.reset(); }

    void rowsDaysAndName()
    {
        OrderTemplate t;
        QVERIFY_DB(t = build());
        // February 2027 gives "2월" and 28 days, since 2027 is not a leap year.
        QCOMPARE(t.sheetName, QStringLiteral("2월 한빛초(우수)"));
        QCOMPARE(t.days, 28);
        // By supplier, then name; the price the kitchen is charged (pork has
        // no price at the office); our code where the kitchen has none.
        QCOMPARE(rowTexts(t), (QStringList{"정육||P2|돈육|1kg|kg|0", "청과||P3|두부|부침용|가나다라마바|4000",
                                           "청과|채소|P1|양파(국내산)|1kg|kg|1800"}));
        // No problems are reported because every product has a supplier and no two suppliers share
        // an alias.
        QVERIFY(t.problems.isEmpty());
        QCOMPARE(t.holidays.value(8), QStringLiteral("설날 다음 날"));
        QCOMPARE(t.holidays.size(), 4);
        // Day 6 falls on a Saturday in February 2027 but reports Holiday, so a holiday outranks
        // the weekend kinds; 13 and 14 are the next Saturday and Sunday, and 10 is a Wednesday.
        QCOMPARE(int(t.dayKind(6)), int(OrderTemplate::DayKind::Holiday));
        QCOMPARE(int(t.dayKind(13)), int(OrderTemplate::DayKind::Saturday));
        QCOMPARE(int(t.dayKind(14)), int(OrderTemplate::DayKind::Sunday));
        QCOMPARE(int(t.dayKind(10)), int(OrderTemplate::DayKind::Weekday));

        // With good false the grade becomes 일반, and January gives 31 days.
        QVERIFY_DB(t = build(QStringLiteral("2028-01"), false));
        QCOMPARE(t.sheetName, QStringLiteral("1월 한빛초(일반)"));
        QCOMPARE(t.days, 31);
        QVERIFY(t.holidays.isEmpty());   // nothing known of 2028 yet
    }

    void sheetNameFitsAndKeepsItsGrade_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("expected");
        // The 40-character alias is cut to 24 characters so that "2월 " (3), the alias (24) and
        // "(우수)" (4) add up to exactly 31; characters a sheet name may not hold become single
        // spaces.
        QTest::addRow("plain") << "한빛초" << true << "2월 한빛초(우수)";
        QTest::addRow("characters a sheet name may not hold") << "A/B:C*D?" << false << "2월 A B C D(일반)";
        QTest::addRow("too long") << QString(40, 'x') << true << "2월 " + QString(24, 'x') + "(우수)";
    }
    void sheetNameFitsAndKeepsItsGrade()
    {
        QFETCH(QString, alias);
        QFETCH(bool, good);
        QFETCH(QString, expected);
        const QString name = OrderTemplateSheetName(2, alias, good);
        QCOMPARE(name, expected);
        QVERIFY(name.size() <= 31);
        // The grade must still be readable from the finished name, which is why the cut falls on
        // the alias and leaves the grade suffix whole.
        QCOMPARE(OrderSheetFile::isGoodGradeSheet(name), good);
    }

    // Without an import the newest wording of a product is taken; after one,
    // the wording and the order of the sheet the kitchen sent last.
    void followsTheLastImportedSheet()
    {
        // A prodmatch row gives K1 its own code A-7 and wording for P1, so before any import the
        // P1 row shows the kitchen's code and wording instead of ours.
        QVERIFY_DB(MainDb().exec("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                                 "VALUES ('K1', 'P1', 'A-7', '양파', '1망', '망')"));
        OrderTemplate t;
        QVERIFY_DB(t = build());
        QCOMPARE(rowTexts(t).last(), QStringLiteral("청과|채소|A-7|양파|1망|망|1800"));

        // The sheet sent for 2027-01 has two day columns and lists onion, in our wording, before
        // pork; once imported, its order and wording shape the next template.
        const OrderGrid sent(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1800", {"1", ""}),
                                               OrderRow("정육", "돈육", "1kg", "kg", "9000", {"", "2"})});
        RecordingObserver obs;
        // Three Yes answers are queued and used in order by the questions the import asks.
        for (int i = 0; i < 3; ++i) env->prompter().queue(Answer::Yes);
        OrderImportParams p;
        p.customer = QStringLiteral("K1");
        p.month = QStringLiteral("2027-01");
        QCOMPARE(int(OrderImporter(MainDb(), sent, obs).run(p)), int(ImportOutcome::Completed));

        QVERIFY_DB(t = build());
        // After the import onion comes first with our code P1 and the wording the sheet sent, pork
        // follows as on the sheet, and tofu, which was not on the sheet, comes last.
        QCOMPARE(rowTexts(t), (QStringList{"청과|채소|P1|양파(국내산)|1kg|kg|1800", "정육||P2|돈육|1kg|kg|0",
                                           "청과||P3|두부|부침용|가나다라마바|4000"}));
    }

    void suppliersTheCheckWouldNotFind()
    {
        // Clearing P3's supplier and adding S3 with the alias 정육, which S2 already has, produces
        // one problem of each kind: a missing alias is reported with product name and code, a
        // duplicate alias with the alias and product name.
        QVERIFY_DB(MainDb().exec("UPDATE product_m SET ccode = '' WHERE code = 'P3'"));
        QVERIFY_DB(MainDb().exec("INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('S3', 1, 0, '청과2', '정육')"));
        OrderTemplate t;
        QVERIFY_DB(t = build());
        QCOMPARE(t.problems, (QStringList{"매입처 약칭이 없습니다: 두부 (상품 P3)", "매입처 약칭이 중복됩니다: 정육 (돈육)"}));
        QCOMPARE(t.rows.size(), 3);   // still listed, with the supplier left for the clerk
    }

    // Written, read back as the import reads it, filled in by the kitchen
    // and imported: every row found, every cell written.
    void filledInSheetImportsWhole()
    {
        OrderTemplate t;
        QVERIFY_DB(t = build());
        QTemporaryDir dir;
        // The path is the sheet name plus .xlsx inside the folder; once that file exists the same
        // call adds _2, as the second call shows.
        const QString path = FreeOrderTemplatePath(dir.path(), t.sheetName);
        QCOMPARE(path, dir.path() + QStringLiteral("/2월 한빛초(우수).xlsx"));
        QString error;
        QVERIFY2(WriteOrderTemplate(t, path, &error), qPrintable(error));
        QCOMPARE(FreeOrderTemplatePath(dir.path(), t.sheetName), dir.path() + QStringLiteral("/2월 한빛초(우수)_2.xlsx"));

        OrderSheetFile file;
        QVERIFY(file.open(path));
        QCOMPARE(file.sheetNames(), QStringList{"2월 한빛초(우수)"});
        OrderGrid read;
        QVERIFY(file.loadSheet(0, &read));
        QStringList headers;
        for (int c = 1; c <= read.columnCount(); ++c) headers << read.header(c);
        // The header row read back equals OrderHeaders(28): the seven item columns followed by one
        // column per day of February.
        QCOMPARE(headers, OrderHeaders(28));
        QCOMPARE(read.rowCount(), 3);

        std::vector<QStringList> filled;
        for (int r = 1; r <= read.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 7; ++c) cells << read.cell(c, r);
            // Each row gets 28 day cells: 2 on day 2 for every row, and 1 on day r+3, so days 4, 5
            // and 6 for rows 1 to 3. That makes two cells per row and six in all, which
            // importedCells checks.
            QStringList days(28);
            days[1] = QStringLiteral("2");
            days[r + 2] = QStringLiteral("1");
            filled.push_back(cells + days);
        }
        // The third row read back is onion, in the same place and with the same fields it had in
        // the built template.
        QCOMPARE(filled[2].mid(0, 7), (QStringList{"청과", "채소", "P1", "양파(국내산)", "1kg", "kg", "1800"}));
        const OrderGrid sheet(headers, filled);
        RecordingObserver obs;
        OrderImportParams p;
        p.customer = QStringLiteral("K1");
        p.month = t.month;
        p.sheetName = file.sheetNames().first();
        p.goodGrade = OrderSheetFile::isGoodGradeSheet(p.sheetName);
        std::optional<UnmatchedReport> unmatched;
        // Nothing is unmatched because every code on the sheet was written by the template itself.
        QVERIFY_DB(unmatched = OrderImporter(MainDb(), sheet, obs).findUnmatched(p));
        QVERIFY(unmatched && unmatched->isEmpty());
        for (int i = 0; i < 3; ++i) env->prompter().queue(Answer::Yes);
        OrderImporter importer(MainDb(), sheet, obs);
        QCOMPARE(int(importer.run(p)), int(ImportOutcome::Completed));
        QCOMPARE(importer.importedCells(), 6);
        // Onion at 1800 was ordered on two days, so two sale rows for K1 carry that price.
        QVERIFY_DB(QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale WHERE ccode = 'K1' AND price = 1800").toInt(), 2));
        // The grade read from the sheet name is stored in ordbook_m's bigo as 우수.
        QVERIFY_DB(QCOMPARE(MainDb().scalar("SELECT bigo FROM ordbook_m").toString(), QStringLiteral("우수")));
    }
};

QTEST_GUILESS_MAIN(TestOrderTemplate)
#include "tst_order_template.moc"
