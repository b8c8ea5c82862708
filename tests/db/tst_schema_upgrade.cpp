#include "core/text.h"
#include "db/database.h"
#include "db/schema.h"
#include "orders/import_runs.h"
#include "rules/login_user.h"
#include "support/test_env.h"

#include <QFile>
#include <QtTest>
#include <algorithm>

// A database made by the program of schema version 2 (tests/data: the demo
// database with the December sheet imported once) opens in this program and
// is upgraded, keeping every row. On PostgreSQL the same rows are copied
// into tables made as version 2 made them.
class TestSchemaUpgrade : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QString fixtureCopy;
    QString pgName;

    // Every row of every version-2 table, as text, sorted: what must survive.
    static QMap<QString, QStringList> rowsOf(Database& db)
    {
        QMap<QString, QStringList> out;
        for (const TableDef& t : MainTables()) {
            if (t.sinceVersion > 2 || QLatin1String(t.name) == QLatin1String("dbversion")) continue;
            QStringList cols;
            for (const ColumnDef& c : t.columns)
                if (c.sinceVersion <= 2) cols << QLatin1Char('`') + QLatin1String(c.name) + QLatin1Char('`');
            const RowSet rs = db.select(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                        + QLatin1String(t.name));
            QStringList rows;
            for (int r = 0; r < rs.count(); ++r) {
                QStringList cells;
                for (int c = 0; c < rs.fieldCount(); ++c) cells << CellText(rs.at(r, c));
                rows << cells.join(QLatin1Char('\t'));
            }
            std::sort(rows.begin(), rows.end());
            out.insert(QLatin1String(t.name), rows);
        }
        return out;
    }

    // The fixture's rows into a new PostgreSQL database with the tables of
    // version 2, in one transaction.
    void copyIntoPostgres(Database& from, const DbLocation& to)
    {
        Database db(QStringLiteral("v2-copy"));
        DbError e;
        QVERIFY2(db.open(to, &e, Database::OpenFor::Creation), qPrintable(e.description));
        Transaction tx(db);
        CreateMainTables(db, 2);
        for (const TableDef& t : MainTables()) {
            if (t.sinceVersion > 2) continue;
            QStringList cols, marks;
            for (const ColumnDef& c : t.columns)
                if (c.sinceVersion <= 2) {
                    cols << QLatin1Char('`') + QLatin1String(c.name) + QLatin1Char('`');
                    marks << QStringLiteral("?");
                }
            const RowSet rs = from.select(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                          + QLatin1String(t.name));
            const QString insert = QStringLiteral("INSERT INTO ") + QLatin1String(t.name) + QStringLiteral(" (")
                                   + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(','))
                                   + QLatin1Char(')');
            for (int r = 0; r < rs.count(); ++r) {
                QVariantList values;
                for (int c = 0; c < rs.fieldCount(); ++c) values << rs.at(r, c);
                db.execPrepared(insert, values);
            }
        }
        tx.commit();
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        fixtureCopy = env->home() + QStringLiteral("/v2/dbMain.db");
        QVERIFY(QDir().mkpath(env->home() + QStringLiteral("/v2")));
        QVERIFY(QFile::copy(QStringLiteral(TAMARACK_TEST_DATA "/dbmain-v2-demo-import.db"), fixtureCopy));
        QFile::setPermissions(fixtureCopy, QFile::ReadOwner | QFile::WriteOwner);
    }
    void cleanup()
    {
        if (!pgName.isEmpty()) DropPgTestDatabase(pgName);
        pgName.clear();
        env.reset();
    }

    void fromVersionTwoKeepsEveryRow()
    {
        QMap<QString, QStringList> before;
        DbLocation location = DbLocation::parse(env->home() + QStringLiteral("/v2"));
        {
            Database fixture(QStringLiteral("v2-fixture"));
            DbError e;
            QVERIFY2(fixture.openSqliteData(fixtureCopy, &e), qPrintable(e.description));
            QVERIFY_DB(before = rowsOf(fixture));
            if (TestEnv::onPostgres()) {
                pgName = CreatePgTestDatabase();
                location = DbLocation::parse(PgUri(pgName));
                QVERIFY_DB(copyIntoPostgres(fixture, location));
            }
        }
        // What the fixture holds, so that a lost table cannot pass unseen.
        QCOMPARE(before.value("sale").size(), 160);
        QCOMPARE(before.value("ordbook_d").size(), 160);
        QCOMPARE(before.value("invn_real").size(), 180);

        // Opened as the program opens its database, then upgraded.
        Database db(QStringLiteral("v2-upgraded"));
        DbError e;
        QVERIFY2(db.open(location, &e), qPrintable(e.description));
        QCOMPARE(SchemaVersion(db), 2);
        QVERIFY2(UpgradeSchema(db, &e), qPrintable(e.description));
        QCOMPARE(SchemaVersion(db), kSchemaVersion);
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM dbversion").toInt(), 1));
        // The holidays come with the table that holds them.
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT name FROM holiday WHERE hdate = '2027-02-08'").toString(),
                            QStringLiteral("설날 다음 날")));
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM holiday").toInt(), 191));

        QMap<QString, QStringList> after;
        QVERIFY_DB(after = rowsOf(db));
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) QCOMPARE(after.value(it.key()), it.value());

        // Slips written before runs were kept belong to no run, and no run
        // can take them.
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM sale WHERE runno = 0").toInt(), 160));
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM buy WHERE runno = 0").toInt(), 160));
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM ordbook_m WHERE runno = 0").toInt(), 1));
        QVERIFY_DB(QCOMPARE(ListImportRuns(db).size(), 0));
        LoginUserInfo admin;
        admin.userCode = QStringLiteral("00");
        UndoOutcome undo;
        QVERIFY_DB(undo = UndoImportRun(db, 0, admin));
        QCOMPARE(int(undo.result), int(UndoResult::NoSuchRun));
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM sale").toInt(), 160));

        // A second upgrade from the same version finds its work done.
        QVERIFY_DB(db.exec("UPDATE dbversion SET version = 2"));
        QVERIFY2(UpgradeSchema(db, &e), qPrintable(e.description));
        QCOMPARE(SchemaVersion(db), kSchemaVersion);
        QMap<QString, QStringList> again;
        QVERIFY_DB(again = rowsOf(db));
        QCOMPARE(again, before);
        QVERIFY_DB(QCOMPARE(db.scalar("SELECT COUNT(*) FROM holiday").toInt(), 191));
        db.close();
    }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schema_upgrade.moc"
