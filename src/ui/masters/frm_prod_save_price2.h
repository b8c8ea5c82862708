#pragma once
#include "ui/masters/product_side_dialog.h"

class HCText;
class QLabel;
class QPushButton;

// "기준단가 관리": the standard price and the purchase and sale percentages
// from which both prices follow. The prices are shown beside the
// percentages as they are typed and computed once more at OK, so that the
// prices handed back are those on the screen.
class FrmProd_save_price2 : public ProductSideDialog {
    Q_OBJECT
public:
    struct Values {
        double standardPrice = 0;
        double buyPercent = 0;
        double salePercent = 0;
    };
    FrmProd_save_price2(const QString& productText, const Values& values, QWidget* parent = nullptr);

    Values values() const;
    // With a standard price: the two prices that OK hands back.
    bool hasPrices() const { return values().standardPrice != 0; }
    double buyPrice() const;
    double salePrice() const;

    HCText* field(int i) const;
    QLabel* priceLabel(int side) const;   // 1 purchase, 2 sale

protected:
    void okClicked() override;

private:
    void showPrice(int side);
    HCText* htField_[3];
    QLabel* lblPrice_[3];
};
