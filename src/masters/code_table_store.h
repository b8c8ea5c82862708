#pragma once
#include <QString>
#include <vector>

class Database;

// The small tables of a numeric code and a name that the code-table editor
// keeps: customer groups and product materials. Every change is written at
// once; names are bound values, so an apostrophe is just a letter.
struct CodeTableSpec {
    QString title;
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString filter;        // leaves the reserved codes 0 and 1 out
    // Where a code may be in use, and the screen named when it is.
    QString usedByTable;
    QString usedByColumn;
    QString usedByScreen;
};
const CodeTableSpec& CustomerGroupTable();
const CodeTableSpec& MaterialTable();

struct CodeRow {
    int code = 0;
    QString name;
};

// The table's rows in name order. Throws DbError.
std::vector<CodeRow> LoadCodeRows(Database& db, const CodeTableSpec& spec);
// Rows renamed (0 when the code is gone). Throws DbError.
int RenameCode(Database& db, const CodeTableSpec& spec, int code, const QString& name);
// Adds a row with the next free code (at least 2, the reserved ones below
// it), computed inside the insert's own write transaction so that two
// computers adding at once never take one code. Throws DbError.
int InsertCode(Database& db, const CodeTableSpec& spec, const QString& name);
// Whether a row of the using table holds the code. Throws DbError.
bool CodeInUse(Database& db, const CodeTableSpec& spec, int code);
// Rows deleted. Throws DbError.
int DeleteCode(Database& db, const CodeTableSpec& spec, int code);
