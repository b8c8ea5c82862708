/*
 * Assembles a list window's SQL from the parts of a ListQuery, builds grid columns that show one
 * query field, and fills or evaluates a search-field list from a table of searchable fields. sql()
 * joins the parts in a fixed order, so each filter must carry its own leading " AND ".
 */
#include "grid/list_query.h"

#include "db/database.h"

QString ListQuery::sql() const
{
    QString out = QStringLiteral("SELECT ") + top + columns + QStringLiteral(" FROM ") + tables;
    out += QStringLiteral(" WHERE ") + hidden;
    for (const QString& f : filters) out += f;
    // The parentheses keep the OR-ed search fields from binding with the AND filters: "c.hidden =
    // 0 AND (a LIKE ... OR b LIKE ...)".
    if (!search.isEmpty()) out += QStringLiteral(" AND (") + search + QLatin1Char(')');
    if (!orderBy.isEmpty()) out += QStringLiteral(" ORDER BY ") + orderBy;
    return out + tail;
}

ListColumn FieldColumn(const QString& header, const QString& field, bool shown, double width)
{
    // The lambda captures the field name by value, so the column keeps it after the argument is
    // gone.
    return {header, shown, [field](const RowSet& rs) { return rs.text(field); }, width};
}

void AddSearchFields(SearchFieldList& list, const std::vector<ListSearchField>& fields)
{
    for (const ListSearchField& f : fields) list.AddFItem(f.caption, f.expression, f.op);
    // Defaults are ticked in a second pass, once every field exists, because SelDefFItem ignores
    // an index past count(); a stored tick still wins.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].byDefault) list.SelDefFItem(int(i));
}

QString DefaultSearchCondition(const std::vector<ListSearchField>& fields, const QString& word)
{
    if (word.isEmpty()) return {};
    SearchFieldList list;
    // Defaults are ticked directly here, so stored ticks are neither read nor written.
    for (const ListSearchField& f : fields) list.AddFItem(f.caption, f.expression, f.op, f.byDefault);
    return list.SelCount() > 0 ? list.GetSQL(word) : QString();
}
