#pragma once
#include "db/database.h"

#include <QString>
#include <QStringList>
#include <vector>

// The tables of the main database described as data, so that one
// description gives the DDL of both engines and later versions can add
// columns step by step.
enum class ColType { Text, Integer, Number, Auto };

struct ColumnDef {
    const char* name;
    ColType type;
    int sinceVersion = 1;
};

struct IndexDef {
    const char* name;
    const char* columns;   // comma list
    bool unique = false;
    int sinceVersion = 1;
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    const char* primaryKey;   // comma list, or "" for none
    std::vector<IndexDef> indexes;
    int sinceVersion = 1;
};

inline constexpr int kSchemaVersion = 5;

const std::vector<TableDef>& MainTables();
// The zip codes ("Post"): a file of their own beside the program on SQLite,
// a table of the server database on PostgreSQL; never part of a new main
// database, created by the zip import.
const TableDef& ZipTable();

// CREATE TABLE and CREATE INDEX statements for one table on one engine, as
// the table stood at `version`.
QStringList TableDdl(const TableDef& table, SqlEngine engine, int version = kSchemaVersion);

// The tables (and on PostgreSQL the functions) of `version`, empty: no
// version row, no reserved rows. Part of CreateMainSchema; alone, it makes
// an older database to copy rows into, for testing the upgrades.
void CreateMainTables(Database& db, int version);

// Creates every table, the version row, the reserved rows and the options
// with their defaults, in one transaction. Throws DbError.
void CreateMainSchema(Database& db);
// Brings an older database up to kSchemaVersion, one version per
// transaction. Returns false (with the error) when the database is newer
// than this program or is not one of ours.
bool UpgradeSchema(Database& db, DbError* error);
int SchemaVersion(Database& db);   // 0 when the version table is missing

// Creates a new SQLite main database in `folder` (which is created when
// missing). Refuses when dbMain.db is already there. On failure nothing is
// left behind.
bool CreateSqliteDatabase(const QString& folder, QString* message);
// A new database at a folder (SQLite) or a PostgreSQL URI: there the
// database must exist and hold no tables yet.
bool CreateDatabaseAt(const DbLocation& location, QString* message);
