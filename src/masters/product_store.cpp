#include "masters/product_store.h"

#include "core/text.h"
#include "db/database.h"
#include "rules/lookups.h"

namespace product_store {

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
    static const std::vector<ListColumn> columns = [] {
        std::vector<ListColumn> c(kColumnCount);
        for (ListColumn& col : c) {
            col.shown = false;
            col.text = [](const RowSet&) { return QString(); };
        }
        auto set = [&](int col, const QString& header, const QString& field, bool shown = true, double width = -1) {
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
                              return rs.integer(QStringLiteral("taxmode")) == 0 ? QStringLiteral("면세")
                                                                                : QStringLiteral("과세");
                          }, 5};
        c[kColBuyPrice - 1] = {QStringLiteral("매입가"), true,
                               [](const RowSet& rs) { return PlainNumber(rs.number(QStringLiteral("buyprice"))); }, 9};
        c[kColSalePrice - 1] = {QStringLiteral("매출가"), true,
                                [](const RowSet& rs) { return PlainNumber(rs.number(QStringLiteral("saleprice"))); }, 9};
        set(kColMemo, QStringLiteral("비고"), QStringLiteral("bigo"), true, 14);
        set(kColClassName, QStringLiteral("분류명"), QStringLiteral("cname"), false, 12);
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
    q.columns = QStringLiteral("c.name AS cname, p.code, p.name AS pname, norm, buyprice, saleprice, p.bigo, p.ccode, "
                               "p.bmanage, taxmode, p.bcode, p.unit, p.packqnt, p.code2, p.pic1, p.pic2, p.pic3, "
                               "p.pic4, p.pic5, p.pic6, p.color, 0 AS curqnt");
    q.tables = QStringLiteral("product_m AS  p, pclass AS c, product_d AS d");
    q.hidden = QStringLiteral("p.classcode = c.code AND p.code = d.pcode AND hidden = 0");
    q.filters << QStringLiteral(" AND p.bmanage <> 2");
    if (!classCode.isEmpty() && !allProducts) q.filters << QStringLiteral(" AND classcode = '") + SqlText(classCode) + QLatin1Char('\'');
    q.filters << QStringLiteral(" AND d.ocode = ") + QString::number(office);
    q.search = search;
    q.orderBy = order == Order::Name ? QStringLiteral("p.name, p.norm, p.code") : QStringLiteral("p.code, p.name, p.norm");
    return q;
}

QString ItemText(const QString& code, const QString& name, const QString& spec, const QString& barcode,
                 const QString& salePrice, const QString& unit, const QString& quantity)
{
    return QStringList{code, name, spec, barcode, salePrice, unit, quantity}.join(QChar(0));
}

namespace {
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
    return classes(db, QStringLiteral("SELECT code, name, fullpath FROM pclass WHERE plevel = 1") + pathLike(largePath)
                           + QStringLiteral(" ORDER BY ")
                           + (byName ? QStringLiteral("name, fullpath") : QStringLiteral("fullpath, name")));
}

std::vector<ProductClass> SmallClasses(Database& db, const QString& pathPrefix, bool byName)
{
    QString sql = QStringLiteral("SELECT code, name, fullpath FROM pclass WHERE plevel = 2");
    if (!pathPrefix.isEmpty()) sql += pathLike(pathPrefix);
    sql += byName ? QStringLiteral(" ORDER BY name, fullpath, code") : QStringLiteral(" ORDER BY fullpath, code, name");
    return classes(db, sql);
}

QString ClassEntryText(const ProductClass& c)
{
    return c.path + QLatin1Char(' ') + c.name;
}

} // namespace product_store
