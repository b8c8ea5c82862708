/*
 * Shows one customer's import runs in a read-only grid and lets the clerk undo the run on the
 * active row. The constructor builds the grid and buttons and ends with refresh(). refresh() reads
 * the runs into runs_ and writes one grid row per run in the same order, so grid row n is
 * runs_[n-1]; undoChosen depends on that match. After an undo succeeds, its message is shown and
 * refresh() reloads the list so the state column shows the change.
 */
#include "ui/orders/frm_import_runs.h"

#include "core/prompter.h"
#include "db/database.h"
#include "rules/login_user.h"
#include "ui/controls/form_style.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Numbering starts at 1 like the grid's columns, and Count is one past the last column: State is
// 11 and Count is 12, so the grid gets 11 columns.
enum class Col { RunNo = 1, Month, Grade, Warehouse, Sheet, File, User, Started, Ended, Cells, State, Count };
}

FrmImportRuns::FrmImportRuns(const QString& customer, const QString& customerText, QWidget* parent)
    : QDialog(parent),
      customer_(customer),
      spList_(new SheetView(this)),
      btnUndo_(new QPushButton(QStringLiteral("가져오기 취소(&U)"), this)),
      btnClose_(new QPushButton(QStringLiteral("닫기 &C"), this))
{
    setObjectName(QStringLiteral("FrmImportRuns"));
    setWindowTitle(QStringLiteral("가져오기 내역 - ") + customerText);
    spList_->setObjectName(QStringLiteral("spList"));
    btnUndo_->setObjectName(QStringLiteral("btnUndo"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnUndo_->setAutoDefault(false);
    btnClose_->setAutoDefault(false);

    Sheet* sheet = spList_->sheet();
    const int columns = int(Col::Count) - 1;
    sheet->setMaxCols(columns);
    sheet->setHeaderTexts({QStringLiteral("번호"), QStringLiteral("거래월"), QStringLiteral("등급"), QStringLiteral("창고"),
                           QStringLiteral("시트"), QStringLiteral("파일"), QStringLiteral("사용자"), QStringLiteral("시작"),
                           QStringLiteral("종료"), QStringLiteral("건수"), QStringLiteral("상태")});
    // The state column holds an undo's moment after its word.
    const double widths[] = {5, 8, 5, 4, 16, 16, 8, 19, 19, 6, 30};
    // The widths array holds one entry per column and is read at col - 1, because the columns are
    // numbered from 1.
    for (int col = 1; col <= columns; ++col) sheet->setColumnWidth(col, widths[col - 1]);
    CommonSpreadDesign(spList_, {.sortable = false});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnUndo_);
    buttons->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(spList_, 1);
    layout->addLayout(buttons);
    resize(1180, 400);
    DecorateForm(this, true);

    connect(btnUndo_, &QPushButton::clicked, this, &FrmImportRuns::undoChosen);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

void FrmImportRuns::refresh()
{
    // If the read fails, the list is emptied instead of keeping the previous runs, so the grid and
    // the undo button agree with each other.
    if (!GuardHandler(QStringLiteral("Refresh_Sheet"), this, [&] { runs_ = ListImportRuns(MainDb(), customer_); }))
        runs_.clear();
    Sheet* sheet = spList_->sheet();
    sheet->setMaxRows(int(runs_.size()));
    int row = 0;
    for (const ImportRun& r : runs_) {
        ++row;
        auto put = [&](Col c, const QString& text) { sheet->setText(int(c), row, text); };
        put(Col::RunNo, QString::number(r.runNo));
        put(Col::Month, r.month);
        put(Col::Grade, r.grade);
        put(Col::Warehouse, QString::number(r.warehouse));
        put(Col::Sheet, r.sheetName);
        put(Col::File, r.fileName);
        // Falls back to the user code when the run carries no user name.
        put(Col::User, r.userName.isEmpty() ? r.userCode : r.userName);
        put(Col::Started, r.startedAt);
        put(Col::Ended, r.endedAt);
        put(Col::Cells, QString::number(r.cells));
        // An undone run shows its state word, then a space, then the moment of the undo.
        put(Col::State, r.undone() ? RunStateText(r) + QLatin1Char(' ') + r.undoneAt : RunStateText(r));
    }
    // With no runs there is nothing to undo, so the button is disabled.
    btnUndo_->setEnabled(!runs_.isEmpty());
    // The last row becomes active, with row still holding the count of rows written.
    if (row > 0) spList_->setActiveCell(1, row);
}

void FrmImportRuns::undoChosen()
{
    const int row = spList_->activeRow();
    // activeRow is 1-based. Any row outside 1..runs_.size(), including 0 when no cell is active,
    // gets a prompt instead of an undo.
    if (row < 1 || row > runs_.size()) {
        InfoMsg(QStringLiteral("취소할 가져오기를 선택하세요."));
        return;
    }
    const ImportRun& run = runs_.at(row - 1);
    // A run that is already undone skips the question and goes straight to UndoImportRun, whose
    // message then reports the outcome. For the others the question defaults to No.
    if (!run.undone() && !AskYesNo(UndoQuestionText(run), {}, false)) return;
    UndoOutcome out;
    // If the undo fails, the method returns before the message and the refresh, and the grid keeps
    // its current rows.
    if (!GuardHandler(QStringLiteral("btnUndo_Click"), this, [&] { out = UndoImportRun(MainDb(), run.runNo, LoginUser()); }))
        return;
    InfoMsg(out.message);
    refresh();
}
