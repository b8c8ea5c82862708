/*
 * Keeps one day's buy list in an editable grid: the date picker sets day_, and the buttons and
 * function keys fill the grid from that day's sales, load or save the day's stored list, delete
 * rows, print or export. Every path that would replace the grid or close the window first goes
 * through mayDropChanges while modified_ is set. seen_ holds the stored bytes as last loaded,
 * copied over or saved, so saveList can count stored lines that the new list would drop. An entry
 * row is added again after the grid is emptied, sorted, cut by a delete or typed into at its last
 * row.
 */
#include "ui/orders/frm_rpt_todaybuy.h"

#include "core/prompter.h"
#include "db/database.h"
#include "grid/grid_printer.h"
#include "grid/layout_ini.h"
#include "grid/sheet.h"
#include "orders/purchase_list.h"
#include "rules/login_user.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_date.h"
#include "ui/grid/sheet_output.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Raised styled frame that holds the top and bottom strips of controls.
QFrame* buttonPanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

// autoDefault is off so that a button which takes focus is not made the default button.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Builds both strips around the grid, starts on today's date with an editable cell-mode grid, and
// wires every button and grid signal.
FrmRPT_todaybuy::FrmRPT_todaybuy(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmRPT_todaybuy"));
    setWindowTitle(QStringLiteral("구매할 상품 등록"));

    QFrame* top = buttonPanel(this, QStringLiteral("pnlTop"));
    auto* dateLabel = new QLabel(QStringLiteral("일자:"), top);
    hcDate_ = new HCDate(top);
    hcDate_->setObjectName(QStringLiteral("hcDate"));
    chkBuyOnly_ = new QCheckBox(QStringLiteral("구매자료만 보기"), top);
    chkBuyOnly_->setObjectName(QStringLiteral("chkBuyOnly"));
    btnQuery_ = button(top, QStringLiteral("btnQuery"), QStringLiteral("조회 F5"));
    btnPrint_ = button(top, QStringLiteral("btnPrint"), QStringLiteral("인쇄 F7"));
    btnExcel_ = button(top, QStringLiteral("btnExcel"), QStringLiteral("엑셀 F8"));
    btnClose_ = button(top, QStringLiteral("btnClose"), QStringLiteral("닫기 &C"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 4);
    topLayout->addWidget(dateLabel);
    topLayout->addWidget(hcDate_);
    topLayout->addSpacing(8);
    topLayout->addWidget(chkBuyOnly_);
    topLayout->addStretch();
    for (QPushButton* b : {btnQuery_, btnPrint_, btnExcel_, btnClose_}) topLayout->addWidget(b);

    spList_ = new SheetView(this);
    spList_->setObjectName(QStringLiteral("spList"));

    QFrame* bottom = buttonPanel(this, QStringLiteral("pnlBottom"));
    btnCopySale_ = button(bottom, QStringLiteral("btnCopySale"), QStringLiteral("매출가져오기"));
    btnSave_ = button(bottom, QStringLiteral("btnSave"), QStringLiteral("저장 F2"));
    btnRecDel_ = button(bottom, QStringLiteral("btnRecDel"), QStringLiteral("삭제 F4"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 4, 6, 4);
    bottomLayout->addWidget(btnCopySale_);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btnSave_);
    bottomLayout->addWidget(btnRecDel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(top);
    layout->addWidget(spList_, 1);
    layout->addWidget(bottom);

    setMinimumSize(TwipsToPixels(4500), TwipsToPixels(4500));
    DecorateForm(this, true);

    // day_ is set before the field so that a Change raised by setDate would find the picked date
    // equal to day_ and do nothing.
    day_ = QDate::currentDate();
    hcDate_->field()->setDate(day_);
    // Cell mode is the normal state; deleteActiveRow switches to row mode only while it asks.
    CommonSpreadDesign(spList_, {.readOnly = false, .rowMode = false});
    SetupBuyList(*spList_->sheet());

    connect(hcDate_, &HCDate::Change, this, &FrmRPT_todaybuy::dateChanged);
    // The buy-only filter is applied to the rows already shown, without a reload; loadList also
    // passes its state.
    connect(chkBuyOnly_, &QCheckBox::toggled, this, [this](bool on) { ShowBuyOnly(*spList_->sheet(), on); });
    connect(btnQuery_, &QPushButton::clicked, this, &FrmRPT_todaybuy::loadList);
    connect(btnPrint_, &QPushButton::clicked, this, &FrmRPT_todaybuy::printList);
    connect(btnExcel_, &QPushButton::clicked, this, &FrmRPT_todaybuy::exportList);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnCopySale_, &QPushButton::clicked, this, &FrmRPT_todaybuy::copySales);
    connect(btnSave_, &QPushButton::clicked, this, &FrmRPT_todaybuy::saveList);
    connect(btnRecDel_, &QPushButton::clicked, this, &FrmRPT_todaybuy::deleteActiveRow);
    connect(spList_, &SheetView::cellEdited, this, &FrmRPT_todaybuy::cellEdited);
    // A header click sorts every row, the entry row among them.
    connect(spList_, &SheetView::sorted, this, [this] { AddBuyListEntryRow(*spList_->sheet()); });
    connect(spList_, &SheetView::cellRightClicked, this, [this] { ShowSpreadPopup(this, spList_); });
    connect(spList_, &SheetView::columnWidthChanged, this, [this](int col) { SaveSpreadColWidth(this, spList_, col); });

    // The window sees its keys before its controls do, the cell editors included.
    qApp->installEventFilter(this);
}

// The filter was installed on the application object, which outlives this window, so it has to be
// taken off here.
FrmRPT_todaybuy::~FrmRPT_todaybuy()
{
    qApp->removeEventFilter(this);
}

// True at once when nothing is unsaved; otherwise whatNext is added below the warning and the
// clerk's answer decides.
bool FrmRPT_todaybuy::mayDropChanges(const QString& whatNext)
{
    return !modified_ || AskYesNo(QStringLiteral("변경된 내용이 저장되지 않았습니다.\n") + whatNext, {}, false);
}

// Leaves only a fresh entry row and counts the grid as unchanged; seen_ is left to the caller.
void FrmRPT_todaybuy::emptyList()
{
    Sheet* sheet = spList_->sheet();
    sheet->setMaxRows(0);
    AddBuyListEntryRow(*sheet);
    modified_ = false;
}

void FrmRPT_todaybuy::dateChanged()
{
    const QDate picked = hcDate_->field()->Date();
    if (!picked.isValid() || picked == day_) return;   // still being typed, or no change
    // Typing that is not saved yet is not thrown away without a word.
    if (!mayDropChanges(QStringLiteral("그래도, 조회하시겠습니까?"))) {
        // The blocker keeps the reset from raising Change and re-entering this method.
        const QSignalBlocker quiet(hcDate_);
        hcDate_->field()->setDate(day_);
        return;
    }
    day_ = picked;
    // seen_ described the previous day's stored list, so it cannot stand for the new day's.
    seen_.clear();
    // The new day starts empty; nothing is loaded until the clerk queries or copies sales.
    emptyList();
}

void FrmRPT_todaybuy::copySales()
{
    if (!mayDropChanges(QStringLiteral("그래도, 조회하시겠습니까?"))) return;
    const auto store = BuyListStoreFor(MainDb());
    if (store->exists(day_)
        && !AskYesNo(QStringLiteral("이미 같은날에 저장된 자료가 있습니다.\n"
                                    "[매출가져오기] 후 저장시 이전에 입력한 내용은 사라집니다.\n"
                                    "그래도, 가져오시겠습니까?"),
                     {}, false))
        return;
    // Taking the stored bytes as seen_ records that the clerk agreed to replace them, so the later
    // save does not ask about them again; a missing or unreadable list gives an empty seen_.
    seen_ = store->load(day_).value_or(QByteArray());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Sheet* sheet = spList_->sheet();
    emptyList();
    int rows = 0;
    // rows keeps 0 unless the fill returns a count, and 0 leads to the no-result message below.
    GuardHandler(QStringLiteral("btnCopySale_Click"), this, [&] { rows = FillBuyListFromSales(MainDb(), *sheet, day_); });
    AddBuyListEntryRow(*sheet);
    // Row 1's stock column is made active so that typing starts where the clerk enters stock.
    if (rows > 0) spList_->setActiveCell(BuyCol::Stock, 1);
    else if (isVisible()) MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    spList_->viewport()->update();
    QApplication::restoreOverrideCursor();
    // Focus moves only after the cursor is restored, and only when something was filled.
    if (rows > 0) spList_->setFocus();
}

void FrmRPT_todaybuy::loadList()
{
    if (!mayDropChanges(QStringLiteral("그래도, 조회하시겠습니까?"))) return;
    modified_ = false;
    const auto store = BuyListStoreFor(MainDb());
    QString error;
    const std::optional<QByteArray> bytes = store->load(day_, &error);
    // A read error is reported and the grid is left as it is.
    if (!error.isEmpty()) {
        WarnMsg(error);
        return;
    }
    if (!bytes) return;   // no list saved that day: the grid stays as it is
    seen_ = *bytes;
    Sheet* sheet = spList_->sheet();
    LoadBuyListBytes(*sheet, *bytes, chkBuyOnly_->isChecked());
    // The grid takes focus only when it holds more than one row.
    if (sheet->maxRows() > 1) spList_->setFocus();
}

bool FrmRPT_todaybuy::saveList()
{
    const auto store = BuyListStoreFor(MainDb());
    const QByteArray bytes = BuyListFileBytes(*spList_->sheet());
    // A list that cannot be read now is no list to lose; its save reports.
    const int lost = BuyListLinesLost(store->load(day_).value_or(QByteArray()), seen_, bytes);
    if (lost > 0
        && !AskYesNo(QStringLiteral("이미 같은날에 저장된 자료가 있습니다.\n저장하면 저장된 자료 중 %1줄이 사라집니다.\n"
                                    "그래도, 저장하시겠습니까?")
                         .arg(lost),
                     {}, false))
        return false;
    QString error;
    if (!store->save(day_, bytes, &error)) {
        // A failed save keeps modified_ and seen_ unchanged, so the typing still counts as
        // unsaved.
        ShowErrorBox(75, error, QStringLiteral("btnSave_Click"), objectName(), ErrorPlace::Form);
        return false;
    }
    // What was just written becomes what the clerk has seen, so saving again does not ask about
    // these lines.
    seen_ = bytes;
    MyFloatMsg(QStringLiteral("자료가 저장되었습니다."));
    modified_ = false;
    return true;
}

// Header row 0 and rows past the end are ignored.
void FrmRPT_todaybuy::deleteActiveRow()
{
    const int row = spList_->activeRow();
    if (row < 1 || row > spList_->sheet()->maxRows()) return;
    // Row mode highlights the whole row while the clerk is asked; it is turned off again whatever
    // the answer.
    spList_->setRowMode(true);
    spList_->setActiveCell(spList_->activeCol(), row);
    const bool yes = AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), QStringLiteral("삭제"), true);
    if (yes) {
        DeleteSpreadRow(spList_, row, true, true);
        // The deleted row may have been the entry row, so an entry row is added again.
        AddBuyListEntryRow(*spList_->sheet());
        modified_ = true;
    }
    spList_->setRowMode(false);
    spList_->viewport()->update();
    spList_->setFocus();
}

void FrmRPT_todaybuy::cellEdited(int col, int row, const QString& previousText)
{
    Sheet* sheet = spList_->sheet();
    // An edit that left the text as it was changes nothing and does not mark the list modified.
    if (sheet->text(col, row) == previousText) return;
    // A change to sale quantity or stock recomputes that row's buy quantity; row 0 is the header.
    if ((col == BuyCol::SaleQty || col == BuyCol::Stock) && row > 0) RecomputeBuyQty(*sheet, row);
    modified_ = true;
    // Typing into the last row, the entry row, turns it into a real line and adds a new entry row
    // below it.
    if (row == sheet->maxRows()) AddBuyListEntryRow(*sheet);
}

void FrmRPT_todaybuy::printList()
{
    Sheet& sheet = *spList_->sheet();
    // withoutEntryRow lives until the method returns, so it is in force for the whole PrintSheet
    // call.
    const BuyListPrintScope withoutEntryRow(sheet);
    PrintSheet(this, sheet, BuyListPrintSettings(day_, LoginUser().officeName));
}

QString FrmRPT_todaybuy::exportList()
{
    // Returns what ExportToExcelFile returns for the grid, written under the sheet name "Sheet1".
    return ExportToExcelFile(spList_, QStringLiteral("Sheet1"));
}

bool FrmRPT_todaybuy::eventFilter(QObject* watched, QEvent* event)
{
    // PreviewedKey yields a key event only when it belongs to this window; anything else goes on
    // unchanged.
    const QKeyEvent* key = PreviewedKey(this, watched, event);
    if (!key) return QWidget::eventFilter(watched, event);
    // F2 is not among them: the list is saved by its button only.
    switch (key->key()) {
    // A handled key returns true, so the focused control, a cell editor included, never receives
    // it.
    case Qt::Key_F3:
        hcDate_->field()->setFocus();
        return true;
    case Qt::Key_F4:
        deleteActiveRow();
        return true;
    case Qt::Key_F5:
        loadList();
        return true;
    case Qt::Key_F7:
        printList();
        return true;
    case Qt::Key_F8:
        exportList();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FrmRPT_todaybuy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // place_ is given a default size in twips for opening the window.
    place_.open(this, QSize(TwipsToPixels(11430), TwipsToPixels(9195)));
}

void FrmRPT_todaybuy::closeEvent(QCloseEvent* event)
{
    // Declining keeps the window open and place_ untouched.
    if (!mayDropChanges(QStringLiteral("그래도, 종료하시겠습니까?"))) {
        event->ignore();
        return;
    }
    place_.close(this);
    QWidget::closeEvent(event);
}
