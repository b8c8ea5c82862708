#pragma once
#include "masters/code_table_store.h"
#include "ui/grid/kept_table_dialog.h"

#include <functional>

class QCheckBox;
class QWidget;
class SheetView;

// The "잠금" box of the windows that keep small tables: remembered per user
// as one choice for all of them, stored when the clerk changes it while
// `window` is shown. While ticked every rename asks first.
QCheckBox* CodeTableLockBox(QWidget* window);

// The delete of a kept table's row as these windows do it: the row shaded
// while the clerk is asked (default Yes), `keyColumn` locked again, then a
// row that `usedBy` names a screen for is refused with the in-use text, and
// `remove` deletes it (0 rows or a database error: the failure box). True
// when the row was deleted; the caller then takes it out of the grid.
bool DeleteKeptRow(SheetView* grid, int row, int keyColumn, const std::function<QString()>& usedBy,
                   const std::function<int()>& remove);

// The code-table editor: a name column to type in (the empty last row adds
// an entry, overtyping renames one) and the code beside it, read-only. The
// "잠금" box, remembered per user, makes every rename ask first. Every
// change is written at once.
class frmCommSprEdit : public KeptTableDialog {
    Q_OBJECT
public:
    explicit frmCommSprEdit(QWidget* parent = nullptr);
    void SetFormMode(const CodeTableSpec& spec);

    void reload() override;
    void deleteActive() override;

private:
    void edited(int col, int row, const QString& previous);
    void addEntryRow();

    CodeTableSpec spec_;
};
