#include "masters/user_store.h"

#include "db/database.h"

namespace user_store {

const std::vector<ListColumn>& Columns()
{
    static const std::vector<ListColumn> columns = {
        FieldColumn(QStringLiteral("코드"), QStringLiteral("code"), true, 6),
        FieldColumn(QStringLiteral("성명"), QStringLiteral("name"), true, 10),
        {QStringLiteral("연락처"), true,
         [](const RowSet& rs) {
             const QString tel = rs.text(QStringLiteral("telno"));
             return tel.isEmpty() ? rs.text(QStringLiteral("hpno")) : tel;
         },
         14},
        {QStringLiteral("주소"), true,
         [](const RowSet& rs) { return rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")); },
         30},
        FieldColumn(QStringLiteral("메모"), QStringLiteral("bigo"), true, 16),
    };
    return columns;
}

const std::vector<ListSearchField>& SearchFields()
{
    static const std::vector<ListSearchField> fields = {
        {QStringLiteral("코드"), QStringLiteral("code"), QStringLiteral("="), true},
        {QStringLiteral("성명"), QStringLiteral("name"), QStringLiteral("*s*"), true},
        {QStringLiteral("전화번호"), QStringLiteral("telno,hpno"), QStringLiteral("*s"), false},
        {QStringLiteral("번지"), QStringLiteral("addr2"), QStringLiteral("*s*"), false},
        {QStringLiteral("메모"), QStringLiteral("bigo"), QStringLiteral("*s*"), false},
    };
    return fields;
}

ListQuery Query(const QString& top, const QString& search)
{
    ListQuery q;
    q.top = top;
    q.columns = QStringLiteral("code, name, telno, hpno, addr1, addr2, bigo");
    q.tables = QStringLiteral("local_user");
    q.hidden = QStringLiteral("hidden = 0");
    q.search = search;
    q.orderBy = QStringLiteral("name, code");
    return q;
}

} // namespace user_store
