/*
 * Runs the command-line tool through RunCli on homes made by init --demo, checking the order sheet
 * template, the holidays commands and the warnings of an import check. Each slot takes its own
 * home from freshHome under one shared temporary directory, except badTemplateCalls, whose data
 * rows share one static home. checkPrintsEveryWarning writes its workbook in process with Sheet
 * and WorkbookWriter, so each warning it expects comes from a cell it set. Exit code 0 is success,
 * 1 a refused operation and 2 a malformed call.
 */
#include "grid/sheet.h"
#include "grid/workbook_writer.h"
#include "support/test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The order sheet template, the holidays and the check's warnings from the
// command line, on the demo database.
class TestCliTemplate : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // A failed init is only warned about and the path is still returned, so it shows up as
    // failures in the caller's later checks; each name gives a separate home under tmp.
    QString freshHome(const QString& name)
    {
        const QString home = tmp.path() + QLatin1Char('/') + name;
        const CliResult r = RunCli(home, {"init", "--demo"});
        if (r.exitCode != 0) qWarning() << r.err;
        return home;
    }
    // Seven fixed columns, then one per day, so day d sits in column 7 + d counting from 1; for 28
    // days that is 35 headers, with day 7 in column 14.
    static QStringList dayHeaders(int days)
    {
        QStringList h = {"공급업체", "분류", "품번", "품명", "규격", "단위", "단가"};
        for (int d = 1; d <= days; ++d) h << QString::number(d);
        return h;
    }

private Q_SLOTS:
    void templateOfTheDemoKitchen()
    {
        // The month asked for below has 28 days, which is why the template's header row must equal
        // dayHeaders(28).
        const QString home = freshHome("template");
        const QString file = tmp.path() + "/2월.xlsx";
        const CliResult r = RunCli(home, {"template", "--user", "ADMIN", "--customer", "K0001", "--month", "2027-02",
                                          "--grade", "우수", file});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("양식을 만들었습니다: ")), qPrintable(r.out + r.err));
        QCOMPARE(r.err, QString());   // every supplier found
        QCOMPARE(RunCli(home, {"sheet", "--list", file}).out, QStringLiteral("2월 한빛초(우수)\n"));
        // SkipEmptyParts drops the empty piece after the final newline, so lines.size() - 1 is the
        // number of item rows under the header.
        const QStringList lines = RunCli(home, {"sheet", file}).out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first().split('\t'), dayHeaders(28));

        // Imported back empty, every row is found and nothing is to write.
        const CliResult check = RunCli(home, {"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1",
                                              "--month", "2027-02", "--check", file});
        QCOMPARE(check.exitCode, 0);
        // The row count is taken from the sheet output above, so the expected message follows
        // however many items the template listed.
        QCOMPARE(check.out, QStringLiteral("자료검사중...\n자료검사 통과: %1행, 0건을 가져올 수 있습니다.\n").arg(lines.size() - 1));

        // The grade as --grade=일반, and the import's right.
        const QString plain = tmp.path() + "/plain.xlsx";
        QCOMPARE(RunCli(home, {"template", "--user", "ADMIN", "--customer", "K0001", "--month", "2027-03", "--grade=일반", plain})
                     .exitCode,
                 0);
        QCOMPARE(RunCli(home, {"sheet", "--list", plain}).out, QStringLiteral("3월 한빛초(일반)\n"));
        // RunCli's third argument is the password; the demo clerk logs in with it but is refused
        // the right the template command checks.
        const CliResult clerk = RunCli(home, {"template", "--user", "CLERK", "--customer", "K0001", "--month", "2027-03",
                                              tmp.path() + "/clerk.xlsx"},
                                       "1234");
        QCOMPARE(clerk.exitCode, 1);
        QVERIFY2((clerk.out + clerk.err).contains(QStringLiteral("해당메뉴[엑셀가져오기(Norvale전용)] 사용권한이 없습니다.")),
                 qPrintable(clerk.out + clerk.err));
        // The refusal comes before any file is created.
        QVERIFY(!QFile::exists(tmp.path() + "/clerk.xlsx"));
    }

    // Exit 2 marks arguments rejected as malformed; the unknown customer code is well formed and
    // ends with 1 instead.
    void badTemplateCalls_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told");
        const QStringList base = {"template", "--user", "ADMIN", "--customer", "K0001"};
        QTest::addRow("no month") << base + QStringList{"x.xlsx"} << 2 << "--month 옵션이 필요합니다.";
        QTest::addRow("a month that is none") << base + QStringList{"--month", "2027-13", "x.xlsx"} << 2
                                              << "--month는 YYYY-MM 입니다: 2027-13";
        QTest::addRow("grade") << base + QStringList{"--month", "2027-02", "--grade", "최우수", "x.xlsx"} << 2
                               << "--grade는 우수 또는 일반 입니다: 최우수";
        QTest::addRow("not xlsx") << base + QStringList{"--month", "2027-02", "x.xls"} << 2
                                  << "파일 이름은 .xlsx로 끝나야 합니다: x.xls";
        QTest::addRow("unknown kitchen") << QStringList{"template", "--user", "ADMIN", "--customer", "K9999", "--month",
                                                        "2027-02", "x.xlsx"}
                                         << 1 << "등록되지 않은 매출처입니다.(K9999)";
    }
    void badTemplateCalls()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, told);
        // Static, so init --demo runs once on the first data row and the remaining rows reuse that
        // home.
        static const QString home = freshHome("bad");
        const CliResult r = RunCli(home, args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
    }

    void holidaysFromTheCommandLine()
    {
        const QString home = freshHome("holidays");
        const CliResult list = RunCli(home, {"holidays", "list", "--user", "ADMIN", "--year", "2027"});
        QCOMPARE(list.exitCode, 0);
        const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 24);
        QVERIFY(lines.contains(QStringLiteral("2027-02-08\t설날 다음 날")));

        QCOMPARE(RunCli(home, {"holidays", "add", "--user", "ADMIN", "2027-05-20", "창립기념일"}).out,
                 QStringLiteral("추가\t2027-05-20\t창립기념일\n"));

        // A bad line anywhere changes nothing.
        const QString file = tmp.path() + "/holidays.tsv";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("2028-01-01\t1월 1일\n2028-02-30\t설날\n");
        f.close();
        const CliResult bad = RunCli(home, {"holidays", "import", "--user", "ADMIN", file});
        QCOMPARE(bad.exitCode, 1);
        QCOMPARE(bad.err, QStringLiteral("tamarack-cli: 2행: 날짜가 잘못되었습니다 (YYYY-MM-DD): 2028-02-30\n"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Now one date is new and the other already exists from the add above under another name,
        // giving 1 added, 1 changed and 0 unchanged.
        f.write("2028-01-01\t1월 1일\n2027-05-20\t창립 기념일\n");
        f.close();
        QCOMPARE(RunCli(home, {"holidays", "import", "--user", "ADMIN", file}).out,
                 QStringLiteral("추가 1건, 변경 1건, 그대로 0건\n"));
        QCOMPARE(RunCli(home, {"holidays", "list", "--user", "ADMIN", "--year", "2028"}).out,
                 QStringLiteral("2028-01-01\t1월 1일\n"));

        // The holidays are kept under their own right.
        const CliResult clerk = RunCli(home, {"holidays", "add", "--user", "CLERK", "2027-05-21", "휴무"}, "1234");
        QCOMPARE(clerk.exitCode, 1);
        QVERIFY2((clerk.out + clerk.err).contains(QStringLiteral("해당메뉴[휴일 관리] 사용권한이 없습니다.")),
                 qPrintable(clerk.out + clerk.err));
    }

    // --check prints every warning, counts them, and an import without
    // --yes takes the default answer: nothing written.
    void checkPrintsEveryWarning()
    {
        const QString home = freshHome("warnings");
        Sheet s;
        const QStringList headers = dayHeaders(28);
        s.setMaxCols(int(headers.size()));
        s.setMaxRows(2);
        for (int c = 1; c <= int(headers.size()); ++c) s.setText(c, 1, headers.at(c - 1));
        // Supplier, then empty category and item code, then name, spec, unit and a unit price of
        // 2500 in column 7.
        const QStringList row = {"청과", "", "", "양파(국내산)", "1kg", "kg", "2500"};
        for (int c = 1; c <= int(row.size()); ++c) s.setText(c, 2, row.at(c - 1));
        // Quantity 3 on day 7 and day 8, columns 14 and 15; the demo holidays fall on both days,
        // which gives the two holiday warnings.
        s.setNumber(7 + 7, 2, 3);
        s.setNumber(7 + 8, 2, 3);
        const QString file = tmp.path() + "/warnings.xlsx";
        WorkbookWriter writer(file);
        WorkbookWriter::Layout layout;
        // With both switched off, the sheet's row 1 becomes the file's first row, with no rows
        // written above it.
        layout.leadingBlankRow = false;
        layout.headerRows = false;
        QVERIFY(writer.write(s, "2월", layout));

        const QStringList import = {"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "--month", "2027-02"};
        // Three warnings: two holidays and a unit price of 2500 against the current 1800, a gap of
        // 700, near 39 percent and so above 10 percent. The item row still passes, with 2 entries,
        // one per nonzero day.
        const CliResult check = RunCli(home, import + QStringList{"--check", file});
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.out.split('\n', Qt::SkipEmptyParts),
                 (QStringList{"자료검사중...", "Row:1 Col:14 휴일에 주문이 있습니다.(2027-02-07 설날)",
                              "Row:1 Col:15 휴일에 주문이 있습니다.(2027-02-08 설날 다음 날)",
                              "Row:1 Col:7 단가가 지금 단가와 10% 넘게 다릅니다.(시트 2500, 지금 1800)",
                              "자료검사 통과: 1행, 2건을 가져올 수 있습니다.",
                              "경고 3건: 가져오기는 그래도 가져올지 묻습니다 (--yes)."}));

        // Exit 1 and a count of 0 sale rows show the warnings stopped the write.
        const CliResult declined = RunCli(home, import + QStringList{file});
        QCOMPARE(declined.exitCode, 1);
        QCOMPARE(RunCli(home, {"sql", "--user", "ADMIN", "SELECT COUNT(*) FROM sale"}).out, QStringLiteral("COUNT(*)\n0\n"));

        // Switched off in the options, the holidays are no longer mentioned.
        RunCli(home, {"sql", "--user", "ADMIN", "UPDATE options SET optvalue = '0' WHERE optname = '휴일주문경고'"});
        const CliResult quiet = RunCli(home, import + QStringList{"--check", file});
        QVERIFY(!quiet.out.contains(QStringLiteral("휴일")));
        // Only the price warning is left, so the count drops from 3 to 1.
        QVERIFY(quiet.out.contains(QStringLiteral("경고 1건")));
    }
};

QTEST_MAIN(TestCliTemplate)
#include "tst_cli_template.moc"
