#pragma once
#include "masters/office_store.h"

#include <QDialog>

class HCText;
class QPushButton;

// "사업장 정보": the logged-in user's office as the delivery note prints it
// for the issuer (trade name, representative, registration number, address,
// telephone and fax). The menu opens it for the administrator only.
class FrmOffice : public QDialog {
    Q_OBJECT
public:
    explicit FrmOffice(QWidget* parent = nullptr);
    // Loads the office; false (after telling the clerk) when it has no row.
    bool load(int officeCode);
    // The save button and F2; true when the row was written.
    bool save();

    HCText* field(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void searchZip();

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
    QPushButton* btnSave_;
    QPushButton* btnClose_;
};
