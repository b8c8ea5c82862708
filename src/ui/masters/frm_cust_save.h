#pragma once
#include "ui/masters/frm_edit_base.h"

#include <QList>

class HCCombo;
class HCDate;
class HCText;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ucFindBox;

// "거래처 추가, 수정": adds a customer or changes one. The checks that ask
// the clerk (required fields, duplicate names, the charge user) are made
// here; the row, its opening balances and the monthly rows are written by
// customer_store::SaveCustomer in one transaction.
class FrmCust_save : public FrmEditBase {
    Q_OBJECT
public:
    explicit FrmCust_save(QWidget* parent = nullptr);
    ~FrmCust_save() override;

    // The fields by their legacy index: htField(0) the code, (1) the company
    // name, (16) the alias, (15)/(18) the opening balances...
    HCText* htField(int index) const { return htFields_.value(index); }
    HCDate* hdField(int index) const { return hdFields_.value(index); }
    HCCombo* tradeKindBox() const { return cmbField_; }
    HCCombo* officeBox() const { return cmbBPlace_; }
    HCCombo* groupBox() const { return cboGroup_; }
    HCCombo* priceLevelBox() const { return cmbMultyPrice_; }
    HCCombo* vatBox() const { return cmbVATType_; }
    HCCombo* productCodeKindBox() const { return cmbWhatCode_; }
    QCheckBox* autoCodeBox() const { return chkAutoCode_; }
    QCheckBox* saleStopBox() const { return chkSaleStop_; }
    QCheckBox* freeLimitBox() const { return chkFreeLimit_; }
    ucFindBox* chargeBox() const { return fbUser_; }
    QPushButton* zipButton() const { return btnZipcode_; }
    QPushButton* groupButton() const { return btnGroup_; }
    QToolButton* memoButton() const { return btnMemo_; }
    QPlainTextEdit* extraMemo() const { return txtBigo_; }

    // Loads the customer into the fields; nothing when the code is unknown.
    void DispRec(const QString& code);

protected:
    void enterAddMode(const QString& filter, const QString& word) override;
    void enterEditMode(const QString& filter, const QString& code) override;
    bool saveRecord(QString* code, QString* name) override;
    void clearFields() override;
    QString authorityName() const override { return QStringLiteral("Cust_Save"); }
    QString authorityCaption() const override { return QStringLiteral("거래처 추가/수정"); }

private:
    void buildFields();
    void fillLists();
    void fillPriceLevels();
    void fillGroups(int keepCode);
    void tradeKindChanged();
    void autoCodeChanged(bool byClerk);
    void setCodeLocked(bool locked);
    void companyNameLeft();
    void codeLeft();
    void editGroups();
    void showExtraMemo(bool show, bool byClerk);
    void showLimitHelp();
    bool checkDuplicates(const QString& code);

    QList<HCText*> htFields_;
    QList<HCDate*> hdFields_;
    QList<QLabel*> captions_;
    HCCombo* cmbField_ = nullptr;
    HCCombo* cmbVATType_ = nullptr;
    HCCombo* cmbBPlace_ = nullptr;
    HCCombo* cboGroup_ = nullptr;
    HCCombo* cmbWhatCode_ = nullptr;
    HCCombo* cmbMultyPrice_ = nullptr;
    QCheckBox* chkAutoCode_ = nullptr;
    QCheckBox* chkSaleStop_ = nullptr;
    QCheckBox* chkFreeLimit_ = nullptr;
    ucFindBox* fbUser_ = nullptr;
    QPushButton* btnZipcode_ = nullptr;
    QPushButton* btnGroup_ = nullptr;
    QPushButton* bntHelpmark_ = nullptr;
    QToolButton* btnMemo_ = nullptr;
    QPlainTextEdit* txtBigo_ = nullptr;
    QWidget* memoPane_ = nullptr;
    int makeType_ = 0;
    // The company name as it was when the clerk entered the field, to tell
    // whether the alias still follows it.
    QString nameOnEntry_;
};
