/*
 * Shows the product picker. On the left is a class zone: large and middle class lists above a grid
 * of small classes. On the right are the products, with the active product's pictures below them.
 * Choosing a large class refills the middle classes and the class grid, and moving in the class
 * grid lists that class's products through Refresh_SheetP, which stores the class for buildQuery.
 * The all-products box hides the class zone and lists every product instead. Accepted choices go
 * into one static record that the next opening restores, and loading_ keeps programmatic moves in
 * the class grid from reloading products.
 */
#include "ui/masters/frm_prod_sel.h"

#include "core/colors.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "db/options.h"
#include "grid/sheet.h"
#include "rules/login_user.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/modal.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/frm_find_in_spread.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"
#include "ui/masters/product_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace product_store;

namespace {
// Section of the display settings. Product and class order are kept under kOrderSection instead.
const QString kConfig = QStringLiteral("Config");
const QString kOrderSection = QStringLiteral("정렬기준");

// What the picker remembers from one opening to the next while the program runs.
struct Remembered {
    int productRow = 0;
    int classRow = 0;
    int largeIndex = 0;
    int middleIndex = 0;
};
// A single record for the whole run, created on first use. Every picker opened reads and writes
// this same instance.
Remembered& remembered()
{
    static Remembered r;
    return r;
}

// Columns of the class grid. The code column is hidden, and activeClassCode reads it.
constexpr int kClassColPath = 1, kClassColName = 2, kClassColCode = 3;
// The grid that has the focus shows a yellowish selection and the other grid a pale green one.
// eventFilter swaps the two colours as the focus moves.
const QColor kFocusedSelection(254, 254, 186);
const QColor kUnfocusedSelection(224, 255, 224);
} // namespace

FrmProd_sel::FrmProd_sel(QWidget* parent)
    : FrmListBase(QStringLiteral("FrmProd_sel"), QStringLiteral("상품 검색"), FindKind::Product, parent)
{
    btnSel_->setText(QStringLiteral("선택 F12"));
    searchLabel_->setText(QStringLiteral("검색:"));
    searchBox()->setToolTip(QStringLiteral("F3"));

    cmbOrderBy_ = new QComboBox(pnlTop_);
    cmbOrderBy_->setObjectName(QStringLiteral("cmbOrderBy"));
    cmbOrderBy_->addItems({QStringLiteral("코드순"), QStringLiteral("이름순")});
    cmbCodeType_ = new QComboBox(pnlTop_);
    cmbCodeType_->setObjectName(QStringLiteral("cmbCodeType"));
    cmbCodeType_->addItems({QStringLiteral("기본코드"), QStringLiteral("관리코드"), QStringLiteral("바코드")});
    chkAllPList_ = new QCheckBox(QStringLiteral("전체상품(&L)"), pnlTop_);
    chkAllPList_->setObjectName(QStringLiteral("chkAllPList"));
    chkHidePrice_ = new QCheckBox(QStringLiteral("매입가숨김"), pnlTop_);
    chkHidePrice_->setObjectName(QStringLiteral("chkHidePrice"));
    chkHideImage_ = new QCheckBox(QStringLiteral("이미지숨김"), pnlTop_);
    chkHideImage_->setObjectName(QStringLiteral("chkHideImage"));
    // Each control is inserted at the same index, so each one lands before the one inserted before
    // it. The bar ends up reading order, code type, all products, hide price, hide image.
    const int at = topBar_->indexOf(static_cast<QWidget*>(btnSel_)) - 1;
    for (QWidget* w : std::initializer_list<QWidget*>{chkHideImage_, chkHidePrice_, chkAllPList_, cmbCodeType_, cmbOrderBy_})
        topBar_->insertWidget(at, w);

    // Left the class zone, right the products over their pictures.
    classZone_ = new QWidget(pnlList_);
    classZone_->setObjectName(QStringLiteral("classZone"));
    auto* left = new QVBoxLayout(classZone_);
    left->setContentsMargins(0, 0, 0, 0);
    largeClass_ = new HCCombo(classZone_);
    largeClass_->setObjectName(QStringLiteral("hcClass0"));
    middleClass_ = new HCCombo(classZone_);
    middleClass_->setObjectName(QStringLiteral("hcClass1"));
    spCList_ = new SheetView(classZone_);
    spCList_->setObjectName(QStringLiteral("spCList"));
    left->addWidget(largeClass_);
    left->addWidget(middleClass_);
    left->addWidget(spCList_, 1);
    classZone_->setFixedWidth(230);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    // The list grid is taken out of the panel's layout so it can go into the right-hand column
    // instead.
    pnlList_->layout()->removeWidget(grid());
    right->addWidget(grid(), 1);
    pictures_ = new ProductPictures(pnlList_, pnlList_);
    right->addWidget(pictures_);
    // A widget holds only one layout, so the old one must be deleted before the two-zone layout
    // can be set on the panel.
    delete pnlList_->layout();
    auto* zones = new QHBoxLayout(pnlList_);
    zones->setContentsMargins(0, 0, 0, 0);
    zones->addWidget(classZone_);
    zones->addLayout(right, 1);

    setUp();
    SelectSpreadDesign(grid(), 1, false, true);
    const int decimals = Opt().priceDecimals;
    // Both price columns use the program's price decimals, the same setting the standard-price
    // dialog uses.
    SetNumberCell(grid(), kColBuyPrice, decimals, true);
    SetNumberCell(grid(), kColSalePrice, decimals, true);
    // The filter colours the selection by focus and handles arrow, Enter and Ctrl+F keys for both
    // grids.
    grid()->installEventFilter(this);

    CommonSpreadDesign(spCList_, {});
    Sheet* classes = spCList_->sheet();
    classes->setMaxCols(3);
    classes->setHeaderTexts({QStringLiteral("코드"), QStringLiteral("분류명"), QString()});
    classes->setColumnHidden(kClassColCode, true);
    classes->setColumnWidth(kClassColPath, 9);
    classes->setColumnWidth(kClassColName, 14);
    spCList_->installEventFilter(this);
    // Neither grid has the focus yet.
    for (SheetView* view : {grid(), spCList_}) view->setSelectionColors(kUnfocusedSelection, Qt::black);

    // Settings, the forced buy-price hide, then the class lists.
    cmbOrderBy_->setCurrentIndex(LenientInt(Settings::get(kOrderSection, QStringLiteral("상품"), QStringLiteral("1"))) == 0 ? 0 : 1);
    cmbCodeType_->setCurrentIndex(std::clamp(LenientInt(Settings::get(kConfig, QStringLiteral("표시상품코드종류"), QStringLiteral("0"))), 0, 2));
    chkHidePrice_->setChecked(Settings::get(kConfig, QStringLiteral("HideBuyPrice"), QStringLiteral("0")) == QLatin1String("1"));
    chkHideImage_->setChecked(Settings::get(kConfig, QStringLiteral("HideProdImg"), QStringLiteral("0")) == QLatin1String("1"));
    // For a user whose buy prices are hidden, the box is forced on and disabled, whatever the
    // stored setting says.
    if (LoginUser().buyPriceHide) {
        chkHidePrice_->setChecked(true);
        chkHidePrice_->setEnabled(false);
    }
    showCodeColumn();
    applyHidePrice();
    applyHideImage();
    // The class name column is shown only while all products are listed, as applyAllProducts sets
    // it.
    grid()->sheet()->setColumnHidden(kColClassName, true);
    fillLargeClasses();
    fillMiddleClasses();

    connect(cmbCodeType_, &QComboBox::activated, this, [this](int index) {
        showCodeColumn();
        // Saved only while the window is visible, so a change made before the picker is shown is
        // not written.
        if (isVisible()) Settings::save(kConfig, QStringLiteral("표시상품코드종류"), QString::number(index));
    });
    connect(chkHidePrice_, &QCheckBox::clicked, this, [this] {
        applyHidePrice();
        if (isVisible()) Settings::save(kConfig, QStringLiteral("HideBuyPrice"), chkHidePrice_->isChecked() ? "1" : "0");
    });
    connect(chkHideImage_, &QCheckBox::clicked, this, [this] {
        applyHideImage();
        if (isVisible()) Settings::save(kConfig, QStringLiteral("HideProdImg"), chkHideImage_->isChecked() ? "1" : "0");
    });
    connect(chkAllPList_, &QCheckBox::clicked, this, &FrmProd_sel::applyAllProducts);
    connect(cmbOrderBy_, &QComboBox::activated, this, [this](int index) {
        if (!isVisible()) return;
        Settings::save(kOrderSection, QStringLiteral("상품"), QString::number(index));
        Refresh_Sheet();
    });
    connect(largeClass_, &QComboBox::activated, this, [this](int index) {
        // A new large class refills the middle list, so the remembered middle class is reset to
        // its placeholder.
        remembered().largeIndex = index;
        remembered().middleIndex = 0;
        fillMiddleClasses();
        fillClassGrid();
        Refresh_Sheet();
    });
    connect(middleClass_, &QComboBox::activated, this, [this](int index) {
        remembered().middleIndex = index;
        fillClassGrid();
        Refresh_Sheet();
    });
    connect(spCList_, &SheetView::activeCellChanged, this, [this](int, int row, int, int previousRow) {
        // The class grid reloads products only when the row really changes. It does not reload
        // while loading_ is set (grid fills and restores), nor while all products are listed.
        if (loading_ || row == previousRow || chkAllPList_->isChecked()) return;
        Refresh_SheetP(activeClassCode());
    });
    connect(grid(), &SheetView::activeCellChanged, this, [this](int, int row, int, int previousRow) {
        if (row != previousRow) loadActivePictures();
    });
    // From here on, moves in the class grid reload the products.
    loading_ = false;
    // Whole in the main frame's work area of a 1366x768 screen.
    setPreferredSize(QSize(1180, 590));
}

bool FrmProd_sel::classesByName() const
{
    // Class order is read from the same section as product order, and any non-zero value lists the
    // classes by name.
    return LenientInt(Settings::get(kOrderSection, QStringLiteral("대분류"), QStringLiteral("0"))) != 0;
}

void FrmProd_sel::fillLargeClasses()
{
    largeClass_->Clear();
    // Entry 0 is a placeholder meaning no large class is chosen. Every later check treats index 0
    // that way.
    largeClass_->addItem(QStringLiteral("[대분류]"));
    GuardDb(
        [&] {
            for (const ProductClass& c : LargeClasses(MainDb(), classesByName()))
                largeClass_->addItem(ClassEntryText(c), c.code);
        },
        ShowQueryError);
    largeClass_->setCurrentIndex(0);
}

void FrmProd_sel::fillMiddleClasses()
{
    middleClass_->Clear();
    middleClass_->addItem(QStringLiteral("[중분류]"));
    if (largeClass_->currentIndex() > 0) {
        GuardDb(
            [&] {
                // The chosen large class is passed on as the first two characters of its entry
                // text.
                for (const ProductClass& c : MiddleClasses(MainDb(), largeClass_->currentText().left(2), classesByName()))
                    middleClass_->addItem(ClassEntryText(c), c.code);
            },
            ShowQueryError);
    }
    middleClass_->setCurrentIndex(0);
}

void FrmProd_sel::fillClassGrid()
{
    QString prefix;
    // The narrowest choice decides the prefix. A middle class gives the first four characters of
    // its entry, otherwise a large class gives the first two, otherwise the prefix is empty.
    if (middleClass_->currentIndex() > 0) prefix = middleClass_->currentText().left(4);
    else if (largeClass_->currentIndex() > 0) prefix = largeClass_->currentText().left(2);
    // loading_ is saved and restored rather than cleared. A caller that is already loading, such
    // as FindRecords, keeps it set.
    const bool wasLoading = loading_;
    loading_ = true;
    Sheet* sheet = spCList_->sheet();
    // The grid is emptied first, so a failed query leaves no class rows instead of the previous
    // list.
    sheet->setMaxRows(0);
    GuardDb(
        [&] {
            const std::vector<ProductClass> classes = SmallClasses(MainDb(), prefix, classesByName());
            sheet->setMaxRows(int(classes.size()));
            for (int r = 0; r < int(classes.size()); ++r) {
                sheet->setText(kClassColPath, r + 1, classes[size_t(r)].path);
                sheet->setText(kClassColName, r + 1, classes[size_t(r)].name);
                sheet->setText(kClassColCode, r + 1, classes[size_t(r)].code);
            }
        },
        ShowQueryError);
    // Makes the first class active. Because loading_ is set, this does not list its products.
    if (sheet->maxRows() > 0) spCList_->setActiveCell(kClassColName, 1);
    loading_ = wasLoading;
}

QString FrmProd_sel::activeClassCode() const
{
    const int row = spCList_->activeRow();
    // Returns an empty code when no row is active or the active row lies past the last one.
    return row >= 1 && row <= spCList_->sheet()->maxRows() ? spCList_->sheet()->text(kClassColCode, row) : QString();
}

// Restores the remembered class choices, then lists either every product matching the word or the
// products of the remembered class. With a word, exactly one match selects it at once. Without a
// word, the count reported is at least 2, so even a class holding a single product is never picked
// automatically.
int FrmProd_sel::FindRecords(const QString& word)
{
    searchBox()->setText(word);
    ReadFormIni(this, false, QStringLiteral("0"));
    const Remembered& r = remembered();
    loading_ = true;
    // A remembered index is restored only if it still exists and the list holds more than the
    // placeholder and one class. For example, with a count of 3 and a remembered index of 2, it is
    // restored.
    if (r.largeIndex > 0 && r.largeIndex < largeClass_->count() && largeClass_->count() > 2) {
        largeClass_->setCurrentIndex(r.largeIndex);
        fillMiddleClasses();
    }
    if (r.middleIndex > 0 && r.middleIndex < middleClass_->count() && middleClass_->count() > 2)
        middleClass_->setCurrentIndex(r.middleIndex);
    fillClassGrid();
    loading_ = false;
    int count = 0;
    if (!word.isEmpty()) {
        // A search word always searches all products, whatever class was remembered.
        chkAllPList_->setChecked(true);
        applyAllProducts();
        count = grid()->sheet()->maxRows();
    } else {
        const int rows = spCList_->sheet()->maxRows();
        if (r.classRow > 0 && r.classRow <= rows) {
            loading_ = true;
            spCList_->setActiveCell(kClassColName, r.classRow);
            loading_ = false;
        }
        Refresh_SheetP(activeClassCode());
        const int n = grid()->sheet()->maxRows();
        count = n > 1 ? n : 2;
    }
    if (count == 1) {
        remembered().productRow = 1;
        grid()->setActiveCell(codeColumn(), 1);
        selectActiveRow();
    }
    return count;
}

int FrmProd_sel::FindRecords(const QString& word, const QString&)
{
    return FindRecords(word);
}

void FrmProd_sel::Refresh_Sheet()
{
    Refresh_SheetP(activeClassCode());
}

void FrmProd_sel::Refresh_SheetP(const QString& classCode)
{
    currentClass_ = classCode;
    FrmListBase::Refresh_Sheet();
    const int rows = grid()->sheet()->maxRows();
    const int rememberedRow = remembered().productRow;
    // A remembered row from 1 to rows-1 is restored. Any other value, including 0, starts at row
    // 1.
    if (rows > 0) grid()->setActiveCell(codeColumn(), rememberedRow > 0 && rememberedRow < rows ? rememberedRow : 1);
    loadActivePictures();
}

ListQuery FrmProd_sel::buildQuery(const QString& top, const QString& search) const
{
    // The query combines the stored class, the all-products choice, the logged-in user's office
    // and the chosen order.
    return Query(currentClass_, chkAllPList_->isChecked(), LoginUser().officeCode,
                 cmbOrderBy_->currentIndex() == 0 ? Order::Code : Order::Name, top, search);
}

int FrmProd_sel::codeColumn() const
{
    // The code shown follows the code-type choice: basic code, management code or barcode.
    return CodeColumn(CodeKind(cmbCodeType_->currentIndex()));
}

QString FrmProd_sel::resultOf(int row) const
{
    const Sheet* s = grid()->sheet();
    return ItemText(s->text(kColCode, row), s->text(kColName, row), s->text(kColSpec, row), s->text(kColBarcode, row),
                    s->text(kColSalePrice, row), s->text(kColUnit, row));
}

void FrmProd_sel::afterFill()
{
    Sheet* s = grid()->sheet();
    for (int r = 1; r <= s->maxRows(); ++r) {
        // 0, what a product without a chosen colour holds, shows the plain mark.
        const qint64 stored = qint64(s->number(kColColor, r));
        const QColor color = stored > 0 ? ColorFromStored(stored) : QColor();
        s->setText(kColColor, r, QStringLiteral("■"));
        if (color.isValid()) {
            s->setForeColor(kColColor, r, color);
            s->setBackColor(kColColor, r, color);
        }
    }
    // After the colours are painted, MergeEqualCells is applied to the name column.
    MergeEqualCells(grid(), kColName);
}

void FrmProd_sel::showCodeColumn()
{
    Sheet* s = grid()->sheet();
    // Each of the three code columns is hidden unless it is the column codeColumn() names.
    for (int col : {kColCode, kColCode2, kColBarcode}) s->setColumnHidden(col, col != codeColumn());
}

void FrmProd_sel::applyHidePrice()
{
    Sheet* s = grid()->sheet();
    const bool hide = chkHidePrice_->isChecked();
    // Returns early when the column already matches the box, so the name column never gains or
    // loses the width twice.
    if (hide == s->isColumnHidden(kColBuyPrice)) return;
    // The name column takes the price column's width, and gives it back.
    const double width = s->columnWidth(kColBuyPrice);
    // For example, hiding a price column 10 wide beside a name column 30 wide makes the name 40,
    // and showing it again makes it 30.
    s->setColumnWidth(kColName, s->columnWidth(kColName) + (hide ? width : -width));
    s->setColumnHidden(kColBuyPrice, hide);
}

void FrmProd_sel::applyHideImage()
{
    const bool hide = chkHideImage_->isChecked();
    pictures_->setVisible(!hide);
    // Hiding the pictures also clears them. Showing them again loads those of the active row.
    if (hide) pictures_->clear();
    else loadActivePictures();
}

void FrmProd_sel::applyAllProducts()
{
    const bool all = chkAllPList_->isChecked();
    classZone_->setVisible(!all);
    // With all products listed, the class zone is hidden and the class name column is shown in its
    // place.
    grid()->sheet()->setColumnHidden(kColClassName, !all);
    Refresh_Sheet();
}

void FrmProd_sel::loadActivePictures()
{
    // Nothing is loaded while pictures are hidden. An out-of-range row passes an empty path list.
    if (chkHideImage_->isChecked()) return;
    const int row = grid()->activeRow();
    QStringList paths;
    if (row >= 1 && row <= grid()->sheet()->maxRows())
        for (int i = 0; i < kPictureCount; ++i) paths << grid()->sheet()->text(kColPic1 + i, row);
    pictures_->LoadProdImg(paths);
}

void FrmProd_sel::done(int result)
{
    if (result == QDialog::Accepted) {
        // Only an accepted choice is remembered, so cancelling keeps the rows from the earlier
        // opening.
        remembered().productRow = grid()->activeRow();
        remembered().classRow = spCList_->activeRow();
    }
    FrmListBase::done(result);
}

bool FrmProd_sel::mayAddRecord()
{
    const Sheet* classes = spCList_->sheet();
    // Adding is refused while classes are listed and the class grid is empty or holds a single row
    // with no code.
    if (!chkAllPList_->isChecked()
        && (classes->maxRows() == 0 || (classes->maxRows() == 1 && classes->text(kClassColCode, 1).isEmpty()))) {
        InfoMsg(QStringLiteral("등록된 대분류가 하나도 없습니다. 먼저, 대분류를 등록하세요."));
        spCList_->setFocus();
        return false;
    }
    return true;
}

// The clerk browses from the widest choice still open: the large classes,
// the middle classes, the small classes, then the products.
QWidget* FrmProd_sel::activationFocus() const
{
    // isVisibleTo is used because it also holds before the window itself is shown.
    if (classZone_->isVisibleTo(this)) {
        for (HCCombo* list : {largeClass_, middleClass_})
            if (list->currentIndex() == 0 && list->count() > 2) return list;
        // A class grid of one row is skipped, and the focus goes straight to the products.
        if (spCList_->sheet()->maxRows() > 1) return spCList_;
    }
    return grid();
}

void FrmProd_sel::changeEvent(QEvent* event)
{
    // Back from the editor or a message, the clerk goes on where they left off.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        const QWidget* focus = focusWidget();
        for (const QWidget* browsing :
             {static_cast<QWidget*>(largeClass_), static_cast<QWidget*>(middleClass_), static_cast<QWidget*>(spCList_),
              static_cast<QWidget*>(grid()), static_cast<QWidget*>(pictures_->bigPicture())})
            if (focus && (focus == browsing || browsing->isAncestorOf(focus))) {
                QDialog::changeEvent(event);
                return;
            }
    }
    FrmListBase::changeEvent(event);
}

void FrmProd_sel::keyPressEvent(QKeyEvent* event)
{
    // F12 selects the active product from wherever the focus is in the picker.
    if (event->key() == Qt::Key_F12) {
        selectActiveRow();
        return;
    }
    FrmListBase::keyPressEvent(event);
}

bool FrmProd_sel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == grid() || watched == spCList_) && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto* view = static_cast<SheetView*>(watched);
        view->setSelectionColors(event->type() == QEvent::FocusIn ? kFocusedSelection : kUnfocusedSelection, Qt::black);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // In the class grid, Enter or Right moves to the products if there are any. The key is
        // consumed either way.
        if (watched == spCList_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Right)) {
            if (grid()->sheet()->maxRows() > 0) grid()->setFocus();
            return true;
        }
        // Left goes back to the class grid, except while all products are listed and the class
        // zone is hidden.
        if (watched == grid() && key->key() == Qt::Key_Left && !chkAllPList_->isChecked()) {
            spCList_->setFocus();
            return true;
        }
        // Ctrl+F opens a modal find over the product grid.
        if (watched == grid() && key->key() == Qt::Key_F && key->modifiers() & Qt::ControlModifier) {
            FrmFindInSpread find(this);
            find.SetFormInit(grid());
            RunModal(find);
            return true;
        }
    }
    return FrmListBase::eventFilter(watched, event);
}
