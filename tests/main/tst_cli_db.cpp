/*
 * Runs the command-line program on subfolders of one temporary directory that all three tests
 * share, each test using its own subfolder so that their databases stay apart. The tests check
 * that init creates the main database file and then refuses a second run without touching the
 * data. They also check how sql prints query rows, write counts and errors, and that a missing
 * database, wrong calls and an unreachable server give exit codes 1 or 2.
 */
#include "support/test_env.h"

#include <QFileInfo>
#include <QtTest>

class TestCliDb : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initRefusesSecondTimeAndChangesNothing()
    {
        const QString dir = home.path() + QStringLiteral("/a");
        CliResult r = RunCli(dir, {"init"});
        QCOMPARE(r.exitCode, 0);
        const QString file = dir + QStringLiteral("/DBS/dbMain.db");
        QVERIFY(QFileInfo::exists(file));
        // The UPDATE prints its affected row count, 1.
        QCOMPARE(RunCli(dir, {"sql", "--user", "ADMIN", "UPDATE office SET compname = '노르베일' WHERE code = 1"}).out, QStringLiteral("1\n"));
        r = RunCli(dir, {"init"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("이미 데이터베이스가 있습니다")));
        QCOMPARE(RunCli(dir, {"sql", "--user", "ADMIN", "SELECT compname FROM office"}).out, QStringLiteral("compname\n노르베일\n"));
    }

    void sqlPrintsRowsAndErrors()
    {
        const QString dir = home.path() + QStringLiteral("/b");
        const QString db = home.path() + QStringLiteral("/b-db");
        // --db places the database outside the home folder, so every later sql call must pass the
        // same location again.
        QCOMPARE(RunCli(dir, {"init", "--db", db}).exitCode, 0);
        CliResult r = RunCli(dir, {"sql", "--user", "ADMIN", "--db", db, "SELECT TOP 1 code, loginid, ocode FROM local_user"});
        QCOMPARE(r.exitCode, 0);
        // Output is a tab-separated header and then the rows, and the code column keeps its
        // leading zero.
        QCOMPARE(r.out, QStringLiteral("code\tloginid\tocode\n00\tADMIN\t1\n"));
        r = RunCli(dir, {"sql", "--user", "ADMIN", "--db", db, "SELECT * FROM nosuch"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("Error 3011")));
        // The doubled quote is SQL's escaped apostrophe; the insert prints 1 for the one row it
        // adds.
        r = RunCli(dir, {"sql", "--user", "ADMIN", "--db", db, "INSERT INTO qlty (code, name) VALUES (1, 'it''s')"});
        QCOMPARE(r.out, QStringLiteral("1\n"));
    }

    void missingDatabaseAndUsage()
    {
        const QString dir = home.path() + QStringLiteral("/c");
        CliResult r = RunCli(dir, {"sql", "--user", "ADMIN", "SELECT 1"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("데이터베이스 파일이 없습니다")));
        // A failing sql call must not create the database as a side effect.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/DBS/dbMain.db")));
        // An unknown command, sql without its options, and no arguments at all are usage errors,
        // exit 2, unlike the 1 of a failed run.
        QCOMPARE(RunCli(dir, {"frobnicate"}).exitCode, 2);
        QCOMPARE(RunCli(dir, {"sql"}).exitCode, 2);
        QCOMPARE(RunCli(dir, {}).exitCode, 2);
        // A server that is not there: its reason and the location, no crash.
        r = RunCli(dir, {"init", "--db", "postgresql://clerk@127.0.0.1:1/norvale"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("postgresql://clerk@127.0.0.1:1/norvale")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliDb)
#include "tst_cli_db.moc"
