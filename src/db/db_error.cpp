/*
 * Turns a failed query's QSqlError, or a raw SQLite result code, into a DbError whose number is
 * one of the DbErr values the error boxes know. PostgreSQL errors are sorted by their SQLSTATE
 * code, and a few message texts also mark a lost connection. SQLite errors are sorted by result
 * code and by words in the lowercased message. noteError also flags the connection as lost, so
 * that the next statement opens it again first.
 */
#include "db/database.h"

#include <QSqlError>
#include <sqlite3.h>

DbError Database::noteError(const QSqlError& e, const QString& sql)
{
    DbError err = errorFrom(e, sql);
    // Setting lost_ here is what makes ensureConnected reopen the connection before the next
    // statement.
    if (err.number == DbErr::NoConnection) lost_ = true;
    return err;
}

DbError Database::sqliteError(int code, const QString& jet)
{
    // Wraps the code and sqlite3_errmsg of the driver's handle as a statement error, so that
    // failures of kept statements are classified exactly like driver errors.
    return noteError(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(lite_)),
                               QSqlError::StatementError, QString::number(code)),
                     jet);
}

// Whether the database is one of ours is asked before anything may write

DbError Database::errorFrom(const QSqlError& e, const QString& sql) const
{
    // The engine's own message is preferred, and Qt's generic text is used only when the engine
    // gave none; the text is also the one matched against below.
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString lower = text.toLower();
    if (engine_ == SqlEngine::PostgreSQL) {
        const QString state = e.nativeErrorCode();
        int number = DbErr::Other;
        // Whole SQLSTATE classes are matched by prefix ("23", "08", "57P"), and single codes by
        // equality; the first match wins and anything else stays Other.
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
    // This first guess holds only when none of the message or code tests below match, since any of
    // them overwrites it.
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
    // SQLite refuses a LIKE pattern over its length limit; what the clerk
    // did was type (or paste) too long a search word.
    if (lower.contains(QLatin1String("like or glob pattern too complex")))
        return DbError(number, QStringLiteral("검색어가 너무 깁니다. 더 짧은 검색어로 찾으세요."), sql);
    return DbError(number, text.trimmed(), sql);
}
