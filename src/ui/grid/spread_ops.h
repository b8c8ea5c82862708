#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;
class SheetView;

// The operations every grid window shares. Columns and rows are counted from
// 1; -1 addresses a whole column or row, and -2 the active column or row.

// What the standard set-up does beyond the common look; every option is on
// unless a window switches it off: `{.readOnly = false, .sortable = false}`.
struct SpreadDesign {
    bool readOnly = true;    // cells locked, no editing, the arrow pointer
    bool clearRows = true;   // emptied, "No" in the corner
    bool sortable = true;    // sorted by a click on a header
    bool rowMode = true;     // a read-only grid marks whole rows
    bool oddEven = true;     // odd and even rows in two colours
};
// The standard set-up, called once when a window loads.
void CommonSpreadDesign(SheetView* grid, const SpreadDesign& design);
// A grid whose rows are picked by ticking one editable column.
void SelectSpreadDesign(SheetView* grid, int editableCol, bool sortable, bool oddEven);
void SetNumberCell(SheetView* grid, int col, int decimals, bool vcenter, int row = -1, bool negativeRed = false);
// Deletes one row; with shrink the grid is cut back to its data rows, without
// it the grid keeps its row count (an empty row comes in at the end).
// Equal neighbouring cells of a column show as one cell; with `withinCol`,
// only where that column's neighbouring cells are equal too. Called again
// after the rows changed order, it merges anew.
void MergeEqualCells(SheetView* grid, int col, int withinCol = 0);
void DeleteSpreadRow(SheetView* grid, int row, bool showNotice, bool shrink);
// Locks a column against editing, or unlocks it; painted grey while locked
// and white again when unlocked, unless told not to paint.
struct ColumnLock {
    bool lock = true;
    bool paint = true;
};
void LockSpreadColumn(SheetView* grid, int col, ColumnLock how = {});
void SetBlockBackColor(SheetView* grid, int col, int row, int col2, int row2, const QColor& color);
QString GetCellText(SheetView* grid, int col, int row);
// Asks before a change of a protected cell stays; on No the previous value
// goes back into the cell. True when the change stays.
bool ReallyEdit(SheetView* grid, const QString& previousValue, int col, int row, bool defaultYes,
                const QString& message = {});

// Popup menus: items "-" for a separator, otherwise two digits of command
// number and the caption.
QMenu* BuildPopupMenu(QWidget* owner, const QStringList& items);
// Shows the menu at the pointer and returns the chosen number, 0 for none.
int ShowPopupMenu(QWidget* window, const QStringList& items);

// The grid popup: row height, font size, layout reset.
const QStringList& SpreadPopupItems();
void ShowSpreadPopup(QWidget* window, SheetView* grid, const QString& suffix = {});
// What the popup does for a chosen command number.
void RunSpreadPopupCommand(QWidget* window, SheetView* grid, int command, const QString& suffix = {});
