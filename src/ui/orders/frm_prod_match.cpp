/*
 * Edits one customer's mappings from external product wording to internal products, in a grid
 * where each accepted cell edit is written to the store at once through recSave. Columns 1–4 hold
 * the external code, name, spec and unit, columns 5–8 the internal product, and the hidden RowKey
 * column the stored mapping's key. An empty key marks a row not yet stored, and the last row is
 * kept as an empty entry row by addEntryRow. A product reaches a row by three paths: the product
 * prompt (chooseProduct), a chosen suggestion (showSuggestions, then takeSuggestion), or Enter on
 * an empty name. Each path writes the product with putProduct and then saves it. An
 * application-wide event filter passes F3, F4 and the grid's keys through the window before any
 * cell editor sees them.
 */
#include "ui/orders/frm_prod_match.h"

#include "core/prompter.h"
#include "orders/prod_match_store.h"
#include "rules/find_register.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"
#include "ui/orders/pass_input_gate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shown whenever recSave ends with nothing written, whether the store wrote no row or the save
// failed inside GuardHandler.
const QString kSaveFailed = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");
} // namespace

FrmProd_match::FrmProd_match(QWidget* parent)
    : QWidget(parent),
      fbCust_(new ucFindBox(this)),
      btnQuery_(new QPushButton(QStringLiteral("조회 F5"), this)),
      btnRecDel_(new QPushButton(QStringLiteral("삭제 F4"), this)),
      btnClose_(new QPushButton(QStringLiteral("닫기 &C"), this)),
      spList_(new SheetView(this)),
      lstSuggest_(new QListWidget(this))
{
    setObjectName(QStringLiteral("FrmProd_match"));
    setWindowTitle(QStringLiteral("외부데이터 상품매치"));
    fbCust_->setObjectName(QStringLiteral("fbCust"));
    btnQuery_->setObjectName(QStringLiteral("btnQuery"));
    btnRecDel_->setObjectName(QStringLiteral("btnRecDel"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    spList_->setObjectName(QStringLiteral("spList"));
    for (QPushButton* b : {btnQuery_, btnRecDel_, btnClose_}) b->setAutoDefault(false);
    QPalette red = btnRecDel_->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    btnRecDel_->setPalette(red);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("거래처:"), this));
    top->addWidget(fbCust_, 1);
    top->addStretch(1);
    top->addWidget(btnQuery_);
    top->addWidget(btnRecDel_);
    top->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(spList_, 1);
    // 15300 by 9195 twips.
    resize(1020, 613);

    Sheet* sheet = spList_->sheet();
    sheet->setMaxCols(9);
    // The first header row groups columns 1–4 and 5–8 under two captions. The RowKey header spans
    // both header rows, and the second row names each column.
    sheet->setHeaderRowCount(2);
    sheet->setHeaderText(ExtCode, QStringLiteral("외부데이터"), 1);
    sheet->addHeaderSpan(ExtCode, 1, 4);
    sheet->setHeaderText(Product, QStringLiteral("내부데이터(본프로그램)"), 1);
    sheet->addHeaderSpan(Product, 1, 4);
    sheet->setHeaderText(RowKey, QStringLiteral("ROWKEY"), 1);
    sheet->addHeaderSpan(RowKey, 1, 1, 2);
    sheet->setHeaderTexts({QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("단위"),
                           QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("단위"),
                           QStringLiteral("ROWKEY")},
                          2);
    const double widths[] = {10, 24, 14, 7, 9, 24, 14, 7, 8};
    for (int col = 1; col <= 9; ++col) sheet->setColumnWidth(col, widths[col - 1]);
    CommonSpreadDesign(spList_, {.readOnly = false, .rowMode = false});
    // The internal code, spec and unit are locked: only putProduct writes them. The internal
    // product name stays editable, because typing there runs the product search.
    for (int col : {int(Product), int(ProductSpec), int(ProductUnit)}) LockSpreadColumn(spList_, col);
    // The row key is how a row finds its mapping, nothing the clerk reads.
    sheet->setColumnHidden(RowKey, true);
    DecorateForm(this, true);

    fbCust_->setText(QString());
    fbCust_->setFindType(ucFindBox::Customer);
    fbCust_->setFilterVal(QStringLiteral("1"));
    lstSuggest_->setObjectName(QStringLiteral("lstSuggest"));
    // The list never takes the focus. The cell editor keeps receiving keys, and gridKey moves the
    // list's current row for Up and Down.
    lstSuggest_->setFocusPolicy(Qt::NoFocus);
    lstSuggest_->hide();
    // The grid's cell editors come and go; the window sees every key meant
    // for the grid (F3, F4, the suggestions, Enter on an empty product)
    // before the editor or the grid does.
    qApp->installEventFilter(this);
    connect(spList_, &SheetView::activeCellChanged, this, [this](int col, int row) { activeCellChanged(col, row); });
    connect(lstSuggest_, &QListWidget::itemDoubleClicked, this, [this] { takeSuggestion(); });
    connect(fbCust_, &ucFindBox::AfterFind, this, &FrmProd_match::customerFound);
    connect(btnQuery_, &QPushButton::clicked, this, &FrmProd_match::listMappings);
    connect(btnRecDel_, &QPushButton::clicked, this, &FrmProd_match::deleteMapping);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(spList_, &SheetView::cellEdited, this, &FrmProd_match::cellEdited);
    connect(spList_, &SheetView::cellRightClicked, this, [this] { ShowSpreadPopup(this, spList_); });
    connect(spList_, &SheetView::columnWidthChanged, this, [this](int col) { SaveSpreadColWidth(this, spList_, col); });
    // Empty cells sort last, so the entry row stays the last row; a sort
    // that had found it elsewhere would leave none, hence the check.
    connect(spList_, &SheetView::sorted, this, [this] { addEntryRow(); });
}

FrmProd_match::~FrmProd_match()
{
    // The filter was installed on the whole application, so it is removed here so that no later
    // event reaches this window after it is destroyed.
    qApp->removeEventFilter(this);
}

void FrmProd_match::showCustomer(const QString& code)
{
    // FindName fills the box, and listMappings then reads the code back out of it. If the code is
    // not found, the box code stays empty and listMappings asks for a customer.
    fbCust_->FindName(code);
    listMappings();
}

void FrmProd_match::customerFound(bool found)
{
    lstSuggest_->hide();
    // The suggester is dropped so that it is rebuilt from the database the next time suggestions
    // are needed.
    suggester_.reset();
    spList_->sheet()->setMaxRows(0);
    // An unknown customer leaves an empty grid that holds just an entry row.
    if (found) listMappings();
    else addEntryRow();
}

// Appends an entry row unless the last row already is one, meaning it has no RowKey and columns
// 1–8 are all empty. For example, 3 stored rows give maxRows 3, and the call makes it 4; a second
// call sees row 4 empty and unkeyed and leaves 4. A last row that is unkeyed but holds text gets
// another row after it.
void FrmProd_match::addEntryRow()
{
    Sheet* sheet = spList_->sheet();
    const int last = sheet->maxRows();
    if (last > 0 && sheet->text(RowKey, last).isEmpty()) {
        bool empty = true;
        for (int col = ExtCode; col <= ProductUnit; ++col) empty = empty && sheet->text(col, last).isEmpty();
        if (empty) return;
    }
    sheet->setMaxRows(last + 1);
}

void FrmProd_match::listMappings()
{
    // Without a customer code there is nothing to list; the focus goes to the name box.
    if (fbCust_->code().isEmpty()) {
        InfoMsg(QStringLiteral("거래처를 먼저 입력하세요."));
        fbCust_->nameBox()->setFocus();
        return;
    }
    Sheet* sheet = spList_->sheet();
    // The grid is emptied first, so a failed read shows no rows from the previous customer. Redraw
    // is off during the fill and turned back on at the end.
    sheet->setMaxRows(0);
    sheet->setRedraw(false);
    GuardHandler(QStringLiteral("Refresh_Sheet"), this, [&] {
        const QList<ProdMatchRow> rows = ProdMatchStore(MainDb()).list(fbCust_->code());
        sheet->setMaxRows(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const ProdMatchRow& m = rows[r];
            const QStringList values = {m.extCode,  m.extName,     m.extSpec,     m.extUnit,
                                        m.product,  m.productName, m.productSpec, m.productUnit};
            // The values are in grid column order, so index col lands in column col + 1.
            for (int col = 0; col < values.size(); ++col) sheet->setText(col + 1, r + 1, values[col]);
            sheet->setText(RowKey, r + 1, QString::number(m.code));
        }
        // The no-results message appears only while the window is visible, for example not when
        // showCustomer runs before the window is shown.
        if (rows.isEmpty() && isVisible()) MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    });
    // The entry row is added after the read whether or not the read succeeded, so the grid holds
    // at least one row afterwards, and the cursor lands on it.
    sheet->setMaxRows(sheet->maxRows() + 1);
    spList_->setActiveCell(1, sheet->maxRows());
    if (isVisible()) spList_->setFocus();
    sheet->setRedraw(true);
}

bool FrmProd_match::chooseProduct(int row, const QString& typed)
{
    QString code;
    // FindProd returns the chosen code through &code, and the product's other fields come back in
    // rest. The focus goes back to the grid before anything is written.
    const QString rest = FindProd(typed, &code, FindPlace{ucFindBox::findAnchorWidget(), PlaceCentredH}, true, true);
    spList_->setFocus();
    // An empty code means the prompt chose nothing, and the caller restores the cell.
    if (code.isEmpty()) return false;
    Sheet* sheet = spList_->sheet();
    if (code == kUnregisteredProductCode) {
        // The prompt names the typed word "not registered": the row stays
        // unmatched and shows nothing on our side.
        for (int col = Product; col <= ProductUnit; ++col) sheet->setText(col, row, QString());
        return true;
    }
    // The fields are separated by NUL characters. Fields 0, 1 and 4 give the name, spec and unit;
    // value() yields an empty text for a missing field instead of failing.
    const QStringList f = rest.split(QChar(0));
    putProduct(row, code, f.value(0), f.value(1), f.value(4));
    return true;
}

void FrmProd_match::putProduct(int row, const QString& code, const QString& name, const QString& spec, const QString& unit)
{
    Sheet* sheet = spList_->sheet();
    sheet->setText(Product, row, code);
    sheet->setText(ProductName, row, name);
    sheet->setText(ProductSpec, row, spec);
    sheet->setText(ProductUnit, row, unit);
}

void FrmProd_match::savedProduct(int row)
{
    // Saves the row the same way a product name edit does. If that row was the entry row, a new
    // entry row follows: with maxRows 5 and row 5 saved, maxRows becomes 6.
    if (recSave(ProductName, row) && row == spList_->sheet()->maxRows()) spList_->sheet()->setMaxRows(row + 1);
}

void FrmProd_match::activeCellChanged(int col, int row)
{
    // The suggestions follow the active cell: they show when the product name cell is entered and
    // are hidden anywhere else.
    if (col == ProductName) showSuggestions(row);
    else lstSuggest_->hide();
}

void FrmProd_match::showSuggestions(int row)
{
    lstSuggest_->hide();
    const Sheet* sheet = spList_->sheet();
    // Suggestions appear only for a stored row (one with a RowKey) that has no product yet and a
    // non-blank external name. The entry row therefore never gets suggestions.
    if (row < 1 || row > sheet->maxRows() || sheet->text(RowKey, row).isEmpty() || !sheet->text(Product, row).isEmpty()
        || sheet->text(ExtName, row).trimmed().isEmpty())
        return;
    QList<ProductCandidate> best;
    const bool ok = GuardHandler(QStringLiteral("ShowSuggest"), this, [&] {
        // The suggester is built on first use and kept until customerFound drops it.
        if (!suggester_) suggester_.emplace(MainDb());
        best = suggester_->best(sheet->text(ExtName, row), sheet->text(ExtSpec, row), sheet->text(ExtUnit, row));
    });
    // If the read fails or finds no candidates, the list stays hidden, because it was hidden on
    // entry.
    if (!ok || best.isEmpty()) return;
    lstSuggest_->clear();
    for (const ProductCandidate& c : best) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  %2  %3   (%4)").arg(c.name, c.spec, c.unit).arg(qRound(c.score)),
                                         lstSuggest_);
        // Each item carries code, name, spec and unit in the order putProduct takes them. The text
        // shows the score rounded to a whole number.
        item->setData(Qt::UserRole, QStringList{c.code, c.name, c.spec, c.unit});
    }
    // Nothing is chosen until the clerk moves into the list: Enter alone
    // still opens the product search, so a poor first guess is never
    // taken by a habit of pressing Enter.
    lstSuggest_->setCurrentRow(-1);
    // Remembered because the active cell can move before a suggestion is taken.
    suggestRow_ = row;
    // The model index is 0-based, hence row - 1 and ProductName - 1. The list goes just under the
    // cell, at least 320 pixels wide, and tall enough for every item: row height times count plus
    // the top and bottom frame.
    const QRect cell = spList_->visualRect(sheet->index(row - 1, ProductName - 1));
    const QPoint under = spList_->viewport()->mapTo(this, cell.bottomLeft());
    const int height = lstSuggest_->sizeHintForRow(0) * lstSuggest_->count() + 2 * lstSuggest_->frameWidth();
    lstSuggest_->setGeometry(under.x(), under.y() + 1, std::max(cell.width(), 320), height);
    lstSuggest_->raise();
    lstSuggest_->show();
}

void FrmProd_match::takeSuggestion()
{
    // Current row -1 means nothing has been chosen (see showSuggestions), so no item is taken.
    const QListWidgetItem* item = lstSuggest_->currentRow() >= 0 ? lstSuggest_->currentItem() : nullptr;
    const int row = suggestRow_;
    lstSuggest_->hide();
    // The row is checked again, since the grid may have been relisted or shortened after the list
    // was shown.
    if (!item || row < 1 || row > spList_->sheet()->maxRows()) return;
    const QStringList p = item->data(Qt::UserRole).toStringList();
    // The cell's editor commits (unchanged) and closes as it loses the
    // focus, before the choice is written; afterwards it would write its
    // empty text back over the choice.
    spList_->setFocus();
    putProduct(row, p.value(0), p.value(1), p.value(2), p.value(3));
    savedProduct(row);
}

void FrmProd_match::cellEdited(int col, int row, const QString& previousText)
{
    Sheet* sheet = spList_->sheet();
    // Columns 5, 7 and 8 are locked and 9 is hidden, so an edit is acted on only in columns 1–4
    // and 6.
    if (col < ExtCode || col > ProductName || col == Product) return;
    if (fbCust_->code().isEmpty()) {
        // Without a customer there is nothing to attach a mapping to, so the edit is undone.
        sheet->setText(col, row, previousText);
        InfoMsg(QStringLiteral("거래처를 먼저 입력하세요."));
        return;
    }
    // Editing the product name runs the product prompt with the typed word. If nothing is chosen,
    // the old text comes back and the cell stays active.
    if (col == ProductName && !chooseProduct(row, sheet->text(col, row))) {
        spList_->setActiveCell(col, row);
        sheet->setText(col, row, previousText);
        return;
    }
    // Taken before the save so that a successful save of the entry row can append a new one.
    const bool entryRow = row == sheet->maxRows();
    if (!recSave(col, row)) {
        sheet->setText(col, row, previousText);
        return;
    }
    if (entryRow) sheet->setMaxRows(sheet->maxRows() + 1);
}

bool FrmProd_match::recSave(int col, int row)
{
    Sheet* sheet = spList_->sheet();
    // An empty product column saves as "000000", the mapping without a
    // product; the cell stays empty so that the row reads as unmatched.
    const QString product = sheet->text(Product, row).isEmpty() ? QString::fromLatin1(kNoProductCode) : sheet->text(Product, row);
    int written = 0;
    GuardHandler(QStringLiteral("RecSave"), this, [&] {
        ProdMatchStore store(MainDb());
        // An empty RowKey reads as 0, so the row is inserted with all its columns. The new key is
        // written into the row, so later edits update that mapping instead of adding another.
        const qint64 key = sheet->text(RowKey, row).toLongLong();
        if (key == 0) {
            const qint64 code = store.add(fbCust_->code(), product, sheet->text(ExtCode, row), sheet->text(ExtName, row),
                                          sheet->text(ExtSpec, row), sheet->text(ExtUnit, row));
            if (code > 0) {
                sheet->setText(RowKey, row, QString::number(code));
                written = 1;
            }
        } else if (col == ProductName) {
            // An edit of the product name stores the product code, not the name.
            written = store.update(key, ProdMatchColumn::Product, product);
        } else {
            // The grid column number is cast directly to ProdMatchColumn for columns 1–4.
            written = store.update(key, ProdMatchColumn(col), sheet->text(col, row));
        }
    });
    if (written == 0) {
        InfoMsg(kSaveFailed);
        spList_->setFocus();
        return false;
    }
    spList_->setFocus();
    return true;
}

void FrmProd_match::deleteMapping()
{
    Sheet* sheet = spList_->sheet();
    const int row = spList_->activeRow();
    // The key is 0 when the grid has no rows or the active row is not stored yet, such as the
    // entry row. Either case asks for a selection instead.
    const qint64 key = sheet->maxRows() > 0 ? sheet->text(RowKey, row).toLongLong() : 0;
    if (key == 0) {
        InfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        spList_->setFocus();
        return;
    }
    // The row the question is about stays marked while it is asked.
    spList_->setRowMode(true);
    if (!AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), QStringLiteral("삭제"), true)) {
        spList_->setRowMode(false);
        spList_->setFocus();
        return;
    }
    int removed = 0;
    GuardHandler(QStringLiteral("RecDelete"), this, [&] { removed = ProdMatchStore(MainDb()).remove(key); });
    // The grid row goes only when the store reports a removed mapping; otherwise a warning names
    // the key.
    if (removed > 0) DeleteSpreadRow(spList_, row, true, true);
    else WarnMsg(QStringLiteral("코드[") + QString::number(key) + QStringLiteral("]에 해당하는 자료를 삭제할 수 없습니다."));
    spList_->setRowMode(false);
    // Keeps an empty entry row at the end after the removal.
    addEntryRow();
    spList_->setFocus();
}

void FrmProd_match::keyPressEvent(QKeyEvent* event)
{
    // Reached through eventFilter as well as directly, so F3 and F4 work while a control or a cell
    // editor has the focus.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3) {
        fbCust_->nameBox()->setFocus();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F4) {
        deleteMapping();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returns true when the key is consumed. While suggestions show, Up and Down move through them,
// clamped to the list. For example, from -1 Up gives 0, and with 3 items Down from 2 stays at 2.
// Enter with nothing chosen falls through to the empty-name check below.
bool FrmProd_match::gridKey(QObject* watched, QKeyEvent* key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (lstSuggest_->isVisible()) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int step = key->key() == Qt::Key_Up ? -1 : 1;
            lstSuggest_->setCurrentRow(std::clamp(lstSuggest_->currentRow() + step, 0, lstSuggest_->count() - 1));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (lstSuggest_->currentRow() >= 0) {
                takeSuggestion();
                return true;
            }
            // None chosen: the product search, as without suggestions.
            lstSuggest_->hide();
            break;
        case Qt::Key_Escape:
            // The row stays unmatched.
            lstSuggest_->hide();
            return true;
        default:
            // Typing searches as usual.
            lstSuggest_->hide();
            return false;
        }
    }
    // Enter on an empty product name opens the product search with no word;
    // a typed word goes through the cell's own edit.
    const int row = spList_->activeRow();
    // While a cell editor is open its text counts, because the cell has not received that text
    // yet.
    const auto* editor = qobject_cast<const QLineEdit*>(watched);
    const QString typed = editor ? editor->text() : spList_->sheet()->text(ProductName, row);
    // This needs a customer, the product name column, a real row, and nothing typed. A product
    // then chosen is saved, and on the entry row that adds a new entry row.
    if (enter && spList_->activeCol() == ProductName && row >= 1 && typed.isEmpty() && !fbCust_->code().isEmpty()) {
        spList_->setFocus();
        if (chooseProduct(row, QString())) savedProduct(row);
        return true;
    }
    return false;
}

bool FrmProd_match::eventFilter(QObject* watched, QEvent* event)
{
    // Hangul arrives through the input method, not as keys: typing searches
    // as usual and the suggestions go.
    if (event->type() == QEvent::InputMethod && lstSuggest_->isVisible() && WidgetWithin(watched, spList_)
        && !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
        lstSuggest_->hide();
    // The filter sees every event in the application. Only key presses aimed at the focus widget
    // inside this visible window go further, so other windows keep their keys.
    if (event->type() != QEvent::KeyPress || !isVisible() || !watched->isWidgetType()
        || static_cast<QWidget*>(watched) != QApplication::focusWidget() || !WidgetWithin(watched, this))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The window sees F3 and F4 before its controls do.
    if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4)) {
        // Handled here and consumed, so the focused control never receives F3 or F4.
        keyPressEvent(key);
        return true;
    }
    // Keys for the grid or its cell editors go to gridKey; whether they reach the grid depends on
    // what it returns.
    if (WidgetWithin(watched, spList_)) return gridKey(watched, key);
    return false;
}

void FrmProd_match::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // At the top of the main window's area, centred, at the size the main
    // window gave it; the saved place, size and column widths over that.
    place_.open(this, QSize());
}

void FrmProd_match::closeEvent(QCloseEvent* event)
{
    // Hands the window to place_ on closing, as the counterpart of the open in showEvent.
    place_.close(this);
    QWidget::closeEvent(event);
}
