/*
 * Reads and edits the prodmatch table, which maps a customer's own product wording to our product
 * codes. list serves the matching window, addUnmatched seeds rows from imported wording, and the
 * single-field update and remove act on one mapping by its id. Values are put into the SQL text
 * through SqlText. An empty product is stored as "000000".
 */
#include "orders/prod_match_store.h"

#include "core/text.h"
#include "db/database.h"

QList<ProdMatchRow> ProdMatchStore::list(const QString& customer)
{
    // The join leaves out "000000", so those rows, and rows whose product was deleted, come back
    // with null product columns, which NullToEmpty turns into empty text; the CASE puts them
    // first.
    const RowSet rs = db_.select(
        QStringLiteral("SELECT s.extpcode, s.extpname, extpnorm, extunit, p.code, p.name, p.norm, p.unit, s.code "
                       "FROM prodmatch AS s LEFT JOIN product_m AS p ON s.pcode = p.code AND s.pcode <> '000000' "
                       "WHERE s.ccode = '")
        + SqlText(customer)
        + QStringLiteral("' ORDER BY CASE WHEN p.code IS NULL THEN 0 ELSE 1 END, extpname, extpnorm, s.code"));
    QList<ProdMatchRow> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        ProdMatchRow row;
        row.extCode = NullToEmpty(rs.at(r, 0));
        row.extName = NullToEmpty(rs.at(r, 1));
        row.extSpec = NullToEmpty(rs.at(r, 2));
        row.extUnit = NullToEmpty(rs.at(r, 3));
        row.product = NullToEmpty(rs.at(r, 4));
        row.productName = NullToEmpty(rs.at(r, 5));
        row.productSpec = NullToEmpty(rs.at(r, 6));
        row.productUnit = NullToEmpty(rs.at(r, 7));
        row.code = rs.at(r, 8).toLongLong();
        out << row;
    }
    return out;
}

qint64 ProdMatchStore::add(const QString& customer, const QString& product, const QString& extCode,
                           const QString& extName, const QString& extSpec, const QString& extUnit)
{
    const QString pcode = product.isEmpty() ? QStringLiteral("000000") : product;
    const int n = db_.exec(QStringLiteral("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                                          "VALUES ('%1', '%2', '%3', '%4', '%5', '%6')")
                               .arg(SqlText(customer), SqlText(pcode), SqlText(extCode), SqlText(extName),
                                    SqlText(extSpec), SqlText(extUnit)));
    // Returns 0 when no row was inserted, and the new identity otherwise.
    return n > 0 ? db_.lastIdentity() : 0;
}

int ProdMatchStore::addUnmatched(const QString& customer, const QList<ProdMatchRow>& external)
{
    int added = 0;
    for (const ProdMatchRow& e : external) {
        // A mapping with the same name, spec and unit counts whatever its product or code. A
        // repeat within `external` is skipped too, since the first copy is inserted before the
        // second is counted.
        const int known = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM prodmatch WHERE ccode = '") + SqlText(customer)
                                     + QStringLiteral("' AND extpname = '") + SqlText(e.extName)
                                     + QStringLiteral("' AND extpnorm = '") + SqlText(e.extSpec)
                                     + QStringLiteral("' AND extunit = '") + SqlText(e.extUnit) + QLatin1Char('\''))
                              .toInt();
        if (known > 0) continue;
        if (add(customer, QString(), e.extCode, e.extName, e.extSpec, e.extUnit) > 0) ++added;
    }
    return added;
}

int ProdMatchStore::update(qint64 code, ProdMatchColumn column, const QString& value)
{
    QString field;
    switch (column) {
    case ProdMatchColumn::ExtCode: field = QStringLiteral("extpcode"); break;
    case ProdMatchColumn::ExtName: field = QStringLiteral("extpname"); break;
    case ProdMatchColumn::ExtSpec: field = QStringLiteral("extpnorm"); break;
    case ProdMatchColumn::ExtUnit: field = QStringLiteral("extunit"); break;
    case ProdMatchColumn::Product: field = QStringLiteral("pcode"); break;
    }
    // Clearing the product writes "000000", so the row goes back to waiting for its product.
    const QString v = (column == ProdMatchColumn::Product && value.isEmpty()) ? QStringLiteral("000000") : value;
    // Returns the rows changed, which is 0 when no mapping has that code.
    return db_.exec(QStringLiteral("UPDATE prodmatch SET ") + field + QStringLiteral(" = '") + SqlText(v)
                    + QStringLiteral("' WHERE code = ") + QString::number(code));
}

int ProdMatchStore::remove(qint64 code)
{
    // Returns the rows deleted.
    return db_.exec(QStringLiteral("DELETE FROM prodmatch WHERE code = ") + QString::number(code));
}
