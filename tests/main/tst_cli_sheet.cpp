#include "support/test_env.h"

#include <QtTest>

namespace {
QString fixture(const QString& name)
{
    return QStringLiteral(TAMARACK_TEST_DATA "/") + name;
}
} // namespace

class TestCliSheet : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void listsSheetsInWorkbookOrder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << fixture(QStringLiteral("order_sheet.xls"));
        QTest::newRow("xlsx") << fixture(QStringLiteral("order_sheet.xlsx"));
    }

    void listsSheetsInWorkbookOrder()
    {
        QFETCH(QString, file);
        const CliResult r = RunCli(home.path(), {"sheet", file, "--list"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("1월(우수)\n일반\n빈시트\n"));
    }

    // Every line as wide as the widest row, from row 1 to the last row
    // holding data; a line break inside a cell does not split the line.
    void printsCells()
    {
        CliResult r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("order_sheet.xlsx")), "--sheet", "일반"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("품명\t수량\n무\t3\n줄 바꿈\t7\n"));

        r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("order_sheet.xls"))});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 11);   // 10 rows and the final newline
        QCOMPARE(lines[0].count(QLatin1Char('\t')), 11);
        QVERIFY(lines[1].startsWith(QStringLiteral("가락상회\t\t\t배추\t10kg 망\t망\t12000\t5\t0.5\t-2")));
        QCOMPARE(lines[9], QStringLiteral("\t\t\t\t\t\t\t\t\t\t\t끝"));

        r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("order_sheet.xls")), "--sheet", "3"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString());
    }

    // A damaged .xls (records that no longer line up) is refused with the
    // reader's message; it once crashed the old reader.
    void damagedXls()
    {
        const CliResult r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("damaged-order-sheet.xls"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("파일이 손상되었거나 끝까지 저장되지 않았습니다.")), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }

    // The example order sheet with one cell reference moved to XFD1048576:
    // refused at once from the cells the file holds, never printed as a
    // table up to that reference.
    void farCellReference()
    {
        const CliResult r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("last-cell-reference.xlsx"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("(최대 20,000행 × 200열) XFD1048576 칸에 자료가 있습니다.")), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // Its second sheet holds nothing far and prints.
        QCOMPARE(RunCli(home.path(), {"sheet", fixture(QStringLiteral("last-cell-reference.xlsx")), "--sheet", "2"}).exitCode, 0);
    }

    void failuresAndUsage()
    {
        CliResult r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("encrypted.xlsx"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("암호로 보호된 파일")), qPrintable(r.err));
        r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("make_workbooks.py")), "--list"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("엑셀 통합문서")));
        r = RunCli(home.path(), {"sheet", fixture(QStringLiteral("order_sheet.xlsx")), "--sheet", "없음"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("시트가 없습니다")));
        QCOMPARE(r.out, QString());
        QCOMPARE(RunCli(home.path(), {"sheet"}).exitCode, 2);
        QCOMPARE(RunCli(home.path(), {"sheet", "a.xls", "b.xls"}).exitCode, 2);
        QCOMPARE(RunCli(home.path(), {"sheet", "a.xls", "--list", "--sheet", "x"}).exitCode, 2);
        QCOMPARE(RunCli(home.path(), {"sheet", "a.xls", "--frobnicate"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliSheet)
#include "tst_cli_sheet.moc"
