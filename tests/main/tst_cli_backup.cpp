/*
 * Drives the command-line program as separate runs and checks the backup, backup list and restore
 * commands through their exit codes, stdout and stderr. init builds a new TestEnv and seeds it
 * with init --demo, and cleanup drops it, so each test works on its own demo database. In
 * backupListAndRestore the path printed by backup feeds both list and restore, and the office name
 * read through sql shows whether a restore took effect. Wrong calls are table-driven and must exit
 * 2 with a prefixed one-line message.
 */
#include "support/test_env.h"

#include <QtTest>

// tamarack-cli backup, backup list and restore as a cron line and an
// administrator call them.
class TestCliBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    QString home() const { return env->home(); }
    // Reads the office name through the sql command, which prints a header line and then rows, so
    // section 1 of the newline-split output is the first row's value: "compname\nX\n" gives X.
    QString office() const { return RunCli(home(), {"sql", "--user", "ADMIN", "SELECT compname FROM office WHERE code = 1"}).out.section('\n', 1, 1); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        QCOMPARE(RunCli(home(), {"init", "--demo"}).exitCode, 0);
    }
    void cleanup() { env.reset(); }

    void backupListAndRestore()
    {
        CliResult r = RunCli(home(), {"backup"});
        QCOMPARE(r.exitCode, 0);
        // The printed path lies under the home's Backup folder with a dbMain- prefix and a .db
        // suffix; the part between them is not checked.
        const QString prefix = QStringLiteral("backup\t") + home() + QStringLiteral("/Backup/dbMain-");
        QVERIFY2(r.out.startsWith(prefix) && r.out.endsWith(QLatin1String(".db\n")), qPrintable(r.out));
        // mid(7) drops the seven characters of "backup\t" and trimmed removes the final newline,
        // which leaves only the backup's path.
        const QString file = r.out.mid(7).trimmed();

        r = RunCli(home(), {"backup", "list"});
        QCOMPARE(r.exitCode, 0);
        // With only the one backup just made, the whole trimmed output is a single line of four
        // tab-separated fields: time to the minute, size in bytes, kind, path.
        const QStringList fields = r.out.trimmed().split('\t');
        QCOMPARE(fields.size(), 4);
        QVERIFY(QDateTime::fromString(fields[0], QStringLiteral("yyyy-MM-dd HH:mm")).isValid());
        QCOMPARE(fields[1].toLongLong(), QFileInfo(file).size());
        // A backup made by the plain backup command is listed with the kind 일간.
        QCOMPARE(fields[2], QStringLiteral("일간"));
        QCOMPARE(fields[3], file);

        const QString before = office();
        QCOMPARE(RunCli(home(), {"sql", "--user", "ADMIN", "UPDATE office SET compname = '바뀐 이름' WHERE code = 1"}).exitCode, 0);
        // Without --yes and without a terminal the question takes No.
        r = RunCli(home(), {"restore", file, "--user", "ADMIN"});
        // Declining counts as a failed run, exit 1, and not as a usage error, which would be 2.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral(" 백업으로 복원하시겠습니까?\n지금의 자료는 \"복원 전\" 백업으로 남습니다.")), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("tamarack-cli: 복원하지 않았습니다.")));
        // The refused restore leaves the changed name in place.
        QCOMPARE(office(), QStringLiteral("바뀐 이름"));

        // With --yes the restore goes ahead: stdout names the restored file and then the
        // before-restore backup it saved, and the office name returns to its value before the
        // UPDATE.
        r = RunCli(home(), {"restore", file, "--user", "ADMIN", "--yes"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("restored\t") + file + QStringLiteral("\nsaved\t")), qPrintable(r.out));
        QVERIFY(r.out.trimmed().endsWith(QLatin1String("-before-restore.db")));
        QCOMPARE(office(), before);
        // After one confirmed restore exactly one before-restore entry appears in the list, so the
        // refused attempt saved none.
        QCOMPARE(RunCli(home(), {"backup", "list"}).out.count(QStringLiteral("\t복원 전\t")), 1);
    }

    void restoreIsTheAdministrators()
    {
        const QString file = RunCli(home(), {"backup"}).out.mid(7).trimmed();
        QCOMPARE(RunCli(home(), {"sql", "--user", "ADMIN", "UPDATE office SET compname = '바뀐 이름' WHERE code = 1"}).exitCode, 0);
        // Run as CLERK, the restore fails with exit 1 even with --yes, and the changed office name
        // stays.
        const CliResult r = RunCli(home(), {"restore", file, "--user", "CLERK", "--yes"}, "1234");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("tamarack-cli: 백업 복원은 관리자(00)만 할 수 있습니다.")), qPrintable(r.err));
        QCOMPARE(office(), QStringLiteral("바뀐 이름"));
    }

    void wrongCalls_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::addRow("restore without a file") << QStringList{"restore", "--user", "ADMIN"} << "복원할 백업 파일이 필요합니다.";
        QTest::addRow("restore without a user") << QStringList{"restore", "x.db"} << "--user 옵션이 필요합니다.";
        QTest::addRow("unknown sub-command") << QStringList{"backup", "now"} << "알 수 없는 하위 명령입니다: now";
        // backup takes no --user, so passing one is reported as an unknown option.
        QTest::addRow("backup with a user") << QStringList{"backup", "--user", "ADMIN"} << "알 수 없는 옵션입니다: --user";
    }

    void wrongCalls()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const CliResult r = RunCli(home(), args);
        QCOMPARE(r.exitCode, 2);
        // Every usage error starts stderr with the program prefix, the problem and a newline;
        // startsWith lets a hint line follow.
        QVERIFY2(r.err.startsWith(QStringLiteral("tamarack-cli: ") + problem + QLatin1Char('\n')), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliBackup)
#include "tst_cli_backup.moc"
