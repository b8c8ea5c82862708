/*
 * Maintains the pclass table, whose rows are identified by a path code that lengthens with the
 * level: 2, then 4, then 8 characters. AddClass takes the next free path under the parent inside a
 * write transaction and stores it as both code and fullpath. ClassUsedBy is the check to run
 * before DeleteClass, because DeleteClass removes the row without any check of its own.
 */
#include "masters/product_class_store.h"

#include "db/codes.h"
#include "db/database.h"

namespace product_class_store {

int PathWidth(int level)
{
    // A level below 0 counts as large (2) and any level above 1 as small (8); for example, level 5
    // gives 8.
    return level <= 0 ? 2 : level == 1 ? 4 : 8;
}

QString LevelName(int level)
{
    static const QString names[kLevelCount] = {QStringLiteral("대분류"), QStringLiteral("중분류"), QStringLiteral("소분류")};
    // The level is clamped, so -1 gets the large-class name and 7 the small-class one.
    return names[qBound(0, level, kLevelCount - 1)];
}

product_store::ProductClass AddClass(Database& db, int level, const QString& parentPath, const QString& name)
{
    Transaction tx(db);
    // Only rows of the same plevel are considered, and the path is PathWidth(level) characters
    // long under parentPath.
    const QString path = NextLikeCodeOn(db, QStringLiteral("pclass"), QStringLiteral("fullpath"), PathWidth(level),
                                        parentPath, QStringLiteral("plevel = ") + QString::number(level));
    // An empty path returns an empty class with nothing written, because the transaction is never
    // committed.
    if (path.isEmpty()) return {};
    db.execPrepared(QStringLiteral("INSERT INTO pclass (code, name, plevel, fullpath) VALUES (?, ?, ?, ?)"),
                    {path, BoundText(name), level, path});
    tx.commit();
    // Code and path are the same text.
    return {path, BoundText(name), path};
}

int RenameClass(Database& db, const QString& code, const QString& name)
{
    return db.execPrepared(QStringLiteral("UPDATE pclass SET name = ? WHERE code = ?"), {BoundText(name), code});
}

QString ClassUsedBy(Database& db, const QString& code)
{
    // Products are checked first, so a class that both has products and holds lower classes
    // reports the product use.
    if (db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM product_m WHERE classcode = ?"), {code}).toInt() > 0)
        return QStringLiteral("상품관리");
    const RowSet rs = db.select(QStringLiteral("SELECT fullpath, plevel FROM pclass WHERE code = '") + SqlText(code)
                                + QLatin1Char('\''));
    // A code with no row is reported as unused.
    if (rs.count() == 0) return {};
    const QString path = rs.at(0, 0).toString();
    const int level = rs.at(0, 1).toInt();
    // A lower class's path begins with this one's: the same range as the
    // code series, so "%" or "_" in a path is no wildcard.
    const int lower = db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM pclass WHERE plevel > ? AND ")
                                            + PrefixRange(QStringLiteral("fullpath"), db.sortsByCodePoint()),
                                        QVariantList{level} + PrefixRangeBounds(path))
                          .toInt();
    return lower > 0 ? QStringLiteral("상품 분류") : QString();
}

int DeleteClass(Database& db, const QString& code)
{
    return db.execPrepared(QStringLiteral("DELETE FROM pclass WHERE code = ?"), {code});
}

} // namespace product_class_store
