/*
 * Builds the standard-price dialog as three number fields. The standard price uses the program's
 * price decimals and separators, and the two percentages use two decimals. Beside each percentage
 * a label shows the price it yields through product_store::PriceFromStandard. Each edit recomputes
 * only the labels it affects, and OK recomputes both before accepting.
 */
#include "ui/masters/frm_prod_save_price2.h"

#include "db/options.h"
#include "masters/product_store.h"
#include "rules/lookups.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmProd_save_price2::FrmProd_save_price2(const QString& productText, const Values& values, QWidget* parent)
    : ProductSideDialog(QStringLiteral("FrmProd_save_price2"), QStringLiteral("기준단가 관리"), productText, parent)
{

    auto* grid = new QGridLayout;
    const QString captions[3] = {QStringLiteral("기준단가:"), QStringLiteral("매입가율:"), QStringLiteral("매출가율:")};
    const double initial[3] = {values.standardPrice, values.buyPercent, values.salePercent};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], this);
        HCText* f = new HCText(this);
        f->setObjectName(QStringLiteral("htField%1").arg(i));
        f->setAcceptType(HCText::AcceptNumber);
        if (i == 0) {
            f->setShowSeparate(true);
            f->setDecPlace(Opt().priceDecimals);
        } else {
            f->setDecPlace(2);
        }
        f->setText(PlainNumber(initial[i]));
        f->setMinimumWidth(120);
        caption->setBuddy(f);
        htField_[i] = f;
        grid->addWidget(caption, i, 0);
        grid->addWidget(f, i, 1);
        // lblPrice_[0] stays null, since only sides 1 and 2 get a price label. showPrice is only
        // ever called with 1 or 2.
        lblPrice_[i] = nullptr;
        if (i > 0) {
            grid->addWidget(new QLabel(QStringLiteral("%"), this), i, 2);
            lblPrice_[i] = new QLabel(QStringLiteral("(0)"), this);
            lblPrice_[i]->setObjectName(QStringLiteral("lblPrice%1").arg(i));
            lblPrice_[i]->setMinimumWidth(90);
            grid->addWidget(lblPrice_[i], i, 3);
        }
    }
    body()->addLayout(grid);
    finish();

    // Computed as the dialog opens, so that what it shows is what OK takes.
    showPrice(1);
    showPrice(2);
    // A new standard price changes both prices, while each percentage changes only its own price.
    connect(htField_[0], &HCText::Change, this, [this] {
        showPrice(1);
        showPrice(2);
    });
    connect(htField_[1], &HCText::Change, this, [this] { showPrice(1); });
    connect(htField_[2], &HCText::Change, this, [this] { showPrice(2); });
}

void FrmProd_save_price2::okClicked()
{
    showPrice(1);
    showPrice(2);
    accept();
}

FrmProd_save_price2::Values FrmProd_save_price2::values() const
{
    // Reads the fields afresh on each call. That way buyPrice, salePrice and hasPrices follow what
    // is typed, not the values the dialog was opened with.
    return {htField_[0]->Value(), htField_[1]->Value(), htField_[2]->Value()};
}

double FrmProd_save_price2::buyPrice() const
{
    const Values v = values();
    return product_store::PriceFromStandard(v.standardPrice, v.buyPercent);
}

double FrmProd_save_price2::salePrice() const
{
    const Values v = values();
    return product_store::PriceFromStandard(v.standardPrice, v.salePercent);
}

HCText* FrmProd_save_price2::field(int i) const
{
    return htField_[i];
}

QLabel* FrmProd_save_price2::priceLabel(int side) const
{
    return lblPrice_[side];
}

void FrmProd_save_price2::showPrice(int side)
{
    // With a standard price of 0, nothing is computed and both labels keep their last text, which
    // is "(0)" when the dialog opens.
    if (values().standardPrice == 0) return;
    const double price = side == 1 ? buyPrice() : salePrice();
    // The price is shown in parentheses with the program's price decimals, the same number the
    // caller gets from buyPrice or salePrice.
    lblPrice_[side]->setText(QLatin1Char('(') + FormatDecimal(price, Opt().priceDecimals, true, true)
                             + QLatin1Char(')'));
}
