#pragma once
#include "masters/price_level_store.h"
#include "rules/lookups.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SheetView;

// "다중단가": the numbered price levels of one product, for its purchase or
// its sale side in the logged-in user's office. The last grid row enters a
// new level; every change is written at once. F4 deletes the last level.
// The calculation basis is one option for every user and product.
class FrmMltyPrice : public QDialog {
    Q_OBJECT
public:
    explicit FrmMltyPrice(QWidget* parent = nullptr);
    ~FrmMltyPrice() override;

    // The product (its code and the name shown) and the side, 0 purchase
    // or 1 sale; the caller then shows the window modally.
    void InitForm(const QString& product, const QString& shownName, int side);

    // Deletes the active level when it is the last one (F4).
    void deleteLastLevel();
    // Refills the grid for the chosen product and side.
    void Refresh_Sheet();

    QString product() const { return product_; }
    QLineEdit* productBox() const { return txtinput_; }
    QComboBox* basisList() const { return cmbBasePrice_; }
    QRadioButton* sideButton(int side) const { return side == price_level_store::kBuySide ? optBuy_ : optSale_; }
    SheetView* grid() const { return spList_; }
    QLabel* basisPricesLabel() const { return lblGeneralPrice_; }
    QLabel* resultLabel() const { return lblResult_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int side() const;
    price_level_store::LevelSeries series() const;
    void chooseProduct(const QString& code, const QString& shownName);
    void dropProduct();
    void readPrices();
    void appendEntryRow();
    int entryRow() const;
    price_level_store::PriceLevel levelOfRow(int row) const;
    void writeLevelRow(int row, const price_level_store::PriceLevel& level);
    void edited(int col, int row, const QString& previous);
    void showResult(int row);
    void productEntered();
    void basisChosen(int index);
    void sideChosen();

    QString product_;
    ProdPrices prices_;
    int lastMethod_ = 0;
    QLineEdit* txtinput_;
    QComboBox* cmbBasePrice_;
    QRadioButton* optBuy_;
    QRadioButton* optSale_;
    QLabel* lblGeneralPrice_;
    SheetView* spList_;
    QLabel* lblResult_;
    QPushButton* btnClose_;
};
