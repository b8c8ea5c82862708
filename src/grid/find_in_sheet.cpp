/*
 * Finds the next cell whose displayed text matches, scanning the sheet in one of two orders and
 * wrapping round once, using only Sheet's displayText and hidden-row and hidden-column queries.
 */
#include "grid/find_in_sheet.h"

#include "grid/sheet.h"

std::optional<FoundCell> FindInSheet(const Sheet& sheet, int activeCol, int activeRow, const QString& text,
                                     FindDirection direction, bool wholeMatch, int firstCol, int lastCol)
{
    if (text.isEmpty() || sheet.maxRows() < 1 || sheet.maxCols() < 1) return std::nullopt;
    // A negative lastCol, or one past the sheet, means the last column; a firstCol below 1 becomes
    // 1.
    if (lastCol < 0 || lastCol > sheet.maxCols()) lastCol = sheet.maxCols();
    firstCol = std::max(firstCol, 1);
    if (firstCol > lastCol) return std::nullopt;
    // With no active cell the start sits just before the first cell searched: column firstCol - 1
    // on row 1 along rows, row 0 of firstCol down columns, so the first stretch begins at that
    // very cell.
    if (activeRow < 1 || activeCol < 1) {
        activeRow = 1;
        activeCol = firstCol - 1;
        if (direction == FindDirection::DownColumns) {
            activeCol = firstCol;
            activeRow = 0;
        }
    }
    const int rows = sheet.maxRows();
    auto matches = [&](int c, int r) {
        const QString t = sheet.displayText(c, r);
        return wholeMatch ? t.compare(text, Qt::CaseInsensitive) == 0 : t.contains(text, Qt::CaseInsensitive);
    };
    auto found = [&](int c, int r) -> std::optional<FoundCell> {
        // Wrapping round can come back to the active cell, which is never the answer.
        if (c == activeCol && r == activeRow) return std::nullopt;
        return FoundCell{c, r};
    };

    if (direction == FindDirection::AlongRows) {
        // The rest of the active row is read without the hidden-column check.
        for (int c = std::max(activeCol + 1, firstCol); c <= lastCol; ++c)
            if (matches(c, activeRow)) return found(c, activeRow);
        auto scanRow = [&](int r) -> std::optional<FoundCell> {
            // The active row is scanned even when hidden, so its earlier cells are found on the
            // wrap.
            if (sheet.isRowHidden(r) && r != activeRow) return std::nullopt;
            for (int c = firstCol; c <= lastCol; ++c)
                if (!sheet.isColumnHidden(c) && matches(c, r)) return FoundCell{c, r};
            return std::nullopt;
        };
        for (int r = activeRow + 1; r <= rows; ++r)
            if (auto f = scanRow(r)) return found(f->col, f->row);
        for (int r = 1; r <= activeRow; ++r)
            if (auto f = scanRow(r)) return found(f->col, f->row);
        return std::nullopt;
    }

    for (int r = activeRow + 1; r <= rows; ++r)
        if (!sheet.isRowHidden(r) && matches(activeCol, r)) return found(activeCol, r);
    auto scanCol = [&](int c) -> std::optional<FoundCell> {
        if (sheet.isColumnHidden(c)) return std::nullopt;
        for (int r = 1; r <= rows; ++r)
            if ((!sheet.isRowHidden(r) || r == activeRow) && matches(c, r)) return FoundCell{c, r};
        return std::nullopt;
    };
    for (int c = activeCol + 1; c <= lastCol; ++c)
        if (auto f = scanCol(c)) return found(f->col, f->row);
    for (int c = firstCol; c <= activeCol; ++c)
        if (auto f = scanCol(c)) return found(f->col, f->row);
    return std::nullopt;
}
