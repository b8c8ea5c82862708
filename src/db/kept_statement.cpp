/*
 * Runs statements kept prepared per text, either on a raw SQLite statement (lite_) or on a
 * forward-only QSqlQuery (query_). Database::prepared caches each Statement by its text in
 * prepared_. KeptStatement adds a cached pointer that stays valid only for the same connection
 * opening. Calls go prepared, then run, then next and value, then finish. run steps once and keeps
 * a first row pending so that next() hands it out without stepping again.
 */
#include "db/database.h"

#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

Statement::~Statement()
{
    if (lite_) sqlite3_finalize(lite_);
}

bool Statement::next()
{
    if (query_) return query_->next();
    // The row that run already stepped onto is returned once, before any new step.
    if (firstRowWaiting_) {
        firstRowWaiting_ = false;
        return true;
    }
    // After the rows end or an error, the statement stays at its end until the next run.
    if (!onRow_) return false;
    const int rc = sqlite3_step(lite_);
    if (rc == SQLITE_ROW) return true;
    onRow_ = false;
    // sqlite3_reset returns the code of the failed step, and that code is what the error reports.
    const int code = sqlite3_reset(lite_);
    if (rc != SQLITE_DONE) throw db_.sqliteError(code, jet_);
    return false;
}

QVariant Statement::value(int column) const
{
    if (query_) return query_->value(column);
    // Outside a row or outside the columns, the result is an invalid QVariant rather than an
    // engine call.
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
        // The byte count is halved into QChars: 6 bytes of UTF-16 make 3 characters.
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
    // This stays 0 for a run that stepped onto a row, because changes_ is set only when the step
    // finished.
    return changes_;
}

void Statement::finish()
{
    if (query_) {
        query_->finish();
        return;
    }
    firstRowWaiting_ = onRow_ = false;
    // Resetting ends the read that a half-consumed result holds open.
    sqlite3_reset(lite_);
}

Statement& Database::prepared(const QString& jet)
{
    // The cache is keyed by the untranslated text. The same text therefore maps to one Statement,
    // translated and prepared only on its first use.
    ensureConnected(jet);
    auto it = prepared_.find(jet);
    if (it != prepared_.end()) return *it->second;
    const QString sql = translate(jet);
    std::unique_ptr<Statement> s(new Statement(*this, jet));
    if (lite_) {
        // The length is in bytes. The persistent flag asks SQLite to keep this statement around
        // for repeated use. If preparing fails, the unique_ptr frees the half-built Statement
        // before the throw.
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
    // The cached pointer is used only when it was found on this same opening, that opening is not
    // 0 and the connection is not lost. Otherwise the statement is found again by text and
    // recorded.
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
        // A null QString stored in the QVariant is bound as NULL, while an empty but non-null one
        // is bound as empty text.
        if (t->isNull()) return sqlite3_bind_null(s, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because the string may not outlive this
        // call (in the default case it is a local).
        return sqlite3_bind_text16(s, i, t->utf16(), int(t->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(s, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::UInt:
    // UInt goes through int64, so values above INT_MAX keep their value.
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
    // The held begin is sent before this statement runs.
    if (beginHeld_) sendHeldBegin();
    if (q.query_) {
        for (int i = 0; i < values.size(); ++i) q.query_->bindValue(i, values[i]);
        if (!q.query_->exec()) {
            const DbError e = noteError(q.query_->lastError(), q.jet_);
            // The query is finished before the throw so it does not stay active. The error is
            // copied out before finishing.
            q.query_->finish();
            throw e;
        }
        return;
    }
    sqlite3_stmt* s = q.lite_;
    q.firstRowWaiting_ = q.onRow_ = false;
    q.changes_ = 0;
    // Resetting clears whatever the previous run left on this statement before the new values are
    // bound.
    sqlite3_reset(s);
    // A wrong number of values is refused before any binding.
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
    // Read right after the step, so the count belongs to this statement.
    q.changes_ = sqlite3_changes(lite_);
}

int Database::execPrepared(const QString& jet, const QVariantList& values)
{
    Statement& q = prepared(jet);
    run(q, values);
    const int n = q.numRowsAffected();
    q.finish();
    // QSqlQuery reports -1 when the count is unknown, and that becomes 0 here.
    return n < 0 ? 0 : n;
}

QVariant Database::scalarPrepared(const QString& jet, const QVariantList& values)
{
    Statement& q = prepared(jet);
    run(q, values);
    // The first column of the first row is returned, or an invalid QVariant when there are no
    // rows.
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
