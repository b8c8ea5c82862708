/*
 * Gives each test its own home folder and, on request, a fresh database on SQLite or on a
 * PostgreSQL test server, plus helpers that run the command-line program or two workers at once.
 * The constructor points TAMARACK_HOME into a temporary folder and installs the scripted prompter;
 * the destructor closes the main database, drops any server database and restores the previous
 * home. Server databases are made and dropped through one maintenance connection, opened on first
 * use.
 */
#include "support/test_env.h"

#include "core/settings.h"
#include "db/options.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "support/windows_test_main.h"
#include <windows.h>
#endif

TestEnv::TestEnv(bool withDatabase)
{
    // Saved for the destructor, which unsets the variable again when this was empty.
    previousHome_ = qgetenv("TAMARACK_HOME");
    qputenv("TAMARACK_HOME", dir_.path().toUtf8());
    // No session bus to reach: a desktop's key store is never written by a
    // test, and the login window works as it does where none runs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tamarack-test-bus");
    // Installed before resetDatabase, which clears the prompter once the database is open.
    scope_ = std::make_unique<ScopedPrompter>(&prompter_);
    if (withDatabase) resetDatabase();
}

namespace {
// Exit code CTest counts as skipped (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

Database& maintenance()
{
    // Never destroyed: a static would outlive Qt's SQL driver registry.
    static Database* db = new Database(QStringLiteral("pg-maintenance"));
    // Reopened lazily; a failure to connect ends the whole process through qFatal.
    if (!db->isOpen()) {
        DbError e;
        if (!db->open(DbLocation::parse(PgUri(QStringLiteral("postgres"))), &e, Database::OpenFor::Creation))
            qFatal("cannot reach the test server: %s", qPrintable(e.description));
    }
    return *db;
}
} // namespace

bool TestEnv::onPostgres()
{
    // Only the exact value "postgresql" selects the server; unset or anything else means SQLite.
    return qgetenv("TAMARACK_TEST_ENGINE") == "postgresql";
}

QString PgUri(const QString& database)
{
    QString base = qEnvironmentVariable("TAMARACK_TEST_PG");
    PgParams p;
    QString message;
    // An unparsable TAMARACK_TEST_PG gives an empty URI.
    if (!ParsePgLocation(base, &p, &message)) return {};
    QString uri = QStringLiteral("postgresql://") + p.user + QStringLiteral("@/") + database;
    if (!p.host.isEmpty()) uri += QStringLiteral("?host=") + p.host + QStringLiteral("&port=") + QString::number(p.port);
    return uri;
}

QString CreatePgTestDatabase(const QString& collation)
{
    static int counter = 0;
    if (qEnvironmentVariableIsEmpty("TAMARACK_TEST_PG")) return {};
    // The process id keeps parallel test processes apart and the counter keeps one process's
    // databases apart: pid 4321 gives "t4321_1", then "t4321_2".
    const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QString sql = QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'");
    // The collation sets both LC_COLLATE and LC_CTYPE; PostgreSQL accepts a locale differing from
    // the cluster's only when copying template0.
    if (!collation.isEmpty())
        sql += QStringLiteral(" LC_COLLATE '") + collation + QStringLiteral("' LC_CTYPE '") + collation + QLatin1Char('\'');
    maintenance().exec(sql);
    return name;
}

void DropPgTestDatabase(const QString& name)
{
    if (name.isEmpty()) return;
    // Errors are swallowed so a destructor or cleanup never throws; FORCE ends sessions still
    // connected to the database.
    try {
        maintenance().exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    } catch (const DbError&) {
    }
}

void TestEnv::createPgDatabase(const QString& collation)
{
    if (qEnvironmentVariableIsEmpty("TAMARACK_TEST_PG")) {
        // Locally a missing server skips the PostgreSQL run; CI must run it.
        if (!qEnvironmentVariableIsEmpty("CI")) qFatal("TAMARACK_TEST_PG is not set: the PostgreSQL tests must run");
        fprintf(stderr, "no PostgreSQL test server (TAMARACK_TEST_PG): skipped\n");
        // Exit code 77 lets CTest report the test as skipped rather than failed.
        std::exit(kSkipped);
    }
    // A repeated reset drops the previous test's database first, so only one exists at a time.
    dropPgDatabase();
    pgDatabase_ = CreatePgTestDatabase(collation);
}

void TestEnv::dropPgDatabase()
{
    DropPgTestDatabase(pgDatabase_);
    pgDatabase_.clear();
}

void TestEnv::clearSettings()
{
    const QDir dir(Settings::folder());
    // Only *.ini files directly in the settings folder are removed.
    for (const QString& f : dir.entryList({QStringLiteral("*.ini")}, QDir::Files)) QFile::remove(dir.filePath(f));
}

DbLocation TestEnv::location() const
{
    return onPostgres() ? DbLocation::parse(PgUri(pgDatabase_)) : DbLocation::parse(dbFolder());
}

TestEnv::~TestEnv()
{
    // The connection closes before the database is dropped and before the home folder's variable
    // is restored.
    CloseMainDB();
    if (!pgDatabase_.isEmpty()) dropPgDatabase();
    scope_.reset();
    if (previousHome_.isEmpty()) qunsetenv("TAMARACK_HOME");
    else qputenv("TAMARACK_HOME", previousHome_);
}

QString TestEnv::dbFolder() const
{
    return dir_.path() + QStringLiteral("/DBS");
}

void TestEnv::resetDatabase(const QString& serverCollation)
{
    // Set by CTest for the tests that are not labelled as database tests,
    // which would otherwise never meet the server.
    if (qEnvironmentVariableIsSet("TAMARACK_TEST_WITHOUT_DATABASE"))
        qFatal("this test opens a database: list it in DATABASE_TESTS (tests/CMakeLists.txt)");
    // The open connection must go before its file is deleted or a new database replaces it.
    CloseMainDB();
    QString message;
    if (onPostgres()) {
        createPgDatabase(serverCollation);
    } else {
        QDir(dbFolder()).removeRecursively();
    }
    if (!CreateDatabaseAt(location(), &message)) qFatal("cannot create test database: %s", qPrintable(message));
    if (!OpenMainDB(location())) qFatal("cannot open test database");
    if (!ReadOptions()) qFatal("cannot read options");
    prompter_.clear();
}

CliResult RunCli(const QString& home, const QStringList& args, const QByteArray& password)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMARACK_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A null password removes any inherited value; a non-null empty one is passed as an empty
    // password.
    if (password.isNull()) env.remove(QStringLiteral("TAMARACK_PASSWORD"));
    else env.insert(QStringLiteral("TAMARACK_PASSWORD"), QString::fromUtf8(password));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAMARACK_CLI_PATH), args);
    // With stdin closed, a command that reads from it sees end of input instead of waiting.
    p.closeWriteChannel();
    CliResult r;
    // After two minutes the process is killed and the result keeps exitCode -1 and empty output.
    if (!p.waitForFinished(120000)) {
        p.kill();
        return r;
    }
    // A crash also reports -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString CellText(const QVariant& v)
{
    const int type = v.typeId();
    const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
    // Numbers go through double with 17 digits, so an integer 5 and a double 5.0 both give "5".
    return v.isNull() ? QStringLiteral("<null>") : numeric ? QString::number(v.toDouble(), 'g', 17) : v.toString();
}

#ifdef Q_OS_WIN
void EndTestProcess(int code)
{
    // Streams are flushed because TerminateProcess runs no exit handlers; abort is reached only if
    // it returns.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
    std::abort();
}

namespace {
// A thread that ends under MinGW may leave the thread library's key lock
// held (see windows_test_main.h), and the next thread that creates a key
// would wait for it: the workers here never end, parked once their work is
// done, they go with the process.
class ParkedWorker : public QThread
{
public:
    ParkedWorker(const std::function<void(int)>& work, int n, QSemaphore* done) : work_(work), n_(n), done_(done) {}

protected:
    void run() override
    {
        work_(n_);
        // Released before parking, so RunSideBySide returns while this thread stays blocked.
        done_->release();
        // A semaphore with no permits: the thread waits forever.
        QSemaphore().acquire();
    }

private:
    const std::function<void(int)> work_;
    const int n_;
    QSemaphore* const done_;
};
}

void RunSideBySide(const std::function<void(int)>& worker)
{
    QSemaphore done;
    (new ParkedWorker(worker, 0, &done))->start();
    (new ParkedWorker(worker, 1, &done))->start();
    // Returns once both work calls have finished, not when the threads end.
    done.acquire(2);
}
#else
void RunSideBySide(const std::function<void(int)>& worker)
{
    std::unique_ptr<QThread> first(QThread::create(worker, 0));
    std::unique_ptr<QThread> second(QThread::create(worker, 1));
    // Both are started before either wait, so the workers overlap; the threads are deleted only
    // after both waits.
    first->start();
    second->start();
    first->wait();
    second->wait();
}
#endif
