#pragma once
#include "masters/office_store.h"
#include "ui/masters/frm_edit_base.h"

class QPushButton;

// "사업장 정보": the logged-in user's office as the delivery note prints it
// for the issuer (trade name, representative, registration number, address,
// telephone and fax). The menu opens it for the administrator only.
class FrmOffice : public FrmEditBase {
    Q_OBJECT
public:
    explicit FrmOffice(QWidget* parent = nullptr);
    // Loads the office; false (after telling the clerk) when it has no row.
    bool load(int officeCode);

    HCText* field(const QString& name) const;
    QPushButton* zipButton() const { return btnZipcode_; }

protected:
    void enterEditMode(const QString& filter, const QString& code) override;
    bool saveRecord(QString* code, QString* name) override;
    void clearFields() override;

private:
    office_store::OfficeInfo info_;
    HCText* compname_;
    HCText* ceoname_;
    HCText* compsn_;
    HCText* zipcode_;
    HCText* addr1_;
    HCText* addr2_;
    HCText* telno1_;
    HCText* fax_;
    QPushButton* btnZipcode_;
};
