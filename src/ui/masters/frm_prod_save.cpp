/*
 * Runs the product add and edit form on top of FrmEditBase. buildFields creates the widgets,
 * loadChoices restores the clerk's saved check and option states and fills the class, tax and
 * material lists, and setUp runs last. enterAddMode seeds the name and class for a new product.
 * enterEditMode locks the code and calls DispRec, which fills the fields and the values kept
 * outside them (extra barcodes, base price and percentages, colour, loaded name and spec).
 * Lost-focus handlers warn about duplicate codes, barcodes and name/spec pairs as they are typed,
 * and saveRecord repeats those checks before passing a ProductRecord and ProductSave to
 * SaveProduct.
 */
#include "ui/masters/frm_prod_save.h"

#include "core/colors.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/codes.h"
#include "db/database.h"
#include "db/options.h"
#include "masters/code_table_store.h"
#include "masters/product_store.h"
#include "rules/authority.h"
#include "rules/choice_lists.h"
#include "rules/login_user.h"
#include "rules/lookups.h"
#include "rules/postings.h"
#include "ui/controls/choose_dialogs.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/modal.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/frm_comm_spr_edit.h"
#include "ui/masters/frm_mlty_price.h"
#include "ui/masters/frm_prod_save_bcode.h"
#include "ui/masters/frm_prod_save_price2.h"
#include "ui/masters/product_picture_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace product_store;

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kConfigForm = QStringLiteral("Config_Form");
const QString kCodeTaken = QStringLiteral("는 이미 존재하는 코드입니다.");
const QString kAutoNoTyping = QStringLiteral("자동에 체크된 경우 코드는 입력할 수 없습니다.");

// Wraps the code in 『』 ahead of the "already exists" message used by every duplicate-code warning.
QString taken(const QString& code)
{
    return QStringLiteral("『") + code + QStringLiteral("』") + kCodeTaken;
}

// clearFields resets these four fields to "0" instead of empty text; buildFields gives the same
// four number input.
bool isNumberField(int f)
{
    return f == FrmProd_save::BuyPrice || f == FrmProd_save::SalePrice || f == FrmProd_save::ProperQty
           || f == FrmProd_save::PackQty;
}

// Shows the progress of the opening stock rows in the window's thin bar.
class BarProgress : public ProgressSink {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    // Resets the bar to the range 0 to maximum and shows it; finish hides it again, so the bar is
    // visible only while SaveProduct reports progress.
    void start(int maximum) override
    {
        bar_->setRange(0, maximum);
        bar_->setValue(0);
        bar_->show();
    }
    void setValue(int value) override { bar_->setValue(value); }
    void finish() override { bar_->hide(); }

private:
    QProgressBar* bar_;
};

// Shown by both "?" buttons beside the buy and sale price rows.
const QString kMultiPriceHelp = QStringLiteral(
    "\n                       다중단가란?\n\n"
    " 상품의 단가를 여러개 등록하고, 거래처마다\n"
    "단가번호를 지정하면 전표처리시 지정된\n"
    "단가가 자동으로 입력됩니다.\n\n"
    " 예를 들어 어떤 상품의 2번 단가를 수정하면\n"
    "2번 단가가 적용된 모든 거래처의 해당 상품\n"
    "단가도 자동으로 수정된 단가가 적용되는 방식입니다.\n\n"
    "※다중단가보다 특별단가가 우선하여 적용됩니다.\n\n"
    "------------------------------------------\n\n"
    "※다중단가는 상품 저장후 기록가능하며,\n"
    "[기초등록]-[다중단가 관리]에서 일괄적으로 등록할 수도 있습니다.");
} // namespace

// buildFields must run before loadChoices, which works on the widgets it creates; moreBarcodes_
// starts as five empty strings, the same size clearFields restores.
FrmProd_save::FrmProd_save(QWidget* parent)
    : FrmEditBase(QStringLiteral("FrmProd_save"), QStringLiteral("품목 추가, 수정"), QStringLiteral("상품"), parent),
      moreBarcodes_(5, QString())
{
    buildFields();
    loadChoices();
    setUp();
}

void FrmProd_save::buildFields()
{
    // A 4-pixel bar with no text that stays hidden until BarProgress shows it during a save.
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setFixedHeight(4);
    ProgressBar1_->setTextVisible(false);
    ProgressBar1_->hide();
    fieldsLayout()->addWidget(ProgressBar1_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    fieldsLayout()->addLayout(grid);
    int row = 0;
    auto label = [&](const QString& text, int r, int col = 0) {
        QLabel* l = FieldLabel(text, this, 84);
        grid->addWidget(l, r, col);
        return l;
    };
    // Stores each text field in htField_ under its Field, so later code reaches every field
    // through the enum.
    auto text = [&](Field f, int maxBytes) {
        return htField_[f] = textField(QStringLiteral("htField%1").arg(int(f)), maxBytes);
    };
    // Check boxes and buttons take focus only by click, which keeps them out of keyboard tab
    // travel between fields.
    auto check = [&](const QString& caption, const QString& name) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        c->setFocusPolicy(Qt::ClickFocus);
        return c;
    };
    auto button = [&](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
        return b;
    };
    // Text fields and combo boxes get stretch 1 and other widgets 0, so, for example, the code
    // field widens while its auto box keeps its size.
    auto line = [&](std::initializer_list<QWidget*> widgets, int r, int col, int span) {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget* w : widgets) h->addWidget(w, qobject_cast<HCText*>(w) || qobject_cast<QComboBox*>(w) ? 1 : 0);
        grid->addLayout(h, r, col, 1, span);
    };

    label(QStringLiteral("*상품분류"), row);
    cmbField_ = new HCCombo(this);
    cmbField_->setObjectName(QStringLiteral("cmbField"));
    grid->addWidget(cmbField_, row++, 1, 1, 3);

    label(QStringLiteral("*코    드"), row);
    // Codes are at most 6 characters and forced to upper case; codeLeft offers to complete shorter
    // codes to 6.
    text(Code, 6)->setConvertCase(HCText::CaseUpper);
    htField_[Code]->setIMEMode(8);
    chkAutoCode_[0] = check(QStringLiteral("자동(&A)"), QStringLiteral("chkAutoCode0"));
    line({htField_[Code], chkAutoCode_[0]}, row++, 1, 3);

    label(QStringLiteral(" 바코드No"), row);
    text(Barcode, 20)->setIMEMode(8);
    chkAutoCode_[1] = check(QStringLiteral("자동"), QStringLiteral("chkAutoCode1"));
    chkSkipCode_[0] = check(QStringLiteral("무시"), QStringLiteral("chkSkipCode0"));
    btnAddBarcode_ = button(QStringLiteral("&..."), QStringLiteral("btnAddBarcode"));
    btnAddBarcode_->setFixedWidth(32);
    line({htField_[Barcode], chkAutoCode_[1], chkSkipCode_[0], btnAddBarcode_}, row++, 1, 3);

    label(QStringLiteral(" 유효기간"), row);
    // The length limit is read from the 관리코드길이 option, 10 when the option is unset.
    text(Code2, LenientInt(GetOption(QStringLiteral("관리코드길이"), QStringLiteral("10"))))
        ->setConvertCase(HCText::CaseUpper);
    chkSkipCode_[1] = check(QStringLiteral("무시"), QStringLiteral("chkSkipCode1"));
    line({htField_[Code2], chkSkipCode_[1]}, row++, 1, 3);

    label(QStringLiteral("*상 품 명"), row);
    grid->addWidget(text(Name, 40), row++, 1, 1, 3);
    label(QStringLiteral(" SerialNo"), row);
    grid->addWidget(text(Spec, 40), row++, 1, 1, 3);

    label(QStringLiteral(" 부 가 세"), row);
    cmbVatType_ = new HCCombo(this);
    cmbVatType_->setObjectName(QStringLiteral("cmbVatType"));
    grid->addWidget(cmbVatType_, row, 1);
    label(QStringLiteral(" 적정보유량"), row, 2);
    grid->addWidget(text(ProperQty, 0), row++, 3);

    // Side 0 builds the buy price row and side 1 the sale price row; side is also the value passed
    // to openPriceLevels, and each row ends in a different right-hand field.
    for (int side = 0; side < 2; ++side) {
        const Field price = side == 0 ? BuyPrice : SalePrice;
        label(side == 0 ? QStringLiteral(" 매 입 가") : QStringLiteral(" 매 출 가"), row);
        text(price, 0);
        cmdMultuCost_[side] = button(QStringLiteral("다중단가"), QStringLiteral("cmdMultuCost%1").arg(side));
        QPushButton* help = button(QStringLiteral("?"), QStringLiteral("btnMultiPriceHelp%1").arg(side));
        help->setFixedWidth(24);
        connect(help, &QPushButton::clicked, this, [] { InfoMsg(kMultiPriceHelp); });
        connect(cmdMultuCost_[side], &QPushButton::clicked, this, [this, side] { openPriceLevels(side); });
        line({htField_[price], cmdMultuCost_[side], help}, row, 1, 1);
        if (side == 0) {
            label(QStringLiteral(" 단    위"), row, 2);
            grid->addWidget(text(Unit, 10), row++, 3);
        } else {
            label(QStringLiteral(" 내품수량"), row, 2);
            grid->addWidget(text(PackQty, 0), row++, 3);
        }
    }

    label(QStringLiteral(" 주매입처"), row);
    fbCust_ = new ucFindBox(this);
    fbCust_->setObjectName(QStringLiteral("fbCust"));
    fbCust_->setFindType(ucFindBox::Customer);
    fbCust_->setFilterVal(QStringLiteral("0"));
    fbCust_->setAddNew(true);
    fbCust_->setCodeShow(false);
    fbCust_->setIMEMode(10);
    grid->addWidget(fbCust_, row++, 1, 1, 3);

    label(QStringLiteral(" 재    질"), row);
    cboQlty_ = new QComboBox(this);
    cboQlty_->setObjectName(QStringLiteral("cboQlty"));
    btnQlty_ = button(QStringLiteral("..."), QStringLiteral("btnQlty"));
    btnQlty_->setFixedWidth(32);
    chkNoInvn_ = check(QStringLiteral("비재고"), QStringLiteral("chkNoInvn"));
    btnColor_ = button(QStringLiteral("색상"), QStringLiteral("btnColor"));
    line({cboQlty_, btnQlty_, chkNoInvn_, btnColor_}, row++, 1, 3);

    label(QStringLiteral(" 비    고"), row);
    text(Memo, 50)->setIMEMode(10);
    chkSkipCode_[2] = check(QStringLiteral("비고무시"), QStringLiteral("chkSkipCode2"));
    line({htField_[Memo], chkSkipCode_[2]}, row++, 1, 3);

    label(QStringLiteral(" 사    진"), row)->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pictures_ = new ProductPictureEditor(this, this);
    grid->addWidget(pictures_, row++, 1, 1, 3);
    auto* note = new QLabel(QStringLiteral("(파일경로가 저장되며, 이미지 삭제는 이미지 클릭후 DEL키를 누르세요.)"), this);
    note->setStyleSheet(QStringLiteral("color: #606060;"));
    grid->addWidget(note, row++, 1, 1, 3);
    // Columns 1 and 3 hold the inputs and share any extra width; columns 0 and 2 hold labels.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The bottom panel.
    auto* bottom = new QHBoxLayout;
    chkHidePrice_ = check(QStringLiteral("매입가 숨김(&B)"), QStringLiteral("chkHidePrice"));
    chkKeepData_ = check(QStringLiteral("저장후 입력내용 유지(&K)"), QStringLiteral("chkKeepData"));
    bottom->addWidget(chkHidePrice_);
    bottom->addWidget(chkKeepData_);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("상품명 입력모드:"), this));
    auto* imeGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        optIME_[i] = new QRadioButton(i == 0 ? QStringLiteral("한글(&H)") : QStringLiteral("영문(&E)"), this);
        optIME_[i]->setObjectName(QStringLiteral("optIME%1").arg(i));
        optIME_[i]->setFocusPolicy(Qt::ClickFocus);
        imeGroup->addButton(optIME_[i], i);
        bottom->addWidget(optIME_[i]);
    }
    fieldsLayout()->addLayout(bottom);

    chkAllOffice_ = check(QStringLiteral("모든 사업장에 적용"), QStringLiteral("chkAllOffice"));
    // Stays hidden in add mode; enterEditMode shows it only when there is more than one office.
    chkAllOffice_->hide();
    btnBasePrice_ = button(QStringLiteral("기준단가"), QStringLiteral("btnBasePrice"));
    buttonBar()->insertWidget(1, chkAllOffice_);
    // Puts the base price button just before the last two buttons of the bar.
    buttonBar()->insertWidget(buttonBar()->count() - 2, btnBasePrice_);

    // Number fields.
    for (Field f : {BuyPrice, SalePrice, ProperQty, PackQty}) {
        HCText* t = htField_[f];
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
    }
    // Price and quantity decimals come from the options; the pack quantity always takes whole
    // numbers.
    htField_[BuyPrice]->setDecPlace(Opt().priceDecimals);
    htField_[SalePrice]->setDecPlace(Opt().priceDecimals);
    htField_[ProperQty]->setDecPlace(Opt().qtyDecimals);
    htField_[PackQty]->setDecPlace(0);

    // The tab order is the order of the fields on the screen.
    const QList<QWidget*> order = {cmbField_, htField_[Code], htField_[Barcode], htField_[Code2], htField_[Name],
                                   htField_[Spec], cmbVatType_, htField_[ProperQty], htField_[BuyPrice],
                                   htField_[Unit], htField_[SalePrice], htField_[PackQty], fbCust_, cboQlty_,
                                   htField_[Memo]};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Tab leaves the memo for the save button.
    setTabOrder(htField_[Memo], saveButton());

    // User toggles pass store = true; loadChoices calls the same apply functions with false so
    // restoring a state never saves it back.
    for (int i = 0; i < 2; ++i)
        connect(chkAutoCode_[i], &QCheckBox::toggled, this, [this, i] { applyAutoCode(i, true); });
    for (int i = 0; i < 3; ++i)
        connect(chkSkipCode_[i], &QCheckBox::toggled, this, [this, i] { applySkip(i, true); });
    connect(chkHidePrice_, &QCheckBox::toggled, this, [this] { applyHidePrice(true); });
    // idToggled fires for both the button switched off and the one switched on; acting only on the
    // latter applies and saves once per change.
    connect(imeGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) applyIme(true);
    });
    // Saved only while visible, so the setChecked calls in loadChoices, made before the form is
    // shown, write nothing.
    connect(chkAllOffice_, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible()) Settings::save(kConfigForm, QStringLiteral("상품등록_모든사업장적용"), on ? "1" : "0");
    });
    connect(chkKeepData_, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible()) Settings::save(kConfigForm, QStringLiteral("상품등록_입력내용유지"), on ? "1" : "0");
    });
    connect(btnAddBarcode_, &QPushButton::clicked, this, &FrmProd_save::openBarcodes);
    connect(btnBasePrice_, &QPushButton::clicked, this, &FrmProd_save::openStandardPrice);
    connect(btnQlty_, &QPushButton::clicked, this, &FrmProd_save::editMaterials);
    connect(btnColor_, &QPushButton::clicked, this, &FrmProd_save::chooseColor);

    connect(htField_[Code], &HCText::LostFocus, this, &FrmProd_save::codeLeft);
    connect(htField_[Barcode], &HCText::LostFocus, this, &FrmProd_save::barcodeLeft);
    connect(htField_[Code2], &HCText::LostFocus, this, &FrmProd_save::code2Left);
    connect(htField_[Spec], &HCText::LostFocus, this, &FrmProd_save::specLeft);
    // The handler gets the key by pointer so lockedKey can set it to 0 when the field is locked.
    connect(htField_[Code], &HCText::KeyPress, this, [this](int* key) { lockedKey(Code, key); });
    connect(htField_[Barcode], &HCText::KeyPress, this, [this](int* key) { lockedKey(Barcode, key); });
}

void FrmProd_save::loadChoices()
{
    // applying_ stays true until the end, so handlers reached through setChecked below do not
    // write the restored values back to the settings.
    applying_ = true;
    fbCust_->setText(QString());
    fbCust_->setFilterVal(QStringLiteral("0"));
    // By default the product code is automatic and the barcode is not.
    chkAutoCode_[0]->setChecked(Settings::get(kConfig, QStringLiteral("NewProd_AutoCode0"), QStringLiteral("1")) == "1");
    chkAutoCode_[1]->setChecked(Settings::get(kConfig, QStringLiteral("NewProd_AutoCode1"), QStringLiteral("0")) == "1");
    // Called directly because setChecked emits toggled only when the state changes, so an
    // unchanged box would otherwise leave its field unlocked.
    for (int i = 0; i < 2; ++i) applyAutoCode(i, false);
    chkAllOffice_->setChecked(Settings::get(kConfigForm, QStringLiteral("상품등록_모든사업장적용"), QStringLiteral("1")) == "1");
    chkKeepData_->setChecked(Settings::get(kConfigForm, QStringLiteral("상품등록_입력내용유지"), QStringLiteral("0")) == "1");
    defaultUnit_ = Settings::get(kConfig, QStringLiteral("상품기본단위"), QStringLiteral("EA"));

    // The right to see purchase prices is the user's, never the clerk's choice.
    const LoginUserInfo& user = LoginUser();
    // Admin codes keep the choice even when the user record hides buy prices; for other such users
    // the box is forced on and disabled, which also stops applyHidePrice from saving.
    if (user.buyPriceHide && !IsAdminCode(user.userCode)) {
        chkHidePrice_->setChecked(true);
        chkHidePrice_->setEnabled(false);
    } else {
        chkHidePrice_->setChecked(Settings::get(kConfig, QStringLiteral("HideBuyPrice"), QStringLiteral("0")) == "1");
    }
    // A prod_IME value of "1" selects the second radio button, and any other value selects the
    // first.
    optIME_[GetOption(QStringLiteral("prod_IME"), QStringLiteral("0")) == QStringLiteral("1") ? 1 : 0]->setChecked(true);

    const ChoiceList classes = FillAllClasses(false, 0, true);
    cmbField_->Fill(classes);
    // No class starts selected, so CheckRequired in saveRecord blocks a save until one is picked.
    cmbField_->setListIndex(-1);
    if (classes.count() == 0) InfoMsg(QStringLiteral("등록된 대분류가 하나도 없습니다. 먼저, 대분류를 등록하세요."));
    cmbVatType_->AddItem(QStringLiteral("0 면세"));
    cmbVatType_->AddItem(QStringLiteral("1 과세"));
    // New products default to the second tax entry.
    cmbVatType_->setListIndex(1);
    fillMaterials(-1);

    chkSkipCode_[0]->setChecked(Settings::get(kConfig, QStringLiteral("Product_SkipBarCode"), QStringLiteral("0")) == "1");
    chkSkipCode_[1]->setChecked(Settings::get(kConfig, QStringLiteral("Product_SkipCode"), QStringLiteral("1")) == "1");
    chkSkipCode_[2]->setChecked(Settings::get(kConfig, QStringLiteral("Product_SkipMemo"), QStringLiteral("1")) == "1");
    // The skip boxes' own settings come after the automatic barcode's effect.
    for (int i = 0; i < 3; ++i) applySkip(i, false);
    applyHidePrice(false);
    applyIme(false);
    // The class combo starts out of tab order; enterAddMode puts it back only when no class filter
    // was given.
    SetTabStop(cmbField_, false);
    applying_ = false;
}

// i is 0 for the product code and 1 for the barcode. A disabled box is ignored, which keeps edit
// mode's code lock in place after enterEditMode disables box 0. Checking locks and empties the
// field and drops it from tab order; unchecking by the user focuses it.
void FrmProd_save::applyAutoCode(int i, bool store)
{
    QCheckBox* box = chkAutoCode_[i];
    HCText* f = htField_[i == 0 ? Code : Barcode];
    if (!box->isEnabled()) return;
    const bool on = box->isChecked();
    f->setLocked(on);
    SetTabStop(f, !on);
    // The automatic code is assigned on save, and saveRecord writes the result back into this
    // field.
    if (on) f->setText(QString());
    else if (isVisible() && store) f->setFocus();
    if (i == 1) {
        // An automatic barcode is skipped anyway, and its skip box says so.
        chkSkipCode_[0]->setChecked(on);
        chkSkipCode_[0]->setEnabled(!on);
    }
    if (store && !applying_ && isVisible())
        Settings::save(kConfig, QStringLiteral("NewProd_AutoCode%1").arg(i), on ? "1" : "0");
}

// i is 0 for the barcode, 1 for Code2 and 2 for the memo, matching keys. A skip box only takes its
// field out of tab travel.
void FrmProd_save::applySkip(int i, bool store)
{
    static const QString keys[3] = {QStringLiteral("Product_SkipBarCode"), QStringLiteral("Product_SkipCode"),
                                    QStringLiteral("Product_SkipMemo")};
    HCText* f = htField_[i == 0 ? Barcode : i == 1 ? Code2 : Memo];
    const bool skip = chkSkipCode_[i]->isChecked();
    // For the barcode, a disabled or locked field keeps the tab state applyAutoCode gave it.
    if (!(i == 0 && (!f->isEnabled() || f->Locked()))) SetTabStop(f, !skip);
    if (store && !applying_ && isVisible()) Settings::save(kConfig, keys[i], skip ? "1" : "0");
}

// Masks the buy price with '*'; the choice is saved only when the box is enabled, that is, when
// the user's rights do not force it.
void FrmProd_save::applyHidePrice(bool store)
{
    const bool hide = chkHidePrice_->isChecked();
    htField_[BuyPrice]->setPasswordChar(hide ? QStringLiteral("*") : QString());
    if (store && !applying_ && isVisible() && chkHidePrice_->isEnabled())
        Settings::save(kConfig, QStringLiteral("HideBuyPrice"), hide ? "1" : "0");
}

// Choice 0 gives Name and Spec the IME mode the memo uses, and choice 1 the mode the code and
// barcode use.
void FrmProd_save::applyIme(bool store)
{
    const int mode = optIME_[1]->isChecked() ? 1 : 0;
    for (Field f : {Name, Spec}) htField_[f]->setIMEMode(mode == 0 ? 10 : 8);
    if (store && !applying_ && isVisible()) SetOption(QStringLiteral("prod_IME"), QString::number(mode));
}

// A negative selectCode leaves nothing selected after the list is refilled from FillQuality.
void FrmProd_save::fillMaterials(int selectCode)
{
    CmbFill(cboQlty_, FillQuality(0));
    if (selectCode >= 0) CmbFindItemData(cboQlty_, selectCode, true);
    else cboQlty_->setCurrentIndex(-1);
}

// word prefills the product name and filter selects the class; with a filter the class combo stays
// out of tab order. Multi-price buttons are disabled because price levels are recorded after the
// product is saved.
void FrmProd_save::enterAddMode(const QString& filter, const QString& word)
{
    if (!word.isEmpty()) htField_[Name]->setText(word);
    if (!filter.isEmpty()) cmbField_->FindCODE(filter, true);
    SetTabStop(cmbField_, filter.isEmpty());
    for (QPushButton* b : cmdMultuCost_) b->setEnabled(false);
}

// The code cannot change in edit mode: the field is locked and the auto box is disabled, which
// makes applyAutoCode(0) a no-op from then on.
void FrmProd_save::enterEditMode(const QString& filter, const QString& code)
{
    Q_UNUSED(filter);
    htField_[Code]->setLocked(true);
    SetTabStop(htField_[Code], false);
    chkAutoCode_[0]->setEnabled(false);
    for (QPushButton* b : cmdMultuCost_) b->setEnabled(true);
    chkAllOffice_->setVisible(Opt().officeCount > 1);
    DispRec(code);
}

// Loads the product for the login office. A failed query, reported by GuardHandler, or a missing
// record returns without setting loaded_, and saveRecord refuses an edit until it is set.
void FrmProd_save::DispRec(const QString& code)
{
    std::optional<ProductRecord> r;
    if (!GuardHandler(QStringLiteral("DispRec"), this, [&] { r = LoadProduct(MainDb(), code, LoginUser().officeCode); })
        || !r)
        return;
    loaded_ = true;
    // A class code not found in the list is reported, but the rest of the record still loads.
    if (cmbField_->FindCODE(r->classCode, true) < 0)
        InfoMsg(FormatMsg(QStringLiteral("동일한 %0 자료를 찾을 수 없습니다."), {QStringLiteral("대분류")}));
    htField_[Code]->setText(r->code);
    htField_[Barcode]->setText(r->barcode);
    htField_[Code2]->setText(r->code2);
    moreBarcodes_ = r->moreBarcodes;
    basePrice_ = r->basePrice;
    buyPercent_ = r->buyPercent;
    salePercent_ = r->salePercent;
    htField_[Name]->setText(r->name);
    htField_[Spec]->setText(r->spec);
    htField_[BuyPrice]->setText(PlainNumber(r->buyPrice));
    htField_[SalePrice]->setText(PlainNumber(r->salePrice));
    cmbVatType_->setListIndex(r->taxMode == 0 ? 0 : 1);
    htField_[Unit]->setText(r->unit);
    htField_[ProperQty]->setText(PlainNumber(r->properQty));
    htField_[Memo]->setText(r->memo);
    htField_[PackQty]->setText(PlainNumber(r->packQty));
    if (!r->supplier.isEmpty()) fbCust_->FindName(r->supplier);
    // stockKind 0 checks the non-stock box; saveRecord writes 0 when it is checked and 1
    // otherwise.
    chkNoInvn_->setChecked(r->stockKind == 0);
    // A set product's kind is not the box's to change (the store keeps it).
    chkNoInvn_->setEnabled(r->stockKind != 2);
    // A negative material leaves the combo as it was.
    if (r->material >= 0) CmbFindItemData(cboQlty_, r->material, true);
    pictures_->setPaths(r->pictures);
    color_ = r->color;
    showColor();
    // The loaded name and spec go to the store in ProductSave as how.loadedName and
    // how.loadedSpec.
    loadedName_ = r->name;
    loadedSpec_ = r->spec;
}

// When keep-data is checked and the form is visible, only the code is cleared, so the next product
// reuses everything else. Otherwise every field is reset, the number fields to "0", and the unit,
// now empty, gets the default unit from the settings (EA when unset).
void FrmProd_save::clearFields()
{
    if (isVisible() && chkKeepData_->isChecked()) {
        htField_[Code]->setText(QString());
        focusFirstField();
        return;
    }
    for (int f = 0; f < FieldCount; ++f) htField_[f]->setText(isNumberField(f) ? QStringLiteral("0") : QString());
    moreBarcodes_ = QStringList(5, QString());
    basePrice_ = buyPercent_ = salePercent_ = 0;
    pictures_->clear();
    color_ = 16777215;
    showColor();
    if (htField_[Unit]->Text().isEmpty()) htField_[Unit]->setText(defaultUnit_);
    focusFirstField();
    loadedName_.clear();
    loadedSpec_.clear();
    fbCust_->setText(QString());
}

void FrmProd_save::focusFirstField()
{
    // Focus goes to the code when it can be typed, then to the barcode if it is a tab stop and
    // visible, and otherwise to the name.
    if (!isVisible()) return;
    if (!htField_[Code]->Locked()) htField_[Code]->setFocus();
    else if (IsTabStop(htField_[Barcode]) && htField_[Barcode]->isVisible()) htField_[Barcode]->setFocus();
    else htField_[Name]->setFocus();
}

void FrmProd_save::showColor()
{
    const QColor c = ColorFromStored(color_);
    // An invalid stored colour clears the button's style instead of painting it.
    btnColor_->setStyleSheet(c.isValid() ? QStringLiteral("background-color: %1;").arg(c.name()) : QString());
}

QString FrmProd_save::productText() const
{
    // Used as the product caption passed to the barcode and base price dialogs.
    return WithParen(htField_[Name]->Text(), htField_[Spec]->Text());
}

void FrmProd_save::lockedKey(Field f, int* key)
{
    // Codes below 0x20 pass through untouched; any other key in a locked field is set to 0 and
    // explained, with a separate message for the code in edit mode.
    if (!htField_[f]->Locked() || *key < 0x20) return;
    *key = 0;
    if (f == Code && mode() == RecordEditor::Edit) InfoMsg(QStringLiteral("코드는 수정할 수 없습니다."));
    else InfoMsg(kAutoNoTyping);
}

// Checks only a typed, non-empty code while adding. A code of 6 or more characters is checked for
// an existing product, and focus returns to the field through a zero-delay timer, so it applies
// after the focus change in progress. A shorter code brings an offer to replace it with
// NextPrefixCode's 6-character code for that prefix.
void FrmProd_save::codeLeft()
{
    HCText* f = htField_[Code];
    const QString code = f->Text().trimmed();
    if (mode() != RecordEditor::Add || chkAutoCode_[0]->isChecked() || code.isEmpty()) return;
    GuardHandler(QStringLiteral("htField_LostFocus"), this, [&] {
        if (code.size() > 5) {
            if (OtherProductHas(MainDb(), QStringLiteral("code"), code)) {
                InfoMsg(taken(code));
                QTimer::singleShot(0, f, [f] { f->setFocus(); });
            }
            return;
        }
        if (AskYesNo(QStringLiteral("코드는 6자리를 사용하길 권장합니다. 나머지를 자동으로 채울까요?"), {}, false))
            f->setText(NextPrefixCode(QStringLiteral("product_m"), QStringLiteral("code"), 6, code));
    });
}

// Runs only when the barcode changed. The text is normalised by ConvBarCode and written back, then
// checked against other products, excluding this one in edit mode; a clash is only a warning and
// focus moves on.
void FrmProd_save::barcodeLeft()
{
    HCText* f = htField_[Barcode];
    if (!f->bChanged()) return;
    const QString barcode = ConvBarCode(f->Text());
    if (barcode != f->Text()) f->setText(barcode);
    if (barcode.trimmed().isEmpty()) return;
    GuardHandler(QStringLiteral("htField_LostFocus"), this, [&] {
        const QString self = mode() == RecordEditor::Edit ? htField_[Code]->Text() : QString();
        if (OtherProductHas(MainDb(), QStringLiteral("bcode"), barcode, self)) InfoMsg(taken(barcode));
    });
}

void FrmProd_save::code2Left()
{
    HCText* f = htField_[Code2];
    const QString code2 = f->Text();
    if (!f->bChanged() || code2.trimmed().isEmpty()) return;
    GuardHandler(QStringLiteral("htField_LostFocus"), this, [&] {
        const QString self = mode() == RecordEditor::Edit ? htField_[Code]->Text() : QString();
        if (OtherProductHas(MainDb(), QStringLiteral("code2"), code2, self)) InfoMsg(taken(code2));
    });
}

// Fires on leaving the spec but checks the pair, so a changed name alone also triggers it. When
// the same name and spec exist, it lists up to 9 specs already used with that name, and "..." when
// there are more: 12 specs give 9 lines and "...".
void FrmProd_save::specLeft()
{
    if (!htField_[Name]->bChanged() && !htField_[Spec]->bChanged()) return;
    const QString name = htField_[Name]->Text();
    const QString spec = htField_[Spec]->Text();
    if (name.isEmpty()) return;
    GuardHandler(QStringLiteral("htField_LostFocus"), this, [&] {
        const QString self = mode() == RecordEditor::Edit ? htField_[Code]->Text() : QString();
        if (!SameNameAndSpecExists(MainDb(), name, spec, self)) return;
        const QStringList specs = SpecsOfName(MainDb(), name);
        QStringList lines = {WithParen(name, spec) + QStringLiteral("는 이미 등록된 상품명(규격)입니다."), QString(),
                             QStringLiteral("======================================"),
                             QStringLiteral("       ◇ 동일 상품 규격 리스트 ◇"),
                             QStringLiteral("--------------------------------------")};
        for (int i = 0; i < specs.size() && i < 9; ++i) lines << specs[i];
        if (specs.size() > 9) lines << QStringLiteral("...");
        lines << QStringLiteral("======================================");
        InfoMsg(lines.join(QLatin1Char('\n')));
        // Only after a duplicate: the clerk may then change the specification.
        HCText* f = htField_[Spec];
        QTimer::singleShot(0, f, [f] { f->setFocus(); });
    });
}

// Returns false at the first failed check. The out-parameters are written only on success.
// CheckRequired returning true means a missing value, and the code is required only when it is not
// automatic.
bool FrmProd_save::saveRecord(QString* code, QString* name)
{
    const bool adding = mode() == RecordEditor::Add;
    const bool autoCode = adding && chkAutoCode_[0]->isChecked();
    if (!adding && !loaded_) {
        InfoMsg(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
        return false;
    }
    if (CheckRequired(cmbField_, QStringLiteral("대분류"))) return false;
    if (CheckRequired(htField_[Name], QStringLiteral("상품명"))) return false;
    // A supplier name typed without pressing Enter has no resolved code, so the save stops instead
    // of storing an empty supplier.
    if (!fbCust_->Text().trimmed().isEmpty() && fbCust_->code().isEmpty()) {
        InfoMsg(QStringLiteral("주매입처 입력후 엔터를 치지 않아 코드를 알수 없습니다.\n주매입처에서 엔터를 치세요."));
        fbCust_->setFocus();
        return false;
    }
    if (!autoCode && CheckRequired(htField_[Code], QStringLiteral("코드"))) return false;

    ProductRecord r;
    r.code = htField_[Code]->Text().trimmed();
    r.barcode = ConvBarCode(htField_[Barcode]->Text());
    r.code2 = htField_[Code2]->Text();
    r.moreBarcodes = moreBarcodes_;
    r.name = htField_[Name]->Text();
    r.spec = htField_[Spec]->Text();
    r.classCode = cmbField_->Text2();
    r.unit = htField_[Unit]->Text();
    r.memo = htField_[Memo]->Text();
    r.supplier = fbCust_->code();
    r.taxMode = cmbVatType_->ListIndex() == 0 ? 0 : 1;
    r.packQty = htField_[PackQty]->Value();
    r.stockKind = chkNoInvn_->isChecked() ? 0 : 1;
    r.material = CmbGetItemData(cboQlty_, -1);
    r.pictures = pictures_->paths();
    r.color = color_;
    r.buyPrice = htField_[BuyPrice]->Value();
    r.salePrice = htField_[SalePrice]->Value();
    r.properQty = htField_[ProperQty]->Value();
    r.basePrice = basePrice_;
    r.buyPercent = buyPercent_;
    r.salePercent = salePercent_;

    ProductSave how;
    how.adding = adding;
    how.autoCode = autoCode;
    // A disabled barcode field turns off automatic barcodes even when the box is checked.
    how.autoBarcode = chkAutoCode_[1]->isChecked() && htField_[Barcode]->isEnabled();
    how.office = LoginUser().officeCode;
    how.allOffices = chkAllOffice_->isChecked();
    how.loadedName = loadedName_;
    how.loadedSpec = loadedSpec_;

    const QString self = adding ? QString() : r.code;
    // stop starts true and is cleared only after all checks pass, so a failed guard and any early
    // return both abort. Duplicate name/spec pairs and barcodes can be saved after confirmation,
    // but a code already taken while adding by hand cannot.
    bool stop = true;
    if (!GuardHandler(QStringLiteral("btnSave_Click"), this, [&] {
            Database& db = MainDb();
            if (SameNameAndSpecExists(db, r.name, r.spec, self)
                && !AskToSaveDuplicate(WithParen(r.name, r.spec), QStringLiteral("상품명(규격)")))
                return;
            if (!r.barcode.trimmed().isEmpty() && OtherProductHas(db, QStringLiteral("bcode"), r.barcode, self)
                && !AskToSaveDuplicate(r.barcode, QStringLiteral("바코드")))
                return;
            if (adding && !autoCode && OtherProductHas(db, QStringLiteral("code"), r.code)) {
                InfoMsg(taken(r.code));
                return;
            }
            stop = false;
        })
        || stop)
        return false;

    ProductSaveResult result;
    BarProgress progress(ProgressBar1_);
    // Only the Saved outcome counts; NoRight also shows the authority message, and BarProgress
    // drives the thin bar while the store works.
    const bool saved = RunStoreSave([&] {
        result = SaveProduct(MainDb(), r, how, &progress);
        if (result.outcome == SaveOutcome::NoRight) InfoMsg(NoAuthorityText(kProdSaveCaption));
        return result.outcome == SaveOutcome::Saved;
    });
    if (!saved) return false;
    // Result values are written back because the store may assign the barcode and, when adding,
    // the code; the new name and spec become the basis for the next save.
    htField_[Barcode]->setText(result.barcode);
    if (adding) htField_[Code]->setText(result.code);
    loadedName_ = r.name;
    loadedSpec_ = r.spec;
    *code = result.code;
    // The register prompt takes a product as its item text: after the code,
    // name, specification, barcode, sale price, unit and the quantity 1.
    *name = QStringList{r.name, r.spec, result.barcode, PlainNumber(r.salePrice), r.unit, QStringLiteral("1")}.join(
        QChar(0));
    return true;
}

void FrmProd_save::openBarcodes()
{
    // The dialog gets the main barcode first and the extra barcodes after it; on accept the first
    // entry becomes the main barcode and the rest the extras.
    FrmProd_save_bcode dialog(productText(), QStringList{htField_[Barcode]->Text()} + moreBarcodes_, this);
    PlaceWhenShown(&dialog, [&dialog, this] {
        dialog.move(geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    });
    if (RunModal(dialog) != QDialog::Accepted) return;
    const QStringList codes = dialog.barcodes();
    htField_[Barcode]->setText(codes.value(0));
    moreBarcodes_ = codes.mid(1);
}

void FrmProd_save::openStandardPrice()
{
    // The base price and percentages are always kept on accept; the buy and sale prices are
    // replaced only when the dialog has prices, and focus goes to save either way.
    FrmProd_save_price2 dialog(productText(), {basePrice_, buyPercent_, salePercent_}, this);
    PlaceWhenShown(&dialog, [&dialog, this] { PlaceFormAt(&dialog, btnBasePrice_, PlaceCentredH, PlaceAbove); });
    if (RunModal(dialog) == QDialog::Accepted) {
        const FrmProd_save_price2::Values v = dialog.values();
        basePrice_ = v.standardPrice;
        buyPercent_ = v.buyPercent;
        salePercent_ = v.salePercent;
        if (dialog.hasPrices()) {
            htField_[BuyPrice]->setText(PlainNumber(dialog.buyPrice()));
            htField_[SalePrice]->setText(PlainNumber(dialog.salePrice()));
        }
    }
    saveButton()->setFocus();
}

void FrmProd_save::editMaterials()
{
    // The selected material is remembered across the table editor and selected again after the
    // list is refilled; the first entry is selected as a fallback.
    const int remembered = CmbGetItemData(cboQlty_, -1);
    frmCommSprEdit editor(this);
    editor.SetFormMode(MaterialTable());
    RunModal(editor);
    fillMaterials(-1);
    if (cboQlty_->count() > 0) cboQlty_->setCurrentIndex(0);
    if (remembered >= 0) CmbFindItemData(cboQlty_, remembered, true);
}

void FrmProd_save::chooseColor()
{
    const QColor chosen = ChooseColor(QStringLiteral("상품색상 선택"), ColorFromStored(color_));
    // An invalid colour means the choice was cancelled, and the stored colour stays.
    if (!chosen.isValid()) return;
    color_ = ColorToStored(chosen);
    showColor();
}

void FrmProd_save::openPriceLevels(int side)
{
    // Price levels belong to a saved product, so nothing opens without a code; side 0 opens buy
    // prices and side 1 sale prices.
    const QString code = htField_[Code]->Text();
    if (code.isEmpty()) return;
    FrmMltyPrice levels(this);
    levels.InitForm(code, WithParen(htField_[Name]->Text(), htField_[Spec]->Text()), side);
    RunModal(levels);
}
