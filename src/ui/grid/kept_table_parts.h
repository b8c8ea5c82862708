#pragma once
#include <QList>
#include <functional>

class QCheckBox;
class QFrame;
class QPushButton;
class QWidget;
class SheetView;

// The pieces shared by the windows that keep small tables in grids (the
// code tables, the product classes).

// The "잠금" box: remembered per user as one choice for all of them, stored
// when the clerk changes it while `window` is shown. While ticked every
// rename asks first.
QCheckBox* CodeTableLockBox(QWidget* window);

// The raised panel over the grids (pnlTop): the "잠금" box at the left,
// `middle` after it, and the buttons at the right, none of them a default
// button.
QFrame* KeptTableTopPanel(QWidget* window, QCheckBox* lockBox, const QList<QWidget*>& middle,
                          const QList<QPushButton*>& buttons);

// The delete of a kept table's row as these windows do it: the row shaded
// while the clerk is asked (default Yes), `keyColumn` locked again, then a
// row that `usedBy` names a screen for is refused with the in-use text, and
// `remove` deletes it (0 rows or a database error: the failure box). True
// when the row was deleted; the caller then takes it out of the grid.
bool DeleteKeptRow(SheetView* grid, int row, int keyColumn, const std::function<QString()>& usedBy,
                   const std::function<int()>& remove);
