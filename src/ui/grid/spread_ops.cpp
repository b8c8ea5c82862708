/*
 * Applies the shared grid set-up and cell operations to a SheetView and its Sheet, and runs the
 * grid's right-click popup. Column and row arguments go through resolveCol and resolveRow: -2
 * becomes the active cell's column or row, and any other value passes through unchanged. The two
 * set-up functions wrap each setting in step, so a setting that throws is reported in an error box
 * and the settings after it still run. A popup choice goes from ShowSpreadPopup to ShowPopupMenu,
 * which builds the menu from "NNcaption" items and returns the number NN, and then to
 * RunSpreadPopupCommand, which prompts for a value, applies it and stores it with
 * SaveSpreadIni_Gn.
 */
#include "ui/grid/spread_ops.h"

#include "core/prompter.h"
#include "grid/layout_ini.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/sheet_view.h"

#include <QCursor>
#include <QMenu>
#include <cmath>
#include <exception>

namespace {
// Module name given to the error box when a set-up step fails.
const QString kModule = QStringLiteral("MduSpread");

int resolveCol(SheetView* grid, int col)
{
    // Only -2 is replaced; -1 (whole column) and real column numbers pass through. For example,
    // with the active cell in column 4, resolveCol(grid, -2) gives 4.
    return col == -2 ? grid->activeCol() : col;
}

int resolveRow(SheetView* grid, int row)
{
    return row == -2 ? grid->activeRow() : row;
}

// Runs one set-up step; an error is reported and the set-up goes on.
template <typename F>
void step(F&& f)
{
    // Only std::exception is caught; anything else thrown leaves the set-up function.
    try {
        f();
    } catch (const std::exception& e) {
        ShowErrorBox(5, QString::fromLocal8Bit(e.what()), QStringLiteral("CommonSpreadDesign"), kModule);
    }
}

// The popup's input boxes: an answer that is not a number counts as 0.
double answerValue(const QString& answer)
{
    bool ok = false;
    // Surrounding blanks are trimmed first, so " 12 " reads as 12. Text that does not parse, and
    // infinite or NaN results, all come back as 0.
    const double v = answer.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Asks until the answer is empty, 0, or within lo..hi.
QString askInRange(const QString& caption, const QString& prompt, const QString& initial, double lo, double hi)
{
    for (;;) {
        bool ok = false;
        QString answer = CurrentPrompter().inputText(caption, prompt, initial, &ok);
        // A cancelled dialog is treated like an empty answer and ends the loop.
        if (!ok) answer.clear();
        if (answer.isEmpty()) return answer;
        const double v = answerValue(answer);
        // 0 is accepted as the request for the default, and so is any non-numeric text, because it
        // also counts as 0. With lo 8 and hi 100, "5" asks again, while "0", "abc" and "50" are
        // returned.
        if (v == 0 || (v >= lo && v <= hi)) return answer;
    }
}
} // namespace

void CommonSpreadDesign(SheetView* grid, const SpreadDesign& design)
{
    if (!grid) return;
    // The binding takes the members in declaration order, so this list must follow the order of
    // the fields in SpreadDesign.
    const auto [readOnly, clearRows, sortable, rowMode, oddEven] = design;
    Sheet* sheet = grid->sheet();
    // (-1, -1) locks every cell; rowMode only takes effect on a read-only grid.
    if (readOnly) {
        step([&] { sheet->setLocked(-1, -1, true); });
        step([&] { grid->setEditable(false); });
        step([&] { grid->viewport()->setCursor(Qt::ArrowCursor); });
        step([&] { grid->setBlockSelection(false); });
        if (rowMode) step([&] { grid->setRowMode(true); });
    } else {
        // An editable grid gets none of the locking, pointer or selection changes.
        step([&] { grid->setEditable(true); });
    }
    // The header and selection colours are set whatever the options are.
    step([&] { grid->setHeaderColors(QColor(185, 220, 185), QColor(3, 55, 6)); });
    step([&] { grid->setSelectionColors(QColor(254, 254, 186), Qt::black); });
    step([&] { grid->setTextTips(true); });
    if (clearRows) {
        // Setting zero rows empties the grid; the corner caption is written only when row headers
        // are shown.
        step([&] { sheet->setMaxRows(0); });
        if (grid->rowHeadersVisible()) step([&] { grid->setCornerText(QStringLiteral("No")); });
    }
    step([&] { grid->setSortable(sortable); });
    // A false oddEven leaves the grid's current striping as it is rather than switching it off.
    if (oddEven) step([&] { grid->setOddEvenColors(true); });
}

void SelectSpreadDesign(SheetView* grid, int editableCol, bool sortable, bool oddEven)
{
    if (!grid) return;
    Sheet* sheet = grid->sheet();
    // Locking then unlocking must stay in this order inside one step: everything is locked, then
    // only editableCol is opened. If the first call throws, the column is not unlocked either.
    step([&] {
        sheet->setLocked(-1, -1, true);
        sheet->setLocked(editableCol, -1, false);
    });
    step([&] { grid->viewport()->setCursor(Qt::ArrowCursor); });
    step([&] { grid->setEditable(false); });
    step([&] { grid->setSelectionColors(QColor(0, 80, 250), Qt::white); });
    // Unlike a read-only CommonSpreadDesign grid, block selection is switched on here.
    step([&] { grid->setBlockSelection(true); });
    step([&] { sheet->setMaxRows(0); });
    step([&] { grid->setHeaderColors(QColor(185, 220, 185), QColor(3, 55, 6)); });
    if (grid->rowHeadersVisible()) step([&] { grid->setCornerText(QStringLiteral("No")); });
    step([&] { grid->setTextTips(true); });
    step([&] { grid->setSortable(sortable); });
    if (oddEven) step([&] { grid->setOddEvenColors(true); });
}

void SetNumberCell(SheetView* grid, int col, int decimals, bool vcenter, int row, bool negativeRed)
{
    // The row defaults to -1 in the header, which formats the whole column.
    grid->sheet()->setNumberCell(resolveCol(grid, col), resolveRow(grid, row), decimals, vcenter, negativeRed);
}

void DeleteSpreadRow(SheetView* grid, int row, bool showNotice, bool shrink)
{
    Sheet* sheet = grid->sheet();
    row = resolveRow(grid, row);
    // Rows outside 1..maxRows are ignored, and so is -1, which is below 1.
    if (row < 1 || row > sheet->maxRows()) return;
    sheet->deleteRows(row, 1);
    // For example, with 10 rows, deleting row 3 leaves 9. With shrink the count becomes the number
    // of data rows; without it, a row is inserted at position 10, bringing the count back to 10.
    if (shrink) sheet->setMaxRows(sheet->dataRowCount());
    else sheet->insertRows(sheet->maxRows() + 1, 1);
    // Repaints so the removed row disappears at once.
    grid->viewport()->update();
    if (showNotice) MyFloatMsg(QStringLiteral("자료를 삭제하였습니다."));
}

void LockSpreadColumn(SheetView* grid, int col, ColumnLock how)
{
    const auto [lock, paint] = how;
    Sheet* sheet = grid->sheet();
    col = resolveCol(grid, col);
    sheet->setLocked(col, -1, lock);
    // Locked columns are painted grey (225, 225, 225) and unlocked ones white; with paint false
    // the colour stays untouched.
    if (paint) sheet->setBackColor(col, -1, lock ? QColor(225, 225, 225) : QColor(255, 255, 255));
}

void SetBlockBackColor(SheetView* grid, int col, int row, int col2, int row2, const QColor& color)
{
    grid->sheet()->setBlockBackColor(resolveCol(grid, col), resolveRow(grid, row), resolveCol(grid, col2),
                                     resolveRow(grid, row2), color);
}

QString GetCellText(SheetView* grid, int col, int row)
{
    // A null grid gives an empty string instead of a cell read.
    if (!grid) return {};
    return grid->sheet()->text(resolveCol(grid, col), resolveRow(grid, row));
}

bool ReallyEdit(SheetView* grid, const QString& previousValue, int col, int row, bool defaultYes,
                const QString& message)
{
    try {
        Sheet* sheet = grid->sheet();
        col = resolveCol(grid, col);
        row = resolveRow(grid, row);
        // Columns and rows are resolved before the active cell moves, so -2 still refers to the
        // cell that was active on entry.
        grid->setActiveCell(col, row);
        // The cell's own colours are kept so they can be put back after the question, whatever the
        // answer.
        const QColor back = sheet->backColor(col, row);
        const QColor fore = sheet->foreColor(col, row);
        // The cell is highlighted so the user sees which value the question is about.
        sheet->setBackColor(col, row, QColor(0, 80, 250));
        sheet->setForeColor(col, row, QColor(255, 255, 128));
        // The caller's message, or the default question when it is empty, is followed by the
        // previous value on its own line.
        const QString question = (message.isEmpty() ? QStringLiteral("정말 수정하시겠습니까?") : message)
                                 + QStringLiteral("\n이전 데이터: ") + previousValue;
        const bool yes = AskYesNo(question, QString(), defaultYes);
        sheet->setBackColor(col, row, back);
        sheet->setForeColor(col, row, fore);
        // On No the old value is written back; on Yes the cell keeps whatever it now holds.
        if (!yes) sheet->setText(col, row, previousValue);
        grid->setFocus();
        return yes;
    } catch (const std::exception& e) {
        ShowErrorBox(5, QString::fromLocal8Bit(e.what()), QStringLiteral("ReallyEdit"), QStringLiteral("modSpread60"));
        return false;
    }
}

QMenu* BuildPopupMenu(QWidget* owner, const QStringList& items)
{
    // The menu is a Qt child of owner, which deletes it if it still exists when owner is
    // destroyed.
    auto* menu = new QMenu(owner);
    for (const QString& item : items) {
        // Only an item that is exactly "-" becomes a separator.
        if (item == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        // The first two characters are the command and the rest is the caption: "07Print" shows
        // "Print" and stores 7. Non-digit prefixes store 0.
        QAction* a = menu->addAction(item.mid(2));
        a->setData(item.left(2).toInt());
    }
    return menu;
}

int ShowPopupMenu(QWidget* window, const QStringList& items)
{
    try {
        QMenu* menu = BuildPopupMenu(window, items);
        // exec blocks until an item is chosen or the menu is dismissed; dismissal returns null,
        // which becomes 0.
        const QAction* chosen = menu->exec(QCursor::pos());
        const int command = chosen ? chosen->data().toInt() : 0;
        // deleteLater removes the menu on the next pass of the event loop instead of immediately.
        menu->deleteLater();
        return command;
    } catch (const std::exception& e) {
        ShowErrorBox(5, QString::fromLocal8Bit(e.what()), QStringLiteral("ShowPopupMenu"), QStringLiteral("ModWinApi"));
        return 0;
    }
}

const QStringList& SpreadPopupItems()
{
    // Built once. The last item carries 00, the same number as dismissing the menu, so choosing it
    // does nothing.
    static const QStringList items{
        QStringLiteral("01그리드 【줄높이】변경"),
        QStringLiteral("02【글자크기】       변경"),
        QStringLiteral("-"),
        QStringLiteral("03폼 및 그리드 설정【초기화】"),
        QStringLiteral("-"),
        QStringLiteral("00메    뉴      닫    기"),
    };
    return items;
}

void ShowSpreadPopup(QWidget* window, SheetView* grid, const QString& suffix)
{
    // A command of 0, or any number other than 1 to 3, matches no branch in RunSpreadPopupCommand.
    RunSpreadPopupCommand(window, grid, ShowPopupMenu(window, SpreadPopupItems()), suffix);
}

void RunSpreadPopupCommand(QWidget* window, SheetView* grid, int command, const QString& suffix)
{
    Sheet* sheet = grid->sheet();
    if (command == 1) {
        // The current height comes from row 1 when there are rows, otherwise from the default row
        // height, cut down to an int.
        const int current = int(sheet->maxRows() > 0 ? sheet->rowHeight(1) : sheet->defaultRowHeight());
        const QString answer = askInRange(QStringLiteral("그리드의 줄높이 변경"),
                                          QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~100, 0:기본값)"),
                                          QString::number(current), 8, 100);
        // A cancelled prompt or an unchanged value stores nothing. For example, with a current
        // height of 20 and the answer "20", the function returns here.
        if (answer.isEmpty() || answerValue(answer) == current) return;
        const double v = answerValue(answer);
        // An answer of 0 changes nothing now, but the "0" is still stored so the default applies
        // next time.
        if (v != 0) ApplyRowHeight(*sheet, v);
        SaveSpreadIni_Gn(window, grid, QStringLiteral("RowHeight"), answer, suffix);
    } else if (command == 2) {
        // The current size is read from cell (1, 1).
        const int current = int(sheet->fontSize(1, 1));
        const QString answer = askInRange(QStringLiteral("그리드내 글자크기 변경"),
                                          QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~20, 0:기본값)"),
                                          QString::number(current), 8, 20);
        if (answer.isEmpty() || answerValue(answer) == current) return;
        const double v = answerValue(answer);
        if (v != 0) ApplyFontSize(*sheet, v);
        SaveSpreadIni_Gn(window, grid, QStringLiteral("FontSize"), answer, suffix);
    } else if (command == 3) {
        if (!AskYesNo(QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이\n\n"
                                     ", 줄높이, 글자크기등이 모두 초기화 됩니다.\n\n초기화 하시겠습니까?"),
                      QString(), true))
            return;
        // The stored layout is named by the window's object name with the suffix appended.
        DelFormIni(window->objectName() + suffix);
        // Nothing is reset in the open window; the cleared layout only shows once the window is
        // reopened.
        InfoMsg(QStringLiteral("초기화를 완료하였습니다.\n\n현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
    }
}

void MergeEqualCells(SheetView* grid, int col, int withinCol)
{
    Sheet* sheet = grid->sheet();
    // The column's merges of before (another order of the rows) go first.
    QList<Sheet::Span> old;
    for (const Sheet::Span& s : sheet->spans())
        if (s.col == col && s.cols == 1) old << s;
    for (const Sheet::Span& s : old) sheet->removeSpan(s.col, s.row);
    const int rows = sheet->maxRows();
    // Each pass handles one run of equal cells, and r jumps past the end of that run.
    for (int r = 1; r <= rows;) {
        int end = r;
        const QString text = sheet->text(col, r);
        // A run grows while the next row has the same text and, when withinCol is set, the same
        // withinCol text as the run's first row. For example, col A,A,B with withinCol X,Y,Y gives
        // no merge, because rows 1 and 2 differ in withinCol.
        while (end < rows && sheet->text(col, end + 1) == text
               && (withinCol == 0 || sheet->text(withinCol, end + 1) == sheet->text(withinCol, r)))
            ++end;
        // Single rows and runs of empty text are not merged; the span covers end - r + 1 rows of
        // one column.
        if (end > r && !text.isEmpty()) sheet->addSpan(col, r, 1, end - r + 1);
        r = end + 1;
    }
}
