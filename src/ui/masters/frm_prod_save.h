#pragma once
#include "ui/masters/frm_edit_base.h"

#include <QStringList>

class HCCombo;
class HCText;
class ProductPictureEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class ucFindBox;

// "상품": adds a product or changes one. Its rules and SQL are those of
// product_store; the window holds the fields, the checks made as the clerk
// leaves a field, the per-user choices (automatic code and barcode, fields
// skipped by Tab, keep the values for a series of similar products), the
// pictures and the two small dialogs of further barcodes and standard price.
class FrmProd_save : public FrmEditBase {
    Q_OBJECT
public:
    // The text fields by their legacy index: 0 code, 1 barcode, 2 name,
    // 3 specification, 4 purchase price, 5 sale price, 6 unit, 7 proper
    // quantity, 8 management code, 9 memo, 10 units per box.
    enum Field {
        Code = 0, Barcode = 1, Name = 2, Spec = 3, BuyPrice = 4, SalePrice = 5, Unit = 6, ProperQty = 7,
        Code2 = 8, Memo = 9, PackQty = 10, FieldCount = 11
    };

    explicit FrmProd_save(QWidget* parent = nullptr);

    // Loads a product of the logged-in user's office; nothing without one.
    void DispRec(const QString& code);

    HCText* field(Field f) const { return htField_[f]; }
    HCCombo* classList() const { return cmbField_; }
    QComboBox* materialList() const { return cboQlty_; }
    ucFindBox* supplierBox() const { return fbCust_; }
    QCheckBox* autoCodeBox(int i) const { return chkAutoCode_[i]; }
    QCheckBox* skipBox(int i) const { return chkSkipCode_[i]; }
    QCheckBox* noStockBox() const { return chkNoInvn_; }
    QCheckBox* keepDataBox() const { return chkKeepData_; }
    QCheckBox* allOfficeBox() const { return chkAllOffice_; }
    QCheckBox* hidePriceBox() const { return chkHidePrice_; }
    QPushButton* multiPriceButton(int side) const { return cmdMultuCost_[side]; }
    ProductPictureEditor* pictures() const { return pictures_; }
    // The further barcodes 2 to 6 and the standard price with its two
    // percentages, which the dialogs edit.
    QStringList moreBarcodes() const { return moreBarcodes_; }
    double standardPrice() const { return basePrice_; }
    double buyPercent() const { return buyPercent_; }
    double salePercent() const { return salePercent_; }
    qint64 color() const { return color_; }

    // The buttons' actions.
    void openBarcodes();
    void openStandardPrice();
    void editMaterials();
    void chooseColor();

protected:
    void enterAddMode(const QString& filter, const QString& word) override;
    void enterEditMode(const QString& filter, const QString& code) override;
    bool saveRecord(QString* code, QString* name) override;
    void clearFields() override;
    QString authorityName() const override { return QStringLiteral("Prod_Save"); }
    QString authorityCaption() const override { return QStringLiteral("상품 추가/수정"); }

private:
    void buildFields();
    // The price levels of the saved product, purchase (0) or sale (1) side.
    void openPriceLevels(int side);
    void loadChoices();
    void applyAutoCode(int i, bool store);
    void applySkip(int i, bool store);
    void applyHidePrice(bool store);
    void applyIme(bool store);
    void fillMaterials(int selectCode);
    void focusFirstField();
    void showColor();
    QString productText() const;
    // The checks made as the clerk leaves a field.
    void codeLeft();
    void barcodeLeft();
    void code2Left();
    void specLeft();
    void lockedKey(Field f, int* key);

    HCCombo* cmbField_ = nullptr;
    HCText* htField_[FieldCount] = {};
    HCCombo* cmbVatType_ = nullptr;
    ucFindBox* fbCust_ = nullptr;
    QComboBox* cboQlty_ = nullptr;
    QCheckBox* chkAutoCode_[2] = {};
    QCheckBox* chkSkipCode_[3] = {};
    QCheckBox* chkNoInvn_ = nullptr;
    QCheckBox* chkHidePrice_ = nullptr;
    QCheckBox* chkKeepData_ = nullptr;
    QCheckBox* chkAllOffice_ = nullptr;
    QRadioButton* optIME_[2] = {};
    QPushButton* btnAddBarcode_ = nullptr;
    QPushButton* cmdMultuCost_[2] = {};
    QPushButton* btnQlty_ = nullptr;
    QPushButton* btnColor_ = nullptr;
    QPushButton* btnBasePrice_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    ProductPictureEditor* pictures_ = nullptr;

    QStringList moreBarcodes_;
    double basePrice_ = 0;
    double buyPercent_ = 0;
    double salePercent_ = 0;
    qint64 color_ = 16777215;
    QString loadedName_;
    QString loadedSpec_;
    QString defaultUnit_;
    // Edit mode: whether the product was found at the clerk's office. A save
    // without it would overwrite the product with empty fields.
    bool loaded_ = false;
    bool applying_ = false;   // settings being applied, not clicked
};
