#include "db/database.h"
#include "db/server_pipeline.h"
#include "db/sqlite_functions.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <sqlite3.h>

namespace {
// Every connection that opens gets a new number, so that a KeptStatement
// found on an earlier connection (or another one) is never taken as valid.
std::atomic<quint64> openings{0};
}

Database::Database(QString connectionName) : name_(std::move(connectionName)) {}

Database::~Database()
{
    close();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(name_, false);
}

bool Database::isOpen() const
{
    return registered_ && handle().isOpen();
}

void Database::close()
{
    // The kept statements go before the connection: SQLite refuses to close
    // one that still has statements of its own.
    texts_.clear();
    prepared_.clear();
    serverStatements_.clear();
    lite_ = nullptr;
    opening_ = 0;
    sortsByCodePoint_ = true;
    savepointMarks_.clear();
    depth_ = 0;
    beginHeld_ = false;
    mustRollBack_ = false;
    pendingAfterCommit_.clear();
    if (registered_) {
        registered_ = false;
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
}

bool Database::open(const DbLocation& location, DbError* error, OpenFor purpose)
{
    if (location.isPostgres()) return openPostgres(location, error, purpose);
    const QString file = location.sqliteFile();
    if (!QFileInfo(location.text).isDir()) {
        if (error) *error = DbError(DbErr::CannotOpen, QStringLiteral("데이터베이스 폴더가 없습니다: ") + location.text);
        return false;
    }
    if (!QFileInfo::exists(file)) {
        if (error) *error = DbError(DbErr::CannotOpen, QStringLiteral("데이터베이스 파일이 없습니다: ") + file);
        return false;
    }
    if (!openSqliteFile(file, false, error)) return false;
    location_ = location;
    return true;
}

bool Database::openSqliteFile(const QString& file, bool create, DbError* error)
{
    return openSqlite(file, create, !create, error);
}

bool Database::openSqliteData(const QString& file, DbError* error)
{
    return openSqlite(file, false, false, error);
}

bool Database::openSqlite(const QString& file, bool create, bool checkOwnSchema, DbError* error)
{
    close();
    if (!create && !QFileInfo::exists(file)) {
        if (error) *error = DbError(DbErr::CannotOpen, QStringLiteral("데이터베이스 파일이 없습니다: ") + file);
        return false;
    }
    engine_ = SqlEngine::SQLite;
    location_ = DbLocation::parse(QFileInfo(file).absolutePath());
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        registered_ = true;
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
        opened = db.open();
        if (!opened && error) *error = errorFrom(db.lastError(), QString());
    }
    // Closed only once the handle above is gone, or Qt complains that the
    // connection is still in use.
    if (!opened) {
        close();
        return false;
    }
    try {
        if (checkOwnSchema) requireOwnSchema();
        configureSqlite();
        opening_ = ++openings;
    } catch (const DbError& e) {
        if (error) *error = e;
        close();
        return false;
    }
    return true;
}

bool Database::openPostgres(const DbLocation& location, DbError* error, OpenFor purpose)
{
    close();
    engine_ = SqlEngine::PostgreSQL;
    PgParams p;
    QString message;
    if (!ParsePgLocation(location.text, &p, &message)) {
        if (error) *error = DbError(DbErr::CannotOpen, message);
        return false;
    }
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        registered_ = true;
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setDatabaseName(p.database);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=tamarack"));
        opened = db.open();
        if (!opened) {
            // The server's reason, never the password.
            QString reason = db.lastError().databaseText().trimmed();
            if (reason.isEmpty()) reason = db.lastError().text().trimmed();
            if (!p.password.isEmpty()) reason.replace(p.password, QStringLiteral("****"));
            if (error) *error = DbError(DbErr::CannotOpen, reason + QStringLiteral(" (") + location.display() + QLatin1Char(')'));
        }
    }
    if (!opened) {
        close();
        engine_ = SqlEngine::PostgreSQL;
        return false;
    }
    location_ = location;
    opening_ = ++openings;
    try {
        if (purpose == OpenFor::Use) requireOwnSchema();
        exec(QStringLiteral("SET client_min_messages = warning"));
        // A server lock (a row, the slip-code lock) would otherwise be
        // waited for without end; the same wait as SQLite's busy timeout.
        exec(QStringLiteral("SET lock_timeout = %1").arg(kLockWaitMs));
        sortsByCodePoint_ = serverSortsByCodePoint();
    } catch (const DbError& e) {
        if (error) *error = e;
        close();
        return false;
    }
    return true;
}

bool Database::serverSortsByCodePoint()
{
    // The provider through JSON: servers before 15 have no such column and
    // know only the system's collations.
    const RowSet rs = select(QStringLiteral("SELECT datcollate, to_jsonb(d) ->> 'datlocprovider' FROM pg_database AS d"
                                            " WHERE datname = current_database()"));
    if (rs.count() == 0) return false;
    const QString provider = rs.at(0, 1).isNull() ? QStringLiteral("c") : rs.at(0, 1).toString();
    // The builtin provider of 17 sorts by code point whatever its locale; of
    // the system's, only C and its UTF-8 form do.
    if (provider == QLatin1String("b")) return true;
    const QString collate = rs.at(0, 0).toString();
    return provider == QLatin1String("c")
           && (collate == QLatin1String("C") || collate == QLatin1String("POSIX") || collate.startsWith(QLatin1String("C.")));
}

void Database::ensureConnected(const QString& jet)
{
    if (lost_ && depth_ == 0 && registered_) {
        const DbLocation loc = location_;
        const SqlEngine engine = engine_;
        DbError e;
        lost_ = false;
        const bool ok = engine == SqlEngine::PostgreSQL ? openPostgres(loc, &e, OpenFor::Use) : open(loc, &e);
        if (!ok) {
            lost_ = true;
            throw DbError(DbErr::NoConnection, e.description, jet);
        }
    }
    if (!isOpen()) {
        // A connection that was made and is closed now was lost (the server
        // ended it, perhaps while it was being opened): say so, not that no
        // database was ever declared.
        // The driver closes its side when it notices; the next statement
        // outside a transaction opens the connection again.
        if (registered_ && opening_ != 0) {
            lost_ = true;
            throw DbError(DbErr::NoConnection, QStringLiteral("데이터베이스와의 연결이 끊어졌습니다."), jet);
        }
        throw DbError(DbErr::NoConnection, QStringLiteral("Data Base MDB가 선언되지 않았습니다."), jet);
    }
    if (beginHeld_) sendHeldBegin();
}

// to it: a refused file or server database is left exactly as it was.
void Database::requireOwnSchema()
{
    const QString probe = engine_ == SqlEngine::SQLite
                              ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'dbversion'")
                              : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                               "WHERE table_schema = current_schema() AND table_name = 'dbversion'");
    const QVariant tables = scalar(probe);
    // A count always comes back on a working connection; none means the
    // connection went while the answer was read, not a foreign database.
    if (!tables.isValid())
        throw DbError(DbErr::NoConnection, QStringLiteral("데이터베이스와의 연결이 끊어졌습니다."), probe);
    if (tables.toInt() == 0) throw DbError(DbErr::BadFormat, NotOurDatabaseText());
}

void Database::setLockWait(int milliseconds)
{
    if (engine_ == SqlEngine::SQLite) exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
    else exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

void Database::configureSqlite()
{
    QSqlDatabase db = handle();
    const QVariant v = db.driver()->handle();
    sqlite3* h = (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) ? *static_cast<sqlite3* const*>(v.constData())
                                                                           : nullptr;
    if (!h || !RegisterJetFunctions(h))
        throw DbError(DbErr::Other, QStringLiteral("SQL 함수를 등록할 수 없습니다."));
    lite_ = h;
    // Reading the schema first tells a non-database file apart before any
    // pragma tries to change it.
    scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    const QString mode = scalar(QStringLiteral("PRAGMA journal_mode=WAL")).toString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw DbError(DbErr::CannotOpen, QStringLiteral("데이터베이스를 WAL 모드로 열 수 없습니다: ") + mode);
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}
