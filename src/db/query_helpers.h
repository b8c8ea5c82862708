#pragma once
#include "db/db_error.h"
#include "db/location.h"
#include "db/row_set.h"

#include <QString>

class Database;

// The one connection of the process.
Database& MainDb();

// The query helpers every window uses, on the main connection.
// Opens the main connection; on failure shows "DB 연결 실패" and returns false.
bool OpenMainDB(const DbLocation& location);
// The same open on a connection of the caller's, with the same failure box.
bool OpenDB(Database& db, const DbLocation& location);
// The same for a SQLite data file beside the program (Database::openSqliteData).
bool OpenDataFile(Database& db, const QString& file);
void CloseMainDB();
// Number of rows, or -1 after an error (shown in the box of its number).
int OpenQuery(RowSet& rs, const QString& sql);
bool OpenQueryOn(Database& db, RowSet& rs, const QString& sql);
void CloseQuery(RowSet& rs);
// Rows affected; after an error an "Error N: desc" box (unless silent) and 0.
int ExecSQL(const QString& sql, bool silent = false);
// First column of the first row, "" for no row or null. Throws DbError.
QString ExecScalar(const QString& sql);
// COUNT(*) of the table, with " WHERE " + condition when given. Throws DbError.
int CountRows(const QString& table, const QString& condition = {});
qint64 LastIdentity();
// "이 프로그램의 데이터베이스가 아닙니다.": a file or server database without our schema.
QString NotOurDatabaseText();
// The text cut at its first NUL, every single quote doubled.
QString SqlText(const QString& text);
// The text cut at its first NUL: what SqlText keeps, for a bound value.
QString BoundText(const QString& text);
// The box OpenQuery shows for an error: caption and text by error number.
void ShowQueryError(const DbError& e);
// The box ExecSQL shows for a failed statement: "Error N: description".
void ShowExecError(const DbError& e);
