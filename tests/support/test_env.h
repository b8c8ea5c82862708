#pragma once
#include "core/prompter.h"
#include "db/database.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A program folder of its own for one test: $TAMARACK_HOME points into a
// temporary folder, so settings, databases and layout files never touch the
// user's, nor does a remembered password reach the desktop's key store. Optionally a new database, open as the main connection, and a
// scripted prompter installed for the test's duration.
//
// The database is a SQLite file in the DBS folder, or, when the test runs
// with TAMARACK_TEST_ENGINE=postgresql, a new database of its own on the
// server that TAMARACK_TEST_PG names (dropped again at the end): every
// database test runs unchanged on both engines.
class TestEnv {
public:
    explicit TestEnv(bool withDatabase = true);
    ~TestEnv();
    QString home() const { return dir_.path(); }
    QString dbFolder() const;
    static bool onPostgres();
    // The location of this test's database (a folder or a URI).
    DbLocation location() const;
    ScriptedPrompter& prompter() { return prompter_; }
    // Reopens a fresh database (drops every change of the previous test).
    // On the server it may be made in a system collation other than the
    // cluster's ("ko_KR.UTF-8"); SQLite has none.
    void resetDatabase(const QString& serverCollation = {});
    // Forgets every per-user setting (all applications' stores).
    void clearSettings();
private:
    void createPgDatabase(const QString& collation);
    void dropPgDatabase();
    QString pgDatabase_;
    QTemporaryDir dir_;
    ScriptedPrompter prompter_;
    std::unique_ptr<ScopedPrompter> scope_;
    QByteArray previousHome_;
};

// Runs a tamarack-cli command with TAMARACK_HOME set to `home`.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};
CliResult RunCli(const QString& home, const QStringList& args, const QByteArray& password = {});

// The test server's URI with another database name.
QString PgUri(const QString& database);
// A new, empty database on the test server, in the cluster's collation or
// the one given; "" when there is no server.
QString CreatePgTestDatabase(const QString& collation = {});
void DropPgTestDatabase(const QString& name);
// A database of its own on the test server, dropped however the test
// function ends (a failed check returns early).
class ScopedPgTestDatabase {
public:
    ScopedPgTestDatabase() : name_(CreatePgTestDatabase()) {}
    ~ScopedPgTestDatabase() { DropPgTestDatabase(name_); }
    ScopedPgTestDatabase(const ScopedPgTestDatabase&) = delete;
    ScopedPgTestDatabase& operator=(const ScopedPgTestDatabase&) = delete;
    const QString& name() const { return name_; }
    QString uri() const { return PgUri(name_); }

private:
    QString name_;
};

// Runs worker(0) and worker(1) at the same time and waits for both. The two
// run on threads Qt started: each opens a database connection, a Qt object,
// and on Windows Qt watches a thread it did not start with a helper of its
// own, which crashed such a test under Wine.
void RunSideBySide(const std::function<void(int)>& worker);

// A cell of a row set as comparable text: numbers of either engine's types
// alike, "<null>" for a null.
QString CellText(const QVariant& value);

// Skips a test that only makes sense on one engine.
#define SQLITE_ONLY()                                                           \
    do {                                                                        \
        if (TestEnv::onPostgres()) QSKIP("a property of the SQLite file");      \
    } while (0)

#define QVERIFY_DB(expr)                                                                         \
    do {                                                                                         \
        try {                                                                                    \
            expr;                                                                                \
        } catch (const DbError& e_) {                                                            \
            QFAIL(qPrintable(QStringLiteral("DbError %1: %2 [%3]").arg(e_.number).arg(e_.description, e_.sql))); \
        }                                                                                        \
    } while (0)
