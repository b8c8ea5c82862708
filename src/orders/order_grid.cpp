/*
 * Builds an OrderGrid either from the cells read off a sheet or from header and row lists, and
 * reads cell text as numbers for quantities and prices.
 */
#include "orders/order_grid.h"

#include "core/text.h"

#include <QRegularExpression>
#include <cmath>

OrderGrid::OrderGrid(SheetCells sheet) : cells_(std::move(sheet))
{
    // Sheet row 1 holds the headers, so there is one product row fewer than sheet rows; an empty
    // sheet with lastRow 0 gives 0 rather than -1.
    rows_ = std::max(0, cells_.lastRow() - 1);
    columns_ = cells_.lastColumn();
}

OrderGrid::OrderGrid(const QStringList& headers, const std::vector<QStringList>& rows)
{
    rows_ = int(rows.size());
    columns_ = int(headers.size());
    for (int c = 0; c < int(headers.size()); ++c) cells_.setText(c + 1, 1, headers[c]);
    for (int r = 0; r < rows_; ++r) {
        const QStringList& row = rows[size_t(r)];
        // The column count is the widest of the header row and every data row.
        columns_ = std::max(columns_, int(row.size()));
        for (int c = 0; c < int(row.size()); ++c) cells_.setText(c + 1, r + 2, row[c]);
    }
}

double SheetNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(','))) {
        // Only a well-formed grouping is a number; "1,2" stays "1".
        static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?"));
        const QRegularExpressionMatch m = grouped.match(t);
        // Only the matched grouped part is kept, without its commas: "1,234.5" becomes "1234.5"
        // and "1,000원" becomes "1000".
        if (m.hasMatch()) t = m.captured(0).remove(QLatin1Char(','));
    }
    return LenientNumber(t);
}

bool SaneSheetNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) <= 1e9;
}
