/*
 * Edits one product's price levels in a grid whose last row is always an empty entry row: typing
 * into it inserts a level, and editing an earlier row updates that level in the database at once.
 * Choosing a product, through InitForm or a lookup on the typed name, reads its basic prices and
 * reloads the grid through Refresh_Sheet, which ends by appending a fresh entry row. Switching the
 * side also reloads the grid, and typing in the product box clears it. The method column's
 * dropdown reports choices through the view's cellEdited signal, the same path that edited()
 * handles for every column. The calculation basis combo writes an option shared by all users, and
 * F4, caught by an application-wide event filter, deletes the last saved level.
 */
#include "ui/masters/frm_mlty_price.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "db/options.h"
#include "grid/sheet.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "ui/controls/form_style.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace price_level_store;

namespace {
// Sheet columns and rows are 1-based; the hidden key column holds the level's database key as
// text, and a key that reads as 0 is never updated.
constexpr int kColNumber = 1, kColValue = 2, kColMethod = 3, kColMemo = 4, kColKey = 5;
// Settings key under "Config" for the method chosen last, which seeds each new entry row.
const QString kLastMethodKey = QStringLiteral("LastMPriceType");
const QString kBasisOption = QStringLiteral("다중단가계산기준");

QString price(double value)
{
    // Price text as the labels show it, using the configured number of price decimals.
    return FormatDecimal(value, Opt().priceDecimals, true, true);
}

int methodIndex(const QString& text)
{
    // Text that is not a method name gives indexOf -1, so it becomes method 0; an empty cell reads
    // as the first method.
    return std::max<int>(0, int(MethodNames().indexOf(text)));
}

// The method column drops down its three methods (a click, or Space); a
// choice is written as soon as it is made. The arrow keys keep moving between
// rows, as in every other column, instead of changing the method in passing.
class MethodCellDelegate : public SheetDelegate {
public:
    explicit MethodCellDelegate(SheetView* view) : SheetDelegate(view), view_(view) {}

    // Up or Down inside the open combo goes to the view instead, so it moves between rows;
    // returning true keeps the combo from changing its choice.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                QApplication::sendEvent(view_, event);
                return true;
            }
        }
        return SheetDelegate::eventFilter(watched, event);
    }

    // activated fires only on a user's choice, so the choice is committed at once; the const_cast
    // is needed because commitData is emitted from this const method.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cmbMethod"));
        box->addItems(MethodNames());
        box->setFrame(false);
        auto* self = const_cast<MethodCellDelegate*>(this);
        connect(box, &QComboBox::activated, self, [self, box] { Q_EMIT self->commitData(box); });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Model indexes are 0-based and the sheet is 1-based, hence the +1 on both.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(methodIndex(view_->sheet()->text(index.column() + 1, index.row() + 1)));
    }
    // An unchanged choice, or one the model refuses, emits nothing; otherwise cellEdited carries
    // the old text, so FrmMltyPrice::edited saves the level.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box) return;
        const int col = index.column() + 1, row = index.row() + 1;
        const QString previous = view_->sheet()->text(col, row);
        if (box->currentText() == previous || !model->setData(index, box->currentText(), Qt::EditRole)) return;
        Q_EMIT view_->cellEdited(col, row, previous);
    }

private:
    SheetView* view_;
};
} // namespace

FrmMltyPrice::FrmMltyPrice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      txtinput_(new QLineEdit(this)),
      cmbBasePrice_(new QComboBox(this)),
      optBuy_(new QRadioButton(QStringLiteral("매입"), this)),
      optSale_(new QRadioButton(QStringLiteral("매출"), this)),
      lblGeneralPrice_(new QLabel(this)),
      spList_(new SheetView(this)),
      lblResult_(new QLabel(this)),
      btnClose_(new QPushButton(QStringLiteral("닫기 &C"), this))
{
    setObjectName(QStringLiteral("FrmMltyPrice"));
    setWindowTitle(QStringLiteral("다중단가"));
    txtinput_->setObjectName(QStringLiteral("txtinput"));
    cmbBasePrice_->setObjectName(QStringLiteral("cmbBasePrice"));
    cmbBasePrice_->addItems(BasisNames());
    optBuy_->setObjectName(QStringLiteral("Option1_0"));
    optSale_->setObjectName(QStringLiteral("Option1_1"));
    auto* sides = new QButtonGroup(this);
    // The button ids are the side constants, so idToggled and side() agree on which side is meant.
    sides->addButton(optBuy_, kBuySide);
    sides->addButton(optSale_, kSaleSide);
    optSale_->setChecked(true);
    lblGeneralPrice_->setObjectName(QStringLiteral("lblGeneralPrice"));
    lblResult_->setObjectName(QStringLiteral("lblResult"));
    spList_->setObjectName(QStringLiteral("spList"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    // Without this, a focused Close button would become the default button that Enter presses.
    btnClose_->setAutoDefault(false);

    QFrame* top = TopPanel(this);
    auto* form = new QGridLayout(top);
    form->setContentsMargins(8, 6, 8, 6);
    form->addWidget(new QLabel(QStringLiteral("상 품 명:"), top), 0, 0);
    form->addWidget(txtinput_, 0, 1, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("계산기준:"), top), 1, 0);
    form->addWidget(cmbBasePrice_, 1, 1);
    form->addWidget(optBuy_, 1, 2);
    form->addWidget(optSale_, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("기본단가:"), top), 2, 0);
    form->addWidget(lblGeneralPrice_, 2, 1, 1, 4);
    form->setColumnStretch(4, 1);

    auto* bottom = new QHBoxLayout;
    auto* deleteNote = new QLabel(QStringLiteral("삭제: F4 (※마지막 줄만 삭제가능)"), this);
    deleteNote->setObjectName(QStringLiteral("Label2"));
    bottom->addWidget(deleteNote);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("계산결과:"), this));
    bottom->addWidget(lblResult_);
    bottom->addStretch(1);
    bottom->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(top);
    layout->addWidget(spList_, 1);
    layout->addLayout(bottom);
    resize(600, 420);

    DecorateForm(this, true);
    // Clamped to the three methods; a stored value that is not a number reads as 0.
    lastMethod_ = qBound(0, Settings::get(QStringLiteral("Config"), kLastMethodKey, QStringLiteral("0")).toInt(), 2);
    {
        // Blocked so that loading the saved basis runs no handler.
        const QSignalBlocker block(cmbBasePrice_);
        cmbBasePrice_->setCurrentIndex(qBound(0, Opt().multiPriceBase, 2));
    }
    // Sorting would move the entry row away from the end, so the levels
    // keep their order.
    CommonSpreadDesign(spList_, {.readOnly = false, .sortable = false});
    Sheet* sheet = spList_->sheet();
    sheet->setMaxCols(5);
    sheet->setHeaderTexts({QStringLiteral("순번"), QStringLiteral("매출단가"), QStringLiteral("적용방식"),
                           QStringLiteral("메모"), QStringLiteral("key")});
    sheet->setColumnWidth(kColNumber, 6);
    sheet->setColumnWidth(kColValue, 14);
    sheet->setColumnWidth(kColMethod, 10);
    sheet->setColumnWidth(kColMemo, 40);
    sheet->setColumnHidden(kColKey, true);
    // The value column takes numbers with the configured price decimals.
    SetNumberCell(spList_, kColValue, Opt().priceDecimals, true);
    LockSpreadColumn(spList_, kColNumber);
    // The delegate takes the 0-based model column, hence kColMethod - 1.
    spList_->setItemDelegateForColumn(kColMethod - 1, new MethodCellDelegate(spList_));

    connect(spList_, &SheetView::cellEdited, this, &FrmMltyPrice::edited);
    // The result label follows row changes only; moving between columns of one row keeps it.
    connect(spList_, &SheetView::activeCellChanged, this, [this](int, int row, int, int previousRow) {
        if (row != previousRow) showResult(row);
    });
    // textEdited fires only on typing, not on setText in chooseProduct, so typing forgets the
    // chosen product while choosing one keeps it.
    connect(txtinput_, &QLineEdit::textEdited, this, [this] { dropProduct(); });
    connect(txtinput_, &QLineEdit::returnPressed, this, &FrmMltyPrice::productEntered);
    connect(cmbBasePrice_, &QComboBox::activated, this, &FrmMltyPrice::basisChosen);
    connect(sides, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) sideChosen();
    });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the value column's header for the default sale side; the window is hidden, so no reload
    // happens here.
    sideChosen();
    // The window sees its keys before its controls do, the cell editors included.
    qApp->installEventFilter(this);
}

FrmMltyPrice::~FrmMltyPrice()
{
    // The application keeps a pointer to this filter, so it must go before the window does.
    qApp->removeEventFilter(this);
}

// Any side other than kBuySide means sale. Signals are blocked so that sideChosen does not reload
// here, because chooseProduct reloads once for the new side.
void FrmMltyPrice::InitForm(const QString& product, const QString& shownName, int side)
{
    {
        const QSignalBlocker block(optBuy_);
        const QSignalBlocker block2(optSale_);
        sideButton(side == kBuySide ? kBuySide : kSaleSide)->setChecked(true);
    }
    spList_->sheet()->setHeaderText(kColValue, side == kBuySide ? QStringLiteral("매입단가") : QStringLiteral("매출단가"));
    chooseProduct(product, shownName);
}

int FrmMltyPrice::side() const
{
    return optBuy_->isChecked() ? kBuySide : kSaleSide;
}

// A level series is keyed by product, the logged-in user's office and the side.
LevelSeries FrmMltyPrice::series() const
{
    return {product_, LoginUser().officeCode, side()};
}

void FrmMltyPrice::chooseProduct(const QString& code, const QString& shownName)
{
    txtinput_->setText(shownName);
    product_ = code;
    readPrices();
    Refresh_Sheet();
}

void FrmMltyPrice::dropProduct()
{
    // Only the first keystroke after a choice reloads; later ones find the product already empty.
    if (product_.isEmpty()) return;
    product_.clear();
    readPrices();
    Refresh_Sheet();
}

void FrmMltyPrice::readPrices()
{
    // Reset first so that a read which does not assign leaves zero prices rather than the previous
    // product's.
    prices_ = {};
    if (product_.isEmpty()) {
        lblGeneralPrice_->clear();
        return;
    }
    GuardHandler(QStringLiteral("GetProdPrice"), this,
                 [&] { prices_ = GetProdPrices(MainDb(), product_, LoginUser().officeCode); });
    lblGeneralPrice_->setText(QStringLiteral("매입 ") + price(prices_.buy) + QStringLiteral("  매출 ") + price(prices_.sale)
                              + QStringLiteral("  기준 ") + price(prices_.base));
}

int FrmMltyPrice::entryRow() const
{
    // The entry row is always the last row; with no product the grid has no rows, so this is 0.
    return spList_->sheet()->maxRows();
}

void FrmMltyPrice::Refresh_Sheet()
{
    Sheet* sheet = spList_->sheet();
    // With no product the grid stays empty, without an entry row, so edits and deletions find no
    // row to act on.
    sheet->setMaxRows(0);
    if (product_.isEmpty()) return;
    std::vector<PriceLevel> levels;
    GuardHandler(QStringLiteral("Refresh_Sheet"), QStringLiteral("Frmmulty_price"),
                 [&] { levels = LoadLevels(MainDb(), series()); });
    // For example, 3 saved levels fill rows 1 to 3, the entry row becomes row 4, and the cursor
    // goes to its value cell.
    sheet->setMaxRows(int(levels.size()));
    for (int r = 0; r < int(levels.size()); ++r) writeLevelRow(r + 1, levels[size_t(r)]);
    appendEntryRow();
    spList_->setActiveCell(kColValue, entryRow());
    // A hidden window gets its focus from showEvent instead.
    if (isVisible()) spList_->setFocus();
}

void FrmMltyPrice::writeLevelRow(int row, const PriceLevel& level)
{
    Sheet* sheet = spList_->sheet();
    sheet->setNumber(kColNumber, row, level.number);
    sheet->setNumber(kColValue, row, level.value);
    sheet->setText(kColMethod, row, MethodNames().value(level.method));
    sheet->setText(kColMemo, row, level.memo);
    sheet->setText(kColKey, row, QString::number(level.key));
}

void FrmMltyPrice::appendEntryRow()
{
    Sheet* sheet = spList_->sheet();
    // The entry level is numbered by its row, e.g. 4 after 3 levels, and takes the method used
    // last.
    const int row = sheet->maxRows() + 1;
    sheet->setMaxRows(row);
    PriceLevel entry;
    entry.number = row;
    entry.method = lastMethod_;
    writeLevelRow(row, entry);
    // Locked again because the new row's number cell is not yet read-only.
    LockSpreadColumn(spList_, kColNumber);
}

PriceLevel FrmMltyPrice::levelOfRow(int row) const
{
    const Sheet* sheet = spList_->sheet();
    PriceLevel level;
    // An empty key cell reads as 0, which edited() treats as an unsaved row.
    level.key = sheet->text(kColKey, row).toLongLong();
    level.number = int(sheet->number(kColNumber, row));
    level.value = sheet->number(kColValue, row);
    level.method = methodIndex(sheet->text(kColMethod, row));
    level.memo = sheet->text(kColMemo, row);
    return level;
}

void FrmMltyPrice::edited(int col, int row, const QString& /*previous*/)
{
    // The number and key columns are never saved, and rows outside the grid are ignored.
    if (product_.isEmpty() || col == kColNumber || col == kColKey || row < 1 || row > entryRow()) return;
    const PriceLevel level = levelOfRow(row);
    // A method chosen on any row, saved or new, becomes the default for the next entry row.
    if (col == kColMethod && level.method != lastMethod_) {
        lastMethod_ = level.method;
        Settings::save(QStringLiteral("Config"), kLastMethodKey, QString::number(lastMethod_));
    }
    if (row == entryRow()) {
        // A failed insert leaves the typed row as the entry row, to try again.
        std::optional<PriceLevel> added;
        if (!GuardDb([&] { added = AddLevel(MainDb(), series(), level); }, ShowExecError)) return;
        // For example, row 4 typed while the database assigns number 5 means levels 4 and 5 now
        // both exist.
        if (added->number != row) {
            // Another computer added levels meanwhile: show them all.
            Refresh_Sheet();
            return;
        }
        // The returned level, with its key, replaces the typed row, and a new entry row follows,
        // e.g. row 5.
        writeLevelRow(row, *added);
        appendEntryRow();
    } else if (level.key != 0) {
        // The edited column picks which field is written; the memo column is the remaining case.
        const LevelField field = col == kColValue ? LevelField::Value : col == kColMethod ? LevelField::Method : LevelField::Memo;
        GuardDb([&] { UpdateLevel(MainDb(), level.key, field, level); }, ShowExecError);
    }
    // After an insert the entry row has moved down one, so the row just added shows its result; an
    // edit to an earlier row shows a result only when that row is the last saved level.
    if (row == entryRow() - 1) showResult(row);
}

void FrmMltyPrice::showResult(int row)
{
    // The entry row keeps what the label showed.
    if (row < 1 || row >= entryRow()) return;
    const PriceLevel level = levelOfRow(row);
    // The basis price is taken from the product's prices according to the shared basis option.
    const double basis = BasisPrice(prices_, Opt().multiPriceBase);
    lblResult_->setText(price(LevelPrice(level.method, level.value, basis, Opt().priceDecimals)));
}

void FrmMltyPrice::deleteLastLevel()
{
    // Only the row just above the entry row may go; with levels 1 to 3 and the entry row 4, row 3
    // must be active.
    const int row = spList_->activeRow();
    if (row < 1 || row != entryRow() - 1) {
        InfoMsg(QStringLiteral("입력된 마지막 자료만 삭제 가능합니다."));
        return;
    }
    if (!AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), QStringLiteral("다중단가"), false)) return;
    // Starts at Gone, so a failed database call ends in the warning.
    DeleteOutcome outcome = DeleteOutcome::Gone;
    GuardDb([&] { outcome = DeleteLastLevel(MainDb(), levelOfRow(row).key); }, ShowExecError);
    if (outcome == DeleteOutcome::Deleted) MyFloatMsg(QStringLiteral("자료를 삭제하였습니다."));
    else WarnMsg(QStringLiteral("자료를 삭제 할 수 없습니다.\n\n이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다."));
    // Reloaded in every case so the grid shows what the database now holds.
    Refresh_Sheet();
}

void FrmMltyPrice::productEntered()
{
    // With a product chosen, Enter only moves to the grid; typing first drops the product, so
    // Enter then searches.
    if (!product_.isEmpty()) {
        spList_->setFocus();
        return;
    }
    QString code;
    const QString shown = FindProd(txtinput_->text(), &code, {ucFindBox::findAnchorWidget(), 2}, false);
    // An empty code means no product was found or chosen.
    if (code.isEmpty() || code == product_) return;
    chooseProduct(code, shown);
}

void FrmMltyPrice::basisChosen(int index)
{
    // Nothing happens while hidden or when the choice equals the current option; a No answer
    // restores the combo without signals.
    if (!isVisible() || index == Opt().multiPriceBase) return;
    const QString question = QStringLiteral("계산기준 변경시 입력된 모든 상품의 단가에 적용됩니다.\n정말 변경하시겠습니까?\n\n"
                                            "※네트워크(2인이상) 사용자의 경우 다른 사용자에게 실시간으로 적용되지 않습니다.\n"
                                            "잘못된 계산을 방지하기 위해 수정후 모든 사용자의 프로그램 재시작을 권장합니다.\n\n");
    if (!AskYesNo(question)) {
        const QSignalBlocker block(cmbBasePrice_);
        cmbBasePrice_->setCurrentIndex(qBound(0, Opt().multiPriceBase, 2));
        return;
    }
    // A failed write keeps the old basis in use while the list shows the new one.
    if (!SetOption(kBasisOption, QString::number(index))) return;
    // The in-memory option changes only after the write succeeds, then the active row's result is
    // recomputed with it.
    Opt().multiPriceBase = index;
    showResult(spList_->activeRow());
}

void FrmMltyPrice::sideChosen()
{
    spList_->sheet()->setHeaderText(kColValue, side() == kBuySide ? QStringLiteral("매입단가") : QStringLiteral("매출단가"));
    // While hidden, InitForm or the caller loads the grid, so only a visible window reloads.
    if (isVisible()) Refresh_Sheet();
}

bool FrmMltyPrice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtinput_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtinput_, &QLineEdit::selectAll);
    const QKeyEvent* key = PreviewedKey(this, watched, event);
    // F4 is consumed wherever PreviewedKey reports it for this window, editors included.
    if (key && key->key() == Qt::Key_F4) {
        deleteLastLevel();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmMltyPrice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With a product chosen the grid takes focus, otherwise the product box does.
    if (!product_.isEmpty()) spList_->setFocus();
    else txtinput_->setFocus();
}
