/*
 * Keeps the product class tree in three side-by-side grids, one per level, where each grid lists
 * the classes under the class chosen in the grid to its left. fillLevel loads a level using the
 * path in the left grid's active row, then calls itself for the next level, so one call cascades
 * to every level on its right. Edits to the name column go to edited, which renames a class that
 * has a path or adds one under the left grid's choice, writing to the database at once.
 * eventFilter records the level that last had the focus, and F4 and the delete button act on that
 * level's grid.
 */
#include "ui/masters/frm_prod_class.h"

#include "core/prompter.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "grid/sheet.h"
#include "masters/product_class_store.h"
#include "ui/controls/form_style.h"
#include "ui/grid/kept_table_parts.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace product_class_store;

namespace {
// Sheet columns are 1-based: column 1 holds the name the user types, column 2 the stored path,
// which is locked and serves as the key for renaming, deleting and finding lower classes.
constexpr int kColName = 1, kColPath = 2;
} // namespace

FrmProdClass::FrmProdClass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmProdClass"));
    setWindowTitle(QStringLiteral("상품 분류"));
    chkLock_ = CodeTableLockBox(this);
    btnDelete_ = new QPushButton(QStringLiteral("삭제 F4  "), this);
    btnDelete_->setObjectName(QStringLiteral("btnDelete"));
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    auto* hint = new QLabel(QStringLiteral("빈 줄에 이름을 입력하면 왼쪽에서 고른 분류 아래에 추가됩니다."), this);
    QFrame* top = KeptTableTopPanel(this, chkLock_, {hint}, {btnDelete_, btnClose_});

    auto* levels = new QHBoxLayout;
    levels->setSpacing(6);
    for (int level = 0; level < kLevelCount; ++level) {
        auto* column = new QVBoxLayout;
        auto* caption = new QLabel(LevelName(level), this);
        caption->setObjectName(QStringLiteral("lblLevel%1").arg(level));
        caption->setAlignment(Qt::AlignCenter);
        caption->setFrameShape(QFrame::Panel);
        caption->setFrameShadow(QFrame::Raised);
        caption->setMinimumHeight(24);
        auto* grid = new SheetView(this);
        grid->setObjectName(QStringLiteral("spLevel%1").arg(level));
        // Lets eventFilter see this grid's FocusIn, which sets focusedLevel_ for deleteActive.
        grid->installEventFilter(this);
        CommonSpreadDesign(grid, {.readOnly = false, .sortable = false});
        Sheet* sheet = grid->sheet();
        sheet->setMaxCols(2);
        sheet->setHeaderTexts({QStringLiteral("분류명"), QStringLiteral("코드")});
        sheet->setColumnWidth(kColName, 18);
        sheet->setColumnWidth(kColPath, 9);
        // The path column is never typed into; addEntryRow locks it again after each change in the
        // row count.
        LockSpreadColumn(grid, kColPath);
        grids_[level] = grid;
        column->addWidget(caption);
        column->addWidget(grid, 1);
        levels->addLayout(column, 1);

        connect(grid, &SheetView::cellEdited, this,
                [this, level](int col, int row, const QString& previous) { edited(level, col, row, previous); });
        // Only levels before the last have a neighbour to refresh, and moving between columns of
        // the same row reloads nothing.
        if (level + 1 < kLevelCount)
            connect(grid, &SheetView::activeCellChanged, this, [this, level](int, int row, int, int previousRow) {
                if (row != previousRow) fillLevel(level + 1);
            });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(top);
    layout->addLayout(levels, 1);
    setMinimumSize(640, 360);
    resize(900, 520);

    DecorateForm(this, true);
    connect(btnDelete_, &QPushButton::clicked, this, &FrmProdClass::deleteActive);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmProdClass::reload()
{
    fillLevel(0);
}

// Rows are 1-based, so row 0 or a row past maxRows gives an empty string; the trailing entry row
// has no path yet and also gives an empty one.
QString FrmProdClass::chosenPath(int level) const
{
    const SheetView* grid = grids_[level];
    const int row = grid->activeRow();
    if (row < 1 || row > grid->sheet()->maxRows()) return {};
    return grid->sheet()->text(kColPath, row);
}

// Appends one blank row for typing a new class name, then relocks the path column so the new row's
// path cell is read-only as well.
void FrmProdClass::addEntryRow(int level)
{
    Sheet* sheet = grids_[level]->sheet();
    sheet->setMaxRows(sheet->maxRows() + 1);
    LockSpreadColumn(grids_[level], kColPath);
}

// Reloads one level and then, by recursion, every level to its right, so fillLevel(0) rebuilds all
// three. A lower level whose left grid has no chosen class runs no query and shows only the entry
// row; a query error is shown by ShowQueryError and leaves the list empty.
void FrmProdClass::fillLevel(int level)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SheetView* grid = grids_[level];
    Sheet* sheet = grid->sheet();
    const QString parent = level == 0 ? QString() : chosenPath(level - 1);
    std::vector<product_store::ProductClass> classes;
    if (level == 0 || !parent.isEmpty()) {
        GuardDb(
            [&] {
                Database& db = MainDb();
                classes = level == 0 ? product_store::LargeClasses(db, false)
                          : level == 1 ? product_store::MiddleClasses(db, parent, false)
                                       : product_store::SmallClasses(db, parent, false);
            },
            ShowQueryError);
    }
    {
        // Blocking signals keeps the text and active-cell changes below from firing cellEdited or
        // activeCellChanged, which would re-enter edited or fillLevel halfway through the rebuild.
        const QSignalBlocker quiet(grid);
        sheet->setMaxRows(0);
        sheet->setMaxRows(int(classes.size()));
        for (int r = 0; r < int(classes.size()); ++r) {
            // Row r + 1 holds classes[r]: three classes fill rows 1 to 3, and addEntryRow then
            // makes row 4 the blank entry row.
            sheet->setText(kColName, r + 1, classes[size_t(r)].name);
            sheet->setText(kColPath, r + 1, classes[size_t(r)].path);
        }
        addEntryRow(level);
        // Row 1 is made active while signals are blocked, so the next level is refreshed by the
        // explicit call at the end rather than by activeCellChanged.
        grid->setActiveCell(kColName, 1);
    }
    QApplication::restoreOverrideCursor();
    if (level + 1 < kLevelCount) fillLevel(level + 1);
}

// Acts only on name-column edits whose text differs from the previous one, and when the lock box
// is checked ReallyEdit must confirm first. A row with a path is renamed; a row without one
// becomes a new class under the left level's choice. Any outcome other than a save puts the
// previous text back.
void FrmProdClass::edited(int level, int col, int row, const QString& previous)
{
    SheetView* grid = grids_[level];
    Sheet* sheet = grid->sheet();
    if (col != kColName) return;
    const QString name = sheet->text(kColName, row);
    if (name == previous) return;
    if (chkLock_->isChecked() && !ReallyEdit(grid, previous, col, row, true)) return;
    const QString path = sheet->text(kColPath, row);
    bool saved = false;
    GuardDb(
        [&] {
            if (!path.isEmpty()) {
                // A count of zero from RenameClass counts as a failure, so the old name is
                // restored.
                saved = RenameClass(MainDb(), path, name) > 0;
                return;
            }
            // A blank name in the entry row adds nothing; saved stays false and the cell reverts.
            if (name.trimmed().isEmpty()) return;
            const QString parent = level == 0 ? QString() : chosenPath(level - 1);
            if (level > 0 && parent.isEmpty()) {
                InfoMsg(QStringLiteral("먼저 왼쪽에서 ") + LevelName(level - 1) + QStringLiteral("를 선택하세요."));
                return;
            }
            const product_store::ProductClass added = AddClass(MainDb(), level, parent, name);
            // An empty code from AddClass means nothing was added.
            if (added.code.isEmpty()) return;
            const QSignalBlocker quiet(grid);
            sheet->setText(kColPath, row, added.path);
            // Once the path is written, the row is an existing class, so a new last row is
            // appended to keep one blank row for typing.
            if (row == sheet->maxRows()) addEntryRow(level);
            saved = true;
        },
        ShowExecError);
    if (!saved) {
        const QSignalBlocker quiet(grid);
        sheet->setText(kColName, row, previous);
    } else if (level + 1 < kLevelCount && row == grid->activeRow()) {
        fillLevel(level + 1);
    }
    grid->setFocus();
}

// Works on the grid of the level that last had the focus. DeleteKeptRow gets a usage check through
// ClassUsedBy and the delete itself. Only when it reports a deletion is the row removed from the
// grid, an entry row added and the levels to the right reloaded.
void FrmProdClass::deleteActive()
{
    SheetView* grid = grids_[focusedLevel_];
    Sheet* sheet = grid->sheet();
    const int row = grid->activeRow();
    const QString path = row >= 1 && row <= sheet->maxRows() ? sheet->text(kColPath, row) : QString();
    if (path.isEmpty()) {
        InfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        return;
    }
    const bool deleted = DeleteKeptRow(
        grid, row, kColPath, [&] { return ClassUsedBy(MainDb(), path); },
        [&] { return DeleteClass(MainDb(), path); });
    if (!deleted) return;
    {
        const QSignalBlocker quiet(grid);
        DeleteSpreadRow(grid, row, true, true);
        addEntryRow(focusedLevel_);
    }
    if (focusedLevel_ + 1 < kLevelCount) fillLevel(focusedLevel_ + 1);
    grid->setFocus();
}

bool FrmProdClass::eventFilter(QObject* watched, QEvent* event)
{
    // The event is never consumed, so the grid still handles its own focus.
    if (event->type() == QEvent::FocusIn)
        for (int level = 0; level < kLevelCount; ++level)
            if (watched == grids_[level]) focusedLevel_ = level;
    return QDialog::eventFilter(watched, event);
}

void FrmProdClass::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F4: deleteActive(); return;
    case Qt::Key_F5: reload(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void FrmProdClass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loads only on the first show: after any fillLevel the large-class grid has at least its
    // entry row, so later shows keep the rows until F5.
    if (grids_[0]->sheet()->maxRows() == 0) reload();
    grids_[focusedLevel_]->setFocus();
}
