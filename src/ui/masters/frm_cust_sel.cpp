/*
 * Customer search list on top of FrmListBase. The constructor adds an order combo and a
 * company-name check box to the top bar and restores both from the stored settings. It wires them
 * so that a change either runs the query again or swaps which name column is shown. The filter
 * starts at the login user's office and is replaced through applyFilter. buildQuery hands that
 * filter and the chosen order to customer_store::Query. afterFill, which also runs after a header
 * sort, merges the equal group cells.
 */
#include "ui/masters/frm_cust_sel.h"

#include "core/settings.h"
#include "core/text.h"
#include "grid/sheet.h"
#include "rules/login_user.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
const QString kOrderSection = QStringLiteral("정렬기준");
const QString kOrderKey = QStringLiteral("거래처");
const QString kNameKey = QStringLiteral("거래처검색_상호명보기");
} // namespace

FrmCust_sel::FrmCust_sel(QWidget* parent)
    : FrmListBase(QStringLiteral("FrmCust_sel"), QStringLiteral("거래처 검색"), FindKind::Customer, parent)
{
    filter_.office = LoginUser().officeCode;
    cmbOrderBy_ = new QComboBox(pnlTop_);
    cmbOrderBy_->setObjectName(QStringLiteral("cmbOrderBy"));
    cmbOrderBy_->addItems({QStringLiteral("코드순"), QStringLiteral("이름순")});
    chkViewCName_ = new QCheckBox(QStringLiteral("상호명(&N)"), pnlTop_);
    chkViewCName_->setObjectName(QStringLiteral("chkViewCName"));
    // Each insert goes one slot before btnSel_'s neighbour. With btnSel_ at 5, the combo lands at
    // 4 and btnSel_ moves to 6; the box then lands at 5. Both end up, in that order, ahead of the
    // widget that sat just before btnSel_.
    topBar_->insertWidget(topBar_->indexOf(static_cast<QWidget*>(btnSel_)) - 1, cmbOrderBy_);
    topBar_->insertWidget(topBar_->indexOf(static_cast<QWidget*>(btnSel_)) - 1, chkViewCName_);

    setUp();
    // The default "1" and any stored number other than 0 pick name order.
    const int order = LenientInt(Settings::get(kOrderSection, kOrderKey, QStringLiteral("1")));
    cmbOrderBy_->setCurrentIndex(order == 0 ? 0 : 1);
    // Only the exact text "1" checks the box.
    chkViewCName_->setChecked(Settings::get(QStringLiteral("Config"), kNameKey, QStringLiteral("0")) == QLatin1String("1"));
    // setChecked does not emit clicked, so the restored state is applied to the columns by hand
    // here.
    showNameColumn();

    // A header click reorders the rows: the group cells merge anew.
    connect(grid(), &SheetView::sorted, this, [this] { afterFill(); });
    connect(chkViewCName_, &QCheckBox::clicked, this, [this] {
        showNameColumn();
        // The choice is written only while the window is shown.
        if (isVisible()) Settings::save(QStringLiteral("Config"), kNameKey, chkViewCName_->isChecked() ? "1" : "0");
    });
    connect(cmbOrderBy_, &QComboBox::activated, this, [this](int index) {
        // Before the window shows, a choice is neither stored nor queried.
        if (!isVisible()) return;
        Settings::save(kOrderSection, kOrderKey, QString::number(index));
        Refresh_Sheet();
    });
}

void FrmCust_sel::applyFilter(const QString& filter)
{
    // The current filter goes in as the starting point for the parse.
    filter_ = customer_store::ParseFilter(filter, filter_);
}

ListQuery FrmCust_sel::buildQuery(const QString& top, const QString& search) const
{
    // Index 0 is code order; any other index is name order.
    return customer_store::Query(filter_,
                                 cmbOrderBy_->currentIndex() == 0 ? customer_store::Order::Code : customer_store::Order::Name,
                                 top, search);
}

int FrmCust_sel::nameColumn() const
{
    // Checked shows the company name column; unchecked shows the alias.
    return chkViewCName_->isChecked() ? customer_store::kColCompany : customer_store::kColAlias;
}

void FrmCust_sel::showNameColumn()
{
    Sheet* sheet = grid()->sheet();
    const int shown = nameColumn();
    // The hidden column is always the other one of the pair.
    const int hidden = shown == customer_store::kColCompany ? customer_store::kColAlias : customer_store::kColCompany;
    // Redraw stays off so the show and hide pair paints once.
    sheet->setRedraw(false);
    // The shown column takes the hidden one's width, so nothing jumps.
    if (!sheet->isColumnHidden(hidden)) sheet->setColumnWidth(shown, sheet->columnWidth(hidden));
    sheet->setColumnHidden(shown, false);
    sheet->setColumnHidden(hidden, true);
    sheet->setRedraw(true);
}

void FrmCust_sel::afterFill()
{
    MergeEqualCells(grid(), customer_store::kColGroupCode);
    // The group names merge after the codes, with the code column passed in as well.
    MergeEqualCells(grid(), customer_store::kColGroupName, customer_store::kColGroupCode);
}
