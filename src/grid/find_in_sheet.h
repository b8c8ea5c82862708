#pragma once
#include <QString>
#include <optional>

class Sheet;

enum class FindDirection { AlongRows = 0, DownColumns = 1 };

struct FoundCell {
    int col = 0;
    int row = 0;
    bool operator==(const FoundCell&) const = default;
};

// The next cell after the active one whose shown text equals the search text
// (wholeMatch) or contains it, ignoring letter case, within columns
// firstCol..lastCol (-1: the last column).
//   Along rows: the rest of the active row, then the following rows, then
//   from row 1 round to the active row.
//   Down columns: the rest of the active column, then the following columns,
//   then from the first column round to the active one.
// After the first stretch hidden columns are passed over, and hidden rows are
// never searched beyond the active one. Nothing found, or only the active
// cell itself: nullopt. No active cell (row < 1) starts before row 1.
std::optional<FoundCell> FindInSheet(const Sheet& sheet, int activeCol, int activeRow, const QString& text,
                                     FindDirection direction, bool wholeMatch, int firstCol = 1, int lastCol = -1);
