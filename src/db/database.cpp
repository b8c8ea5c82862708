#include "db/database.h"
#include "core/console.h"
#include "core/paths.h"

#include "core/prompter.h"
#include "core/text.h"
#include "db/sqlite_functions.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// Every connection that opens gets a new number, so that a KeptStatement
// found on an earlier connection (or another one) is never taken as valid.
std::atomic<quint64> openings{0};
}

// ---------------------------------------------------------------- RowSet

int RowSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool RowSet::moveTo(int row)
{
    if (row < 1 || row > rows_) return false;
    pos_ = row - 1;
    return true;
}

QVariant RowSet::value(int col) const
{
    if (eof() || col < 0 || col >= names_.size()) return {};
    return cells_[size_t(pos_) * names_.size() + col];
}

QVariant RowSet::value(const QString& name) const
{
    return value(fieldIndex(name));
}

QString RowSet::text(int col) const { return NullToEmpty(value(col)); }
QString RowSet::text(const QString& name) const { return NullToEmpty(value(name)); }
double RowSet::number(const QString& name) const { return value(name).toDouble(); }
int RowSet::integer(const QString& name) const { return value(name).toInt(); }

void RowSet::close()
{
    open_ = false;
    names_.clear();
    cells_.clear();
    rows_ = pos_ = 0;
}

void RowSet::fill(QSqlQuery& q)
{
    close();
    const QSqlRecord rec = q.record();
    const int cols = rec.count();
    for (int i = 0; i < cols; ++i) names_ << rec.fieldName(i);
    while (q.next()) {
        for (int i = 0; i < cols; ++i) cells_.push_back(q.value(i));
        ++rows_;
    }
    open_ = true;
}

// ------------------------------------------------------------- Statement

Statement::~Statement()
{
    if (lite_) sqlite3_finalize(lite_);
}

bool Statement::next()
{
    if (query_) return query_->next();
    if (firstRowWaiting_) {
        firstRowWaiting_ = false;
        return true;
    }
    if (!onRow_) return false;
    const int rc = sqlite3_step(lite_);
    if (rc == SQLITE_ROW) return true;
    onRow_ = false;
    const int code = sqlite3_reset(lite_);
    if (rc != SQLITE_DONE) throw db_.sqliteError(code, jet_);
    return false;
}

QVariant Statement::value(int column) const
{
    if (query_) return query_->value(column);
    if (!onRow_ || column < 0 || column >= sqlite3_column_count(lite_)) return {};
    // The same types as Qt's SQLite driver gives.
    switch (sqlite3_column_type(lite_, column)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(lite_, column));
    case SQLITE_FLOAT: return sqlite3_column_double(lite_, column);
    case SQLITE_NULL: return {};
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(lite_, column)),
                          sqlite3_column_bytes(lite_, column));
    default:
        return QString(static_cast<const QChar*>(sqlite3_column_text16(lite_, column)),
                       sqlite3_column_bytes16(lite_, column) / qsizetype(sizeof(QChar)));
    }
}

int Statement::columnCount() const
{
    return query_ ? query_->record().count() : sqlite3_column_count(lite_);
}

int Statement::numRowsAffected() const
{
    if (query_) return query_->numRowsAffected();
    return changes_;
}

void Statement::finish()
{
    if (query_) {
        query_->finish();
        return;
    }
    firstRowWaiting_ = onRow_ = false;
    sqlite3_reset(lite_);
}

// -------------------------------------------------------------- Database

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
    if (!isOpen()) throw DbError(DbErr::NoConnection, QStringLiteral("Data Base MDB가 선언되지 않았습니다."), jet);
    if (beginHeld_) sendHeldBegin();
}

DbError Database::noteError(const QSqlError& e, const QString& sql)
{
    DbError err = errorFrom(e, sql);
    if (err.number == DbErr::NoConnection) lost_ = true;
    return err;
}

DbError Database::sqliteError(int code, const QString& jet)
{
    return noteError(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(lite_)),
                               QSqlError::StatementError, QString::number(code)),
                     jet);
}

// Whether the database is one of ours is asked before anything may write
// to it: a refused file or server database is left exactly as it was.
void Database::requireOwnSchema()
{
    const QString probe = engine_ == SqlEngine::SQLite
                              ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'dbversion'")
                              : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                               "WHERE table_schema = current_schema() AND table_name = 'dbversion'");
    if (scalar(probe).toInt() == 0) throw DbError(DbErr::BadFormat, NotOurDatabaseText());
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

Database::CachedText& Database::cached(const QString& jet)
{
    auto it = texts_.find(jet);
    if (it != texts_.end()) return it->second;
    // A bounded cache: statements built from ever-new values (codes, amounts)
    // would otherwise grow it without end.
    if (texts_.size() >= 4096) texts_.clear();
    CachedText entry;
    entry.sql = TranslateJetSql(jet, engine_);
    return texts_.emplace(jet, std::move(entry)).first->second;
}

QString Database::translate(const QString& jet)
{
    return cached(jet).sql;
}

DbError Database::errorFrom(const QSqlError& e, const QString& sql) const
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString lower = text.toLower();
    if (engine_ == SqlEngine::PostgreSQL) {
        const QString state = e.nativeErrorCode();
        int number = DbErr::Other;
        if (state == QLatin1String("42P01") || state == QLatin1String("42703") || state == QLatin1String("42883")
            || state == QLatin1String("3F000"))
            number = DbErr::ObjectNotFound;
        else if (state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01"))
            number = DbErr::Locked;
        else if (state.startsWith(QLatin1String("23")))
            number = DbErr::DuplicateKey;
        else if (state == QLatin1String("42601"))
            number = DbErr::Syntax;
        else if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
                 || lower.contains(QLatin1String("server closed the connection"))
                 || lower.contains(QLatin1String("no connection to the server"))
                 || lower.contains(QLatin1String("terminating connection")) || !handle().isOpen())
            number = DbErr::NoConnection;
        return DbError(number, text.trimmed(), sql);
    }
    const int code = e.nativeErrorCode().toInt();
    int number = DbErr::Other;
    if (!isOpen() && e.type() == QSqlError::ConnectionError) number = DbErr::CannotOpen;
    if (lower.contains(QLatin1String("no such table")) || lower.contains(QLatin1String("no such column"))
        || lower.contains(QLatin1String("no such function")) || lower.contains(QLatin1String("does not exist")))
        number = DbErr::ObjectNotFound;
    else if (code == SQLITE_BUSY || code == SQLITE_LOCKED || lower.contains(QLatin1String("database is locked"))
             || lower.contains(QLatin1String("is locked")))
        number = DbErr::Locked;
    else if ((code & 0xff) == SQLITE_CONSTRAINT || lower.contains(QLatin1String("unique constraint")))
        number = DbErr::DuplicateKey;
    else if (lower.contains(QLatin1String("syntax error")) || lower.contains(QLatin1String("incomplete input"))
             || lower.contains(QLatin1String("unrecognized token")))
        number = DbErr::Syntax;
    else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || lower.contains(QLatin1String("not a database"))
             || lower.contains(QLatin1String("malformed")))
        number = DbErr::BadFormat;
    else if (code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_PERM
             || lower.contains(QLatin1String("unable to open")) || lower.contains(QLatin1String("readonly")))
        number = DbErr::CannotOpen;
    return DbError(number, text.trimmed(), sql);
}

RowSet Database::select(const QString& jet)
{
    ensureConnected(jet);
    const QString sql = translate(jet);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw noteError(q.lastError(), jet);
    RowSet rs;
    rs.fill(q);
    if (q.lastError().isValid()) throw noteError(q.lastError(), jet);
    return rs;
}

int Database::exec(const QString& jet)
{
    ensureConnected(jet);
    CachedText& entry = cached(jet);
    ++entry.uses;
    // A text seen once runs as it is; one that comes back is kept prepared.
    // Only data statements are kept, so no prepared statement outlives a
    // table that a schema change drops, nor holds a transaction open.
    const bool keep = entry.uses >= 2
                      && (entry.sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
                          || entry.sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
                          || entry.sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive));
    if (!keep) {
        QSqlQuery q(handle());
        if (!q.exec(entry.sql)) throw noteError(q.lastError(), jet);
        const int n = q.isSelect() ? 0 : q.numRowsAffected();
        return n < 0 ? 0 : n;
    }
    if (!entry.statement) {
        auto q = std::make_unique<QSqlQuery>(handle());
        q->setForwardOnly(true);
        if (!q->prepare(entry.sql)) throw noteError(q->lastError(), jet);
        entry.statement = std::move(q);
    }
    QSqlQuery& q = *entry.statement;
    if (!q.exec()) {
        const DbError e = noteError(q.lastError(), jet);
        q.finish();
        throw e;
    }
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

QVariant Database::scalar(const QString& jet)
{
    ensureConnected(jet);
    const QString sql = translate(jet);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw noteError(q.lastError(), jet);
    QVariant v;
    if (q.next()) v = q.value(0);
    else if (q.lastError().isValid()) throw noteError(q.lastError(), jet);
    q.finish();
    return v;
}

qint64 Database::lastIdentity()
{
    return scalar(QStringLiteral("SELECT @@Identity")).toLongLong();
}

Statement& Database::prepared(const QString& jet)
{
    ensureConnected(jet);
    auto it = prepared_.find(jet);
    if (it != prepared_.end()) return *it->second;
    const QString sql = translate(jet);
    std::unique_ptr<Statement> s(new Statement(*this, jet));
    if (lite_) {
        if (sqlite3_prepare16_v3(lite_, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                 &s->lite_, nullptr)
            != SQLITE_OK)
            throw sqliteError(sqlite3_errcode(lite_), jet);
    } else {
        s->query_ = std::make_unique<QSqlQuery>(handle());
        s->query_->setForwardOnly(true);
        if (!s->query_->prepare(sql)) throw noteError(s->query_->lastError(), jet);
    }
    return *prepared_.emplace(jet, std::move(s)).first->second;
}

Statement& Database::prepared(KeptStatement& kept)
{
    if (kept.statement_ && kept.opening_ == opening_ && opening_ != 0 && !lost_) return *kept.statement_;
    Statement& s = prepared(kept.jet_);
    kept.statement_ = &s;
    kept.opening_ = opening_;
    return s;
}

namespace {
// Binds as Qt's SQLite driver does, so that a value is stored the same
// whichever way it was written: a null string is NULL, whole numbers are
// integers, anything else without its own case goes as its text.
int bindSqlite(sqlite3_stmt* s, int i, const QVariant& v)
{
    if (v.isNull()) return sqlite3_bind_null(s, i);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString* t = static_cast<const QString*>(v.constData());
        if (t->isNull()) return sqlite3_bind_null(s, i);
        return sqlite3_bind_text16(s, i, t->utf16(), int(t->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(s, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        if (b->isNull()) return sqlite3_bind_null(s, i);
        return sqlite3_bind_blob(s, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

void Database::run(Statement& q, const QVariantList& values)
{
    if (beginHeld_) sendHeldBegin();
    if (q.query_) {
        for (int i = 0; i < values.size(); ++i) q.query_->bindValue(i, values[i]);
        if (!q.query_->exec()) {
            const DbError e = noteError(q.query_->lastError(), q.jet_);
            q.query_->finish();
            throw e;
        }
        return;
    }
    sqlite3_stmt* s = q.lite_;
    q.firstRowWaiting_ = q.onRow_ = false;
    q.changes_ = 0;
    sqlite3_reset(s);
    if (sqlite3_bind_parameter_count(s) != values.size())
        throw DbError(DbErr::Other, QStringLiteral("Parameter count mismatch"), q.jet_);
    for (int i = 0; i < values.size(); ++i)
        if (const int rc = bindSqlite(s, i + 1, values[i]); rc != SQLITE_OK) throw sqliteError(rc, q.jet_);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        q.firstRowWaiting_ = q.onRow_ = true;
        return;
    }
    const int code = sqlite3_reset(s);
    if (rc != SQLITE_DONE) throw sqliteError(code, q.jet_);
    q.changes_ = sqlite3_changes(lite_);
}

int Database::execPrepared(const QString& jet, const QVariantList& values)
{
    Statement& q = prepared(jet);
    run(q, values);
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

QVariant Database::scalarPrepared(const QString& jet, const QVariantList& values)
{
    Statement& q = prepared(jet);
    run(q, values);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

int Database::execPrepared(KeptStatement& kept, const QVariantList& values)
{
    Statement& q = prepared(kept);
    run(q, values);
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

QVariant Database::scalarPrepared(KeptStatement& kept, const QVariantList& values)
{
    Statement& q = prepared(kept);
    run(q, values);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

void Database::begin()
{
    // On SQLite BEGIN and COMMIT are kept prepared; PostgreSQL cannot
    // prepare them, and sends their text in one round trip anyway.
    if (depth_ == 0) {
        if (engine_ == SqlEngine::SQLite) execPrepared(begin_, {});
        else exec(QStringLiteral("BEGIN"));
    } else {
        exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
        savepointMarks_.push_back(pendingAfterCommit_.size());
    }
    ++depth_;
}

void Database::commit()
{
    if (depth_ <= 0) return;
    if (depth_ == 1) {
        // Nothing ran since a held BEGIN: there is nothing to commit.
        if (beginHeld_) beginHeld_ = false;
        else if (engine_ == SqlEngine::SQLite) execPrepared(commit_, {});
        else exec(QStringLiteral("COMMIT"));
        finishCommit();
    } else {
        --depth_;
        if (!savepointMarks_.empty()) savepointMarks_.pop_back();
        exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
    }
}

void Database::rollback()
{
    if (depth_ <= 0) return;
    if (depth_ == 1) {
        depth_ = 0;
        pendingAfterCommit_.clear();
        savepointMarks_.clear();
        if (beginHeld_) {
            beginHeld_ = false;
            return;
        }
        // A failed COMMIT or a lost connection may already have ended it.
        try { exec(QStringLiteral("ROLLBACK")); } catch (const DbError&) {}
    } else {
        --depth_;
        // What the rolled-back part asked to run after the commit goes too.
        if (!savepointMarks_.empty()) {
            pendingAfterCommit_.resize(std::min(pendingAfterCommit_.size(), savepointMarks_.back()));
            savepointMarks_.pop_back();
        }
        try {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth_));
            exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_));
        } catch (const DbError&) {}
    }
}

void Database::afterCommit(std::function<void()> fn)
{
    if (depth_ == 0) fn();
    else pendingAfterCommit_.push_back(std::move(fn));
}

void Database::finishCommit()
{
    depth_ = 0;
    auto pending = std::move(pendingAfterCommit_);
    pendingAfterCommit_.clear();
    for (auto& fn : pending) fn();
}

// The batch is named for the reader: the held BEGIN goes with whatever
// statement runs first, which is the batch's when the caller runs it next.
void Database::beginWith(StatementBatch&)
{
    if (depth_ > 0) {
        begin();
        return;
    }
    // A connection lost since the last transaction is opened again now, as
    // begin() would.
    ensureConnected(QStringLiteral("BEGIN"));
    beginHeld_ = true;
    ++depth_;
}

void Database::sendHeldBegin()
{
    beginHeld_ = false;
    try {
        if (engine_ == SqlEngine::SQLite) execPrepared(begin_, {});
        else exec(QStringLiteral("BEGIN"));
    } catch (...) {
        // The transaction never began; the caller's rollback has nothing to end.
        beginHeld_ = true;
        throw;
    }
}

Transaction::~Transaction()
{
    if (!done_) db_.rollback();
}

void Transaction::commit()
{
    db_.commit();
    done_ = true;
}

void Transaction::commitWith(StatementBatch& last)
{
    last.commits_ = this;
}

// -------------------------------------------------------- StatementBatch

StatementBatch::~StatementBatch() = default;

int StatementBatch::add(KeptStatement& kept, QVariantList values)
{
    Item item;
    item.kept = &kept;
    item.values = std::move(values);
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

int StatementBatch::add(const QString& jet, QVariantList values)
{
    Item item;
    item.own = std::make_unique<KeptStatement>(jet);
    item.kept = item.own.get();
    item.values = std::move(values);
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

void StatementBatch::run()
{
    failed_ = -1;
    if (db_.engine() == SqlEngine::PostgreSQL && db_.runPipelined(*this)) return;
    db_.runOneByOne(*this);
}

int StatementBatch::rowsAffected(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)].changes : 0;
}

int StatementBatch::rowCount(int index) const
{
    if (index < 0 || index >= int(items_.size())) return 0;
    const Item& item = items_[size_t(index)];
    return item.columns == 0 ? 0 : int(item.cells.size()) / item.columns;
}

QVariant StatementBatch::value(int index, int row, int column) const
{
    if (index < 0 || index >= int(items_.size())) return {};
    const Item& item = items_[size_t(index)];
    if (column < 0 || column >= item.columns || row < 0 || row >= rowCount(index)) return {};
    return item.cells[size_t(row) * size_t(item.columns) + size_t(column)];
}

void Database::runOneByOne(StatementBatch& batch)
{
    if (beginHeld_ && !batch.items_.empty()) sendHeldBegin();
    for (size_t i = 0; i < batch.items_.size(); ++i) {
        StatementBatch::Item& item = batch.items_[i];
        try {
            Statement& q = prepared(*item.kept);
            run(q, item.values);
            item.columns = q.columnCount();
            item.cells.clear();
            while (q.next())
                for (int c = 0; c < item.columns; ++c) item.cells.push_back(q.value(c));
            item.changes = std::max(0, q.numRowsAffected());
            q.finish();
        } catch (const DbError&) {
            batch.failed_ = int(i);
            throw;
        }
    }
    if (Transaction* tx = std::exchange(batch.commits_, nullptr)) {
        batch.failed_ = int(batch.items_.size());
        tx->commit();
        batch.failed_ = -1;
    }
}

// A statement prepared on the server under a name of ours, beside the
// driver's own, for batches.
struct ServerStatement {
    QByteArray name;
    QByteArray sql;   // placeholders as $1, $2, ...
    int parameters = 0;
    bool prepared = false;
    bool preparing = false;   // sent, not yet answered
};

namespace {
// "?" placeholders as PostgreSQL's numbered ones; a "?" inside a quoted
// literal or name stays as it is.
QByteArray numberedPlaceholders(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    *count = n;
    return out.toUtf8();
}

// A value as the text the server parses, of the type the statement's
// context gives its parameter (as Qt's driver leaves it to infer): a
// number in its shortest exact form, so that it is stored to the bit as
// the driver's literal would be.
QByteArray serverText(const QVariant& v, bool* isNull)
{
    // A null text is NULL, as the driver binds it.
    *isNull = v.isNull() || (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull())
              || (v.typeId() == QMetaType::QByteArray && static_cast<const QByteArray*>(v.constData())->isNull());
    if (*isNull) return {};
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->toUtf8();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isinf(d)) return d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
        if (std::isnan(d)) return QByteArrayLiteral("NaN");
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int: return QByteArray::number(v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    default: return v.toString().toUtf8();
    }
}

// A result value with the type Qt's driver gives the column's type.
QVariant serverValue(const PGresult* r, int row, int column)
{
    if (PQgetisnull(r, row, column)) return {};
    const char* text = PQgetvalue(r, row, column);
    switch (PQftype(r, column)) {
    case 16: return text[0] == 't';                          // bool
    case 20: return QByteArray(text).toLongLong();           // int8
    case 21:
    case 23: return QByteArray(text).toInt();                // int2, int4
    case 26: return QByteArray(text).toUInt();               // oid
    case 700:
    case 701:
    case 1700: return QByteArray(text).toDouble();           // float4, float8, numeric
    default: return QString::fromUtf8(text, PQgetlength(r, row, column));
    }
}
} // namespace

pg_conn* Database::serverConnection() const
{
    if (engine_ != SqlEngine::PostgreSQL || !isOpen()) return nullptr;
    const QVariant h = handle().driver()->handle();
    // The driver declares the handle's type under libpq's struct name.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

ServerStatement& Database::serverStatement(KeptStatement& kept)
{
    if (kept.server_ && kept.serverOpening_ == opening_ && opening_ != 0) return *kept.server_;
    auto it = serverStatements_.find(kept.jet_);
    if (it == serverStatements_.end()) {
        auto st = std::make_unique<ServerStatement>();
        st->name = "tamarack_" + QByteArray::number(++serverStatementCount_);
        st->sql = numberedPlaceholders(translate(kept.jet_), &st->parameters);
        it = serverStatements_.emplace(kept.jet_, std::move(st)).first;
    }
    kept.server_ = it->second.get();
    kept.serverOpening_ = opening_;
    return *kept.server_;
}

bool Database::runPipelined(StatementBatch& batch)
{
    ensureConnected(batch.items_.empty() ? QString() : batch.items_.front().kept->jet_);
    for (size_t i = 0; i < batch.items_.size(); ++i) {
        StatementBatch::Item& item = batch.items_[i];
        if (serverStatement(*item.kept).parameters != item.values.size()) {
            batch.failed_ = int(i);
            throw DbError(DbErr::Other, QStringLiteral("Parameter count mismatch"), item.kept->jet_);
        }
    }
    PGconn* conn = serverConnection();
    // The driver's connection must be idle: nothing of a query of its own
    // may still be waiting to be read.
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQisBusy(conn) || PQtransactionStatus(conn) == PQTRANS_ACTIVE
        || !PQenterPipelineMode(conn))
        return false;

    // What was sent, in order, each answered by one result.
    struct Sent {
        enum Kind { Begin, Prepare, Run, Commit } kind;
        int item = -1;
    };
    std::vector<Sent> sent;
    const bool withBegin = beginHeld_;
    const bool withCommit = batch.commits_ && depth_ == 1;
    bool sendFailed = false;
    auto sendPlain = [&](const char* sql, Sent::Kind kind) {
        if (sendFailed) return;
        if (PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) sent.push_back({kind});
        else sendFailed = true;
    };
    if (withBegin) sendPlain("BEGIN", Sent::Begin);
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (size_t i = 0; i < batch.items_.size() && !sendFailed; ++i) {
        StatementBatch::Item& item = batch.items_[i];
        ServerStatement& st = serverStatement(*item.kept);
        if (!st.prepared && !st.preparing) {
            if (!PQsendPrepare(conn, st.name.constData(), st.sql.constData(), st.parameters, nullptr)) {
                sendFailed = true;
                break;
            }
            st.preparing = true;
            sent.push_back({Sent::Prepare, int(i)});
        }
        texts.assign(size_t(st.parameters), QByteArray());
        values.assign(size_t(st.parameters), nullptr);
        for (int p = 0; p < st.parameters; ++p) {
            bool isNull = false;
            texts[size_t(p)] = serverText(item.values[p], &isNull);
            if (!isNull) values[size_t(p)] = texts[size_t(p)].constData();
        }
        if (PQsendQueryPrepared(conn, st.name.constData(), st.parameters, values.data(), nullptr, nullptr, 0))
            sent.push_back({Sent::Run, int(i)});
        else
            sendFailed = true;
    }
    if (withCommit) sendPlain("COMMIT", Sent::Commit);
    const QString sendError = sendFailed ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
    // Whatever was sent is answered up to the sync, so that the connection
    // leaves pipeline mode as idle as it entered it.
    const bool synced = PQstatus(conn) == CONNECTION_OK && PQpipelineSync(conn);
    if (withBegin) beginHeld_ = false;

    std::optional<DbError> firstError;
    auto jetOf = [&](const Sent& s) {
        if (s.kind == Sent::Begin) return QStringLiteral("BEGIN");
        if (s.kind == Sent::Commit) return QStringLiteral("COMMIT");
        return batch.items_[size_t(s.item)].kept->jet_;
    };
    auto failAt = [&](const Sent& s, const PGresult* r) {
        if (firstError) return;
        batch.failed_ = s.kind == Sent::Commit ? int(batch.items_.size()) : s.item;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
        firstError = noteError(QSqlError(QStringLiteral("Unable to run the statement"), message,
                                         QSqlError::StatementError, QString::fromLatin1(state ? state : "")),
                               jetOf(s));
    };
    for (const Sent& s : sent) {
        if (!synced) break;
        StatementBatch::Item* item = s.kind == Sent::Run ? &batch.items_[size_t(s.item)] : nullptr;
        if (item) item->cells.clear();
        auto takeRows = [&](const PGresult* r) {
            item->columns = PQnfields(r);
            const int rows = PQntuples(r);
            for (int row = 0; row < rows; ++row)
                for (int c = 0; c < item->columns; ++c) item->cells.push_back(serverValue(r, row, c));
        };
        PGresult* r = PQgetResult(conn);
        // The first command of a pipeline can still be under the single-row
        // mode the driver set for a query of its own: its rows then come one
        // result each, before the result that ends them.
        while (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            if (item) takeRows(r);
            PQclear(r);
            r = PQgetResult(conn);
        }
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
        if (s.kind == Sent::Prepare) {
            ServerStatement& st = *batch.items_[size_t(s.item)].kept->server_;
            st.preparing = false;
            st.prepared = ok;
        } else if (ok && item) {
            takeRows(r);
            const char* tuples = PQcmdTuples(r);
            item->changes = tuples && *tuples ? atoi(tuples) : 0;
        }
        if (!ok && status != PGRES_PIPELINE_ABORTED) failAt(s, r);
        if (!r) break;
        PQclear(r);
        // Each command's answer ends with a null result.
        while (PGresult* extra = PQgetResult(conn)) PQclear(extra);
    }
    for (const Sent& s : sent)
        if (s.kind == Sent::Prepare) batch.items_[size_t(s.item)].kept->server_->preparing = false;
    if (synced) {
        while (PGresult* r = PQgetResult(conn)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync) break;
        }
    }
    if (sendFailed && !firstError) {
        firstError = DbError(PQstatus(conn) == CONNECTION_OK ? DbErr::Other : DbErr::NoConnection, sendError,
                             sent.empty() ? QString() : jetOf(sent.back()));
        batch.failed_ = sent.empty() ? -1 : sent.back().kind == Sent::Commit ? int(batch.items_.size()) : sent.back().item;
    }
    PQexitPipelineMode(conn);
    if (PQstatus(conn) != CONNECTION_OK) {
        lost_ = true;
        if (!firstError) firstError = DbError(DbErr::NoConnection, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        firstError->number = DbErr::NoConnection;
    }
    if (firstError) throw *firstError;
    if (Transaction* tx = std::exchange(batch.commits_, nullptr)) {
        if (withCommit) {
            finishCommit();
            tx->done_ = true;
        } else {
            tx->commit();
        }
    }
    return true;
}

// ----------------------------------------------------------- the helpers

Database& MainDb()
{
    static Database db(QStringLiteral("main"));
    return db;
}

static void showOpenFailure(const DbError& e)
{
    WarnMsg(QStringLiteral("DB 연결 실패") + QLatin1Char('\n') + QString::number(e.number) + QStringLiteral(" : ")
                + e.description,
            QStringLiteral("오류"));
}

bool OpenDB(Database& db, const DbLocation& location)
{
    DbError e;
    if (db.open(location, &e)) return true;
    showOpenFailure(e);
    return false;
}

bool OpenDataFile(Database& db, const QString& file)
{
    DbError e;
    if (db.openSqliteData(file, &e)) return true;
    showOpenFailure(e);
    return false;
}

bool OpenMainDB(const DbLocation& location)
{
    if (!OpenDB(MainDb(), location)) return false;
    // The file's own mode is the boundary of an embedded database: say so
    // when it lets others read, but leave the mode as the office set it.
    if (location.isFolder())
        if (const QString warning = OthersCanReadWarning(location.sqliteFile()); !warning.isEmpty())
            ConsoleErr() << warning << "\n" << Qt::flush;
    return true;
}

void CloseMainDB()
{
    MainDb().close();
}

void ShowQueryError(const DbError& e)
{
    QString message = e.description;
    QString caption = QStringLiteral("ERROR");
    switch (e.number) {
    case DbErr::NoConnection:
        message = QStringLiteral("Data Base MDB가 선언되지 않았습니다.");
        caption = QStringLiteral("MDB 오류");
        break;
    case DbErr::ObjectNotFound:
        message = QStringLiteral("Jet Data Base Engine의 식을 확인하세요.");
        caption = QStringLiteral("Query");
        break;
    case DbErr::Locked:
        caption = QStringLiteral("MDB 오류");
        break;
    default:
        break;
    }
    InfoMsg(message + QLatin1Char('\r') + e.sql, caption);
}

bool OpenQueryOn(Database& db, RowSet& rs, const QString& sql)
{
    rs.close();
    try {
        rs = db.select(sql);
        return true;
    } catch (const DbError& e) {
        ShowQueryError(e);
        return false;
    }
}

int OpenQuery(RowSet& rs, const QString& sql)
{
    return OpenQueryOn(MainDb(), rs, sql) ? rs.count() : -1;
}

void CloseQuery(RowSet& rs)
{
    rs.close();
}

void ShowExecError(const DbError& e)
{
    InfoMsg(QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(": ") + e.description);
}

int ExecSQL(const QString& sql, bool silent)
{
    try {
        return MainDb().exec(sql);
    } catch (const DbError& e) {
        if (!silent) ShowExecError(e);
        return 0;
    }
}

QString ExecScalar(const QString& sql)
{
    return NullToEmpty(MainDb().scalar(sql));
}

int CountRows(const QString& table, const QString& condition)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    return MainDb().scalar(sql).toInt();
}

qint64 LastIdentity()
{
    return MainDb().lastIdentity();
}

QString BoundText(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul >= 0 ? text.left(nul) : text;
}

QString NotOurDatabaseText()
{
    return QStringLiteral("이 프로그램의 데이터베이스가 아닙니다.");
}

QString SqlText(const QString& text)
{
    QString t = BoundText(text);
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}
