/*
 * Seeds one temporary home with init --demo once for the whole class and runs find queries against
 * it. lists compares the header line exactly and then the first field of each remaining row, in
 * order, with the expected list, so an empty list means that only the header was printed. zipCodes
 * checks the zip lookup by the start of its output, and wrongCalls checks that an unknown kind or
 * an unknown order key exits with 2.
 */
#include "support/test_env.h"

#include <QtTest>

// The lists' own queries from the command line, on the demo data.
class TestCliFind : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { QCOMPARE(RunCli(home.path(), {"init", "--demo"}).exitCode, 0); }

    void lists_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("firstColumns");   // the first field of each row, in order
        QTest::addRow("sales customer by name") << QStringList{"find", "customer", "한빛", "--filter", "1", "--user", "ADMIN"}
                                                << "그룹\t코드\t약칭\t성명\t담당자\t전화번호\t주소\t메모" << QStringList{"학교급식"};
        // The same name with --filter 0 instead of 1 prints the header alone, so the filter value
        // decides whether this customer matches.
        QTest::addRow("suppliers are not sales customers") << QStringList{"find", "customer", "한빛", "--filter", "0", "--user", "ADMIN"}
                                                           << "그룹\t코드\t약칭\t성명\t담당자\t전화번호\t주소\t메모" << QStringList{};
        // The search term is made only of initial consonants, and it must still match product
        // 000002.
        QTest::addRow("products by initial consonants") << QStringList{"find", "product", "ㄷㅍ", "--user", "ADMIN"}
                                                        << "코드\t상품명\t규격\t단위\t색상\t세액\t매입가\t매출가\t비고\t분류명"
                                                        << QStringList{"000002"};
        QTest::addRow("users by code") << QStringList{"find", "user", "01", "--order", "code", "--user", "ADMIN"}
                                       << "코드\t성명\t연락처\t주소\t메모" << QStringList{"01"};
    }
    void lists()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, header);
        QFETCH(QStringList, firstColumns);
        const CliResult r = RunCli(home.path(), args);
        QCOMPARE(r.exitCode, 0);
        // SkipEmptyParts drops the empty piece after the final newline, so lines holds the header
        // plus one entry per row.
        QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.takeFirst(), header);
        QStringList first;
        for (const QString& l : lines) first << l.section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(first, firstColumns);
    }

    void zipCodes()
    {
        // zip lookup runs without --user and still exits 0.
        const CliResult r = RunCli(home.path(), {"find", "zip", "133120"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("우편번호\t시/도\t구/군\t동/면\t번지\n133120\t서울특별시\t성동구\t성수동2가")),
                 qPrintable(r.out));
    }

    void wrongCalls()
    {
        QCOMPARE(RunCli(home.path(), {"find", "supplier", "x"}).exitCode, 2);
        QCOMPARE(RunCli(home.path(), {"find", "customer", "x", "--order", "size"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliFind)
#include "tst_cli_find.moc"
