/*
 * Backs the product list and its editor. It provides the grid's column and search definitions, the
 * list query, the class lists of the browser, and the loading and saving of one product with its
 * per-office figures. Products live in product_m and, per office, in product_d, joined by pcode;
 * classes come from pclass by level and path prefix. SaveProduct is the writer: it checks the save
 * right, then, inside one transaction, assigns any automatic code and barcode and writes product_m
 * and product_d. After that it writes either the opening stock rows or the follow-on updates to
 * stock, purchase and sale rows.
 */
#include "masters/product_store.h"

#include "core/rounding.h"
#include "core/text.h"
#include "db/codes.h"
#include "db/database.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "rules/lookups.h"
#include "rules/postings.h"

#include <QDate>
#include <QDateTime>

namespace product_store {

// Basic, and any other kind, maps to the plain code column.
int CodeColumn(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Management: return kColCode2;
    case CodeKind::Barcode: return kColBarcode;
    default: return kColCode;
    }
}

const std::vector<ListColumn>& Columns()
{
    // Built once, on the first call. Every column starts hidden and blank, so the column numbers
    // never set below (1, 2, 6, 9, 10, 12 to 14 and 20) still have entries.
    static const std::vector<ListColumn> columns = [] {
        std::vector<ListColumn> c(kColumnCount);
        for (ListColumn& col : c) {
            col.shown = false;
            col.text = [](const RowSet&) { return QString(); };
        }
        auto set = [&](int col, const QString& header, const QString& field, bool shown = true, double width = -1) {
            // Column numbers are 1-based and the vector is 0-based, hence col - 1; for example,
            // kColCode 3 lands at index 2.
            c[size_t(col - 1)] = FieldColumn(header, field, shown, width);
        };
        set(kColCode, QStringLiteral("코드"), QStringLiteral("code"), true, 8);
        set(kColCode2, QStringLiteral("관리코드"), QStringLiteral("code2"), false, 10);
        set(kColBarcode, QStringLiteral("바코드"), QStringLiteral("bcode"), false, 14);
        set(kColName, QStringLiteral("상품명"), QStringLiteral("pname"), true, 20);
        set(kColSpec, QStringLiteral("규격"), QStringLiteral("norm"), true, 14);
        set(kColUnit, QStringLiteral("단위"), QStringLiteral("unit"), true, 6);
        // The colour's number; the list shows it as a coloured square.
        c[kColColor - 1] = {QStringLiteral("색상"), true, [](const RowSet& rs) { return rs.text(QStringLiteral("color")); }, 4};
        c[kColTax - 1] = {QStringLiteral("세액"), true, [](const RowSet& rs) {
                              // A tax mode of 0 shows the first label; any other value, not just
                              // 1, shows the second.
                              return rs.integer(QStringLiteral("taxmode")) == 0 ? QStringLiteral("면세")
                                                                                : QStringLiteral("과세");
                          }, 5};
        c[kColBuyPrice - 1] = {QStringLiteral("매입가"), true,
                               [](const RowSet& rs) { return PlainNumber(rs.number(QStringLiteral("buyprice"))); }, 9};
        c[kColSalePrice - 1] = {QStringLiteral("매출가"), true,
                                [](const RowSet& rs) { return PlainNumber(rs.number(QStringLiteral("saleprice"))); }, 9};
        set(kColMemo, QStringLiteral("비고"), QStringLiteral("bigo"), true, 14);
        set(kColClassName, QStringLiteral("분류명"), QStringLiteral("cname"), false, 12);
        // kColPic1 + i covers columns 22 to 27, one per picture, with header and field both named
        // pic1..pic6.
        for (int i = 0; i < kPictureCount; ++i)
            set(kColPic1 + i, QStringLiteral("pic%1").arg(i + 1), QStringLiteral("pic%1").arg(i + 1), false);
        set(kColSetKind, QStringLiteral("세트구분"), QStringLiteral("bmanage"), false);
        set(kColPackQty, QStringLiteral("내품수"), QStringLiteral("packqnt"), false);
        return c;
    }();
    return columns;
}

const std::vector<ListSearchField>& SearchFields()
{
    static const std::vector<ListSearchField> fields = [] {
        std::vector<ListSearchField> f = {
            {QStringLiteral("코드"), QStringLiteral("p.code"), QStringLiteral("s*"), true},
            {QStringLiteral("상품명"), QStringLiteral("p.name"), QStringLiteral("*s*"), true},
            {QStringLiteral("규격"), QStringLiteral("norm"), QStringLiteral("*s*"), true},
            {QStringLiteral("관리코드"), QStringLiteral("p.code2"), QStringLiteral("s*"), true},
            {QStringLiteral("바코드"), QStringLiteral("bcode"), QStringLiteral("="), true},
        };
        // Adds the five extra barcode fields bcode2..bcode6, each matched exactly like the main
        // barcode.
        for (int i = 2; i <= 6; ++i)
            f.push_back({QStringLiteral("바코드%1").arg(i), QStringLiteral("bcode%1").arg(i), QStringLiteral("="), true});
        f.push_back({QStringLiteral("메모"), QStringLiteral("p.bigo"), QStringLiteral("*s*"), true});
        return f;
    }();
    return fields;
}

ListQuery Query(const QString& classCode, bool allProducts, int office, Order order, const QString& top,
                const QString& search)
{
    ListQuery q;
    q.top = top;
    // The list ends with a constant 0 AS curqnt, so rows carry a quantity column without reading
    // any stock.
    q.columns = QStringLiteral("c.name AS cname, p.code, p.name AS pname, norm, buyprice, saleprice, p.bigo, p.ccode, "
                               "p.bmanage, taxmode, p.bcode, p.unit, p.packqnt, p.code2, p.pic1, p.pic2, p.pic3, "
                               "p.pic4, p.pic5, p.pic6, p.color, 0 AS curqnt");
    // The hidden condition joins the three tables: the class by classcode and the office row by
    // pcode.
    q.tables = QStringLiteral("product_m AS  p, pclass AS c, product_d AS d");
    q.hidden = QStringLiteral("p.classcode = c.code AND p.code = d.pcode AND hidden = 0");
    // Set products (bmanage 2) never appear in this list.
    q.filters << QStringLiteral(" AND p.bmanage <> 2");
    // The class restriction is an exact classcode match. It is dropped when no class is chosen or
    // all products are asked for.
    if (!classCode.isEmpty() && !allProducts) q.filters << QStringLiteral(" AND classcode = '") + SqlText(classCode) + QLatin1Char('\'');
    // Restricting product_d to one office leaves one row per product.
    q.filters << QStringLiteral(" AND d.ocode = ") + QString::number(office);
    q.search = search;
    // Each order adds the other keys as tie-breakers, so rows with equal names or codes keep a
    // fixed order.
    q.orderBy = order == Order::Name ? QStringLiteral("p.name, p.norm, p.code") : QStringLiteral("p.code, p.name, p.norm");
    return q;
}

QString ItemText(const QString& code, const QString& name, const QString& spec, const QString& barcode,
                 const QString& salePrice, const QString& unit, const QString& quantity)
{
    // Seven fields joined by NUL always give six separators, even when the last fields are empty,
    // so a reader can split by position.
    return QStringList{code, name, spec, barcode, salePrice, unit, quantity}.join(QChar(0));
}

namespace {
// The first three columns of each row, selected as code, name and fullpath, fill the struct in
// that order, with NULL read as empty.
std::vector<ProductClass> classes(Database& db, const QString& sql)
{
    const RowSet rs = db.select(sql);
    std::vector<ProductClass> out;
    out.reserve(size_t(rs.count()));
    for (int r = 0; r < rs.count(); ++r)
        out.push_back({NullToEmpty(rs.at(r, 0)), NullToEmpty(rs.at(r, 1)), NullToEmpty(rs.at(r, 2))});
    return out;
}

QString pathLike(const QString& prefix)
{
    // Matches every path that begins with the prefix.
    return QStringLiteral(" AND fullpath LIKE '") + SqlText(prefix) + QStringLiteral("%'");
}
} // namespace

std::vector<ProductClass> LargeClasses(Database& db, bool byName)
{
    return classes(db, QStringLiteral("SELECT code, name, fullpath FROM pclass WHERE plevel = 0 ORDER BY ")
                           + (byName ? QStringLiteral("name, fullpath") : QStringLiteral("fullpath, name")));
}

std::vector<ProductClass> MiddleClasses(Database& db, const QString& largePath, bool byName)
{
    // The large path is always applied, so an empty one lists every middle class.
    return classes(db, QStringLiteral("SELECT code, name, fullpath FROM pclass WHERE plevel = 1") + pathLike(largePath)
                           + QStringLiteral(" ORDER BY ")
                           + (byName ? QStringLiteral("name, fullpath") : QStringLiteral("fullpath, name")));
}

std::vector<ProductClass> SmallClasses(Database& db, const QString& pathPrefix, bool byName)
{
    QString sql = QStringLiteral("SELECT code, name, fullpath FROM pclass WHERE plevel = 2");
    // An empty prefix lists every small class.
    if (!pathPrefix.isEmpty()) sql += pathLike(pathPrefix);
    sql += byName ? QStringLiteral(" ORDER BY name, fullpath, code") : QStringLiteral(" ORDER BY fullpath, code, name");
    return classes(db, sql);
}

QString ClassEntryText(const ProductClass& c)
{
    // For example, path "0102" and name "X" give "0102 X".
    return c.path + QLatin1Char(' ') + c.name;
}

std::optional<ProductRecord> LoadProduct(Database& db, const QString& code, int office)
{
    // product_d is restricted to the office, so a product without that office's row returns none,
    // just as a missing product does.
    RowSet rs = db.select(QStringLiteral("SELECT * FROM product_m AS m, product_d AS d WHERE m.code = d.pcode AND ocode = ")
                          + QString::number(office) + QStringLiteral(" AND code = '") + SqlText(code)
                          + QLatin1Char('\''));
    if (rs.count() == 0) return std::nullopt;
    ProductRecord r;
    r.code = rs.text(QStringLiteral("code"));
    r.code2 = rs.text(QStringLiteral("code2"));
    r.barcode = rs.text(QStringLiteral("bcode"));
    // moreBarcodes[0..4] take bcode2..bcode6.
    for (int i = 0; i < 5; ++i) r.moreBarcodes[i] = rs.text(QStringLiteral("bcode%1").arg(i + 2));
    r.name = rs.text(QStringLiteral("name"));
    r.spec = rs.text(QStringLiteral("norm"));
    r.classCode = rs.text(QStringLiteral("classcode"));
    r.unit = rs.text(QStringLiteral("unit"));
    r.memo = rs.text(QStringLiteral("bigo"));
    r.supplier = rs.text(QStringLiteral("ccode"));
    r.taxMode = rs.integer(QStringLiteral("taxmode"));
    r.packQty = rs.number(QStringLiteral("packqnt"));
    r.stockKind = rs.integer(QStringLiteral("bmanage"));
    // A NULL qcode becomes -1, ProductRecord's default, rather than 0.
    r.material = rs.value(QStringLiteral("qcode")).isNull() ? -1 : rs.integer(QStringLiteral("qcode"));
    for (int i = 0; i < kPictureCount; ++i) r.pictures[i] = rs.text(QStringLiteral("pic%1").arg(i + 1));
    r.color = rs.value(QStringLiteral("color")).toLongLong();
    r.buyPrice = rs.number(QStringLiteral("buyprice"));
    r.salePrice = rs.number(QStringLiteral("saleprice"));
    r.properQty = rs.number(QStringLiteral("safeqnt"));
    r.basePrice = rs.number(QStringLiteral("baseprice"));
    r.buyPercent = rs.number(QStringLiteral("buypricepct"));
    r.salePercent = rs.number(QStringLiteral("salepricepct"));
    return r;
}

namespace {
QVariantList boundTexts(const QStringList& texts, int count)
{
    QVariantList out;
    // texts.value(i) gives an empty string past the end, so a short list still yields exactly
    // count values.
    for (int i = 0; i < count; ++i) out << BoundText(texts.value(i));
    return out;
}

void insertProduct(Database& db, const ProductRecord& r, const QString& code, const QString& barcode)
{
    // lastmodify gets the date and time; regdate gets today's date only.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVariantList values{BoundText(code), BoundText(r.code2), BoundText(barcode), BoundText(r.name),
                        BoundText(r.spec), r.taxMode, r.packQty, BoundText(r.classCode), BoundText(r.unit),
                        r.stockKind, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), now,
                        BoundText(r.memo), BoundText(r.supplier), r.material};
    // Appended in column order (pic1..pic6, color, then bcode2..bcode6), bringing the list to 27
    // values for the 27 placeholders.
    values << boundTexts(r.pictures, kPictureCount) << r.color << boundTexts(r.moreBarcodes, 5);
    db.execPrepared(QStringLiteral("INSERT INTO product_m (code, code2, bcode, name, norm, taxmode, packqnt, classcode"
                                   ", unit, bmanage, regdate, lastmodify, bigo, ccode, qcode"
                                   ", pic1, pic2, pic3, pic4, pic5, pic6, color"
                                   ", bcode2, bcode3, bcode4, bcode5, bcode6)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values);
}

int updateProduct(Database& db, const ProductRecord& r, const QString& barcode)
{
    QVariantList values{BoundText(barcode), BoundText(r.code2), BoundText(r.name), BoundText(r.spec), r.taxMode,
                        r.packQty, BoundText(r.classCode), BoundText(r.unit), r.stockKind, BoundText(r.memo),
                        BoundText(r.supplier), r.material};
    // lastmodify and then the code for the WHERE come last, in placeholder order.
    values << boundTexts(r.pictures, kPictureCount) << r.color << boundTexts(r.moreBarcodes, 5)
           << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << BoundText(r.code);
    // A set product is kept one whatever the no-stock box says: the box
    // knows only the two kinds of a single product.
    return db.execPrepared(QStringLiteral("UPDATE product_m SET bcode = ?, code2 = ?, name = ?, norm = ?, taxmode = ?"
                                          ", packqnt = ?, classcode = ?, unit = ?"
                                          ", bmanage = CASE WHEN bmanage = 2 THEN 2 ELSE ? END"
                                          ", bigo = ?, ccode = ?, qcode = ?"
                                          ", pic1 = ?, pic2 = ?, pic3 = ?, pic4 = ?, pic5 = ?, pic6 = ?, color = ?"
                                          ", bcode2 = ?, bcode3 = ?, bcode4 = ?, bcode5 = ?, bcode6 = ?"
                                          ", lastmodify = ? WHERE code = ?"),
                           values);
}

// The order is buyprice, saleprice, safeqnt, baseprice, buypricepct, salepricepct, matching
// product_d's columns in both the insert and the update.
QVariantList figures(const ProductRecord& r)
{
    return {r.buyPrice, r.salePrice, r.properQty, r.basePrice, r.buyPercent, r.salePercent};
}
} // namespace

ProductSaveResult SaveProduct(Database& db, const ProductRecord& record, const ProductSave& how, ProgressSink* progress)
{
    ProductSaveResult result;
    // The right is checked before the transaction opens, so a refused save touches nothing.
    if (!UserHoldsRight(db, kProdSave, LoginUser().userCode)) {
        result.outcome = SaveOutcome::NoRight;
        return result;
    }
    Transaction tx(db);
    // Code and barcode are trimmed, so surrounding spaces never become part of a stored key.
    QString code = BoundText(record.code).trimmed();
    QString barcode = BoundText(record.barcode).trimmed();
    // The barcode is drawn inside the transaction, together with the insert that uses it; a typed
    // barcode is kept as typed.
    if (how.autoBarcode && barcode.isEmpty())
        barcode = NextFixedCodeOn(db, QStringLiteral("product_m"), QStringLiteral("bcode"), 6);
    result.barcode = barcode;

    if (how.adding) {
        // The typed code is the prefix of the serial; an empty result means the serials ran out.
        if (how.autoCode) code = NextPrefixCodeOn(db, QStringLiteral("product_m"), QStringLiteral("code"), 6, code);
        result.code = code;
        // Empty either because nothing was typed or because no serial was left. Returning before
        // commit leaves nothing written.
        if (code.isEmpty()) {
            result.outcome = SaveOutcome::NoCode;
            return result;
        }
        // Checked inside the transaction, just before the insert.
        if (OtherProductHas(db, QStringLiteral("code"), code)) {
            result.outcome = SaveOutcome::CodeTaken;
            return result;
        }
        insertProduct(db, record, code, barcode);
        // One product_d row per existing office, each with the same figures from the record.
        const RowSet offices = db.select(QStringLiteral("SELECT code FROM office ORDER BY code"));
        for (int i = 0; i < offices.count(); ++i)
            db.execPrepared(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice, safeqnt, baseprice"
                                           ", buypricepct, salepricepct) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            QVariantList{code, offices.at(i, 0).toInt()} + figures(record));
        // The opening stock rows start at the record's purchase price.
        CreateStockRows(db, code, record.buyPrice, 0, progress);
    } else {
        result.code = code;
        // A copy carries the trimmed code into updateProduct's WHERE clause.
        ProductRecord changed = record;
        changed.code = code;
        if (updateProduct(db, changed, barcode) == 0) return result;   // gone: NotWritten, rolled back
        QVariantList values = figures(record);
        values << code;
        QString sql = QStringLiteral("UPDATE product_d SET buyprice = ?, saleprice = ?, safeqnt = ?, baseprice = ?"
                                     ", buypricepct = ?, salepricepct = ? WHERE pcode = ?");
        // With allOffices the figures overwrite every office's row; otherwise only how.office's
        // row.
        if (!how.allOffices) {
            sql += QStringLiteral(" AND ocode = ?");
            values << how.office;
        }
        db.execPrepared(sql, values);
        // Only opening rows (indate '0000-00-00') still priced 0 take the new purchase price. A
        // zero purchase price changes nothing, and rows that already have a price are never
        // touched.
        if (record.buyPrice != 0)
            db.execPrepared(QStringLiteral("UPDATE invn_base SET price = ? WHERE pcode = ? AND indate = '0000-00-00'"
                                           " AND price = 0"),
                            {record.buyPrice, code});
        // Both sides pass through BoundText before the comparison, so past lines are rewritten
        // only when the name or specification really changed.
        if (BoundText(record.name) != BoundText(how.loadedName) || BoundText(record.spec) != BoundText(how.loadedSpec)) {
            // Every past purchase and sale line of the product takes the new name and
            // specification in the same transaction.
            for (const QString& table : {QStringLiteral("buy"), QStringLiteral("sale")})
                db.execPrepared(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET pname = ?, pnorm = ? WHERE pcode = ?"),
                                {BoundText(record.name), BoundText(record.spec), code});
        }
    }
    tx.commit();
    // outcome defaults to NotWritten, so only a save that reaches this point reports Saved.
    result.outcome = SaveOutcome::Saved;
    return result;
}

bool OtherProductHas(Database& db, const QString& column, const QString& value, const QString& exceptCode)
{
    // The column name is pasted into the SQL, so callers pass one of the known column names.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM product_m WHERE ") + column + QStringLiteral(" = ?");
    QVariantList values{BoundText(value)};
    // An empty exceptCode checks every product, as when adding.
    if (!exceptCode.isEmpty()) {
        sql += QStringLiteral(" AND code <> ?");
        values << BoundText(exceptCode);
    }
    return db.scalarPrepared(sql, values).toInt() > 0;
}

bool SameNameAndSpecExists(Database& db, const QString& name, const QString& spec, const QString& exceptCode)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM product_m WHERE name = ? AND norm = ?");
    QVariantList values{BoundText(name), BoundText(spec)};
    if (!exceptCode.isEmpty()) {
        sql += QStringLiteral(" AND code <> ?");
        values << BoundText(exceptCode);
    }
    return db.scalarPrepared(sql, values).toInt() > 0;
}

QStringList SpecsOfName(Database& db, const QString& name)
{
    // The name must match exactly; NULL specifications come back as empty strings.
    const RowSet rs = db.select(QStringLiteral("SELECT norm FROM product_m WHERE name = '") + SqlText(name)
                                + QStringLiteral("' ORDER BY norm"));
    QStringList specs;
    for (int r = 0; r < rs.count(); ++r) specs << NullToEmpty(rs.at(r, 0));
    return specs;
}

double PriceFromStandard(double standardPrice, double percent)
{
    // For example, 10000 and 15 give 11500, and 999 and 10 give 1098.9, which rounds to 1099.
    return RoundHalfUp(standardPrice + standardPrice * percent / 100.0, 0);
}

} // namespace product_store
