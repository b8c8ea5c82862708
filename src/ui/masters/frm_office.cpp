/*
 * Edits one office's supplier details for the delivery note: load fills the fields from the office
 * store, and saveRecord copies them back into the last loaded record and writes it. The form only
 * edits; enterEditMode loads by the code it receives. The zip button, or Enter in the zip field,
 * runs the address search, which fills the zip code and both address lines. After a save of the
 * logged-in user's own office, the login user's office name follows the new trade name.
 */
#include "ui/masters/frm_office.h"

#include "core/prompter.h"
#include "db/database.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/masters/zip_search.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmOffice::FrmOffice(QWidget* parent)
    : FrmEditBase(QStringLiteral("FrmOffice"), QStringLiteral("사업장 정보"), QStringLiteral("사업장"), parent)
{
    // The form has no add mode; it only edits an existing office.
    setEditOnly();
    compname_ = textField(QStringLiteral("compname"), 40);
    ceoname_ = textField(QStringLiteral("ceoname"), 20);
    // Registration number, zip code, telephone and fax fields accept telephone-style input.
    compsn_ = textField(QStringLiteral("compsn"), 15, HCText::AcceptTel);
    zipcode_ = textField(QStringLiteral("zipcode"), 7, HCText::AcceptTel);
    addr1_ = textField(QStringLiteral("addr1"), 60);
    addr2_ = textField(QStringLiteral("addr2"), 40);
    telno1_ = textField(QStringLiteral("telno1"), 14, HCText::AcceptTel);
    fax_ = textField(QStringLiteral("fax"), 14, HCText::AcceptTel);
    btnZipcode_ = new QPushButton(QStringLiteral("...(&Z)"), this);
    btnZipcode_->setObjectName(QStringLiteral("btnZipcode"));
    btnZipcode_->setAutoDefault(false);
    FitButtonToCaption(btnZipcode_);
    btnZipcode_->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Caption in column 0 and field in column 1; an extra widget sits beside the field, which
    // takes the spare width.
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(FieldLabel(caption, this), row, 0);
        if (extra) {
            auto* box = new QHBoxLayout;
            box->setSpacing(4);
            box->addWidget(field, 1);
            box->addWidget(extra);
            grid->addLayout(box, row, 1);
        } else {
            grid->addWidget(field, row, 1);
        }
        ++row;
    };
    addRow(QStringLiteral("*상 호 명"), compname_);
    addRow(QStringLiteral(" 대 표 자"), ceoname_);
    addRow(QStringLiteral(" 사업자번호"), compsn_);
    addRow(QStringLiteral(" 우편번호"), zipcode_, btnZipcode_);
    addRow(QStringLiteral(" 주    소"), addr1_);
    // The second address line has no caption and sits under the first.
    grid->addWidget(addr2_, row++, 1);
    addRow(QStringLiteral(" 전화번호"), telno1_);
    addRow(QStringLiteral(" 팩스번호"), fax_);
    grid->setColumnMinimumWidth(1, 320);
    fieldsLayout()->addLayout(grid);
    // The note goes in at position 1 of the button bar.
    buttonBar()->insertWidget(1, new QLabel(QStringLiteral("납품서의 공급자 정보로 인쇄됩니다."), this));
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const ZipAddressFields zip{zipcode_, addr1_, addr2_};
    connect(btnZipcode_, &QPushButton::clicked, this, [this, zip] { SearchZipInto(zip, this); });
    connect(zipcode_, &HCText::KeyDown, this, [this, zip](int* key, Qt::KeyboardModifiers) {
        // When the search handles Enter, the key is set to 0 so it goes no further.
        if ((*key == Qt::Key_Return || *key == Qt::Key_Enter) && SearchZipOnEnter(zip, this)) *key = 0;
    });
    setUp();
}

HCText* FrmOffice::field(const QString& name) const
{
    // Finds a field by object name, e.g. "compname".
    return findChild<HCText*>(name);
}

bool FrmOffice::load(int officeCode)
{
    bool found = false;
    // found stays false if the read fails, so a failed read gives the same message as a missing
    // row.
    GuardHandler(QStringLiteral("DispRec"), this, [&] { found = office_store::LoadOffice(MainDb(), officeCode, &info_); });
    if (!found) {
        InfoMsg(QStringLiteral("사업장 정보를 찾을 수 없습니다."));
        return false;
    }
    compname_->setText(info_.compname);
    ceoname_->setText(info_.ceoname);
    compsn_->setText(info_.compsn);
    zipcode_->setText(info_.zipcode);
    addr1_->setText(info_.addr1);
    addr2_->setText(info_.addr2);
    telno1_->setText(info_.telno1);
    fax_->setText(info_.fax);
    return true;
}

void FrmOffice::enterEditMode(const QString& /*filter*/, const QString& code)
{
    // Text that is not a number becomes office 0, and load reports a missing row.
    load(code.toInt());
}

void FrmOffice::clearFields()
{
    for (HCText* f : {compname_, ceoname_, compsn_, zipcode_, addr1_, addr2_, telno1_, fax_}) f->setText(QString());
}

bool FrmOffice::saveRecord(QString* code, QString* name)
{
    // A true result from CheckRequired means the trade name is empty, and the save stops.
    if (CheckRequired(compname_, QStringLiteral("상호명"))) return false;
    // Starts from the loaded record, so its code and any values the form does not show are kept.
    office_store::OfficeInfo info = info_;
    info.compname = compname_->Text();
    info.ceoname = ceoname_->Text();
    info.compsn = compsn_->Text();
    info.zipcode = zipcode_->Text();
    info.addr1 = addr1_->Text();
    info.addr2 = addr2_->Text();
    info.telno1 = telno1_->Text();
    info.fax = fax_->Text();
    // A refusal because the user is not the administrator tells the user; NotWritten fails without
    // a message.
    if (!RunStoreSave([&] {
            switch (office_store::SaveOffice(MainDb(), info)) {
            case office_store::SaveOutcome::Saved:
                return true;
            case office_store::SaveOutcome::NotAdministrator:
                InfoMsg(kOfficeAdminOnlyText);
                return false;
            case office_store::SaveOutcome::NotWritten:
                return false;
            }
            return false;
        }))
        return false;
    // The kept record changes only after a successful save.
    info_ = info;
    if (info.code == LoginUser().officeCode) {
        // Changes a copy of the login user and stores it back, so the new office name is used from
        // then on.
        LoginUserInfo user = LoginUser();
        user.officeName = info.compname;
        SetLoginUser(user);
    }
    *code = QString::number(info.code);
    *name = info.compname;
    return true;
}
