/*
 * Reads and writes the small code-and-name tables described by a CodeTableSpec, building each
 * statement from the spec's table and column names so that one set of functions serves every such
 * table. The spec functions return function-local statics, so the references they hand out stay
 * valid for the whole run. Codes and names go in as bound values, while table names, column names
 * and the filter are pasted into the SQL text. InsertCode takes the code series lock inside its
 * own transaction before it reads the highest code.
 */
#include "masters/code_table_store.h"

#include "db/codes.h"
#include "db/database.h"

const CodeTableSpec& CustomerGroupTable()
{
    // The values follow the struct's member order: title, table, code column, name column, filter,
    // then the table, column and screen that use the codes.
    static const CodeTableSpec spec{QStringLiteral("거래처 그룹/지역 관리"), QStringLiteral("custgroup"), QStringLiteral("code"),
                                    QStringLiteral("name"), QStringLiteral("code > 1"), QStringLiteral("customer"),
                                    QStringLiteral("gcode"), QStringLiteral("거래처관리")};
    return spec;
}

const CodeTableSpec& MaterialTable()
{
    static const CodeTableSpec spec{QStringLiteral("재질관리"), QStringLiteral("qlty"), QStringLiteral("code"),
                                    QStringLiteral("name"), QStringLiteral("code > 1"), QStringLiteral("product_m"),
                                    QStringLiteral("qcode"), QStringLiteral("상품관리")};
    return spec;
}

std::vector<CodeRow> LoadCodeRows(Database& db, const CodeTableSpec& spec)
{
    QString sql = QStringLiteral("SELECT ") + spec.codeColumn + QStringLiteral(", ") + spec.nameColumn
                  + QStringLiteral(" FROM ") + spec.table;
    // An empty filter lists every row; both specs here use "code > 1".
    if (!spec.filter.isEmpty()) sql += QStringLiteral(" WHERE ") + spec.filter;
    sql += QStringLiteral(" ORDER BY ") + spec.nameColumn;
    const RowSet rs = db.select(sql);
    std::vector<CodeRow> rows;
    rows.reserve(size_t(rs.count()));
    // Column 0 is the code and column 1 the name, matching the order of the SELECT above.
    for (int r = 0; r < rs.count(); ++r) rows.push_back({rs.at(r, 0).toInt(), rs.at(r, 1).toString()});
    return rows;
}

int RenameCode(Database& db, const CodeTableSpec& spec, int code, const QString& name)
{
    return db.execPrepared(QStringLiteral("UPDATE ") + spec.table + QStringLiteral(" SET ") + spec.nameColumn
                               + QStringLiteral(" = ? WHERE ") + spec.codeColumn + QStringLiteral(" = ?"),
                           {BoundText(name), code});
}

int InsertCode(Database& db, const CodeTableSpec& spec, const QString& name)
{
    Transaction tx(db);
    // The lock comes before MAX is read so that the read and the insert both happen under it;
    // reading first would let another writer read the same maximum.
    LockCodeSeries(db, {spec.table}, {});
    // On an empty table MAX gives null, which toInt turns into 0, so next is max(2, 1) = 2; with
    // codes up to 7 stored, next is 8. Codes 0 and 1 are never produced here.
    const int next = std::max(2, db.scalar(QStringLiteral("SELECT MAX(") + spec.codeColumn + QStringLiteral(") FROM ")
                                           + spec.table)
                                         .toInt()
                                     + 1);
    db.execPrepared(QStringLiteral("INSERT INTO ") + spec.table + QStringLiteral(" (") + spec.codeColumn
                        + QStringLiteral(", ") + spec.nameColumn + QStringLiteral(") VALUES (?, ?)"),
                    {next, BoundText(name)});
    // The new code is returned only after the commit.
    tx.commit();
    return next;
}

bool CodeInUse(Database& db, const CodeTableSpec& spec, int code)
{
    // A spec without a using table counts every code as unused.
    if (spec.usedByTable.isEmpty()) return false;
    return db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM ") + spec.usedByTable + QStringLiteral(" WHERE ")
                                 + spec.usedByColumn + QStringLiteral(" = ?"),
                             {code})
               .toInt()
           > 0;
}

int DeleteCode(Database& db, const CodeTableSpec& spec, int code)
{
    return db.execPrepared(QStringLiteral("DELETE FROM ") + spec.table + QStringLiteral(" WHERE ") + spec.codeColumn
                               + QStringLiteral(" = ?"),
                           {code});
}
