#include "db/database.h"
#include "db/server_pipeline.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <cmath>
#include <libpq-fe.h>
#include <optional>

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

// The pipeline shares the Qt PostgreSQL driver's own connection, and relies
// on exactly this of the driver (tst_database's serverPipelineSharesTheDriversConnection
// fails when a Qt update changes any of it):
// - QSqlDriver::handle() holds the driver's PGconn, its type named
//   "PGconn*" or "pg_conn*"; otherwise sendsBatchesTogether() is false and
//   every batch runs statement by statement, correct but one round trip each.
// - A query of the driver that was read to its end or finished is done
//   with: the rest of an answer it left unread may be read and dropped here,
//   as the driver itself does before its next query (a query still being
//   read would lose its rows to a batch as to any other statement).
// - A forward-only query of the driver leaves the connection in single-row
//   mode, which the first command of the next pipeline can still be under:
//   its rows then arrive one result each (PGRES_SINGLE_TUPLE).
// - The driver names its prepared statements in a way that never meets
//   ours ("tamarack_N"), and never deallocates statements it did not make.
// - The driver keeps no transaction state of its own: the BEGIN and COMMIT
//   sent here, beside the driver, leave nothing of it out of step, as long
//   as QSqlDatabase::transaction() is never used (it is not).
// - Between calls the driver sends nothing on the connection by itself, so
//   that pipeline mode, entered and left here, is never seen by it.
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
    // A forward-only query of the driver finished before its end (a scalar
    // reads one row) leaves the rest of its answer unread, the command still
    // in progress: read and dropped here, or no batch would ever go together.
    if (conn && PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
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
    // A transaction that can only roll back is left to the caller's commit,
    // which says so.
    const bool withCommit = batch.commits_ && depth_ == 1 && !mustRollBack_;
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
            batch.failed_ = int(batch.items_.size());
            tx->commit();
            batch.failed_ = -1;
        }
    }
    return true;
}
