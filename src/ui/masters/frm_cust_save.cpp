/*
 * Customer add-and-edit window on FrmEditBase. The constructor builds the field grid, applies
 * stored settings, fills the combo lists and colours the panel for the current trade kind.
 * enterAddMode and enterEditMode prepare the form for a new or an existing customer; edit mode
 * loads the row through DispRec. Signal handlers keep the alias, code, address and checkbox states
 * consistent while the clerk types. saveRecord validates the input, checks for duplicates, gathers
 * a CustomerRecord and calls SaveCustomer. Text fields are held in htFields_ and their labels in
 * captions_, both indexed by Field, and settings under "Config" remember the automatic-code choice
 * and whether the memo pane is shown.
 */
#include "ui/masters/frm_cust_save.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/codes.h"
#include "db/options.h"
#include "masters/code_table_store.h"
#include "masters/customer_store.h"
#include "rules/authority.h"
#include "rules/choice_lists.h"
#include "rules/login_user.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/modal.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/frm_comm_spr_edit.h"
#include "ui/grid/panel_color.h"
#include "ui/masters/zip_search.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace customer_store;

namespace {
// The settings section that holds all three keys below.
const QString kConfig = QStringLiteral("Config");
const QString kAutoCodeKey = QStringLiteral("NewCust_AutoCode");
const QString kMemoKey = QStringLiteral("거래처비고보기");
const QString kNoteFormKey = QStringLiteral("거래명세표_양식종류");

// htField indexes, named once.
enum Field {
    // Indexes 17 and 20 have no field, so their slots in htFields_ stay empty. FieldCount (23) is
    // the size of both htFields_ and captions_.
    Code = 0, CompanyName = 1, CeoName = 2, Telephone = 3, Fax = 4, Mobile = 5, RegistrationNo = 6,
    BusinessType = 7, BusinessItem = 8, SaleDc = 9, ZipCode = 10, Address1 = 11, Address2 = 12, Memo = 13,
    CreditLimit = 14, BaseBuy = 15, Alias = 16, BaseSale = 18, OrderId = 19, OrderPassword = 21,
    EndSaleRate = 22, FieldCount = 23
};

QString amountText(double value)
{
    // Amounts are written with Opt().amountDecimals places; with 2 places, 1234.5 becomes
    // "1234.50".
    return QString::number(value, 'f', Opt().amountDecimals);
}

QString rateText(double value)
{
    // With 'g' and 15 significant digits, 12.5 shows as "12.5" and 10 as "10", with no trailing
    // zeros.
    return QString::number(value, 'g', 15);
}
} // namespace

FrmCust_save::FrmCust_save(QWidget* parent)
    : FrmEditBase(QStringLiteral("FrmCust_save"), QStringLiteral("거래처 추가, 수정"), QStringLiteral("거래처"), parent)
{
    buildFields();
    // With a fixed-size constraint the window always takes its layout's size, so showing or hiding
    // the memo pane resizes it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The statement form kind 18 lends the window to lodgings: four captions change.
    if (Settings::get(kConfig, kNoteFormKey, QStringLiteral("0")).trimmed() == QLatin1String("18")) {
        captions_[CompanyName]->setText(QStringLiteral("*고 인 명"));
        captions_[CeoName]->setText(QStringLiteral(" 상 주 명"));
        captions_[BusinessType]->setText(QStringLiteral(" 입실일시"));
        captions_[BusinessItem]->setText(QStringLiteral(" 퇴실일시"));
    }
    htField(OrderId)->setEnabled(false);
    htField(OrderPassword)->setEnabled(false);
    htField(BaseBuy)->setDecPlace(Opt().amountDecimals);
    htField(BaseSale)->setDecPlace(Opt().amountDecimals);
    // When the setting is missing it reads as "1", so automatic codes are on by default.
    chkAutoCode_->setChecked(Settings::get(kConfig, kAutoCodeKey, QStringLiteral("1")).trimmed() == QLatin1String("1"));
    // Passing false applies the lock state without writing the setting back.
    autoCodeChanged(false);
    fillLists();
    // The second of the three entries filled in fillLists is selected initially.
    cmbWhatCode_->setListIndex(1);
    fbUser_->setText(QString());
    // Any value LenientNumber reads as nonzero shows the pane; false keeps the setting from being
    // rewritten.
    showExtraMemo(LenientNumber(Settings::get(kConfig, kMemoKey, QStringLiteral("0"))) != 0, false);
    setUp();
    // Sets the colour and the enabled opening balances for the trade kind selected after filling.
    tradeKindChanged();
    adjustSize();
}

FrmCust_save::~FrmCust_save() = default;

void FrmCust_save::buildFields()
{
    // Both vectors are sized once, so a missing index stays empty instead of going out of range.
    htFields_.resize(FieldCount);
    captions_.resize(FieldCount);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    fieldsLayout()->addLayout(grid);

    // Creates a field named "htField<index>", stores it at its index and returns it for further
    // setup.
    auto text = [this](int index, int maxBytes, int accept = HCText::AcceptAnyText) {
        return htFields_[index] = textField(QStringLiteral("htField%1").arg(index), maxBytes, accept);
    };
    // Numeric fields accept numbers only, with thousands separators when asked, and are at least
    // 120 wide.
    auto number = [&](int index, bool separators) {
        HCText* t = text(index, 0, HCText::AcceptNumber);
        t->setShowSeparate(separators);
        t->setMinimumWidth(120);
        return t;
    };
    auto combo = [this](const char* name) {
        auto* c = new HCCombo(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(150);
        return c;
    };
    // One caption and its field (or a row of widgets) in the left or right half.
    auto place = [&](int row, int half, int captionIndex, const QString& caption, QWidget* field, int span = 1) {
        QLabel* label = FieldLabel(caption, this);
        if (captionIndex >= 0) captions_[captionIndex] = label;
        grid->addWidget(label, row, half * 2);
        grid->addWidget(field, row, half * 2 + 1, 1, span);
        return label;
    };
    // Buttons and labels keep their natural width while other widgets share the extra space; the
    // trailing stretch pushes them left unless stretch is false.
    auto strip = [this](std::initializer_list<QWidget*> widgets, bool stretch = true) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        for (QWidget* x : widgets) h->addWidget(x, x->inherits("QAbstractButton") || x->inherits("QLabel") ? 0 : 1);
        if (stretch) h->addStretch(0);
        return w;
    };

    // Created in the tab order the clerk walks.
    cmbField_ = combo("cmbField");
    place(0, 0, -1, QStringLiteral("*거래구분"), cmbField_);
    HCText* code = text(Code, 6);
    code->setConvertCase(HCText::CaseUpper);
    code->setIMEMode(8);
    chkAutoCode_ = new QCheckBox(QStringLiteral("자동(&A)"), this);
    chkAutoCode_->setObjectName(QStringLiteral("chkAutoCode"));
    place(0, 1, Code, QStringLiteral("*코    드"), strip({code, chkAutoCode_}));

    place(1, 0, CompanyName, QStringLiteral("*상 호 명"), text(CompanyName, 40));
    place(1, 1, Alias, QStringLiteral("*약    칭"), text(Alias, 40));
    place(2, 0, CeoName, QStringLiteral(" 성    명"), text(CeoName, 20));
    place(2, 1, RegistrationNo, QStringLiteral(" 사업.주민번호"), text(RegistrationNo, 15));
    place(3, 0, Telephone, QStringLiteral(" 전화번호"), text(Telephone, 14, HCText::AcceptTel));
    place(3, 1, Fax, QStringLiteral(" 팩스번호"), text(Fax, 14, HCText::AcceptTel));
    place(4, 0, Mobile, QStringLiteral(" 휴대폰No"), text(Mobile, 14, HCText::AcceptTel));
    cmbVATType_ = combo("cmbVATType");
    place(4, 1, -1, QStringLiteral(" 부 가 세"), cmbVATType_);
    cmbBPlace_ = combo("cmbBPlace");
    place(5, 0, -1, QStringLiteral("*관할사업장"), cmbBPlace_);
    // The two date fields may be left empty; index 0 is the opening day and index 1 the closing
    // day, and saveRecord writes both.
    hdFields_ << new HCDate(this) << new HCDate(this);
    for (int i = 0; i < 2; ++i) {
        hdFields_[i]->setObjectName(QStringLiteral("hdField%1").arg(i));
        hdFields_[i]->setAllowEmpty(true);
    }
    place(5, 1, -1, QStringLiteral(" 개업일자"), strip({hdFields_[0]}));
    // The closing day is kept in the row but not shown.
    hdFields_[1]->setVisible(false);
    place(6, 0, BusinessType, QStringLiteral(" 업    태"), text(BusinessType, 40));
    place(6, 1, BusinessItem, QStringLiteral(" 종    목"), text(BusinessItem, 40));
    HCText* orderId = text(OrderId, 10);
    orderId->setConvertCase(HCText::CaseUpper);
    orderId->setIMEMode(8);
    place(7, 0, OrderId, QStringLiteral(" 주문 ID"), orderId);
    HCText* orderPassword = text(OrderPassword, 10);
    orderPassword->setPasswordChar(QStringLiteral("*"));
    place(7, 1, OrderPassword, QStringLiteral(" 주문암호"), orderPassword);

    btnZipcode_ = new QPushButton(QStringLiteral("우편번호"), this);
    btnZipcode_->setObjectName(QStringLiteral("btnZipcode"));
    btnZipcode_->setAutoDefault(false);
    HCText* zip = text(ZipCode, 7);
    zip->setIMEMode(8);
    place(8, 0, ZipCode, QStringLiteral(" 우편번호"), strip({zip, btnZipcode_}));
    cboGroup_ = combo("cboGroup");
    btnGroup_ = new QPushButton(QStringLiteral("..."), this);
    btnGroup_->setObjectName(QStringLiteral("btnGroup"));
    btnGroup_->setAutoDefault(false);
    btnGroup_->setFixedWidth(28);
    place(8, 1, -1, QStringLiteral(" 지역/그룹"), strip({cboGroup_, btnGroup_}, false));
    // The address spans the remaining three grid columns; the second address line sits below it
    // with no label of its own.
    place(9, 0, Address1, QStringLiteral(" 주    소"), text(Address1, 60), 3);
    grid->addWidget(text(Address2, 40), 10, 1, 1, 3);

    cmbWhatCode_ = combo("cmbWhatCode");
    cmbWhatCode_->setMinimumWidth(90);
    place(11, 0, Memo, QStringLiteral(" 메모/계좌"), strip({text(Memo, 50), cmbWhatCode_}, false));
    fbUser_ = new ucFindBox(this);
    fbUser_->setObjectName(QStringLiteral("fbUser"));
    fbUser_->setFindType(ucFindBox::User);
    fbUser_->setAddNew(true);
    place(11, 1, -1, QStringLiteral(" 담 당 자"), fbUser_);

    place(12, 0, BaseBuy, QStringLiteral(" 기초매입잔액"), number(BaseBuy, true));
    place(12, 1, BaseSale, QStringLiteral(" 기초매출잔액"), number(BaseSale, true));
    cmbMultyPrice_ = combo("cmbMultyPrice");
    place(13, 0, -1, QStringLiteral(" 적용단가"), cmbMultyPrice_);
    HCText* dc = number(SaleDc, false);
    dc->setDecPlace(2);
    HCText* rate = number(EndSaleRate, false);
    rate->setDecPlace(2);
    dc->setMinimumWidth(60);
    rate->setMinimumWidth(60);
    // One caption covers the discount and the sale-rate fields; EndSaleRate gets no captions_
    // entry.
    place(13, 1, SaleDc, QStringLiteral(" 할인/판매가율"),
          strip({dc, new QLabel(QStringLiteral("%"), this), rate, new QLabel(QStringLiteral("%"), this)}));

    HCText* limit = number(CreditLimit, true);
    limit->setDecPlace(Opt().amountDecimals);
    bntHelpmark_ = new QPushButton(QStringLiteral("?(&H)"), this);
    bntHelpmark_->setObjectName(QStringLiteral("bntHelpmark0"));
    bntHelpmark_->setAutoDefault(false);
    FitButtonToCaption(bntHelpmark_);
    // NoFocus keeps the help button out of the Tab order; it is still reachable by click or its
    // mnemonic.
    bntHelpmark_->setFocusPolicy(Qt::NoFocus);
    place(14, 0, CreditLimit, QStringLiteral(" 한도금액"), strip({limit, bntHelpmark_}));
    chkSaleStop_ = new QCheckBox(QStringLiteral("거래중지"), this);
    chkSaleStop_->setObjectName(QStringLiteral("chkSaleStop"));
    chkFreeLimit_ = new QCheckBox(QStringLiteral("한도 일시해제"), this);
    chkFreeLimit_->setObjectName(QStringLiteral("chkFreeLimit"));
    // The two limit checkboxes take the right half of row 14 without a caption.
    grid->addWidget(strip({chkSaleStop_, chkFreeLimit_}), 14, 2, 1, 2);
    // Only the field columns, 1 and 3, stretch when the grid widens.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The extra memo pane under the fields, its button in the button bar.
    btnMemo_ = new QToolButton(this);
    btnMemo_->setObjectName(QStringLiteral("btnMemo"));
    btnMemo_->setText(QStringLiteral("▼(&M)"));
    btnMemo_->setToolTip(QStringLiteral("추가메모 보기/숨김"));
    btnMemo_->setCheckable(true);
    btnMemo_->setFocusPolicy(Qt::NoFocus);
    // Index 0 puts the memo toggle first in the button bar.
    buttonBar()->insertWidget(0, btnMemo_);
    memoPane_ = new QWidget(this);
    auto* memoLayout = new QVBoxLayout(memoPane_);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    txtBigo_ = new QPlainTextEdit(memoPane_);
    txtBigo_->setObjectName(QStringLiteral("txtBigo"));
    txtBigo_->setFixedHeight(90);
    // Tab moves to the next widget instead of typing a tab character into the memo.
    txtBigo_->setTabChangesFocus(true);
    memoLayout->addWidget(txtBigo_);
    fieldsLayout()->addWidget(memoPane_);

    connect(cmbField_, &HCCombo::Click, this, [this] { tradeKindChanged(); });
    connect(chkAutoCode_, &QCheckBox::clicked, this, [this] { autoCodeChanged(true); });
    // The name at focus time is what companyNameLeft compares the alias against.
    connect(htField(CompanyName), &HCText::GotFocus, this, [this] { nameOnEntry_ = htField(CompanyName)->Text(); });
    connect(htField(CompanyName), &HCText::LostFocus, this, [this] { companyNameLeft(); });
    connect(code, &HCText::LostFocus, this, [this] { codeLeft(); });
    // In Edit mode every keystroke is zeroed, so the code cannot be typed over, and the clerk is
    // told why.
    connect(code, &HCText::KeyPress, this, [this](int* ch) {
        if (mode() != RecordEditor::Edit) return;
        *ch = 0;
        InfoMsg(QStringLiteral("코드는 수정할 수 없습니다."));
    });
    connect(zip, &HCText::Change, this, [this] {
        // The first address line is cleared only while the zip field has focus, that is, while the
        // clerk is typing into it.
        if (htField(ZipCode)->hWnd()->hasFocus()) htField(Address1)->setText(QString());
    });
    const ZipAddressFields zipFields{zip, htField(Address1), htField(Address2)};
    // Enter is consumed. If the zip search handles it, focus stays; otherwise focus moves to the
    // group combo, or to the user name box when the group combo is hidden.
    connect(zip, &HCText::KeyDown, this, [this, zipFields](int* key, Qt::KeyboardModifiers) {
        if (*key != Qt::Key_Return && *key != Qt::Key_Enter) return;
        *key = 0;
        if (SearchZipOnEnter(zipFields, this)) return;
        if (cboGroup_->isVisible()) cboGroup_->setFocus(Qt::TabFocusReason);
        else fbUser_->nameBox()->setFocus(Qt::TabFocusReason);
    });
    connect(btnZipcode_, &QPushButton::clicked, this, [this, zipFields] { SearchZipInto(zipFields, this); });
    connect(btnGroup_, &QPushButton::clicked, this, [this] { editGroups(); });
    connect(bntHelpmark_, &QPushButton::clicked, this, [this] { showLimitHelp(); });
    connect(btnMemo_, &QToolButton::clicked, this, [this](bool on) { showExtraMemo(on, true); });
    // Stopping sales disables the credit limit. The two checkboxes clear each other only while the
    // window is visible, so states set before it is shown are kept as given.
    connect(chkSaleStop_, &QCheckBox::toggled, this, [this](bool on) {
        htField(CreditLimit)->setEnabled(!on);
        if (on && isVisible()) chkFreeLimit_->setChecked(false);
    });
    connect(chkFreeLimit_, &QCheckBox::toggled, this, [this](bool on) {
        if (on && isVisible()) chkSaleStop_->setChecked(false);
    });
}

void FrmCust_save::fillLists()
{
    // The trade-kind combo's index is what tradeKindChanged and saveRecord read as the kind (0, 1
    // or 2).
    cmbField_->Fill(FillCustKind(false));
    cmbBPlace_->Fill(FillOffices(false));
    // -1 reselects nothing after filling.
    fillGroups(-1);
    fillPriceLevels();
    cmbVATType_->Fill(FillTaxMode(false));
    // These three entries match the 0..2 range that DispRec accepts for whatCode.
    cmbWhatCode_->Clear();
    for (const QString& kind : {QStringLiteral("없음"), QStringLiteral("바코드"), QStringLiteral("관리코드")})
        cmbWhatCode_->addItem(kind);
}

void FrmCust_save::fillPriceLevels()
{
    cmbMultyPrice_->Clear();
    cmbMultyPrice_->addItem(QStringLiteral("기본단가"));
    int highest = 0;
    // If reading the highest level fails, highest stays 0.
    GuardHandler(QStringLiteral("Form_Load"), this, [&] { highest = HighestPriceLevel(MainDb()); });
    // At least five levels are listed: highest 7 gives the base entry plus levels 1 to 7, while 0
    // gives the base entry plus 1 to 5. The list index equals the level number.
    for (int level = 1; level <= std::max(5, highest); ++level)
        cmbMultyPrice_->addItem(QString::number(level) + QStringLiteral("번 단가"));
    cmbMultyPrice_->setListIndex(0);
}

void FrmCust_save::fillGroups(int keepCode)
{
    cboGroup_->Fill(FillCustGroup(0, false));
    // Reselects the group that was chosen before the refill; if keepCode is no longer in the list,
    // no group is selected.
    if (keepCode >= 0) cboGroup_->FindCODE(QString::number(keepCode), true);
}

void FrmCust_save::clearFields()
{
    // Numeric fields reset to "0" and the others to empty; empty slots (17 and 20) are skipped.
    for (int i = 0; i < FieldCount; ++i) {
        HCText* t = htField(i);
        if (!t) continue;
        t->setText(t->AcceptType() == HCText::AcceptNumber ? QStringLiteral("0") : QString());
    }
    txtBigo_->clear();
    hdFields_[0]->setText(QString());
    hdFields_[1]->setText(QString());
    cmbVATType_->setListIndex(1);
    cmbMultyPrice_->setListIndex(0);
    if (isVisible()) {
        // Focus goes to the code field unless it is locked (automatic code or Edit mode), in which
        // case it goes to the company name.
        HCText* first = htField(Code)->Locked() ? htField(CompanyName) : htField(Code);
        first->hWnd()->setFocus(Qt::TabFocusReason);
    }
}

void FrmCust_save::enterAddMode(const QString& filter, const QString& word)
{
    // makeType is stored only as 0 or 1, and a kind outside 0..2 leaves the trade-kind combo as it
    // was.
    const Filter f = ParseFilter(filter, Filter{});
    makeType_ = f.makeType == 1 ? 1 : 0;
    if (f.kind >= 0 && f.kind <= 2) cmbField_->setListIndex(f.kind);
    chkAutoCode_->setEnabled(true);
    autoCodeChanged(false);
    // A search word passed in becomes the company name, with the alias derived from it.
    if (!word.isEmpty()) {
        htField(CompanyName)->setText(word);
        htField(Alias)->setText(AliasOf(word));
    }
    tradeKindChanged();
}

void FrmCust_save::enterEditMode(const QString& filter, const QString& code)
{
    Q_UNUSED(filter);
    // Disabling the checkbox makes autoCodeChanged return early for the rest of the edit.
    chkAutoCode_->setEnabled(false);
    setCodeLocked(true);
    DispRec(code);
    tradeKindChanged();
}

void FrmCust_save::DispRec(const QString& code)
{
    std::optional<CustomerRecord> found;
    // If loading fails or no row matches, the function returns and the fields keep their earlier
    // contents.
    if (!GuardHandler(QStringLiteral("DispRec"), this, [&] { found = LoadCustomer(MainDb(), code); }) || !found)
        return;
    const CustomerRecord& r = *found;
    makeType_ = r.makeType;
    // A stored kind outside 0..2 selects nothing.
    cmbField_->setListIndex(r.part >= 0 && r.part <= 2 ? r.part : -1);
    htField(Code)->setText(r.code);
    htField(CompanyName)->setText(r.companyName);
    htField(Alias)->setText(r.alias);
    htField(CeoName)->setText(r.ceoName);
    htField(Telephone)->setText(r.telephone);
    htField(Fax)->setText(r.fax);
    htField(Mobile)->setText(r.mobile);
    // A tax mode outside 0..2 falls back to index 1.
    cmbVATType_->setListIndex(r.taxMode >= 0 && r.taxMode <= 2 ? r.taxMode : 1);
    htField(RegistrationNo)->setText(r.registrationNo);
    cmbBPlace_->FindCODE(QString::number(r.office), true);
    htField(BusinessType)->setText(r.businessType);
    htField(BusinessItem)->setText(r.businessItem);
    htField(OrderId)->setText(r.orderLoginId.toUpper());
    htField(OrderPassword)->setText(r.orderPassword);
    // The zip code first: a changed zip code empties the address after it.
    htField(ZipCode)->setText(r.zipCode);
    htField(Address1)->setText(r.address1);
    htField(Address2)->setText(r.address2);
    // A group code not in the list leaves no group selected.
    if (cboGroup_->FindCODE(QString::number(r.group), true) < 0) cboGroup_->setListIndex(-1);
    htField(Memo)->setText(r.memo);
    // A stored whatCode outside 0..2 falls back to index 1.
    cmbWhatCode_->setListIndex(r.whatCode >= 0 && r.whatCode <= 2 ? r.whatCode : 1);
    fbUser_->FindName(r.charge);
    htField(BaseBuy)->setText(amountText(r.baseBuy));
    htField(BaseSale)->setText(amountText(r.baseSale));
    hdFields_[0]->setText(r.openDate);
    hdFields_[1]->setText(r.closeDate);
    htField(SaleDc)->setText(rateText(r.saleDc));
    htField(EndSaleRate)->setText(rateText(r.endSaleRate));
    chkSaleStop_->setChecked(r.saleStop == 1);
    chkFreeLimit_->setChecked(r.saleStop == 2);
    htField(CreditLimit)->setText(amountText(r.creditLimit));
    txtBigo_->setPlainText(r.note);
    // The list index is the price level. A level the list does not hold is reported and shown as
    // the base price; a negative level is reported with no number.
    if (r.priceLevel >= 0 && r.priceLevel < cmbMultyPrice_->count()) {
        cmbMultyPrice_->setListIndex(r.priceLevel);
    } else {
        InfoMsg(QStringLiteral("존재하지 않는 다중단가가 설정되어 있습니다.\n\n기본단가로 표시하겠습니다. 확인후 수정하세요.\n\n"
                               "현재 설정값: ")
                + (r.priceLevel < 0 ? QString() : QString::number(r.priceLevel)));
        cmbMultyPrice_->setListIndex(0);
    }
}

void FrmCust_save::tradeKindChanged()
{
    // Kind 0 enables only the purchase balance, 1 only the sales balance, 2 both, and -1 neither;
    // a disabled balance is also taken out of the focus chain.
    const int kind = cmbField_->ListIndex();
    const bool payable = kind == 0 || kind == 2;
    const bool receivable = kind == 1 || kind == 2;
    for (auto [field, on] : {std::pair{htField(BaseBuy), payable}, std::pair{htField(BaseSale), receivable}}) {
        field->setEnabled(on);
        field->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    }
    // Kind 1, and no selection, keep the green default colour.
    QColor colour(185, 220, 185);
    if (kind == 0) colour = QColor(242, 201, 195);
    else if (kind == 2) colour = QColor(210, 204, 250);
    SetPanelColor(this, colour);
}

void FrmCust_save::setCodeLocked(bool locked)
{
    // The field is locked and taken out of the Tab order together, for both automatic codes and
    // Edit mode.
    HCText* code = htField(Code);
    code->setLocked(locked);
    // Skipped by Tab, but a click still reaches it and hears why it cannot change.
    SetTabStop(code, !locked);
}

void FrmCust_save::autoCodeChanged(bool byClerk)
{
    // In Edit mode the checkbox is disabled, so nothing changes here.
    if (!chkAutoCode_->isEnabled()) return;
    const bool automatic = chkAutoCode_->isChecked();
    setCodeLocked(automatic);
    // An automatic code empties the field; a manual code unlocks it and puts focus there when the
    // window is visible.
    if (automatic) htField(Code)->setText(QString());
    else if (isVisible()) htField(Code)->hWnd()->setFocus(Qt::OtherFocusReason);
    // The choice is remembered only when the clerk clicked it in a visible window, not when the
    // code sets it.
    if (byClerk && isVisible())
        Settings::save(kConfig, kAutoCodeKey, automatic ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmCust_save::companyNameLeft()
{
    // The alias is left alone when the name did not change.
    if (!htField(CompanyName)->bChanged()) return;
    // A typed alias stays; only one still derived from the name follows it.
    if (AliasFollowsName(htField(Alias)->Text(), nameOnEntry_))
        htField(Alias)->setText(AliasOf(htField(CompanyName)->Text()));
    nameOnEntry_ = htField(CompanyName)->Text();
}

void FrmCust_save::codeLeft()
{
    HCText* field = htField(Code);
    // Runs only for a manually typed code in Add mode on an unlocked field.
    if (mode() != RecordEditor::Add || chkAutoCode_->isChecked() || field->Locked()) return;
    const QString typed = field->Text().trimmed();
    GuardHandler(QStringLiteral("htField_LostFocus"), this, [&] {
        // The field holds at most 6 characters, so a code longer than 5 is treated as complete and
        // only checked for duplicates. A shorter one is passed to CompleteCode, and a non-empty
        // result replaces what was typed.
        if (typed.size() > 5) {
            if (OtherCustomerHas(MainDb(), QStringLiteral("code"), typed)) {
                InfoMsg(QStringLiteral("『") + typed + QStringLiteral("』") + QStringLiteral("는 이미 존재하는 코드입니다."));
                field->hWnd()->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        const QString completed = CompleteCode(MainDb(), typed);
        if (!completed.isEmpty()) field->setText(completed);
    });
}

void FrmCust_save::editGroups()
{
    // Text2 is the code of the selected group; after the modal editor closes the list is refilled
    // and that group reselected, and an empty code selects nothing.
    const QString chosen = cboGroup_->Text2();
    frmCommSprEdit editor(this);
    editor.SetFormMode(CustomerGroupTable());
    RunModal(editor);
    fillGroups(chosen.isEmpty() ? -1 : chosen.toInt());
}

void FrmCust_save::showExtraMemo(bool show, bool byClerk)
{
    // The toggle button's checked state is set together with the pane, so both agree even when the
    // constructor calls this.
    btnMemo_->setChecked(show);
    memoPane_->setVisible(show);
    if (byClerk && isVisible()) Settings::save(kConfig, kMemoKey, show ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmCust_save::showLimitHelp()
{
    InfoMsg(QStringLiteral("『한도금액』이란?\n\n미수금 또는 미불금의 최대 허용 금액을 지정하여,\n"
                           "초과시 알림과 동시에 전표작성을 할 수 없도록 하는 기능입니다.\n\n"
                           "단, 『거래중지』로 설정된 거래처는 금액과 상관없이 무조건 중지됩니다."));
}

bool FrmCust_save::checkDuplicates(const QString& code)
{
    // Editing, the customer's own row is no duplicate.
    const QString self = mode() == RecordEditor::Edit ? code : QString();
    const int office = LoginUser().officeCode;
    bool stop = false;
    const bool ok = GuardHandler(QStringLiteral("btnSave_Click"), this, [&] {
        Database& db = MainDb();
        const QString name = htField(CompanyName)->Text();
        const QString alias = htField(Alias)->Text();
        // A duplicate name or alias can still be saved if the clerk confirms; a duplicate order ID
        // cannot. An empty order ID is not checked.
        if ((OtherCustomerHas(db, QStringLiteral("compname"), name, self, office)
             && !AskToSaveDuplicate(name, QStringLiteral("상호명")))
            || (OtherCustomerHas(db, QStringLiteral("compalias"), alias, self, office)
                && !AskToSaveDuplicate(alias, QStringLiteral("약칭")))) {
            stop = true;
            return;
        }
        const QString orderId = htField(OrderId)->Text().trimmed();
        if (orderId.isEmpty()) return;
        if (OtherCustomerHas(db, QStringLiteral("loginid"), orderId, self)) {
            InfoMsg(QStringLiteral("주문ID『") + orderId + QStringLiteral("』은(는) 이미 존재합니다."));
            htField(OrderId)->hWnd()->setFocus(Qt::OtherFocusReason);
            stop = true;
        }
    });
    // A failed lookup gives false as well, so the save stops.
    return ok && !stop;
}

bool FrmCust_save::saveRecord(QString* savedCode, QString* savedName)
{
    // CheckRequired returns true when the field is empty, which stops the save.
    if (CheckRequired(htField(CompanyName), QStringLiteral("상호명"))) return false;
    // A typed user name with no code means the name was never confirmed with Enter.
    if (!fbUser_->Text().trimmed().isEmpty() && fbUser_->code().isEmpty()) {
        InfoMsg(QStringLiteral("담당자 입력후 엔터를 치지 않아 코드를 알수 없습니다.\n담당자에서 엔터를 치세요."));
        fbUser_->nameBox()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A half-typed day is refused as leaving the field would refuse it.
    for (HCDate* date : hdFields_)
        if (!date->field()->canLeave()) return false;
    const QString companyName = htField(CompanyName)->Text();
    // An empty alias is filled from the company name just before saving.
    if (htField(Alias)->Text().trimmed().isEmpty()) {
        htField(Alias)->setText(AliasForSave(QString(), companyName));
        // Made from the name, it follows the name when a refused save is
        // corrected, as one made on leaving the name does.
        nameOnEntry_ = companyName;
    }

    // Any mode other than Edit counts as adding.
    const bool adding = mode() != RecordEditor::Edit;
    const bool autoCode = adding && chkAutoCode_->isChecked();
    // An automatic code is taken inside the save; a typed one is checked now.
    if (!autoCode && CheckRequired(htField(Code), QStringLiteral("코드"))) return false;
    const QString typedCode = htField(Code)->Text().trimmed();
    // Duplicate names, aliases and order IDs are checked before the code.
    if (!checkDuplicates(typedCode)) return false;

    auto codeExists = [](const QString& code) {
        InfoMsg(QStringLiteral("『") + code + QStringLiteral("』") + QStringLiteral("는 이미 존재하는 코드입니다."));
    };
    // A typed code is checked here too, because the codeLeft check only runs when focus leaves the
    // field.
    if (adding && !autoCode) {
        bool exists = false;
        if (!GuardHandler(QStringLiteral("btnSave_Click"), this, [&] {
                exists = OtherCustomerHas(MainDb(), QStringLiteral("code"), typedCode);
            }))
            return false;
        if (exists) {
            codeExists(typedCode);
            return false;
        }
    }

    CustomerRecord r;
    // An empty code lets SaveCustomer pick one.
    r.code = autoCode ? QString() : typedCode;
    r.office = LenientInt(cmbBPlace_->Text2());
    r.part = cmbField_->ListIndex();
    r.makeType = makeType_;
    r.companyName = companyName;
    r.alias = htField(Alias)->Text();
    r.ceoName = htField(CeoName)->Text();
    r.registrationNo = htField(RegistrationNo)->Text();
    r.telephone = htField(Telephone)->Text();
    r.fax = htField(Fax)->Text();
    r.mobile = htField(Mobile)->Text();
    r.charge = fbUser_->code();
    r.taxMode = cmbVATType_->ListIndex();
    r.zipCode = htField(ZipCode)->Text();
    r.address1 = htField(Address1)->Text();
    r.address2 = htField(Address2)->Text();
    r.businessType = htField(BusinessType)->Text();
    r.businessItem = htField(BusinessItem)->Text();
    r.openDate = hdFields_[0]->Text();
    r.closeDate = hdFields_[1]->Text();
    r.baseBuy = htField(BaseBuy)->Value();
    r.baseSale = htField(BaseSale)->Value();
    // With no price level selected, the base price (0) is saved.
    r.priceLevel = std::max(0, cmbMultyPrice_->ListIndex());
    r.saleDc = htField(SaleDc)->Value();
    r.endSaleRate = htField(EndSaleRate)->Value();
    // If both boxes are checked, a stop (1) outranks a limit release (2).
    r.saleStop = chkSaleStop_->isChecked() ? 1 : chkFreeLimit_->isChecked() ? 2 : 0;
    r.creditLimit = htField(CreditLimit)->Value();
    r.orderLoginId = htField(OrderId)->Text();
    r.orderPassword = htField(OrderPassword)->Text();
    r.memo = htField(Memo)->Text();
    // -1 is saved when no group is selected.
    r.group = cboGroup_->ListIndex() < 0 ? -1 : LenientInt(cboGroup_->Text2());
    r.note = txtBigo_->toPlainText();
    r.whatCode = cmbWhatCode_->ListIndex();

    CustomerSave how;
    how.adding = adding;
    how.autoCode = autoCode;
    const bool saved = RunStoreSave([&] {
        switch (SaveCustomer(MainDb(), r, how)) {
        case SaveOutcome::Saved:
            return true;
        case SaveOutcome::CodeExists:
            // Another computer took the code since the check above.
            codeExists(r.code);
            return false;
        case SaveOutcome::NoRight:
            InfoMsg(NoAuthorityText(kCustSaveCaption));
            return false;
        case SaveOutcome::NoCode:
        case SaveOutcome::NotWritten:
            return false;
        }
        // Reached only for an outcome the switch does not list; it counts as not saved.
        return false;
    });
    if (!saved) return false;
    // r.code, as it stands after SaveCustomer, is shown in the field and passed to the caller;
    // both output pointers must be non-null.
    htField(Code)->setText(r.code);
    *savedCode = r.code;
    *savedName = r.companyName;
    return true;
}
