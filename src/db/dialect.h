#pragma once
#include <QString>

enum class SqlEngine { SQLite, PostgreSQL };

// Translates one statement of the Jet dialect the windows write into the
// dialect of the engine in use:
//   TOP n after SELECT       -> LIMIT n at the end of that SELECT (a member of
//                               a UNION is wrapped as a subquery first)
//   @@Identity               -> last_insert_rowid() / lastval()
//   `name`, [name]           -> "name"
//   LEFT( / RIGHT(           -> JET_LEFT( / JET_RIGHT( on SQLite, where LEFT
//                               and RIGHT are join keywords
// UCASE, LEN and ISNUMERIC are functions of the engine (registered on the
// SQLite handle, created by the schema on PostgreSQL) and pass unchanged.
// Quoted literals are copied byte for byte.
QString TranslateJetSql(const QString& jet, SqlEngine engine);
