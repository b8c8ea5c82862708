/*
 * Wraps the process-wide Database in the helpers the windows call, turning a thrown DbError into a
 * message box or a fallback return value. MainDb creates the single connection on first use, and
 * every other helper except OpenDB, OpenDataFile and OpenQueryOn works on it. OpenQuery and
 * ExecSQL catch errors and report them, while ExecScalar, CountRows and LastIdentity let DbError
 * reach the caller. The text helpers cut values at a NUL and double quotes for literal SQL.
 */
#include "db/query_helpers.h"
#include "core/console.h"
#include "core/paths.h"
#include "core/prompter.h"
#include "core/text.h"
#include "db/database.h"

Database& MainDb()
{
    // A function-local static: it is built on the first call, shared by every later caller and
    // destroyed at exit.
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
    // The permission warning never fails the open: a file that others can read still returns true.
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
    // Only three error numbers change the box. Any other number shows the driver's description
    // under "ERROR", and in every case the failing statement follows after a carriage return.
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
    // The set is closed first, so after a failed select the caller's RowSet is empty and closed
    // rather than holding the previous result.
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
    // -1 marks a failure, which keeps it apart from a successful query that returned 0 rows.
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
        // A failure returns 0, the same value as a statement that changed no rows.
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
    // The condition is appended as given after WHERE; an empty one counts the whole table.
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    return MainDb().scalar(sql).toInt();
}

qint64 LastIdentity()
{
    return MainDb().lastIdentity();
}

QString BoundText(const QString& text)
{
    // For example "ab\0cd" becomes "ab"; text without a NUL comes back unchanged.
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
    // Each ' becomes '' so the text can sit inside a single-quoted literal: it's becomes it''s.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}
