#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// An order sheet as the import works on it: the sheet's first row as column
// headers, then one product row per grid row. Rows and columns count from 1,
// so grid row 1 is the first product row (sheet row 2), as the clerk sees
// it in the window and in every log line.
class OrderGrid {
public:
    OrderGrid() = default;
    OrderGrid(QStringList headers, std::vector<QStringList> rows);
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return columns_; }
    QString header(int column) const { return headers_.value(column - 1); }
    QString cell(int row, int column) const;
    const QStringList& headers() const { return headers_; }
private:
    QStringList headers_;
    std::vector<QStringList> rows_;
    int columns_ = 0;
};

// A cell read as a number the way the import reads quantities and prices:
// the leading number of the trimmed text, 0 for empty or other text, and
// thousands separators ("1,000", "1,234.5") read as part of the number.
double SheetNumber(const QString& text);
