#include "masters/customer_store.h"

#include "db/database.h"

namespace customer_store {

Filter ParseFilter(const QString& text, Filter current)
{
    const QStringList parts = text.split(QChar(0));
    auto number = [&](int i, int& member) {
        if (i < parts.size()) member = parts[i].trimmed().toInt();
    };
    number(0, current.kind);
    number(1, current.makeType);
    number(2, current.office);
    return current;
}

const std::vector<ListColumn>& Columns()
{
    static const std::vector<ListColumn> columns = {
        FieldColumn(QStringLiteral("GCODE"), QStringLiteral("gcode"), false),
        FieldColumn(QStringLiteral("그룹"), QStringLiteral("gname"), true, 10),
        FieldColumn(QStringLiteral("코드"), QStringLiteral("code"), true, 8),
        FieldColumn(QStringLiteral("상호명"), QStringLiteral("compname"), false, 18),
        FieldColumn(QStringLiteral("약칭"), QStringLiteral("compalias"), true, 18),
        FieldColumn(QStringLiteral("성명"), QStringLiteral("ceoname"), true, 8),
        FieldColumn(QStringLiteral("담당자"), QStringLiteral("rname"), true, 8),
        FieldColumn(QStringLiteral("전화번호"), QStringLiteral("telno1"), true, 13),
        {QStringLiteral("주소"), true,
         [](const RowSet& rs) { return rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")); },
         34},
        FieldColumn(QStringLiteral("메모"), QStringLiteral("bigo"), true, 16),
    };
    return columns;
}

const std::vector<ListSearchField>& SearchFields()
{
    static const std::vector<ListSearchField> fields = {
        {QStringLiteral("코드"), QStringLiteral("c.code"), QStringLiteral("s*"), true},
        {QStringLiteral("상호"), QStringLiteral("c.compname"), QStringLiteral("*s*"), true},
        {QStringLiteral("약칭"), QStringLiteral("c.compalias"), QStringLiteral("s*"), true},
        {QStringLiteral("성명"), QStringLiteral("c.ceoname"), QStringLiteral("*s*"), false},
        {QStringLiteral("전화번호"), QStringLiteral("c.telno1,c.telno2,c.telno3,c.telno4,c.hpno"), QStringLiteral("*s"), false},
        {QStringLiteral("번지"), QStringLiteral("c.addr2"), QStringLiteral("*s*"), false},
        {QStringLiteral("메모/계좌"), QStringLiteral("c.bigo"), QStringLiteral("*s*"), false},
        {QStringLiteral("그룹명"), QStringLiteral("g.name"), QStringLiteral("*s*"), false},
    };
    return fields;
}

ListQuery Query(const Filter& filter, Order order, const QString& top, const QString& search)
{
    ListQuery q;
    q.top = top;
    q.columns = QStringLiteral("c.code, c.compname, c.compalias, c.ceoname, c.telno1, c.addr1, c.addr2, c.bigo, "
                               "u.name AS rname, c.gcode, g.name AS gname");
    q.tables = QStringLiteral("(customer AS c LEFT JOIN local_user AS u ON c.charge = u.code) "
                              "LEFT JOIN custgroup AS g ON c.gcode = g.code");
    q.hidden = QStringLiteral("c.hidden = 0");
    if (filter.office != 0) q.filters << QStringLiteral(" AND c.ocode = ") + QString::number(filter.office);
    if (filter.kind == 2) q.filters << QStringLiteral(" AND c.part <= 2");
    else if (filter.kind > 2) q.filters << QStringLiteral(" AND c.part = ") + QString::number(filter.kind);
    else q.filters << QStringLiteral(" AND (c.part = 2 OR c.part = ") + QString::number(filter.kind) + QLatin1Char(')');
    if (filter.makeType > 0) q.filters << QStringLiteral(" AND c.maketype = ") + QString::number(filter.makeType);
    q.search = search;
    q.orderBy = QStringLiteral("g.name, c.gcode")
                + (order == Order::Name ? QStringLiteral(", c.compalias, c.compname, c.code") : QStringLiteral(", c.code"));
    return q;
}

} // namespace customer_store
