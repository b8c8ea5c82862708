/*
 * Runs the notes and buylist commands of the command-line program against one home, which
 * initTestCase creates with demo data and the example order sheet's import. Every test reads that
 * one imported month, and only buylistSavesTheDaysFile writes a file into the home. Results are
 * checked on stdout, by exit code and by reading back the PDF, workbook and text files written.
 */
#include "support/test_env.h"

#include "core/text.h"
#include "workbook/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Delivery notes and purchase lists from the command line, on the demo
// database after the example order sheet's import.
class TestCliNotes : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Set in initTestCase and reused by every test.
    QString home;

private Q_SLOTS:
    void initTestCase()
    {
        home = tmp.path() + QStringLiteral("/home");
        QCOMPARE(RunCli(home, {"init", "--demo"}).exitCode, 0);
        const CliResult r = RunCli(home, {"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "--month",
                                          "2026-12", "--yes", TAMARACK_TEST_DATA "/../../examples/order_2026-12.xlsx"});
        // Every test depends on this import, so its stderr is shown if it fails.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }

    void listsNotes()
    {
        const CliResult r = RunCli(home, {"notes", "list", "--user", "ADMIN", "--from", "2026-12-01", "--to", "2026-12-02"});
        QCOMPARE(r.exitCode, 0);
        // One line per delivery day and customer. The 1st has 8 cells and the 2nd has 10.
        QCOMPARE(r.out, QStringLiteral("납품일자\t거래처명\t구분\t건수\t금액\t거래처코드\n"
                                       "2026-12-01\t한빛초등학교\t우수\t8\t465300\tK0001\n"
                                       "2026-12-02\t한빛초등학교\t우수\t10\t313000\tK0001\n"));
        const CliResult none = RunCli(home, {"notes", "list", "--user", "ADMIN", "--from", "2026-12-01", "--to",
                                             "2026-12-31", "--customer", "K9999"});
        QCOMPARE(none.exitCode, 0);
        // An unknown customer is not an error: exit 0 and only the header line.
        QCOMPARE(none.out.count('\n'), 1);
    }

    void printsNotes()
    {
        const QString pdf = tmp.filePath("notes.pdf");
        CliResult r = RunCli(home, {"notes", "print", "--user", "ADMIN", "--from", "2026-12-01", "--to", "2026-12-03",
                                    "--grade", "우수", "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Three days of one grade give three notes of one page each.
        QCOMPARE(r.out, QStringLiteral("납품서 3건, 3쪽\n"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A written PDF starts with the %PDF- signature.
        QVERIFY(f.read(5) == "%PDF-");

        const QString xlsx = tmp.filePath("notes.xlsx");
        r = RunCli(home, {"notes", "print", "--user", "ADMIN", "--date", "2026-12-02", "--xlsx", xlsx});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        WorkbookReader reader;
        QVERIFY(reader.open(xlsx).readable());
        SheetCells cells;
        QVERIFY(reader.loadSheet(0, &cells));
        // The workbook for the 2nd is read back with the program's own reader and must run past
        // row 47.
        QVERIFY(cells.lastRow() > 47);

        // No note of the other grade: nothing is written.
        const QString none = tmp.filePath("none.pdf");
        // The --grade=value form is accepted as well as the separate argument.
        r = RunCli(home, {"notes", "print", "--user", "ADMIN", "--date", "2026-12-02", "--grade=일반", "--pdf", none});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("발행할 자료가 없습니다.")));
        // When no note matches, no output file is created.
        QVERIFY(!QFile::exists(none));

        // A PDF that cannot be written: our message, never Qt's own lines.
        r = RunCli(home, {"notes", "print", "--user", "ADMIN", "--date", "2026-12-02", "--pdf", "/nonexistent/x.pdf"});
        QCOMPARE(r.exitCode, 1);
        // An unwritable path must give the program's own message on stderr, not painter warnings.
        QVERIFY2(!r.err.contains(QStringLiteral("QPainter")), qPrintable(r.err));
        QVERIFY2(!r.err.isEmpty(), qPrintable(r.err));
    }

    void rejectsBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row is a usage error, exit 2: an unknown grade, no output or two outputs, 30
        // February, no subcommand, a two-digit year, and --replace without --save.
        QTest::newRow("grade") << QStringList{"notes", "print", "--user", "ADMIN", "--date", "2026-12-02", "--grade",
                                              "보통", "--pdf", "x.pdf"};
        QTest::newRow("no output") << QStringList{"notes", "print", "--user", "ADMIN", "--date", "2026-12-02"};
        QTest::newRow("both outputs") << QStringList{"notes", "print", "--user", "ADMIN", "--date", "2026-12-02",
                                                     "--pdf", "x.pdf", "--xlsx", "x.xlsx"};
        QTest::newRow("bad day") << QStringList{"notes", "list", "--user", "ADMIN", "--from", "2026-02-30", "--to",
                                                "2026-03-01"};
        QTest::newRow("no sub") << QStringList{"notes", "--user", "ADMIN"};
        QTest::newRow("buylist day") << QStringList{"buylist", "--user", "ADMIN", "--date", "26-12-02"};
        QTest::newRow("buylist replace without save")
            << QStringList{"buylist", "--user", "ADMIN", "--date", "2026-12-02", "--replace"};
    }
    void rejectsBadArguments()
    {
        QFETCH(QStringList, args);
        QCOMPARE(RunCli(home, args).exitCode, 2);
    }

    // The rows on stdout are the day's file; --save writes it beside the
    // database. A day already saved keeps the clerks' list unless --replace
    // is given.
    void buylistSavesTheDaysFile()
    {
        const CliResult r = RunCli(home, {"buylist", "--user", "ADMIN", "--date", "2026-12-02", "--save"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        // Ten lines, one per cell sold on the 2nd, matching the ten counted by listsNotes.
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.first(), QStringLiteral("수산\t고등어\t국내산 1kg\t3\t\t3\tkg\t한빛초"));
        // The saved file sits in the DBS folder of the home, named by the date.
        QFile f(home + QStringLiteral("/DBS/buylist20261202.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the stdout rows in CP949, each ending in CRLF.
        const QByteArray fromSales = ToCp949(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(f.readAll(), fromSales);
        f.close();

        // A hand-edited line with different quantities stands in the file in place of the
        // generated list.
        const QByteArray typed = ToCp949(QStringLiteral("수산\t고등어\t국내산 1kg\t3\t1\t2\tkg\t한빛초\r\n"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(typed);
        f.close();
        const CliResult refused = RunCli(home, {"buylist", "--user", "ADMIN", "--date", "2026-12-02", "--save"});
        QCOMPARE(refused.exitCode, 1);
        // Saving again for the same day is refused with exit 1, and no success message follows.
        QVERIFY2(refused.err.contains(QStringLiteral("이미 같은날에 저장된 자료가 있습니다.")), qPrintable(refused.err));
        QVERIFY(!refused.err.contains(QStringLiteral("자료가 저장되었습니다.")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The edited file is left untouched.
        QCOMPARE(f.readAll(), typed);
        f.close();

        const CliResult replaced =
            RunCli(home, {"buylist", "--user", "ADMIN", "--date", "2026-12-02", "--save", "--replace"});
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // --replace rewrites the file from the sales.
        QCOMPARE(f.readAll(), fromSales);

        const QString pdf = tmp.filePath("buy.pdf");
        // --pdf prints the day's list instead of saving it.
        QCOMPARE(RunCli(home, {"buylist", "--user", "ADMIN", "--date", "2026-12-02", "--pdf", pdf}).exitCode, 0);
        QVERIFY(QFile::exists(pdf));
    }
};

QTEST_GUILESS_MAIN(TestCliNotes)
#include "tst_cli_notes.moc"
