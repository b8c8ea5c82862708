#include "db/database.h"
#include "core/text.h"
#include "db/schema.h"
#include "support/test_env.h"

#include <QFile>
#include <functional>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

class TestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // The server ends the connection inside a transaction: the rollback
    // sends nothing to a new connection (whose "no transaction in progress"
    // warning libpq would print on stderr), and the next statement runs on
    // a connection opened again.
    void lostConnectionRollsBackQuietly()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server connection");
        Database& db = MainDb();
        db.begin();
        QVERIFY_DB(db.exec(QStringLiteral("UPDATE office SET compname = compname")));
        // The end may reach the client with the answer or only at the next
        // statement.
        try {
            db.scalar(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
            db.exec(QStringLiteral("UPDATE office SET compname = compname"));
            QFAIL("the connection outlived its own end");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::NoConnection);
        }
        QTemporaryFile captured;
        QVERIFY(captured.open());
        fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(captured.handle(), STDERR_FILENO);
        db.rollback();
        int one = 0;
        QString failure;
        try {
            one = db.scalar(QStringLiteral("SELECT 1")).toInt();
        } catch (const DbError& e) {
            failure = e.description;
        }
        fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(one, 1);
        captured.seek(0);
        const QByteArray written = captured.readAll();
        QVERIFY2(!written.contains("no transaction in progress"), written.constData());
    }

    // The server ends the connection while it is being opened (here the
    // probe of the program's tables ends it): the open fails as a lost
    // connection, never as a database not declared or not the program's.
    void connectionLostWhileOpening()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server connection");
        Database& db = MainDb();
        QVERIFY_DB(db.exec(QStringLiteral("CREATE SCHEMA ender")));
        QVERIFY_DB(db.exec(QStringLiteral("CREATE FUNCTION ender.current_schema() RETURNS name LANGUAGE sql AS "
                                          "'SELECT pg_terminate_backend(pg_backend_pid())::text::name'")));
        QVERIFY_DB(db.exec(QStringLiteral("ALTER DATABASE ") + db.scalar(QStringLiteral("SELECT current_database()")).toString()
                           + QStringLiteral(" SET search_path = ender, pg_catalog, public")));
        Database other(QStringLiteral("ended-while-opening"));
        DbError e;
        QVERIFY(!other.open(env->location(), &e));
        QVERIFY(!other.isOpen());
        QCOMPARE(e.number, DbErr::NoConnection);
        QVERIFY2(!e.description.contains(QStringLiteral("선언되지 않았습니다"))
                     && !e.description.contains(QStringLiteral("이 프로그램의 데이터베이스가 아닙니다")),
                 qPrintable(e.description));
    }

    // Every message that shows a location shows it through display(): a
    // password written into it never reaches the screen.
    void locationsShowNoPassword_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        QTest::addRow("before the host") << "postgresql://u:secret@localhost/" << "postgresql://u:***@localhost/";
        QTest::addRow("with port and name") << "postgres://clerk:pa:ss@db:5433/norvale" << "postgres://clerk:***@db:5433/norvale";
        QTest::addRow("as a query item") << "postgresql://u@h/db?host=/run/pg&password=s3cret&sslmode=off"
                                         << "postgresql://u@h/db?host=/run/pg&password=***&sslmode=off";
        QTest::addRow("both, and no name") << "postgresql://u:x@h/?PASSWORD=y" << "postgresql://u:***@h/?PASSWORD=***";
        QTest::addRow("without a password") << "postgresql://u@h:5432/db" << "postgresql://u@h:5432/db";
#ifdef Q_OS_WIN
        QTest::addRow("a folder") << "C:/Tamarack/DBS" << "C:\\Tamarack\\DBS";
#else
        QTest::addRow("a folder") << "/home/u/DBS" << "/home/u/DBS";
#endif
    }
    void locationsShowNoPassword()
    {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        QCOMPARE(DbLocation::parse(location).display(), shown);
        PgParams p;
        QString message;
        if (!location.startsWith(u'/') && !ParsePgLocation(location, &p, &message)) {
            QVERIFY2(!message.contains(QStringLiteral("secret")) && !message.contains(QStringLiteral(":x@")),
                     qPrintable(message));
        }
        // A database that cannot be reached says why, and still not the password.
        Database db(QStringLiteral("masked"));
        DbError e;
        if (location.startsWith(u'/')) return;
        QString unreachable = location;
        unreachable.replace(QRegularExpression(QStringLiteral("@[^/?]*")), QStringLiteral("@127.0.0.1:1"));
        QVERIFY(!db.open(DbLocation::parse(unreachable), &e));
        for (const char* secret : {"secret", "s3cret", "pa:ss", ":x@", "=y"})
            QVERIFY2(!e.description.contains(QLatin1String(secret)), qPrintable(e.description));
    }

    // A folder as a Windows clerk types it: a drive letter, backslashes, a
    // closing backslash.
    void folderLocationsTakeWindowsPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addRow("drive and backslashes") << "C:\\Tamarack\\DBS" << "C:/Tamarack/DBS/dbMain.db";
        QTest::addRow("closing backslash, blanks around") << "  D:\\자료\\DBS\\ " << "D:/자료/DBS/dbMain.db";
        QTest::addRow("mixed separators") << "C:/Tamarack\\DBS" << "C:/Tamarack/DBS/dbMain.db";
    }
    void folderLocationsTakeWindowsPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        const DbLocation location = DbLocation::parse(typed);
        QVERIFY(location.isFolder());
        QCOMPARE(location.sqliteFile(), file);
    }

    void sqlTextQuotesAndCutsAtNul_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("apostrophe") << QStringLiteral("O'Neil's") << QStringLiteral("O''Neil''s");
        QTest::addRow("nul in middle") << QStringLiteral("ab") + QChar(0) + QStringLiteral("c'd") << QStringLiteral("ab");
        QTest::addRow("plain hangul") << QStringLiteral("배추") << QStringLiteral("배추");
    }
    void sqlTextQuotesAndCutsAtNul()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SqlText(text), expected);
        // And the quoted text round-trips through a real statement.
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO qlty (code, name) VALUES (7, '") + SqlText(text) + "')"), 1);
        QCOMPARE(ExecScalar(QStringLiteral("SELECT name FROM qlty WHERE code = 7")), expected.replace("''", "'"));
    }

    void rowSetReadsForwardRewindsAndPositions()
    {
        for (int i = 1; i <= 3; ++i)
            ExecSQL(QStringLiteral("INSERT INTO qlty (code, name) VALUES (%1, 'q%1')").arg(i));
        RowSet rs;
        QCOMPARE(OpenQuery(rs, QStringLiteral("SELECT code, name FROM qlty ORDER BY code")), 3);
        QStringList seen;
        for (; !rs.eof(); rs.next()) seen << rs.text(QStringLiteral("NAME"));
        QCOMPARE(seen, QStringList({"q1", "q2", "q3"}));
        rs.rewind();
        QCOMPARE(rs.value(0).toInt(), 1);
        QVERIFY(rs.moveTo(3));
        QCOMPARE(rs.text(1), QStringLiteral("q3"));
        QVERIFY(!rs.moveTo(4));
        QVERIFY(!rs.moveTo(0));
    }

    void helpersOnEmptyAndNull()
    {
        QCOMPARE(CountRows(QStringLiteral("office")), 1);
        QCOMPARE(CountRows(QStringLiteral("office"), QStringLiteral("code = 2")), 0);
        QCOMPARE(ExecScalar(QStringLiteral("SELECT NULL")), QString());
        QCOMPARE(ExecScalar(QStringLiteral("SELECT code FROM office WHERE code = 99")), QString());
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO delcar (ocode, carno) VALUES (1, '12가3456')")), 1);
        const qint64 first = LastIdentity();
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO delcar (ocode, carno) VALUES (1, '34나5678')")), 1);
        QCOMPARE(LastIdentity(), first + 1);
    }

    void queryErrorsShowTheirBox_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addRow("missing table") << "SELECT * FROM nosuch" << "Query" << "Jet Data Base Engine의 식을 확인하세요.";
        QTest::addRow("missing column") << "SELECT nosuch FROM office" << "Query"
                                        << "Jet Data Base Engine의 식을 확인하세요.";
        QTest::addRow("syntax") << "SELEC code FROM office" << "ERROR" << "";
    }
    void queryErrorsShowTheirBox()
    {
        QFETCH(QString, sql);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        RowSet rs;
        QCOMPARE(OpenQuery(rs, sql), -1);
        QVERIFY(!rs.isOpen());
        const auto& prompts = env->prompter().prompts();
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].caption, caption);
        QVERIFY(prompts[0].text.endsWith(QLatin1Char('\r') + sql));
        if (!message.isEmpty()) QVERIFY(prompts[0].text.startsWith(message));
    }

    void execErrorReportsAndReturnsZero()
    {
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO office (code) VALUES (1)")), 0);
        QCOMPARE(env->prompter().prompts().size(), 1);
        QVERIFY(env->prompter().prompts()[0].text.startsWith(QStringLiteral("Error 3022: ")));
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO office (code) VALUES (1)"), true), 0);
        QCOMPARE(env->prompter().prompts().size(), 1);   // silent
    }

    void noConnectionIs91()
    {
        CloseMainDB();
        RowSet rs;
        QCOMPARE(OpenQuery(rs, QStringLiteral("SELECT 1")), -1);
        QCOMPARE(env->prompter().prompts().last().caption, QStringLiteral("MDB 오류"));
        QVERIFY(env->prompter().prompts().last().text.startsWith(QStringLiteral("Data Base MDB가 선언되지 않았습니다.")));
    }

    void transactionsRollBackAndNest()
    {
        Database& db = MainDb();
        int notified = 0;
        {
            Transaction outer(db);
            db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (1, 'a')"));
            db.afterCommit([&] { ++notified; });
            {
                Transaction inner(db);
                db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (2, 'b')"));
                db.afterCommit([&] { notified += 100; });
            }   // inner rolls back alone, with what it asked to run
            QCOMPARE(notified, 0);
            outer.commit();
        }
        QCOMPARE(notified, 1);
        QCOMPARE(CountRows(QStringLiteral("qlty")), 1);
        try {
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (3, 'c')"));
            db.afterCommit([&] { ++notified; });
            db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (3, 'dup')"));
            tx.commit();
            QFAIL("duplicate key not reported");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::DuplicateKey);
        }
        QCOMPARE(CountRows(QStringLiteral("qlty")), 1);
        QCOMPARE(notified, 1);
    }

    // A commit that cannot keep what its transaction wrote says so: after
    // the savepoint inside it failed to end, or after the transaction ended
    // under it. Nothing is kept, and nothing waiting for the commit runs.
    void commitThatCannotKeepTheWorkFails_data()
    {
        QTest::addColumn<QString>("provocation");
        QTest::addRow("savepoint released early") << QStringLiteral("RELEASE SAVEPOINT sp1");
        // A server refuses everything after a failed statement; SQLite's
        // ROLLBACK conflict clause ends the whole transaction.
        QTest::addRow("statement failed inside the savepoint")
            << (TestEnv::onPostgres() ? QStringLiteral("INSERT INTO qlty (code, name) VALUES (1, 'dup')")
                                      : QStringLiteral("INSERT OR ROLLBACK INTO qlty (code, name) VALUES (1, 'dup')"));
        QTest::addRow("connection opened anew") << QString();
    }
    void commitThatCannotKeepTheWorkFails()
    {
        QFETCH(QString, provocation);
        Database& db = MainDb();
        int committed = 0;
        {
            Transaction outer(db);
            db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (1, 'a')"));
            db.afterCommit([&] { ++committed; });
            {
                Transaction inner(db);
                db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (2, 'b')"));
                if (provocation.isEmpty()) {
                    CloseMainDB();
                    QVERIFY(OpenMainDB(env->location()));
                } else {
                    try { db.exec(provocation); } catch (const DbError&) {}
                }
                QVERIFY_THROWS_EXCEPTION(DbError, inner.commit());
            }
            try {
                outer.commit();
                QFAIL("the outer commit reported success");
            } catch (const DbError& e) {
                QCOMPARE(e.sql, QStringLiteral("COMMIT"));
            }
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(committed, 0);
        QCOMPARE(CountRows(QStringLiteral("qlty")), 0);
        // The connection goes on working, in transactions too.
        {
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (3, 'c')"));
            tx.commit();
        }
        QCOMPARE(CountRows(QStringLiteral("qlty")), 1);
    }

    void lockedDatabaseIs3261()
    {
        Database other(QStringLiteral("other"));
        DbError e;
        QVERIFY(other.open(env->location(), &e));
        other.exec(TestEnv::onPostgres() ? QStringLiteral("SET lock_timeout = '50ms'") : QStringLiteral("PRAGMA busy_timeout=50"));
        Transaction tx(MainDb());
        MainDb().exec(QStringLiteral("UPDATE office SET compname = 'a' WHERE code = 1"));
        try {
            other.exec(QStringLiteral("UPDATE office SET compname = 'b' WHERE code = 1"));
            QFAIL("write under another's lock succeeded");
        } catch (const DbError& err) {
            QCOMPARE(err.number, DbErr::Locked);
        }
        // A transaction of the other connection (on SQLite its BEGIN
        // IMMEDIATE, a kept statement) fails the same way.
        try {
            Transaction otherTx(other);
            other.exec(QStringLiteral("UPDATE office SET compname = 'b' WHERE code = 1"));
            QFAIL("transaction under another's lock succeeded");
        } catch (const DbError& err) {
            QCOMPARE(err.number, DbErr::Locked);
        }
        QCOMPARE(other.transactionDepth(), 0);
    }

    // Values bound to a kept statement are stored as the other helpers store
    // them: a null text is NULL, an empty one is not, numbers stay numbers.
    void keptStatementsStoreValuesAsGiven_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("text");
        QTest::addRow("null text") << QVariant(QString()) << true << QString();
        QTest::addRow("empty text") << QVariant(QStringLiteral("")) << false << QString();
        QTest::addRow("hangul and quote") << QVariant(QStringLiteral("한빛's 김")) << false << QStringLiteral("한빛's 김");
        QTest::addRow("whole number") << QVariant(42) << false << QStringLiteral("42");
        QTest::addRow("decimal") << QVariant(2.5) << false << QStringLiteral("2.5");
        QTest::addRow("invalid") << QVariant() << true << QString();
    }
    void keptStatementsStoreValuesAsGiven()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, isNull);
        QFETCH(QString, text);
        Database& db = MainDb();
        QCOMPARE(db.execPrepared(QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, ?)"), {7, value}), 1);
        QCOMPARE(CountRows(QStringLiteral("qlty"), QStringLiteral("name IS NULL")), isNull ? 1 : 0);
        KeptStatement read(QStringLiteral("SELECT name FROM qlty WHERE code = ?"));
        QCOMPARE(NullToEmpty(db.scalarPrepared(read, {7})), text);
        // The kept statement is found again after the connection opens anew.
        CloseMainDB();
        QVERIFY(OpenMainDB(env->location()));
        QCOMPARE(NullToEmpty(db.scalarPrepared(read, {7})), text);
        try {
            db.execPrepared(QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, ?)"), {7, value});
            QFAIL("duplicate key not reported");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::DuplicateKey);
        }
    }

    // A batch stores a value exactly as a kept statement does (on a server
    // it goes as text through another path than the driver's).
    void batchStoresValuesAsKeptStatementsDo_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QVariant>("name");
        QTest::addRow("tenth") << QVariant(0.1) << QVariant(QStringLiteral("한빛's 김"));
        QTest::addRow("third") << QVariant(1.0 / 3) << QVariant(QString());
        QTest::addRow("vat of 1,000") << QVariant(1000.0 / 11) << QVariant(QStringLiteral(""));
        QTest::addRow("tiny") << QVariant(1e-7) << QVariant(QStringLiteral("?, '?'"));
        QTest::addRow("huge negative") << QVariant(-1.2345678912345e21) << QVariant(QStringLiteral("\\n"));
        QTest::addRow("whole") << QVariant(42) << QVariant(QStringLiteral("양파(국내산)"));
    }
    void batchStoresValuesAsKeptStatementsDo()
    {
        QFETCH(QVariant, quantity);
        QFETCH(QVariant, name);
        Database& db = MainDb();
        const QString insert = QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (?, ?, ?, ?)");
        const QString named = QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, ?)");
        db.execPrepared(insert, {1, 1, QStringLiteral("KEPT"), quantity});
        db.execPrepared(named, {1, name});
        {
            StatementBatch batch(db);
            Transaction tx(db, batch);
            QCOMPARE(batch.add(insert, {1, 1, QStringLiteral("BATCH"), quantity}), 0);
            batch.add(named, {2, name});
            const int read = batch.add(QStringLiteral("SELECT qnt, pcode FROM invn_real WHERE pcode = ?"), {QStringLiteral("KEPT")});
            tx.commitWith(batch);
            batch.run();
            QCOMPARE(batch.rowsAffected(0), 1);
            QCOMPARE(batch.rowCount(read), 1);
            QCOMPARE(batch.value(read, 0, 0).toDouble(), quantity.toDouble());
            QCOMPARE(batch.value(read, 0, 1).toString(), QStringLiteral("KEPT"));
            QVERIFY(!batch.value(read, 1, 0).isValid());
        }
        QCOMPARE(CountRows(QStringLiteral("invn_real a, invn_real b"),
                           QStringLiteral("a.pcode = 'KEPT' AND b.pcode = 'BATCH' AND a.qnt = b.qnt")),
                 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT qnt FROM invn_real WHERE pcode = 'BATCH'")).toDouble(),
                 quantity.toDouble());
        QCOMPARE(CountRows(QStringLiteral("qlty a, qlty b"),
                           QStringLiteral("a.code = 1 AND b.code = 2 AND (a.name = b.name OR (a.name IS NULL AND b.name IS NULL))")),
                 1);
    }

    // A batch that begins and commits a transaction: what it wrote is seen
    // by another connection only after it ran, what waits for the commit
    // runs once, and a statement twice in one batch is prepared once.
    void batchBeginsAndCommitsItsTransaction()
    {
        Database& db = MainDb();
        QCOMPARE(db.sendsBatchesTogether(), TestEnv::onPostgres());
        Database other(QStringLiteral("other"));
        DbError e;
        QVERIFY(other.open(env->location(), &e));
        int committed = 0;
        KeptStatement insert(QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, ?)"));
        {
            StatementBatch first(db);
            Transaction tx(db, first);
            QCOMPARE(db.transactionDepth(), 1);
            first.add(insert, {1, QStringLiteral("a")});
            const int count = first.add(QStringLiteral("SELECT COUNT(*), MAX(name) FROM qlty"), {});
            first.run();
            QCOMPARE(first.value(count, 0, 0).toInt(), 1);
            QCOMPARE(first.value(count, 0, 1).toString(), QStringLiteral("a"));
            db.afterCommit([&] { ++committed; });
            StatementBatch last(db);
            last.add(insert, {2, QStringLiteral("b")});
            last.add(insert, {3, QStringLiteral("c")});
            const int update = last.add(QStringLiteral("UPDATE qlty SET name = name WHERE code >= ?"), {2});
            tx.commitWith(last);
            QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM qlty")).toInt(), 0);
            QCOMPARE(committed, 0);
            last.run();
            QCOMPARE(last.rowsAffected(update), 2);
            QCOMPARE(db.transactionDepth(), 0);
            QCOMPARE(committed, 1);
        }
        QCOMPARE(committed, 1);
        QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM qlty")).toInt(), 3);
        // A transaction whose batch never ran leaves nothing to end.
        {
            StatementBatch unused(db);
            Transaction tx(db, unused);
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM qlty")).toInt(), 3);
    }

    // A batch that follows a query the driver read row by row gets its own
    // rows whole: on a server that mode can still be in force for the
    // batch's first statement, once that statement is prepared.
    void batchAfterADriverQueryReadsItsRows()
    {
        Database& db = MainDb();
        db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (1, 'a')"));
        db.exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (2, 'b')"));
        KeptStatement read(QStringLiteral("SELECT code, name FROM qlty WHERE code > ? ORDER BY code"));
        for (int round = 0; round < 2; ++round) {
            Statement& driverRead = db.prepared(QStringLiteral("SELECT code FROM qlty WHERE code > ? ORDER BY code"));
            db.run(driverRead, {0});
            int driverRows = 0;
            while (driverRead.next()) ++driverRows;
            driverRead.finish();
            QCOMPARE(driverRows, 2);
            StatementBatch batch(db);
            const int rows = batch.add(read, {0});
            batch.run();
            QCOMPARE(batch.rowCount(rows), 2);
            QCOMPARE(batch.value(rows, 1, 1).toString(), QStringLiteral("b"));
        }
    }

    // What the server pipeline relies on in Qt's PostgreSQL driver (see
    // server_pipeline.cpp). A Qt update that changed it would send batches
    // statement by statement, with the same results, so this looks at which
    // way they went: ours are the statements prepared as "tamarack_N".
    void serverPipelineSharesTheDriversConnection()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server's pipeline");
        Database& db = MainDb();
        QVERIFY(db.sendsBatchesTogether());   // the driver's handle is reached
        const QString ours = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'tamarack\\_%'");
        QCOMPARE(db.scalar(ours).toInt(), 0);
        for (int i = 1; i <= 5; ++i)
            db.execPrepared(QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, ?)"), {i, QString::number(i)});
        Statement& driverRead = db.prepared(QStringLiteral("SELECT code FROM qlty WHERE code > ? ORDER BY code"));
        // The driver's forward-only reads, each done with before a batch.
        const std::function<void()> driverReads[] = {
            [&] { db.run(driverRead, {0}); while (driverRead.next()) {} driverRead.finish(); },
            [&] { db.run(driverRead, {0}); QVERIFY(driverRead.next()); driverRead.finish(); },
            [&] { QCOMPARE(db.scalar(QStringLiteral("SELECT code FROM qlty ORDER BY code")).toInt(), 1); },
            [&] { QCOMPARE(db.select(QStringLiteral("SELECT code FROM qlty")).count(), 5); },
        };
        int batches = 0;
        for (const auto& driverReadsSomething : driverReads) {
            driverReadsSomething();
            // A text of its own each time, so that each batch prepares one more.
            StatementBatch batch(db);
            const int rows = batch.add(QStringLiteral("SELECT code, name FROM qlty WHERE code >= ? ORDER BY code")
                                           + QString(++batches, QLatin1Char(' ')),
                                       {2});
            batch.run();
            QCOMPARE(db.scalar(ours).toInt(), batches);   // sent as a pipeline, not one by one
            QCOMPARE(batch.rowCount(rows), 4);   // whole, though the driver read row by row
            QCOMPARE(batch.value(rows, 3, 1).toString(), QStringLiteral("5"));
            // The driver's own statements work on after the pipeline.
            db.run(driverRead, {3});
            QVERIFY(driverRead.next());
            QCOMPARE(driverRead.value(0).toInt(), 4);
            driverRead.finish();
        }
        // A transaction begun and committed in the pipeline leaves the
        // driver outside any transaction (its statements' own time again).
        {
            StatementBatch batch(db);
            Transaction tx(db, batch);
            batch.add(QStringLiteral("DELETE FROM qlty WHERE code = ?"), {5});
            tx.commitWith(batch);
            batch.run();
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM qlty")).toInt(), 4);
        QCOMPARE(db.scalar(QStringLiteral("SELECT now() = statement_timestamp()")).toBool(), true);
    }

    // The first statement that fails stops the rest; the transaction it was
    // to commit rolls back whole, and the connection goes on working.
    void batchFailureStopsTheRestAndRollsBack_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("number");
        QTest::addRow("duplicate key") << QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, 'dup')")
                                       << DbErr::DuplicateKey;
        QTest::addRow("missing table") << QStringLiteral("INSERT INTO nosuchtable (code) VALUES (?)")
                                       << DbErr::ObjectNotFound;
    }
    void batchFailureStopsTheRestAndRollsBack()
    {
        QFETCH(QString, failing);
        QFETCH(int, number);
        Database& db = MainDb();
        int committed = 0;
        KeptStatement insert(QStringLiteral("INSERT INTO qlty (code, name) VALUES (?, ?)"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                StatementBatch first(db);
                Transaction tx(db, first);
                first.add(insert, {1, QStringLiteral("a")});
                first.run();
                db.afterCommit([&] { ++committed; });
                StatementBatch last(db);
                last.add(insert, {2, QStringLiteral("b")});
                last.add(failing, {1});
                last.add(insert, {3, QStringLiteral("c")});
                tx.commitWith(last);
                last.run();
                QFAIL("the failing statement was not reported");
            } catch (const DbError& e) {
                QCOMPARE(e.number, number);
            }
            QCOMPARE(db.transactionDepth(), 0);
            QCOMPARE(committed, 0);
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM qlty")).toInt(), 0);
        }
        StatementBatch batch(db);
        batch.add(insert, {9, QStringLiteral("z")});
        batch.add(failing, {9});
        try {
            batch.run();
            QFAIL("the failing statement was not reported");
        } catch (const DbError&) {
            QCOMPARE(batch.failedIndex(), 1);
        }
        QCOMPARE(db.execPrepared(insert, {4, QStringLiteral("d")}), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM qlty WHERE code = 4")).toString(), QStringLiteral("d"));
    }

    void openRefusesBadFiles_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");   // "foreign": another program's SQLite database
        QTest::addRow("missing file") << false << QByteArray();
        QTest::addRow("empty file") << true << QByteArray();
        QTest::addRow("text file") << true << QByteArray("this is not a database\n");
        QTest::addRow("truncated header") << true << QByteArray("SQLite format 3\0\x10\x00", 19);
        QTest::addRow("another program's database") << true << QByteArray("foreign");
    }
    void openRefusesBadFiles()
    {
        SQLITE_ONLY();
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        CloseMainDB();
        const QString file = env->dbFolder() + QStringLiteral("/dbMain.db");
        for (const QString& f : {file, file + "-wal", file + "-shm"}) QFile::remove(f);
        if (content == "foreign") {
            {
                Database other(QStringLiteral("foreign"));
                DbError e;
                QVERIFY(other.openSqliteFile(file + ".tmp", true, &e));
                other.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
                other.exec(QStringLiteral("CREATE TABLE notes (body TEXT)"));
                other.exec(QStringLiteral("INSERT INTO notes VALUES ('kept as it is')"));
            }
            QFile f(file + ".tmp");
            QVERIFY(f.open(QIODevice::ReadOnly));
            content = f.readAll();
            f.close();
            f.remove();
        }
        if (present) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(!OpenMainDB(DbLocation::parse(env->dbFolder())));
        const Prompt p = env->prompter().prompts().last();
        QCOMPARE(p.caption, QStringLiteral("오류"));
        QVERIFY(p.text.startsWith(QStringLiteral("DB 연결 실패\n")));
        // Nothing was created or changed in place of the bad file, byte for byte.
        QCOMPARE(QFile::exists(file), present);
        QVERIFY(!QFile::exists(file + "-wal"));
        if (present) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // A server database that holds another program's tables is refused
    // before anything is written to it.
    void openRefusesForeignServerDatabase()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server database");
        const ScopedPgTestDatabase server;
        const DbLocation foreign = DbLocation::parse(server.uri());
        {
            Database other(QStringLiteral("foreign"));
            DbError e;
            QVERIFY(other.open(foreign, &e, Database::OpenFor::Creation));
            other.exec(QStringLiteral("CREATE TABLE notes (body TEXT)"));
        }
        Database db(QStringLiteral("refused"));
        DbError e;
        QVERIFY(!db.open(foreign, &e));
        QCOMPARE(e.description, QStringLiteral("이 프로그램의 데이터베이스가 아닙니다."));
        QVERIFY(!db.isOpen());
        {
            Database other(QStringLiteral("foreign"));
            QVERIFY(other.open(foreign, &e, Database::OpenFor::Creation));
            QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                 "WHERE table_schema = current_schema()"))
                         .toInt(),
                     1);
        }
    }

    void createRefusesExistingDatabase()
    {
        QString message;
        QVERIFY(!CreateDatabaseAt(env->location(), &message));
        QVERIFY(message.contains(QStringLiteral("이미")));
        QCOMPARE(ExecScalar(QStringLiteral("SELECT loginid FROM local_user WHERE code = '00'")), QStringLiteral("ADMIN"));
    }

    void reservedRowsAndDefaults()
    {
        QCOMPARE(CountRows(QStringLiteral("office"), QStringLiteral("code = 1")), 1);
        QCOMPARE(CountRows(QStringLiteral("storehouse"), QStringLiteral("code = 1")), 1);
        QCOMPARE(CountRows(QStringLiteral("custgroup"), QStringLiteral("code = 1")), 1);
        QCOMPARE(CountRows(QStringLiteral("saletype"), QStringLiteral("code = 1")), 1);
        QCOMPARE(ExecScalar(QStringLiteral("SELECT loginpwd FROM local_user WHERE loginid = 'admin'")), QString());
        // Inserts that leave out flags and amounts still list and add up.
        QCOMPARE(ExecSQL(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('C1', 'x')")), 1);
        QCOMPARE(CountRows(QStringLiteral("customer"), QStringLiteral("hidden = 0")), 1);
        QCOMPARE(ExecSQL(QStringLiteral("UPDATE customer SET curn_baln_sale = curn_baln_sale + 100")), 1);
        QCOMPARE(ExecScalar(QStringLiteral("SELECT curn_baln_sale FROM customer")), QStringLiteral("100"));
        QCOMPARE(SchemaVersion(MainDb()), kSchemaVersion);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
