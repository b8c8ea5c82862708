#include "db/codes.h"

#include "core/prompter.h"
#include "core/text.h"
#include "db/database.h"

#include <algorithm>

const QString kSerialOverflowMessage = QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.");

namespace {
QString withCondition(QString sql, const QString& condition, const char* joiner)
{
    if (!condition.isEmpty()) sql += QLatin1String(joiner) + condition;
    return sql;
}

QString padded(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Steps 5 and 6 shared by the prefix and like generators.
QString serialAfter(const QVariant& max, const QString& prefix, int width)
{
    const int n = width - int(prefix.size());
    QString result;
    if (max.isNull() || !max.isValid() || max.toString().isEmpty()) {
        result = prefix + padded(1, qMax(n, 0));
    } else {
        const QString m = max.toString();
        const qint64 serial = qint64(LenientNumber(n > 0 ? m.right(n) : QString())) + 1;
        result = prefix + padded(serial, qMax(n, 0));
    }
    if (result.size() > width) {
        InfoMsg(kSerialOverflowMessage);
        return {};
    }
    return result;
}

// The code with the highest tail among the rows `where` selects, counting
// only codes whose last `n` characters are all digits: a clerk's "A0012X"
// sorts above "A00050" as text but is no serial, and would make the next
// number one that is already taken. Ordered by the tail, text order is
// number order, so the first all-digit tail is the highest.
QVariant highestDigitTail(Database& db, const QString& table, const QString& column, const QString& where, int n)
{
    // The first few rows nearly always hold the answer; all of them are read
    // only when a clerk's codes crowd the top.
    for (const QString& top : {QStringLiteral("TOP 20 "), QString()}) {
        const RowSet rs = db.select(QStringLiteral("SELECT ") + top + column + QStringLiteral(" FROM ") + table
                                    + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY RIGHT(") + column
                                    + QStringLiteral(", ") + QString::number(n) + QStringLiteral(") DESC"));
        for (int r = 0; r < rs.count(); ++r) {
            const QString code = NullToEmpty(rs.at(r, 0));
            const QString tail = code.right(n);
            if (tail.size() == n
                && std::all_of(tail.begin(), tail.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                return code;
        }
        if (rs.count() < 20) break;
    }
    return {};
}
} // namespace

// A LIKE pattern is no range on PostgreSQL's case-blind text (it scans), and
// it would take a "%" or "_" in the prefix as a wildcard. The range holds
// exactly the values that begin with the prefix only where text sorts by
// code point; a server in a language's collation ignores U+FFFF (the range
// would be empty) and weighs some punctuation at nothing, so there the
// values are compared by code point, exact again, and a range of the index
// the schema gives the slip codes on such a server.
QString PrefixRange(const QString& column, bool byCodePoint)
{
    const QString compared = byCodePoint ? column : column + QStringLiteral(" COLLATE ucs_basic");
    return compared + QStringLiteral(" >= ? AND ") + compared + QStringLiteral(" < ?");
}

// U+FFFF sorts after every character a value holds. An empty prefix is
// bound as '', not as NULL, which would match nothing.
QVariantList PrefixRangeBounds(const QString& prefix)
{
    const QString exact = prefix.isEmpty() ? QStringLiteral("") : BoundText(prefix);
    return {exact, exact + QChar(0xFFFF)};
}

int NextNumber(const QString& table, const QString& column, const QString& condition)
{
    const QVariant v = MainDb().scalar(
        withCondition(QStringLiteral("SELECT MAX(") + column + QStringLiteral(") FROM ") + table, condition, " WHERE "));
    return (v.isNull() || !v.isValid()) ? 1 : v.toInt() + 1;
}

QString NextFixedCode(const QString& table, const QString& column, int width, const QString& condition)
{
    return NextFixedCodeOn(MainDb(), table, column, width, condition);
}

QString NextFixedCodeOn(Database& db, const QString& table, const QString& column, int width,
                        const QString& condition)
{
    LockCodeSeries(db, {table + QLatin1Char('.') + column}, QString());
    const QVariant v = highestDigitTail(
        db, table, column,
        withCondition(QStringLiteral("LEN(") + column + QStringLiteral(") = ") + QString::number(width), condition,
                      " AND "),
        width);
    const qint64 next = (v.isNull() || !v.isValid()) ? 1 : qint64(LenientNumber(v.toString())) + 1;
    return padded(next, width);
}

QString NextPrefixCode(const QString& table, const QString& column, int width, const QString& prefix,
                       const QString& condition)
{
    return NextPrefixCodeOn(MainDb(), table, column, width, prefix, condition);
}

QString NextPrefixCodeOn(Database& db, const QString& table, const QString& column, int width, const QString& prefix,
                         const QString& condition)
{
    const int n = width - int(prefix.size());
    if (n <= 0) return prefix;
    // With or without a prefix the serials of one table and column can meet
    // ("12" + "0001" is also the bare serial "120001"), so one lock covers them all.
    LockCodeSeries(db, {table + QLatin1Char('.') + column}, QString());
    const QString zeros(n, QLatin1Char('0'));
    const QString nines(n, QLatin1Char('9'));
    QString where;
    if (!prefix.isEmpty())
        where = column + QStringLiteral(" LIKE '") + SqlText(prefix) + QStringLiteral("%' AND RIGHT(") + column
                + QStringLiteral(", ") + QString::number(n) + QStringLiteral(") BETWEEN '") + zeros
                + QStringLiteral("' AND '") + nines + QLatin1Char('\'');
    else
        where = column + QStringLiteral(" BETWEEN '") + zeros + QStringLiteral("' AND '") + nines
                + QStringLiteral("' AND LEN(") + column + QStringLiteral(") = ") + QString::number(n);
    where = withCondition(where, condition, " AND ");
    return serialAfter(highestDigitTail(db, table, column, where, n), prefix, width);
}

namespace {
// One statement for all the locks: one round trip, taken in the order given.
QString lockStatement(int tables)
{
    QString sql = QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))");
    for (int i = 1; i < tables; ++i) sql += QStringLiteral(", pg_advisory_xact_lock(hashtext(?))");
    return sql;
}

// Only a server inside a transaction: SQLite's BEGIN IMMEDIATE already
// serialises every writer, and a lock outside a transaction would end at once.
bool takesCodeLocks(const Database& db, const QStringList& tables)
{
    return db.engine() == SqlEngine::PostgreSQL && db.transactionDepth() > 0 && !tables.isEmpty();
}

QVariantList lockKeys(const QStringList& tables, const QString& prefix)
{
    QVariantList keys;
    for (const QString& table : tables) keys << table + QLatin1Char(':') + BoundText(prefix);
    return keys;
}

QString maximaStatement(const QStringList& tables, const QString& column, const QString& condition,
                        bool byCodePoint)
{
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < tables.size(); ++i) {
        if (i > 0) sql += QStringLiteral(", ");
        // The maximum in the range's own order, so that a kept statement's
        // plan reads the range's index backward, whatever values it runs with.
        sql += withCondition(QStringLiteral("(SELECT MAX(") + column
                                 + (byCodePoint ? QString() : QStringLiteral(" COLLATE ucs_basic"))
                                 + QStringLiteral(") FROM ") + tables[i] + QStringLiteral(" WHERE ")
                                 + PrefixRange(column, byCodePoint),
                             condition, " AND ")
               + QLatin1Char(')');
    }
    return sql;
}

QVariantList maximaBounds(int tables, const QString& prefix)
{
    QVariantList bounds;
    for (int i = 0; i < tables; ++i) bounds << PrefixRangeBounds(prefix);
    return bounds;
}

QStringList codesAfter(const QVariantList& maxima, const QString& prefix, int width)
{
    QStringList codes;
    for (const QVariant& max : maxima) {
        const QString code = serialAfter(max, prefix, width);
        if (code.isEmpty()) break;
        codes << code;
    }
    return codes;
}
} // namespace

// On a server shared by several computers, a transaction that computes a
// code holds a lock on (table, prefix) until it commits, so that two of them
// never read the same maximum. On SQLite the caller's BEGIN IMMEDIATE
// already serialises every writer.
void LockCodeSeries(Database& db, const QStringList& tables, const QString& prefix)
{
    if (takesCodeLocks(db, tables)) db.execPrepared(lockStatement(int(tables.size())), lockKeys(tables, prefix));
}

NextCodeSeries::NextCodeSeries(QStringList tables, const QString& column, int width, const QString& condition)
    : tables_(std::move(tables)),
      width_(width),
      lock_(lockStatement(int(tables_.size()))),
      maxima_(maximaStatement(tables_, column, condition, true)),
      maximaByCodePoint_(maximaStatement(tables_, column, condition, false))
{
}

void NextCodeSeries::queue(StatementBatch& batch, const QString& prefix)
{
    prefix_ = prefix;
    Database& db = batch.database();
    // The lock is its own statement, before the read: a read in the same
    // statement would see the table as it was before the lock was granted.
    if (takesCodeLocks(db, tables_)) batch.add(lock_, lockKeys(tables_, prefix));
    maximaIndex_ = batch.add(db.sortsByCodePoint() ? maxima_ : maximaByCodePoint_,
                             maximaBounds(int(tables_.size()), prefix));
}

QStringList NextCodeSeries::codes(const StatementBatch& batch) const
{
    QVariantList maxima;
    if (batch.rowCount(maximaIndex_) > 0)
        for (int i = 0; i < tables_.size(); ++i) maxima << batch.value(maximaIndex_, 0, i);
    return codesAfter(maxima, prefix_, width_);
}

QString NextLikeCodeOn(Database& db, const QString& table, const QString& column, int width, const QString& prefix,
                       const QString& condition)
{
    LockCodeSeries(db, {table}, prefix);
    return NextLikeCodesOn(db, {table}, column, width, prefix, condition).value(0);
}

QStringList NextLikeCodesOn(Database& db, const QStringList& tables, const QString& column, int width,
                            const QString& prefix, const QString& condition)
{
    Statement& q = db.prepared(maximaStatement(tables, column, condition, db.sortsByCodePoint()));
    db.run(q, maximaBounds(int(tables.size()), prefix));
    QVariantList maxima;
    if (q.next())
        for (int i = 0; i < tables.size(); ++i) maxima << q.value(i);
    q.finish();
    return codesAfter(maxima, prefix, width);
}

QString NextLikeCode(const QString& table, const QString& column, int width, const QString& prefix,
                     const QString& condition)
{
    return NextLikeCodeOn(MainDb(), table, column, width, prefix, condition);
}

bool ConfirmDuplicate(const QString& table, const QString& column, const QString& value, const QString& condition,
                      bool ask, const QString& entityWord, const QString& shownText)
{
    QString where = column + QStringLiteral(" = '") + SqlText(value) + QLatin1Char('\'');
    if (!condition.isEmpty()) where += QStringLiteral(" AND ") + condition;
    if (CountRows(table, where) == 0) return false;
    return !ask || !AskToSaveDuplicate(shownText.isEmpty() ? value : shownText, entityWord);
}

bool AskToSaveDuplicate(const QString& shown, const QString& entityWord)
{
    const QString text = QStringLiteral("『") + shown + QStringLiteral("』는 이미 등록된 ") + entityWord
                         + QStringLiteral("입니다.") + QStringLiteral("\n\n") + QStringLiteral("그래도, 등록하시겠습니까?");
    return AskYesNo(text, QStringLiteral("동일 ") + entityWord + QStringLiteral(" 발견"), false);
}

bool NumberExists(const QString& table, const QString& column, double number, const QString& condition)
{
    QString where = column + QStringLiteral(" = ") + QString::number(number, 'g', 15);
    if (!condition.isEmpty()) where += QStringLiteral(" AND ") + condition;
    return CountRows(table, where) > 0;
}

bool IsInUse(const QString& table, const QString& column, const QString& value, bool quoted,
             const QString& screenName, bool tell, const QString& condition)
{
    // An unquoted value must be a number; anything else is quoted so that
    // it can never become part of the statement.
    bool isNumber = false;
    value.trimmed().toDouble(&isNumber);
    QString where = column + QStringLiteral(" = ")
                    + ((quoted || !isNumber) ? QLatin1Char('\'') + SqlText(value) + QLatin1Char('\'') : value.trimmed());
    if (!condition.isEmpty()) where += QStringLiteral(" AND ") + condition;
    const bool used = CountRows(table, where) > 0;
    if (used && tell)
        InfoMsg(QStringLiteral("해당 데이터가 「") + screenName + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
    return used;
}
