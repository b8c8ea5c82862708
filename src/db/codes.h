#pragma once
#include "db/database.h"

#include <QString>
#include <QStringList>

// New codes from the data already in a table. Each reads the current
// maximum with one query; database errors are thrown (DbError) for the
// caller's guard to report. To be safe against a second computer saving at
// the same moment, call them inside a write transaction and insert in it.
int NextNumber(const QString& table, const QString& column, const QString& condition = {});
// The next code of exactly `width` digits: "000001" for width 6 on an empty table.
// Only codes made of digits alone count.
QString NextFixedCode(const QString& table, const QString& column, int width, const QString& condition = {});
QString NextFixedCodeOn(Database& db, const QString& table, const QString& column, int width,
                        const QString& condition = {});
// Prefix + serial filling the width; "" (after the overflow box) when the
// serial has run out; the prefix unchanged when it is as long as the width.
// Only codes whose serial part is all digits count.
QString NextPrefixCode(const QString& table, const QString& column, int width, const QString& prefix,
                       const QString& condition = {});
// The two above on a given connection; on a server inside a transaction
// they first take the lock of (table, column), held until it ends.
QString NextPrefixCodeOn(Database& db, const QString& table, const QString& column, int width,
                         const QString& prefix, const QString& condition = {});
// The next code among those that begin with the prefix (taken as it is:
// "%" and "_" are no wildcards). Kept prepared: `condition` is to be fixed
// text, never built from ever-new values.
QString NextLikeCode(const QString& table, const QString& column, int width, const QString& prefix,
                     const QString& condition = {});
// The same on a given connection. On a server inside a transaction it
// first takes the lock of (table, prefix).
QString NextLikeCodeOn(Database& db, const QString& table, const QString& column, int width,
                       const QString& prefix, const QString& condition = {});
// The next code of each table for one prefix, read in one statement (one
// round trip), for a writer that files one slip in each; the caller holds
// the locks. After an overflow (its box shown) the list ends early.
QStringList NextLikeCodesOn(Database& db, const QStringList& tables, const QString& column, int width,
                            const QString& prefix, const QString& condition = {});
// The locks NextLikeCodeOn takes, for several tables in one round trip
// (nothing on SQLite, nor outside a transaction).
void LockCodeSeries(Database& db, const QStringList& tables, const QString& prefix);

// LockCodeSeries and NextLikeCodesOn for a writer that sends its statements
// in batches: made once for a run of many codes, its statements are kept.
class NextCodeSeries {
public:
    NextCodeSeries(QStringList tables, const QString& column, int width, const QString& condition = {});
    // Queues the locks (on a server inside a transaction) and the read of
    // the highest codes that begin with `prefix`.
    void queue(StatementBatch& batch, const QString& prefix);
    // Once the batch has run: the next code of each table, as
    // NextLikeCodesOn gives them.
    QStringList codes(const StatementBatch& batch) const;

private:
    QStringList tables_;
    int width_;
    KeptStatement lock_;
    KeptStatement maxima_;
    KeptStatement maximaByCodePoint_;   // for a server that sorts by language
    QString prefix_;
    int maximaIndex_ = -1;
};

// "column >= ? AND column < ?" selecting the values that begin with a prefix
// (taken as it is, case-blind where the column is), with the two values
// PrefixRangeBounds gives; `byCodePoint` is the database's
// sortsByCodePoint(): elsewhere the comparison is made by code point.
QString PrefixRange(const QString& column, bool byCodePoint);
QVariantList PrefixRangeBounds(const QString& prefix);

// The question a save asks when the value is registered already:
// "『shown』는 이미 등록된 <word>입니다. 그래도, 등록하시겠습니까?" under
// "동일 <word> 발견", default No. True when the clerk answers Yes.
bool AskToSaveDuplicate(const QString& shown, const QString& entityWord);
// True when saving must stop because the value exists (asking the clerk
// when `ask` is set, as AskToSaveDuplicate does).
bool ConfirmDuplicate(const QString& table, const QString& column, const QString& value, const QString& condition,
                      bool ask, const QString& entityWord, const QString& shownText = {});
bool NumberExists(const QString& table, const QString& column, double number, const QString& condition = {});
// True when a row uses the value; with `tell`, says where it is in use.
bool IsInUse(const QString& table, const QString& column, const QString& value, bool quoted,
             const QString& screenName, bool tell, const QString& condition = {});

extern const QString kSerialOverflowMessage;
