#include "orders/order_grid.h"

#include "core/text.h"

#include <QRegularExpression>

OrderGrid::OrderGrid(QStringList headers, std::vector<QStringList> rows)
    : headers_(std::move(headers)), rows_(std::move(rows))
{
    columns_ = int(headers_.size());
    for (const QStringList& r : rows_) columns_ = std::max(columns_, int(r.size()));
}

QString OrderGrid::cell(int row, int column) const
{
    if (row < 1 || row > int(rows_.size())) return {};
    return rows_[size_t(row - 1)].value(column - 1);
}

double SheetNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(','))) {
        // Only a well-formed grouping is a number; "1,2" stays "1".
        static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?"));
        const QRegularExpressionMatch m = grouped.match(t);
        if (m.hasMatch()) t = m.captured(0).remove(QLatin1Char(','));
    }
    return LenientNumber(t);
}
