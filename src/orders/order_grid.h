#pragma once
#include "workbook/sheet_cells.h"

#include <QString>
#include <QStringList>
#include <vector>

// The bounds of an order sheet, named once for the import and for
// `tamarack-cli sheet`: one row per product and one column per day of the
// month, well past any month of orders. A sheet holding data past them is
// refused when it is loaded (WorkbookReader::setBounds), quickly and in
// little memory, whatever cell references the file carries.
namespace order_sheet {
inline constexpr int kMaxRows = 20000;
inline constexpr int kMaxColumns = 200;

// What the columns of an order sheet hold; 2 and 3 are never read.
enum Column : int {
    SupplierAlias = 1,   // the supplier's alias, matched among the office's customers
    ProductName = 4,     // the customer's own product name, a key of the product match
    Specification = 5,   // the customer's specification: a match key and the remark
    Unit = 6,            // the customer's unit: a match key and the order-book unit
    UnitPrice = 7,       // the price of the sale
    FirstDay = 8,        // the quantity of the day its header names, and on
};
} // namespace order_sheet

// An order sheet as the import works on it: the sheet's first row as column
// headers, then one product row per grid row. Rows and columns count from 1,
// so grid row 1 is the first product row (sheet row 2), as the clerk sees
// it in the window and in every log line; a cell is named column first. The
// grid holds the sheet's cells as read (SheetCells: 8 bytes a cell up to the
// last one of each row), not a table of strings, and is as large as the data
// it holds.
class OrderGrid {
public:
    OrderGrid() = default;
    // Row 1 of the sheet becomes the headers.
    explicit OrderGrid(SheetCells sheet);
    OrderGrid(const QStringList& headers, const std::vector<QStringList>& rows);
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    QString header(int column) const { return cells_.text(column, 1); }
    QString cell(int column, int row) const { return row < 1 || row > rows_ ? QString() : cells_.text(column, row + 1); }

private:
    SheetCells cells_;
    int rows_ = 0;
    int columns_ = 0;
};

// A cell read as a number the way the import reads quantities and prices:
// the leading number of the trimmed text with its exponent ("1e-07" as a
// spreadsheet writes a tiny value), 0 for empty or other text, and
// thousands separators ("1,000", "1,234.5") read as part of the number.
double SheetNumber(const QString& text);
// A quantity or price an order may hold: finite and at most a billion
// either way. Anything beyond is a broken cell or a slip of the keyboard,
// never an order, and is refused rather than written.
bool SaneSheetNumber(double value);
