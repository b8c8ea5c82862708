#include "db/database.h"

#include <QSqlError>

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
