/*
 * Edits one code table, chosen by SetFormMode, in a two-column grid. reload fills the names and
 * codes from the database and always ends with an empty row for a new entry. Editing a name
 * renames the row's code, or, when the code is empty or zero, inserts a new entry and writes back
 * the code the database returned. deleteActive leaves the confirmation, the in-use check and the
 * delete to DeleteKeptRow, then removes the grid row.
 */
#include "ui/grid/frm_comm_spr_edit.h"

#include "core/prompter.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "grid/sheet.h"
#include "ui/grid/kept_table_parts.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCheckBox>

namespace {
constexpr int kColName = 1, kColCode = 2;
} // namespace

frmCommSprEdit::frmCommSprEdit(QWidget* parent) : KeptTableDialog(QStringLiteral("frmCommSprEdit"), parent)
{
    setMinimumSize(320, 320);
    resize(420, 480);

    CommonSpreadDesign(spList_, {.readOnly = false});
    Sheet* sheet = spList_->sheet();
    sheet->setMaxCols(2);
    sheet->setHeaderTexts({QStringLiteral("name"), QStringLiteral("code")});
    sheet->setColumnWidth(kColName, 24);
    sheet->setColumnWidth(kColCode, 8);
    // The code is the database's to give; only the name is typed.
    LockSpreadColumn(spList_, kColCode);

    connect(spList_, &SheetView::cellEdited, this, &frmCommSprEdit::edited);
}

void frmCommSprEdit::SetFormMode(const CodeTableSpec& spec)
{
    spec_ = spec;
    setWindowTitle(spec.title);
}

void frmCommSprEdit::addEntryRow()
{
    Sheet* sheet = spList_->sheet();
    sheet->setMaxRows(sheet->maxRows() + 1);
    LockSpreadColumn(spList_, kColCode);
}

void frmCommSprEdit::reload()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The active row is restored when it is still in range; otherwise the first row becomes
    // active.
    const int remembered = spList_->activeRow();
    Sheet* sheet = spList_->sheet();
    sheet->setMaxRows(0);
    std::vector<CodeRow> rows;
    // On a query error rows stays empty, so the grid shows only the entry row.
    GuardDb([&] { rows = LoadCodeRows(MainDb(), spec_); }, ShowQueryError);
    sheet->setMaxRows(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        sheet->setText(kColName, r + 1, rows[size_t(r)].name);
        sheet->setText(kColCode, r + 1, QString::number(rows[size_t(r)].code));
    }
    if (!rows.empty()) spList_->setActiveCell(kColName, remembered >= 1 && remembered <= int(rows.size()) ? remembered : 1);
    else if (isVisible()) MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    addEntryRow();
    QApplication::restoreOverrideCursor();
}

void frmCommSprEdit::edited(int col, int row, const QString& previous)
{
    Sheet* sheet = spList_->sheet();
    // Edits in the code column are ignored, and retyping the same name writes nothing.
    if (col != kColName) return;
    const QString name = sheet->text(kColName, row);
    if (name == previous) return;
    // With the lock ticked, a refused confirmation returns before any database write.
    if (chkLock_->isChecked() && !ReallyEdit(spList_, previous, col, row, true)) return;
    // An empty code cell converts to 0, which marks the blank entry row.
    const int code = sheet->text(kColCode, row).toInt();
    bool saved = false;
    GuardDb(
        [&] {
            if (code != 0) {
                saved = RenameCode(MainDb(), spec_, code, name) > 0;
            } else {
                const int added = InsertCode(MainDb(), spec_, name);
                sheet->setText(kColCode, row, QString::number(added));
                // Filling the last row adds another blank one, so an empty row stays at the
                // bottom.
                if (row == sheet->maxRows()) addEntryRow();
                saved = true;
            }
        },
        ShowExecError);
    // A rename that changed no rows, or a database error, puts the previous name back.
    if (!saved) sheet->setText(kColName, row, previous);
    spList_->setFocus();
}

void frmCommSprEdit::deleteActive()
{
    const int row = spList_->activeRow();
    Sheet* sheet = spList_->sheet();
    // A row outside the grid, or the blank entry row, yields code 0 and the select-first message.
    const int code = row >= 1 && row <= sheet->maxRows() ? sheet->text(kColCode, row).toInt() : 0;
    if (code == 0) {
        InfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        return;
    }
    const bool deleted = DeleteKeptRow(
        spList_, row, kColCode,
        [&] { return CodeInUse(MainDb(), spec_, code) ? spec_.usedByScreen : QString(); },
        [&] { return DeleteCode(MainDb(), spec_, code); });
    if (!deleted) return;
    DeleteSpreadRow(spList_, row, true, true);
    addEntryRow();
    spList_->setFocus();
}
