/*
 * Qt Test cases that make, check, rotate and restore backups of the main database, on SQLite or on
 * a PostgreSQL server as TestEnv chooses. Each test gets a fresh TestEnv from init and works on
 * MainDb. Most tests call the backup API in this process. Some start the command-line program as a
 * child so it can import while backups run, or be killed in the middle of a restore. States are
 * compared as sorted text listings, read directly (dump) or through the CLI (cliDump), so row
 * order never matters. Each failure is caused on purpose, and the test then requires the database
 * to be either unchanged or exactly as it was backed up.
 */
#include "core/settings.h"
#include "db/backup.h"
#include "db/options.h"
#include "db/pg_tools.h"
#include "db/schema.h"
#include "orders/demo_data.h"
#include "support/small_disk.h"
#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <csignal>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// Backups and restores on the engine the test runs on: a backup is whole
// and private, a restore brings back exactly what was backed up, rotation
// keeps what it promises, and no failure (a full disk, a damaged or foreign
// file, a process killed half way) loses or half-changes anything.
class TestBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Every file name, check and restore below asks for this same engine, so a test never mixes
    // SQLite files with server dumps.
    SqlEngine engine() const { return TestEnv::onPostgres() ? SqlEngine::PostgreSQL : SqlEngine::SQLite; }
    // This is the default folder; tests that need an unusable or size-limited folder pass or set
    // another one.
    QString folder() const { return env->home() + QStringLiteral("/Backup"); }

    // Every row of every table as text, sorted per table.
    static QStringList dump(Database& db)
    {
        // Tables come in MainTables order and each table's rows are sorted on their own. Two
        // listings are therefore equal whenever the same rows exist, in whatever order SELECT
        // returned them.
        QStringList out;
        for (const TableDef& t : MainTables()) {
            const RowSet rs = db.select(QStringLiteral("SELECT * FROM ") + QLatin1String(t.name));
            QStringList rows;
            for (int r = 0; r < rs.count(); ++r) {
                QStringList cells;
                for (int c = 0; c < rs.fieldCount(); ++c) cells << CellText(rs.at(r, c));
                rows << QLatin1String(t.name) + QLatin1Char('\t') + cells.join(QLatin1Char('\t'));
            }
            std::sort(rows.begin(), rows.end());
            out << rows;
        }
        return out;
    }

    // The same through `tamarack-cli sql`, one table at a time.
    QStringList cliDump() const
    {
        // One CLI run per table. A failing run makes the whole result a single line carrying the
        // error, so that error shows up in the failed comparison.
        QStringList out;
        for (const TableDef& t : MainTables()) {
            const CliResult r = RunCli(env->home(), {QStringLiteral("sql"), QStringLiteral("--user"), QStringLiteral("ADMIN"), QStringLiteral("--db"), env->location().text,
                                                     QStringLiteral("SELECT * FROM ") + QLatin1String(t.name)});
            if (r.exitCode != 0) return {QStringLiteral("sql failed: ") + r.err};
            QStringList rows = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!rows.isEmpty()) rows.removeFirst();   // the heading
            // Sorting happens after the heading is removed, so the heading can never land among
            // the rows.
            std::sort(rows.begin(), rows.end());
            for (const QString& row : rows) out << QLatin1String(t.name) + QLatin1Char('\t') + row;
        }
        return out;
    }

    // A change that touches several tables, so that a restore has something
    // to bring back.
    static void changeData(Database& db)
    {
        // The three statements touch office, prodmatch and userlog, so a restore that missed any
        // one of these tables would show in the listings.
        db.exec(QStringLiteral("UPDATE office SET compname = '바뀐 이름' WHERE code = 1"));
        db.exec(QStringLiteral("DELETE FROM prodmatch"));
        db.exec(QStringLiteral("INSERT INTO userlog (ucode, logdate, logtime, bigo) VALUES ('01', '2026-12-13', '18:30', '복원 시험')"));
    }

    static void addRows(Database& db, int rows)
    {
        // All inserts share one transaction with a single commit at the end. Each bigo value is
        // the text repeated eight times, for i = 3 "줄 3 " eight times, which makes the rows and so
        // the backup larger.
        Transaction tx(db);
        for (int i = 0; i < rows; ++i)
            db.execPrepared(QStringLiteral("INSERT INTO userlog (ucode, logdate, logtime, bigo) VALUES (?, ?, ?, ?)"),
                            {QStringLiteral("01"), QStringLiteral("2026-12-01"), QStringLiteral("09:00"),
                             QStringLiteral("줄 %1 ").arg(i).repeated(8)});
        tx.commit();
    }

    // Tests pass fixed ISO times such as "2026-12-13T18:30:00" as the backup or restore time, so
    // file names and rotation never depend on the clock.
    static QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); }

    QStringList namesInFolder(const QString& dir) const
    {
        // Only files, sorted by name. A folder that does not exist gives an empty list.
        return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // An order cell is whole when its sale, purchase and order line are all
    // there or none is.
    static int brokenCells(Database& db)
    {
        // Each query counts groups that exist in one table but not, with the same count, in the
        // other. The pairs are sale against ordbook_d on date and quantity, and sale against buy
        // on date, product and quantity, each checked both ways. For example, two sale rows for
        // one date and quantity against one ordbook_d row give groups with counts 2 and 1; each
        // survives its EXCEPT, so the total is 2.
        const char* checks[] = {
            "SELECT COUNT(*) FROM (SELECT dealdate, qnt, COUNT(*) AS n FROM sale GROUP BY dealdate, qnt EXCEPT "
            "SELECT dealdate, ordqnt, COUNT(*) FROM ordbook_d GROUP BY dealdate, ordqnt) x",
            "SELECT COUNT(*) FROM (SELECT dealdate, ordqnt, COUNT(*) AS n FROM ordbook_d GROUP BY dealdate, ordqnt EXCEPT "
            "SELECT dealdate, qnt, COUNT(*) FROM sale GROUP BY dealdate, qnt) x",
            "SELECT COUNT(*) FROM (SELECT dealdate, pcode, qnt, COUNT(*) AS n FROM sale GROUP BY dealdate, pcode, qnt EXCEPT "
            "SELECT dealdate, pcode, qnt, COUNT(*) FROM buy GROUP BY dealdate, pcode, qnt) x",
            "SELECT COUNT(*) FROM (SELECT dealdate, pcode, qnt, COUNT(*) AS n FROM buy GROUP BY dealdate, pcode, qnt EXCEPT "
            "SELECT dealdate, pcode, qnt, COUNT(*) FROM sale GROUP BY dealdate, pcode, qnt) x",
        };
        int broken = 0;
        // A total of zero means sale, buy and ordbook_d hold the same multisets of these keys.
        for (const char* sql : checks) broken += db.scalar(QLatin1String(sql)).toInt();
        return broken;
    }

    // Opens what a backup holds: the SQLite copy itself, or the dump
    // restored into a database of its own on the test server.
    struct OpenedBackup {
        // The connection name keeps this handle apart from the main database's connection.
        Database db{QStringLiteral("opened-backup")};
        QString serverDatabase;
        ~OpenedBackup()
        {
            // The connection is closed before the server database is dropped, because PostgreSQL
            // will not drop a database that still has sessions.
            db.close();
            DropPgTestDatabase(serverDatabase);
        }
    };
    bool openBackup(const QString& file, OpenedBackup& opened)
    {
        DbError e;
        // On SQLite the backup is itself a database file and is opened where it lies.
        if (engine() == SqlEngine::SQLite) return opened.db.openSqliteFile(file, false, &e);
        // Each backup is restored into a new server database, so checking it never touches the
        // main test database.
        opened.serverDatabase = CreatePgTestDatabase();
        // --exit-on-error makes pg_restore stop at the first failed statement and exit non-zero,
        // so a partly restored copy is reported as a failure instead of being checked.
        const PgToolRun run = RunPgTool(PgToolPath(QStringLiteral("pg_restore")),
                                        {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                         QStringLiteral("--dbname=") + PgUri(opened.serverDatabase), file});
        if (run.exitCode != 0) qWarning("%s", qPrintable(run.err));
        return run.exitCode == 0 && opened.db.open(DbLocation::parse(PgUri(opened.serverDatabase)), &e);
    }

    // A server's sessions on the test database, gone after a killed client.
    void waitForNoSessions()
    {
        // SQLite has no server sessions to wait for.
        if (engine() != SqlEngine::PostgreSQL) return;
        PgParams p;
        QString message;
        ParsePgLocation(env->location().text, &p, &message);
        Database server(QStringLiteral("session-watch"));
        DbError e;
        // The watcher connects to the server's postgres database, so it is not itself a session on
        // the database it counts.
        QVERIFY(server.open(DbLocation::parse(PgUri(QStringLiteral("postgres"))), &e, Database::OpenFor::Creation));
        // Polls for up to 10 seconds. The backend of a killed client can linger, and the next
        // restore would find it as another session.
        QTRY_COMPARE_WITH_TIMEOUT(server.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = '%1'")
                                                    .arg(p.database))
                                      .toInt(),
                                  0, 10000);
    }

private slots:
    // Qt Test calls init before, and cleanup after, every test function and every data row, so
    // each one starts in its own home and database.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void rotationKeepsSevenDaysFourWeeksTwelveMonths_data()
    {
        QTest::addColumn<bool>("weekdaysOnly");
        QTest::addColumn<QStringList>("backupTimes");
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<QStringList>("kept");   // MMdd of 2026, all taken at the day's last time
        // 2026-12-13 is a Sunday. The 7 days are 1207 to 1213. The weeks ending 1206, 1129 and
        // 1122 add their Sundays. The months add 1130 and the last day of January to October. That
        // makes 10 + 1 + 3 + 7 = 21 files.
        QTest::addRow("every day of a year, once")
            << false << QStringList{QStringLiteral("18:30")} << QStringLiteral("2026-12-13")
            << QStringList{"0131", "0228", "0331", "0430", "0531", "0630", "0731", "0831", "0930", "1031", "1122",
                           "1129", "1130", "1206", "1207", "1208", "1209", "1210", "1211", "1212", "1213"};
        // Only Monday to Friday, ending on Friday 1211. The 7 days are the last 7 days that have
        // backups, 1203 to 1211, not 7 calendar days. The weeks add 1127 and 1120, and the months
        // add 1130 and the last working day of January to October.
        QTest::addRow("working days of a year, twice each")
            << true << QStringList{QStringLiteral("09:00"), QStringLiteral("18:30")} << QStringLiteral("2026-12-11")
            << QStringList{"0130", "0227", "0331", "0430", "0529", "0630", "0731", "0831", "0930", "1030",
                           "1120", "1127", "1130", "1203", "1204", "1207", "1208", "1209", "1210", "1211"};
    }

    // A year of backups, rotated after each one as a backup does: the
    // newest of the last 7 days, 4 ISO weeks and 12 months stay, no more.
    void rotationKeepsSevenDaysFourWeeksTwelveMonths()
    {
        QFETCH(bool, weekdaysOnly);
        QFETCH(QStringList, backupTimes);
        QFETCH(QString, lastDay);
        QFETCH(QStringList, kept);
        const QString dir = env->home() + QStringLiteral("/rotation");
        QVERIFY(QDir().mkpath(dir));
        const QDate last = QDate::fromString(lastDay, Qt::ISODate);
        // Kinds other than regular are never rotated away.
        QFile(dir + QLatin1Char('/') + BackupFileName(QStringLiteral("dbMain"), engine(), at("2025-12-20T10:00:00"),
                                                      BackupKind::BeforeUpgrade))
            .open(QIODevice::WriteOnly);
        // The run covers 365 days ending on the last day, so it starts on 2025-12-14 and December
        // 2025 lies outside the 12 months that are kept.
        for (QDate day = last.addDays(-364); day <= last; day = day.addDays(1)) {
            // Days 6 and 7 of the week are Saturday and Sunday.
            if (weekdaysOnly && day.dayOfWeek() > 5) continue;
            for (const QString& time : backupTimes) {
                const QDateTime taken(day, QTime::fromString(time, QStringLiteral("HH:mm")));
                QFile(dir + QLatin1Char('/') + BackupFileName(QStringLiteral("dbMain"), engine(), taken, BackupKind::Regular))
                    .open(QIODevice::WriteOnly);
                // Rotation runs after each file is written, as after each real backup, so the
                // result also shows that nothing wanted later was removed earlier.
                for (const BackupFile& b : BackupsToRemove(ListBackups(dir, QStringLiteral("dbMain"), engine())))
                    QVERIFY(QFile::remove(b.path));
            }
        }
        const QList<BackupFile> left = ListBackups(dir, QStringLiteral("dbMain"), engine());
        QStringList regular;
        // ListBackups returns the newest first; the last entry being the 2025 BeforeUpgrade file
        // shows this. Prepending turns the regular backups into oldest-first order to match kept.
        for (const BackupFile& b : left)
            if (b.kind == BackupKind::Regular) regular.prepend(b.taken.toString(QStringLiteral("MMdd HH:mm")));
        QStringList expected;
        // Within a day only the later time is expected to survive.
        for (const QString& day : kept) expected << day + QLatin1Char(' ') + backupTimes.last();
        QCOMPARE(regular, expected);
        // The one extra file is the BeforeUpgrade one, kept even though it is older than every
        // month in range.
        QCOMPARE(left.size(), kept.size() + 1);
        QCOMPARE(left.last().kind, BackupKind::BeforeUpgrade);
        // What the list shows for them: the 7 days first, then the weeks and months.
        const QList<BackupTier> tiers = RotationTiers(left);
        // The last tier, which belongs to the BeforeUpgrade file, is left out of the count.
        QCOMPARE(std::count(tiers.begin(), tiers.end() - 1, BackupTier::Daily), 7);
        QCOMPARE(BackupKindText(left.first(), tiers.first()), QStringLiteral("일간"));
        QCOMPARE(BackupKindText(left.last(), tiers.last()), QStringLiteral("업그레이드 전"));
    }

    void backupIsWholeCheckedAndPrivate()
    {
        // The given time makes the name part 20261213-1830.
        const BackupOutcome out = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:00"), folder());
        QVERIFY2(out.ok, qPrintable(out.message));
        const QString name = QFileInfo(out.file).fileName();
        if (engine() == SqlEngine::SQLite) QCOMPARE(name, QStringLiteral("dbMain-20261213-1830.db"));
        else QVERIFY2(name.endsWith(QLatin1String("-20261213-1830.dump")), qPrintable(name));
        // Only the finished file may be present; a partial or temporary file from the copy or dump
        // would show up here.
        QCOMPARE(namesInFolder(folder()), QStringList{name});   // nothing left under a temporary name
        // Owner only (Qt's owner bits 0x7000, group and others 0x0077).
#ifndef Q_OS_WIN   // there the data folder's access list says who reads it
        QCOMPARE(int(QFileInfo(out.file).permissions() & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));
        // The folder also carries the owner's execute bit, which a directory needs before it can
        // be listed; the file has only read and write.
        QCOMPARE(int(QFileInfo(folder()).permissions() & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
#endif
        // The check reads the schema version the backup was made with, which here must be the
        // current one.
        const BackupCheck check = CheckBackupFile(out.file, engine());
        QVERIFY2(check.ok, qPrintable(check.message));
        QCOMPARE(check.version, kSchemaVersion);
        // A second one in the same minute gets a name of its own, and
        // rotation keeps the newer of the day.
        const BackupOutcome again = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:40"), folder());
        QVERIFY(again.ok);
        // The 18:30:00 file is the one rotation removes, and removed reports its path.
        QCOMPARE(again.removed, QStringList{out.file});
        QCOMPARE(namesInFolder(folder()), QStringList{QFileInfo(again.file).fileName()});
    }

    // Backup, change, restore: what `tamarack-cli sql` shows is what it
    // showed at the backup; the state replaced is kept as "복원 전" and can
    // itself be restored.
    void restoreBringsBackWhatWasBackedUp()
    {
        QVERIFY_DB(LoadDemoData(MainDb()));
        const QStringList atBackup = cliDump();
        // Demo data makes the listing long enough that the comparisons cover many rows.
        QVERIFY(atBackup.size() > 100);
        const BackupOutcome backup = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:00"), folder());
        QVERIFY2(backup.ok, qPrintable(backup.message));
        QVERIFY_DB(changeData(MainDb()));
        const QStringList changed = cliDump();
        // Without a visible change, a successful restore would prove nothing.
        QVERIFY(changed != atBackup);

        // The restore runs while the main database is open in this process, and the connection
        // must be open again afterwards.
        const RestoreOutcome restored = RestoreMainDatabase(backup.file, at("2026-12-14T09:00:00"), folder());
        QVERIFY2(restored.ok, qPrintable(restored.message));
        QVERIFY(MainDb().isOpen());
        QCOMPARE(cliDump(), atBackup);
        // dump formats cells through CellText while cliDump uses the CLI's own row text, so only
        // the two counts are compared.
        QVERIFY_DB(QCOMPARE(dump(MainDb()).size(), atBackup.size()));

        const QList<BackupFile> list = ListBackups(folder(), BackupBaseName(env->location()), engine());
        // The list holds the backup plus the file the restore saved.
        QCOMPARE(list.size(), 2);
        // The saved file was taken at 2026-12-14 09:00, so it is the newest and comes first.
        QCOMPARE(list.first().kind, BackupKind::BeforeRestore);
        QCOMPARE(list.first().path, restored.savedFile);
        QCOMPARE(BackupKindText(list.first(), BackupTier::Daily), QStringLiteral("복원 전"));
        const RestoreOutcome back = RestoreMainDatabase(restored.savedFile, at("2026-12-14T09:05:00"), folder());
        QVERIFY2(back.ok, qPrintable(back.message));
        // Restoring the saved file brings back the changed state.
        QCOMPARE(cliDump(), changed);
    }

    void restoreRefusesWhatIsNotAWholeBackupOfOurs_data()
    {
        // Each row names damage applied to a copy of a good backup, and a fragment that the
        // refusal message must contain.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");   // part of the refusal
        QTest::addRow("text file") << "text" << "이 프로그램의 백업 파일이 아닙니다";
        // The expected text depends on the engine: a server reports that the file is an SQLite
        // backup, while SQLite reports a file that is not ours.
        QTest::addRow("another program's SQLite file") << "foreign-sqlite"
                                                       << (TestEnv::onPostgres() ? "SQLite 파일의 백업이라 이 데이터베이스(PostgreSQL 서버)에 복원할 수 없습니다"
                                                                                 : "이 프로그램의 백업 파일이 아닙니다");
        QTest::addRow("cut short") << "truncated" << "백업 파일이 손상되었습니다";
        QTest::addRow("bytes overwritten") << "overwritten" << "백업 파일이 손상되었습니다";
        QTest::addRow("newer schema") << "newer" << "보다 새롭습니다. 프로그램을 업데이트한 뒤에 복원하세요.";
        QTest::addRow("missing") << "missing" << "백업 파일이 없습니다";
    }

    void restoreRefusesWhatIsNotAWholeBackupOfOurs()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QVERIFY_DB(LoadDemoData(MainDb()));
        const BackupOutcome good = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:00"), folder());
        QVERIFY2(good.ok, qPrintable(good.message));
        // The data is changed after the backup, so a restore that went through would make the rows
        // differ from before.
        QVERIFY_DB(changeData(MainDb()));
        QStringList before;
        QVERIFY_DB(before = dump(MainDb()));

        // The damaged copy lies outside the backup folder and has no backup name.
        const QString file = env->home() + QStringLiteral("/bad-backup");
        QFile::copy(good.file, file);
        QFile f(file);
        if (damage == QLatin1String("text")) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("날짜,금액\n2026-12-13,1000\n");
        } else if (damage == QLatin1String("foreign-sqlite")) {
            // The copy is removed first, so that a new SQLite file is created at the path.
            QFile::remove(file);
            Database other(QStringLiteral("foreign"));
            DbError e;
            QVERIFY(other.openSqliteFile(file, true, &e));
            other.exec(QStringLiteral("CREATE TABLE accounts (id INTEGER, name TEXT)"));
            // Leaving WAL mode folds the table into the single file, so nothing sits in a
            // write-ahead log beside it.
            other.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            other.close();
        } else if (damage == QLatin1String("truncated")) {
            // resize works on the unopened QFile through its file name and keeps half the bytes.
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == QLatin1String("overwritten")) {
            // The loop writes 64 bytes at offsets 4196, 8292 and every 4096 after that until the
            // end; a file shorter than 4196 bytes stays untouched here.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Past the header, over every page's start: the file still
            // looks like a backup.
            for (qint64 pos = 4096 + 100; pos < f.size(); pos += 4096) {
                f.seek(pos);
                f.write(QByteArray(64, '\xA5'));
            }
            if (engine() == SqlEngine::PostgreSQL) {
                // The table of contents sits at the start; garbage there.
                f.seek(40);
                f.write(QByteArray(256, '\xA5'));
            }
        } else if (damage == QLatin1String("newer")) {
            // A backup made by a later program: its version table says more.
            QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE dbversion SET version = %1").arg(kSchemaVersion + 1)));
            QFile::remove(file);
            if (engine() == SqlEngine::SQLite) {
                // The checkpoint writes the WAL into the main file, so the copied file holds the
                // bumped version.
                QVERIFY_DB(MainDb().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
                QVERIFY(QFile::copy(env->location().sqliteFile(), file));
            } else {
                // This is pg_dump's custom format, the same format that pg_restore reads in
                // openBackup.
                const PgToolRun run = RunPgTool(PgToolPath(QStringLiteral("pg_dump")),
                                                {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file,
                                                 QStringLiteral("--dbname=") + env->location().text});
                QCOMPARE(run.exitCode, 0);
            }
            // The main database goes back to the current version, so only the file carries the
            // newer one.
            QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE dbversion SET version = %1").arg(kSchemaVersion)));
        } else if (damage == QLatin1String("missing")) {
            QFile::remove(file);
        }
        // Closing a QFile that was never opened does nothing, so this line covers every branch.
        f.close();

        // Every row starts its restore from a freshly reopened main database.
        CloseMainDB();
        QVERIFY(OpenMainDB(env->location()));
        const RestoreOutcome out = RestoreMainDatabase(file, at("2026-12-14T09:00:00"), folder());
        QVERIFY(!out.ok);
        QVERIFY2(out.message.contains(message), qPrintable(out.message));
        // A refused restore must leave the main database open with its rows exactly as before.
        QVERIFY(MainDb().isOpen());
        QVERIFY_DB(QCOMPARE(dump(MainDb()), before));
    }

    void failedBackupRemovesNothingAndLeavesNoPart_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addRow("folder cannot be made") << "no-folder";
        QTest::addRow("disk full") << "disk-full";
    }

    void failedBackupRemovesNothingAndLeavesNoPart()
    {
        QFETCH(QString, failure);
        QVERIFY_DB(LoadDemoData(MainDb()));
        QString dir = folder();
        SmallDisk disk;
        if (failure == QLatin1String("no-folder")) {
            // A plain file takes the place where a folder should be, so no folder below it can be
            // made.
            QFile file(env->home() + QStringLiteral("/plain-file"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            dir = file.fileName() + QStringLiteral("/Backup");
        } else {
            dir = env->home() + QStringLiteral("/small-disk");
            QVERIFY(QDir().mkpath(dir));
            // A 4 MB tmpfs is mounted so the disk can be filled.
            if (!disk.mount(dir, "4m")) QSKIP("a small tmpfs cannot be mounted here (needs root)");
        }
        // A month of older backups, most of which the next good backup's
        // rotation would remove.
        QStringList older;
        // Only the full-disk row gets older backups. With no folder, older stays empty, matching
        // the empty listing of a folder that does not exist.
        if (failure == QLatin1String("disk-full")) {
            for (int day = 1; day <= 30; ++day) {
                const QString name = BackupFileName(BackupBaseName(env->location()), engine(),
                                                    QDateTime(QDate(2026, 11, day), QTime(18, 30)), BackupKind::Regular);
                // These are empty files named as backups for each day of November 2026 would be
                // named.
                QFile(dir + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
                older << name;
            }
            // The filler takes the remaining space, so the new backup cannot be written.
            QVERIFY(disk.fillWith(QStringLiteral("filler")));
            older << QStringLiteral("filler");
            // Sorted to match namesInFolder's name order.
            std::sort(older.begin(), older.end());
        }
        // Prompts left from setup are cleared, so only those raised by MakeBackup are seen.
        env->prompter().clear();
        const BackupOutcome out = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:00"), dir);
        QVERIFY(!out.ok);
        QVERIFY2(out.message.startsWith(QStringLiteral("백업을 만들지 못했습니다: ")), qPrintable(out.message));
        // A failed backup reports no removals, so none of the 30 older files was removed.
        QVERIFY(out.removed.isEmpty());
        // The folder must be unchanged: the older files and the filler, with no partial backup.
        QCOMPARE(namesInFolder(dir), older);
        QVERIFY(env->prompter().prompts().isEmpty());   // the caller decides whether to tell
        if (failure == QLatin1String("disk-full")) {
            // With room again, the same backup goes through and rotates.
            QVERIFY(QFile::remove(dir + QStringLiteral("/filler")));
            // The retry is one minute later, so its name differs from the failed attempt's.
            const BackupOutcome retry = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:31:00"), dir);
            QVERIFY2(retry.ok, qPrintable(retry.message));
            // Under the rule the rotation test checks, only November 22 and 25 to 30 stay beside
            // the new file, so 23 of the 30 older files go.
            QVERIFY(retry.removed.size() > 10);
        }
    }

    // Another process imports while backups are taken: every backup passes
    // its check and holds only whole order cells.
    void backupDuringAnImportHoldsWholeCells()
    {
#ifdef Q_OS_WIN
        QSKIP("the importing loop is a bash script");
#else
        QVERIFY_DB(LoadDemoData(MainDb()));
        // This is the sale row count before any import; a rise means the first import has
        // committed.
        const int cellsBefore = MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM sale")).toInt();
        const QString sheet = QStringLiteral(TAMARACK_TEST_DATA "/../../examples/order_2026-12.xlsx");
        QProcess importer;
        QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
        // The child uses the same home as this test, and so the same database; offscreen lets it
        // run without a display.
        penv.insert(QStringLiteral("TAMARACK_HOME"), env->home());
        penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        importer.setProcessEnvironment(penv);
        // bash takes the three arguments after the script as $0, $1 and $2: the CLI, the database
        // location and the sheet. The loop runs up to 30 imports and stops at the first failure.
        importer.start(QStringLiteral("bash"),
                       {QStringLiteral("-c"),
                        QStringLiteral("for i in $(seq 30); do \"$0\" import --db \"$1\" --user ADMIN --customer K0001 "
                                       "--warehouse 1 --month 2026-12 --yes --again \"$2\" >/dev/null || exit 1; done"),
                        QStringLiteral(TAMARACK_CLI_PATH), env->location().text, sheet});
        QVERIFY(importer.waitForStarted());
        QStringList backups;
        const int wanted = engine() == SqlEngine::SQLite ? 12 : 5;
        QDateTime now = at("2026-12-13T18:00:00");
        // Waits up to 60 seconds for the first import's rows, so that backups start while imports
        // are already running.
        QTRY_VERIFY_WITH_TIMEOUT(MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM sale")).toInt() > cellsBefore, 60000);
        // Stops at the wanted count or when the importer ends, whichever comes first.
        while (backups.size() < wanted && importer.state() == QProcess::Running) {
            // Each backup is taken one minute after the previous one, so each gets its own name;
            // Manual backups are not rotated away.
            const BackupOutcome out = MakeBackup(MainDb(), BackupKind::Manual, now = now.addSecs(60), folder());
            QVERIFY2(out.ok, qPrintable(out.message));
            backups << out.file;
        }
        // The importer is stopped so that no import is running while the backups are checked.
        importer.kill();
        importer.waitForFinished();
        QVERIFY(backups.size() >= 2);

        int caughtMidImport = 0;
        for (const QString& file : backups) {
            const BackupCheck check = CheckBackupFile(file, engine());
            QVERIFY2(check.ok, qPrintable(check.message));
            OpenedBackup opened;
            QVERIFY(openBackup(file, opened));
            // A backup must never hold half of an order cell.
            QVERIFY_DB(QCOMPARE(brokenCells(opened.db), 0));
            const int cells = opened.db.scalar(QStringLiteral("SELECT COUNT(*) FROM sale")).toInt() - cellsBefore;
            // A count of new sale rows that is not a multiple of 160 marks a backup taken partway
            // through an import.
            if (cells % 160 != 0) ++caughtMidImport;
        }
        qInfo("%lld backups, %d of them in the middle of an import", qlonglong(backups.size()), caughtMidImport);
        // At least one such backup is required, so the backups really overlapped the imports.
        QVERIFY(caughtMidImport > 0);
#endif
    }

    // A restore killed at growing moments leaves the database either as it
    // was or as the backup had it, whole, and the next restore works.
    void killedRestoreLeavesOldOrRestored()
    {
#ifdef Q_OS_WIN
        QSKIP("the kill takes a POSIX process group");
#else
        QVERIFY_DB(LoadDemoData(MainDb()));
        // Extra rows make the restore long enough to be killed at different points: 40000 rows on
        // SQLite, 8000 on a server.
        QVERIFY_DB(addRows(MainDb(), engine() == SqlEngine::SQLite ? 40000 : 8000));
        const QStringList backedUp = dump(MainDb());
        const BackupOutcome backup = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:00"), folder());
        QVERIFY2(backup.ok, qPrintable(backup.message));
        QVERIFY_DB(changeData(MainDb()));
        // Every killed restore must leave one of these two listings, backedUp or current.
        const QStringList current = dump(MainDb());
        // The main database is closed so that the child restore is the only session; a restore
        // refuses while another session is open.
        CloseMainDB();

        auto startRestore = [&](QProcess& p) {
            QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
            penv.insert(QStringLiteral("TAMARACK_HOME"), env->home());
            penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(penv);
            // Its own process group, so that the kill takes pg_restore with it,
            // as a power cut would.
            p.setChildProcessModifier([] { setpgid(0, 0); });
            p.start(QStringLiteral(TAMARACK_CLI_PATH),
                    {QStringLiteral("restore"), backup.file, QStringLiteral("--db"), env->location().text,
                     QStringLiteral("--user"), QStringLiteral("ADMIN"), QStringLiteral("--yes")});
            return p.waitForStarted();
        };
        // Sessions from the main database just closed must be gone before the first restore
        // starts.
        waitForNoSessions();
        // A whole run first: how long a restore takes here.
        QElapsedTimer timer;
        {
            QProcess whole;
            timer.start();
            QVERIFY(startRestore(whole));
            QVERIFY(whole.waitForFinished(120000));
            QVERIFY2(whole.exitCode() == 0, whole.readAllStandardError().constData());
        }
        // The duration of this whole run is the base for the kill delays.
        const qint64 full = timer.elapsed();
        QVERIFY(OpenMainDB(env->location()));
        QVERIFY_DB(QCOMPARE(dump(MainDb()), backedUp));
        // The change is applied again, so every killed run starts from a state that differs from
        // the backup.
        QVERIFY_DB(changeData(MainDb()));
        CloseMainDB();

        int asBefore = 0, restored = 0;
        // The last delays outlast a whole run: the restore has committed.
        for (const double share : {0.05, 0.15, 0.3, 0.45, 0.6, 0.7, 0.8, 0.9, 0.97, 1.05, 3.0}) {
            QProcess p;
            QVERIFY(startRestore(p));
            // With a 2000 ms whole run, for example, the kills come at 100, 300, 600 ms and so on
            // up to 6000 ms; the delay is never below 1 ms.
            QThread::msleep(qMax<qint64>(1, qint64(full * share)));
            ::kill(-pid_t(p.processId()), SIGKILL);
            p.waitForFinished();
            // The killed restore's server sessions must be gone before the database is reopened.
            waitForNoSessions();
            QVERIFY(OpenMainDB(env->location()));
            QStringList now;
            QVERIFY_DB(now = dump(MainDb()));
            if (now == current) {
                ++asBefore;
            } else {
                QCOMPARE(now, backedUp);
                ++restored;
                // Reapplying the change lets the next kill again tell the old state from the
                // restored one.
                QVERIFY_DB(changeData(MainDb()));
            }
            if (engine() == SqlEngine::SQLite)
                QVERIFY_DB(QCOMPARE(MainDb().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")));
            CloseMainDB();
        }
        qInfo("a whole restore took %lld ms; killed at 5%%..300%% of it: %d left as before, %d restored", full, asBefore,
              restored);
        // Both outcomes must occur; otherwise the delays never fell both before and after the
        // restore's commit.
        QVERIFY(asBefore > 0);
        QVERIFY(restored > 0);
        QVERIFY(OpenMainDB(env->location()));
        // After all the kills, an in-process restore must still succeed.
        const RestoreOutcome last = RestoreMainDatabase(backup.file, at("2026-12-14T09:00:00"), folder());
        QVERIFY2(last.ok, qPrintable(last.message));
        QVERIFY_DB(QCOMPARE(dump(MainDb()), backedUp));
#endif
    }

    // An upgrade is preceded by a backup of the older database; without one
    // it does not happen.
    void upgradeIsPrecededByABackup()
    {
        // Setting the version one below current makes an upgrade due.
        const int older = kSchemaVersion - 1;
        QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE dbversion SET version = %1").arg(older)));
        // The folder lies under a plain file, so the backup taken before the upgrade cannot be
        // made.
        SetBackupFolder(env->home() + QStringLiteral("/plain-file/Backup"));
        QFile(env->home() + QStringLiteral("/plain-file")).open(QIODevice::WriteOnly);
        DbError e;
        QVERIFY(!UpgradeSchemaWithBackup(MainDb(), &e, at("2026-12-13T08:00:00")));
        QVERIFY2(e.description.contains(QStringLiteral("업그레이드 전 백업이 없어 데이터베이스를 업그레이드하지 않았습니다.")),
                 qPrintable(e.description));
        // The failed backup left the version untouched.
        QCOMPARE(SchemaVersion(MainDb()), older);

        SetBackupFolder(folder());
        QVERIFY2(UpgradeSchemaWithBackup(MainDb(), &e, at("2026-12-13T08:00:00")), qPrintable(e.description));
        QCOMPARE(SchemaVersion(MainDb()), kSchemaVersion);
        const QList<BackupFile> list = ListBackups(folder(), BackupBaseName(env->location()), engine());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().kind, BackupKind::BeforeUpgrade);
        // The backup was taken before the upgrade, so it records the older version.
        QCOMPARE(CheckBackupFile(list.first().path, engine()).version, older);
        // Nothing to upgrade: no backup.
        QVERIFY(UpgradeSchemaWithBackup(MainDb(), &e, at("2026-12-13T09:00:00")));
        QCOMPARE(ListBackups(folder(), BackupBaseName(env->location()), engine()).size(), 1);
    }

    // The end of the program backs up once a day; a failure is told once.
    void programEndBacksUpOnceADay()
    {
        BackupAtProgramEnd(at("2026-12-13T18:00:00"));
        BackupAtProgramEnd(at("2026-12-13T19:10:00"));
        // A second call on the same day adds no backup.
        QCOMPARE(ListBackups(folder(), BackupBaseName(env->location()), engine()).size(), 1);
        BackupAtProgramEnd(at("2026-12-14T18:00:00"));
        QCOMPARE(ListBackups(folder(), BackupBaseName(env->location()), engine()).size(), 2);
        // Successful backups at program end raise no prompt.
        QVERIFY(env->prompter().prompts().isEmpty());

        const QString unusable = env->home() + QStringLiteral("/plain-file/Backup");
        QFile(env->home() + QStringLiteral("/plain-file")).open(QIODevice::WriteOnly);
        SetBackupFolder(unusable);
        BackupAtProgramEnd(at("2026-12-15T18:00:00"));
        // The unusable folder raises exactly one warning.
        QCOMPARE(env->prompter().prompts().size(), 1);
        const Prompt& told = env->prompter().prompts().first();
        QCOMPARE(told.kind, PromptKind::Warning);
        QVERIFY(told.text.startsWith(QStringLiteral("백업을 만들지 못했습니다: ")));
        // The warning names the folder with the platform's separators.
        QVERIFY(told.text.contains(QStringLiteral("백업 폴더: ") + QDir::toNativeSeparators(unusable)));
    }

    // On a server: a pg_dump older than the server is refused up front,
    // naming both; a restore with another session on the database is
    // refused, naming it.
    void serverRefusals()
    {
        if (!TestEnv::onPostgres()) QSKIP("a property of the server");
#ifndef Q_OS_WIN   // the stand-in for an old pg_dump is a shell script
        // The QTemporaryDir and its script are removed when the test returns.
        const QTemporaryDir bin;
        QFile fake(bin.path() + QStringLiteral("/pg_dump"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The script only prints a version line, which is all the version check gets.
        fake.write("#!/bin/sh\necho 'pg_dump (PostgreSQL) 9.6.24'\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The temporary folder goes first in PATH, so this script is found before any other
        // pg_dump.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        const BackupOutcome old = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:30:00"), folder());
        // PATH is restored before any check, because a failed QVERIFY returns at once and would
        // leave the script in PATH.
        qputenv("PATH", path);
        QVERIFY(!old.ok);
        QVERIFY2(old.message.contains(QStringLiteral("pg_dump 9.6.24이(가) 서버 PostgreSQL ")), qPrintable(old.message));
        QVERIFY(old.message.contains(QStringLiteral("보다 오래되어 백업할 수 없습니다")));
        // The refusal comes before anything is written to the folder.
        QCOMPARE(namesInFolder(folder()), QStringList());
#endif

        const BackupOutcome good = MakeBackup(MainDb(), BackupKind::Regular, at("2026-12-13T18:31:00"), folder());
        QVERIFY2(good.ok, qPrintable(good.message));
        QVERIFY_DB(changeData(MainDb()));
        const QStringList before = dump(MainDb());
        // A second connection to the main database, held open while the restore is tried.
        Database other(QStringLiteral("another-clerk"));
        DbError e;
        QVERIFY(other.open(env->location(), &e));
        const RestoreOutcome out = RestoreMainDatabase(good.file, at("2026-12-14T09:00:00"), folder());
        QVERIFY(!out.ok);
        QVERIFY2(out.message.startsWith(QStringLiteral("복원하지 못했습니다: 다른 프로그램이 데이터베이스를 쓰고 있어 복원할 수 없습니다.")),
                 qPrintable(out.message));
        QVERIFY(out.message.contains(QStringLiteral("(tamarack, ")));
        QVERIFY(MainDb().isOpen());
        // The refused restore changed no rows.
        QVERIFY_DB(QCOMPARE(dump(MainDb()), before));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
