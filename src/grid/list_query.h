#pragma once
#include "grid/search_condition.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class RowSet;

// The query of every master list window, one frame for all:
// "SELECT " + top + columns + " FROM " + tables + " WHERE " + hidden +
// each filter + the search condition + " ORDER BY " + order + tail.
struct ListQuery {
    QString top;          // the record limit's "TOP n " or ""
    QString columns;
    QString tables;
    QString hidden;       // the main table's hidden condition, e.g. "c.hidden = 0"
    QStringList filters;  // each a whole " AND ..." clause
    QString search;       // the search-field list's condition; "" lists everything
    QString orderBy;
    QString tail;         // the record limit's tail (always empty)
    QString sql() const;
};

// One column of a list grid: its header, whether it shows, and how a record
// of the query gives its text.
struct ListColumn {
    QString header;
    bool shown = true;
    std::function<QString(const RowSet&)> text;
    double width = -1;   // in characters; < 0 the grid's default
};
// A column holding one field of the query as it is.
ListColumn FieldColumn(const QString& header, const QString& field, bool shown = true, double width = -1);

// A searchable field of a list window and whether it is ticked by default.
struct ListSearchField {
    QString caption;
    QString expression;
    QString op;
    bool byDefault = false;
};
// Fills the search-field list with the fields and ticks the defaults.
void AddSearchFields(SearchFieldList& list, const std::vector<ListSearchField>& fields);
// The condition for a word over the given fields with their default ticks
// (the command line's search, which has no clerk's choices).
QString DefaultSearchCondition(const std::vector<ListSearchField>& fields, const QString& word);
