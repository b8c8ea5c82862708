/*
 * Shows, in one five-column sheet, the unknown supplier aliases and then the unmatched products of
 * an UnmatchedReport, each with the rows it came from. Its one action, sendToMatching, stores the
 * products for the customer as unmatched mappings, opens the product matching window on that
 * customer and closes the dialog with accept(); "닫기" closes it with reject(), so the caller can
 * tell the two endings apart.
 */
#include "ui/orders/frm_unmatched_list.h"

#include "orders/prod_match_store.h"
#include "rules/authority.h"
#include "ui/controls/form_style.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/controls/window_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmUnmatchedList::FrmUnmatchedList(const UnmatchedReport& report, const QString& customer, QWidget* parent)
    : QDialog(parent),
      report_(report),
      customer_(customer),
      spList_(new SheetView(this)),
      btnSendMatch_(new QPushButton(QStringLiteral("상품매치로 보내기(&M)"), this)),
      btnClose_(new QPushButton(QStringLiteral("닫기 &C"), this))
{
    setObjectName(QStringLiteral("FrmUnmatchedList"));
    setWindowTitle(QStringLiteral("미등록 자료"));
    spList_->setObjectName(QStringLiteral("spList"));
    btnSendMatch_->setObjectName(QStringLiteral("btnSendMatch"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnSendMatch_->setAutoDefault(false);
    btnClose_->setAutoDefault(false);
    // Only products can be sent to matching, so a report with unknown suppliers alone leaves the
    // button disabled.
    btnSendMatch_->setEnabled(!report.products.isEmpty());

    Sheet* sheet = spList_->sheet();
    sheet->setMaxCols(5);
    sheet->setHeaderTexts({QStringLiteral("구분"), QStringLiteral("매입처/상품명"), QStringLiteral("규격"),
                           QStringLiteral("단위"), QStringLiteral("행")});
    const double widths[] = {12, 28, 16, 8, 24};
    // Column numbers start at 1 and the array at 0; for example, column 2 takes widths[1], the 28
    // of the name column.
    for (int col = 1; col <= 5; ++col) sheet->setColumnWidth(col, widths[col - 1]);
    CommonSpreadDesign(spList_, {.sortable = false});
    // One row per supplier plus one per product, so a report with 3 suppliers and 5 products gives
    // 8 rows.
    sheet->setMaxRows(int(report.suppliers.size() + report.products.size()));
    // One counter runs through both loops, so the products start right below the last supplier:
    // with 3 suppliers, the first product lands on row 4.
    int row = 0;
    for (const UnmatchedSupplier& s : report.suppliers) {
        ++row;
        sheet->setText(1, row, QStringLiteral("미등록 매입처"));
        sheet->setText(2, row, s.alias);
        // Column 5 holds the sheet rows the alias was found on; columns 3 and 4 stay empty for a
        // supplier.
        sheet->setText(5, row, RowListText(s.rows));
    }
    for (const UnmatchedProduct& p : report.products) {
        ++row;
        sheet->setText(1, row, QStringLiteral("미등록 상품"));
        sheet->setText(2, row, p.name);
        sheet->setText(3, row, p.spec);
        sheet->setText(4, row, p.unit);
        sheet->setText(5, row, RowListText(p.rows));
    }

    // The counts match the two loops above, not the number of sheet rows they filled.
    auto* summary = new QLabel(QStringLiteral("매입처 %1건, 상품 %2건").arg(report.suppliers.size()).arg(report.products.size()), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary, 1);
    buttons->addWidget(btnSendMatch_);
    buttons->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(spList_, 1);
    layout->addLayout(buttons);
    resize(760, 420);
    DecorateForm(this, true);

    connect(btnSendMatch_, &QPushButton::clicked, this, &FrmUnmatchedList::sendToMatching);
    // Closing rejects; only a successful sendToMatching accepts.
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmUnmatchedList::sendToMatching()
{
    // Without the matching authority nothing is stored and the dialog stays open.
    if (!PassAuthority(QStringLiteral("FrmProd_match"), QStringLiteral("외부상품매칭"), true)) return;
    QList<ProdMatchRow> external;
    // Suppliers are not sent; only each product's name, spec and unit become a mapping row, with
    // no product chosen.
    for (const UnmatchedProduct& p : report_.products) {
        ProdMatchRow r;
        r.extName = p.name;
        r.extSpec = p.spec;
        r.extUnit = p.unit;
        external << r;
    }
    // The save runs inside GuardHandler; when it reports failure the method returns before any
    // window opens, so the matching window never shows rows that were not stored.
    const bool saved = GuardHandler(QStringLiteral("RecSave"), this, [&] { ProdMatchStore(MainDb()).addUnmatched(customer_, external); });
    if (!saved) return;
    auto* match = new FrmProd_match;
    ShowChildWindow(match);
    // The customer is set after the window is shown through the registry, so it opens on the rows
    // just added.
    match->showCustomer(customer_);
    accept();
}
