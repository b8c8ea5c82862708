/*
 * Implements the client-side result set. fill copies every row of a query into one flat row-major
 * vector along with the column names, and the cursor methods index into it through pos_.
 */
#include "db/row_set.h"
#include "core/text.h"

#include <QSqlRecord>

int RowSet::fieldIndex(const QString& name) const
{
    // This is a linear, case-insensitive search. With duplicate names the first column wins, and
    // -1 makes value() return an empty QVariant.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool RowSet::moveTo(int row)
{
    if (row < 1 || row > rows_) return false;
    pos_ = row - 1;
    return true;
}

QVariant RowSet::value(int col) const
{
    if (eof() || col < 0 || col >= names_.size()) return {};
    // Cells are stored row-major, so row 2 of a 3-column set starts at cell 6.
    return cells_[size_t(pos_) * names_.size() + col];
}

QVariant RowSet::value(const QString& name) const
{
    return value(fieldIndex(name));
}

QString RowSet::text(int col) const { return NullToEmpty(value(col)); }
QString RowSet::text(const QString& name) const { return NullToEmpty(value(name)); }
double RowSet::number(const QString& name) const { return value(name).toDouble(); }
int RowSet::integer(const QString& name) const { return value(name).toInt(); }

void RowSet::close()
{
    open_ = false;
    names_.clear();
    cells_.clear();
    rows_ = pos_ = 0;
}

void RowSet::fill(QSqlQuery& q)
{
    close();
    const QSqlRecord rec = q.record();
    const int cols = rec.count();
    for (int i = 0; i < cols; ++i) names_ << rec.fieldName(i);
    while (q.next()) {
        for (int i = 0; i < cols; ++i) cells_.push_back(q.value(i));
        ++rows_;
    }
    open_ = true;
}
