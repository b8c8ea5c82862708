#pragma once
#include "masters/user_store.h"
#include "ui/masters/frm_edit_base.h"

class HCCombo;
class HCText;
class QCheckBox;
class QPushButton;

// "사용자 추가, 수정": one user's login, name, office and contact details.
// Only the administrator adds users or changes more than a password; the
// administrator's own record and every clerk's own record offer only the
// password, and a clerk who opens another user's record sees it read-only.
// The password field always opens empty: the database keeps only a hash.
class FrmLUser_save : public FrmEditBase {
    Q_OBJECT
public:
    explicit FrmLUser_save(QWidget* parent = nullptr);

    HCText* codeField() const { return htCode_; }
    QCheckBox* autoCodeBox() const { return chkAutoCode_; }
    HCText* loginIdField() const { return htLoginId_; }
    HCText* passwordField() const { return htPassword_; }
    HCText* nameField() const { return htName_; }
    HCCombo* officeList() const { return cmbBPlace_; }
    HCText* telField() const { return htTel_; }
    HCText* zipField() const { return htZip_; }
    HCText* addr1Field() const { return htAddr1_; }
    HCText* addr2Field() const { return htAddr2_; }
    HCText* memoField() const { return htMemo_; }
    QPushButton* zipButton() const { return btnZipcode_; }

protected:
    void enterAddMode(const QString& filter, const QString& word) override;
    void enterEditMode(const QString& filter, const QString& code) override;
    bool saveRecord(QString* code, QString* name) override;
    void clearFields() override;

private:
    void applyAutoCode(bool ticked);
    // What the logged-in user may change here, every other field read-only.
    void applyRights(user_store::UserRights rights);
    void codeLeft();
    void focusFirstField();
    QList<HCText*> allFields() const;
    UserRecord recordFromFields() const;

    HCText* htCode_;
    QCheckBox* chkAutoCode_;
    HCText* htLoginId_;
    HCText* htPassword_;
    HCText* htName_;
    HCCombo* cmbBPlace_;
    HCText* htTel_;
    HCText* htHp_;
    HCText* htSerial_;
    HCText* htZip_;
    QPushButton* btnZipcode_;
    HCText* htAddr1_;
    HCText* htAddr2_;
    HCText* htMemo_;
};
