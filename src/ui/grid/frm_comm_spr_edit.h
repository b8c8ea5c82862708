#pragma once
#include "masters/code_table_store.h"
#include "ui/grid/kept_table_dialog.h"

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
