/*
 * Reads and writes the numbered price levels kept in multy_price, one series per product, office
 * and side, and turns a level into a price. LoadLevels lists a series by pseq. AddLevel and
 * DeleteLastLevel each lock the series key (product:office:side) inside a transaction before they
 * read MAX(pseq), so the numbering stays dense. UpdateLevel changes one column of one row by its
 * key. BasisPrice and LevelPrice are pure functions, and ChargedSalePrices combines them: it joins
 * each matched product's office row to the customer's sale level and otherwise falls back to the
 * sale price.
 */
#include "masters/price_level_store.h"

#include "core/rounding.h"
#include "db/codes.h"
#include "db/database.h"
#include "db/options.h"
#include "rules/lookups.h"

namespace price_level_store {

const QStringList& MethodNames()
{
    // The index order matches kDirect, kPlus and kPercent, so a stored pricetype indexes this list
    // directly.
    static const QStringList names = {QStringLiteral("직접"), QStringLiteral("단가+"), QStringLiteral("단가%")};
    return names;
}

const QStringList& BasisNames()
{
    // The index order matches BasisPrice's switch: 0 purchase, 1 sale, 2 standard.
    static const QStringList names = {QStringLiteral("매입단가"), QStringLiteral("매출단가"), QStringLiteral("기준단가")};
    return names;
}

std::vector<PriceLevel> LoadLevels(Database& db, const LevelSeries& series)
{
    Statement& q = db.prepared(QStringLiteral("SELECT code, pseq, price, bigo, pricetype FROM multy_price"
                                              " WHERE pcode = ? AND ocode = ? AND part = ? ORDER BY pseq"));
    db.run(q, {BoundText(series.product), series.office, series.side});
    std::vector<PriceLevel> levels;
    while (q.next()) {
        PriceLevel l;
        l.key = q.value(0).toLongLong();
        l.number = q.value(1).toInt();
        l.value = q.value(2).toDouble();
        l.memo = q.value(3).isNull() ? QString() : q.value(3).toString();
        // Clamped into 0..2, so an out-of-range pricetype still indexes MethodNames and picks a
        // LevelPrice branch; for example 5 becomes kPercent and -1 becomes kDirect.
        l.method = qBound(kDirect, q.value(4).toInt(), kPercent);
        levels.push_back(l);
    }
    q.finish();
    return levels;
}

PriceLevel AddLevel(Database& db, const LevelSeries& series, const PriceLevel& level)
{
    Transaction tx(db);
    // The lock key is product:office:side, for example "A001:1:1". DeleteLastLevel builds the same
    // text, so an add and a delete of one series wait for each other.
    LockCodeSeries(db, {QStringLiteral("multy_price")},
                   series.product + QLatin1Char(':') + QString::number(series.office) + QLatin1Char(':')
                       + QString::number(series.side));
    PriceLevel added = level;
    // MAX(pseq) of an empty series is NULL, which toInt() turns into 0, so the first level gets
    // number 1; with levels 1..3 standing, the new one gets 4.
    added.number = db.scalarPrepared(QStringLiteral("SELECT MAX(pseq) FROM multy_price WHERE pcode = ? AND ocode = ? AND part = ?"),
                                     {BoundText(series.product), series.office, series.side})
                       .toInt()
                   + 1;
    db.execPrepared(QStringLiteral("INSERT INTO multy_price (ocode, part, pcode, pseq, price, pricetype, bigo)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {series.office, series.side, BoundText(series.product), added.number, level.value, level.method,
                     BoundText(level.memo)});
    // The key is the identity this insert produced, read on the same connection before the commit.
    added.key = db.lastIdentity();
    tx.commit();
    return added;
}

int UpdateLevel(Database& db, qint64 key, LevelField field, const PriceLevel& level)
{
    // Key 0 is PriceLevel's default, a level never saved, so nothing is written and 0 rows is
    // reported.
    if (key == 0) return 0;
    // Each case writes only the one column named, so edits to different cells of the same level do
    // not overwrite each other.
    switch (field) {
    case LevelField::Value:
        return db.execPrepared(QStringLiteral("UPDATE multy_price SET price = ? WHERE code = ?"), {level.value, key});
    case LevelField::Method:
        return db.execPrepared(QStringLiteral("UPDATE multy_price SET pricetype = ? WHERE code = ?"), {level.method, key});
    case LevelField::Memo:
        return db.execPrepared(QStringLiteral("UPDATE multy_price SET bigo = ? WHERE code = ?"), {BoundText(level.memo), key});
    }
    // Reached only for a LevelField value outside the enum.
    return 0;
}

DeleteOutcome DeleteLastLevel(Database& db, qint64 key)
{
    Transaction tx(db);
    // The series' lock first, then its rows: an insert of the same series
    // waits, so "the highest" cannot change under the delete.
    const RowSet row = db.select(QStringLiteral("SELECT pcode, ocode, part, pseq FROM multy_price WHERE code = ")
                                 + QString::number(key));
    // The key matches no row, so the transaction is left uncommitted.
    if (row.count() == 0) return DeleteOutcome::Gone;
    const QString product = row.at(0, 0).toString();
    const int office = row.at(0, 1).toInt();
    const int side = row.at(0, 2).toInt();
    LockCodeSeries(db, {QStringLiteral("multy_price")},
                   product + QLatin1Char(':') + QString::number(office) + QLatin1Char(':') + QString::number(side));
    const int highest = db.scalarPrepared(QStringLiteral("SELECT MAX(pseq) FROM multy_price WHERE pcode = ? AND ocode = ? AND part = ?"),
                                          {product, office, side})
                            .toInt();
    // For example, with levels 1..3 and this one at 2, highest is 3: deleting would leave a gap,
    // so the level stays.
    if (row.at(0, 3).toInt() != highest) return DeleteOutcome::NotLast;
    // Zero rows here means the row vanished between the read and the delete; nothing is committed.
    if (db.execPrepared(QStringLiteral("DELETE FROM multy_price WHERE code = ?"), {key}) == 0) return DeleteOutcome::Gone;
    tx.commit();
    return DeleteOutcome::Deleted;
}

double BasisPrice(const ProdPrices& prices, int basis)
{
    // Any basis other than 1 or 2, including unknown option values, falls back to the purchase
    // price.
    switch (basis) {
    case 1: return prices.sale;
    case 2: return prices.base;
    default: return prices.buy;
    }
}

double LevelPrice(int method, double value, double basis, int priceDecimals)
{
    switch (method) {
    case kPlus: return basis + value;
    // For example, basis 12000, value 15 and 0 decimals give 12000*15/100 = 1800. Only this method
    // rounds; the plus method returns the sum as it is.
    case kPercent: return RoundHalfUp(basis * value / 100.0, priceDecimals);
    default: return value;
    }
}

QHash<QString, double> ChargedSalePrices(Database& db, const QString& customer, int office)
{
    // A level of 0 means the customer has none, and every product is then charged its plain sale
    // price.
    const int level = db.scalarPrepared(QStringLiteral("SELECT multypriceno FROM customer WHERE code = ?"), {BoundText(customer)})
                          .toInt();
    // The LEFT JOIN keeps every matched product that has an office row. m.price is NULL when the
    // sale side (part 1) has no level of the customer's number.
    Statement& q = db.prepared(QStringLiteral(
        "SELECT d.pcode, d.buyprice, d.saleprice, d.baseprice, m.price, m.pricetype FROM product_d AS d "
        "LEFT JOIN multy_price AS m ON m.pcode = d.pcode AND m.ocode = d.ocode AND m.part = 1 AND m.pseq = ? "
        "WHERE d.ocode = ? AND d.pcode IN (SELECT pcode FROM prodmatch WHERE ccode = ?)"));
    db.run(q, {level, office, BoundText(customer)});
    QHash<QString, double> out;
    while (q.next()) {
        ProdPrices prices;
        prices.found = true;
        prices.buy = q.value(1).toDouble();
        prices.sale = q.value(2).toDouble();
        prices.base = q.value(3).toDouble();
        // A positive level and a joined level row are both needed; otherwise the plain sale price
        // is charged.
        const bool leveled = level > 0 && !q.value(4).isNull();
        // Upper-casing the key lets callers look a code up whatever its case.
        out.insert(q.value(0).toString().toUpper(),
                   leveled ? LevelPrice(qBound(kDirect, q.value(5).toInt(), kPercent), q.value(4).toDouble(),
                                        BasisPrice(prices, Opt().multiPriceBase), Opt().priceDecimals)
                           : prices.sale);
    }
    q.finish();
    return out;
}

} // namespace price_level_store
