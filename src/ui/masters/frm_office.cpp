#include "ui/masters/frm_office.h"

#include "core/prompter.h"
#include "db/database.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_text.h"
#include "ui/masters/frm_zipcode.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
HCText* makeField(QWidget* parent, const QString& name, int maxBytes, int accept = HCText::AcceptAnyText)
{
    auto* f = new HCText(parent);
    f->setObjectName(name);
    f->setMaxLength(maxBytes);
    f->setAcceptType(accept);
    f->setIMEMode(accept == HCText::AcceptAnyText ? 10 : 8);
    return f;
}
} // namespace

FrmOffice::FrmOffice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmOffice"));
    setWindowTitle(QStringLiteral("사업장 정보"));

    compname_ = makeField(this, QStringLiteral("compname"), 40);
    ceoname_ = makeField(this, QStringLiteral("ceoname"), 20);
    compsn_ = makeField(this, QStringLiteral("compsn"), 15, HCText::AcceptTel);
    zipcode_ = makeField(this, QStringLiteral("zipcode"), 7, HCText::AcceptTel);
    addr1_ = makeField(this, QStringLiteral("addr1"), 60);
    addr2_ = makeField(this, QStringLiteral("addr2"), 40);
    telno1_ = makeField(this, QStringLiteral("telno1"), 14, HCText::AcceptTel);
    fax_ = makeField(this, QStringLiteral("fax"), 14, HCText::AcceptTel);
    btnZipcode_ = new QPushButton(QStringLiteral("..."), this);
    btnZipcode_->setObjectName(QStringLiteral("btnZipcode"));
    btnZipcode_->setFixedWidth(28);
    btnZipcode_->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    int row = 0;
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
    grid->addWidget(addr2_, row++, 1);
    addRow(QStringLiteral(" 전화번호"), telno1_);
    addRow(QStringLiteral(" 팩스번호"), fax_);
    grid->setColumnMinimumWidth(1, 320);

    auto* note = new QLabel(QStringLiteral("납품서의 공급자 정보로 인쇄됩니다."), this);
    btnSave_ = new QPushButton(QStringLiteral("저장 F2"), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnSave_, btnClose_}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch(1);
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    DecorateForm(this, true);

    connect(btnZipcode_, &QPushButton::clicked, this, &FrmOffice::searchZip);
    connect(btnSave_, &QPushButton::clicked, this, [this] { save(); });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

HCText* FrmOffice::field(const QString& name) const
{
    return findChild<HCText*>(name);
}

bool FrmOffice::load(int officeCode)
{
    bool found = false;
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

bool FrmOffice::save()
{
    if (CheckRequired(compname_, QStringLiteral("상호명"))) return false;
    office_store::OfficeInfo info = info_;
    info.compname = compname_->Text();
    info.ceoname = ceoname_->Text();
    info.compsn = compsn_->Text();
    info.zipcode = zipcode_->Text();
    info.addr1 = addr1_->Text();
    info.addr2 = addr2_->Text();
    info.telno1 = telno1_->Text();
    info.fax = fax_->Text();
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
    info_ = info;
    if (info.code == LoginUser().officeCode) {
        LoginUserInfo user = LoginUser();
        user.officeName = info.compname;
        SetLoginUser(user);
    }
    MyFloatMsg(QStringLiteral("자료가 저장되었습니다."));
    accept();
    return true;
}

void FrmOffice::searchZip()
{
    QString zip;
    QString address;
    if (RunZipSearch(zipcode_->Text(), &zip, &address, this)) {
        zipcode_->setText(zip);
        addr1_->setText(address);
        addr2_->setFocus();
    } else {
        zipcode_->setFocus();
    }
}

void FrmOffice::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        save();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (zipcode_->hasFocus() || zipcode_->isAncestorOf(focusWidget())) {
            if (!zipcode_->Text().isEmpty() && addr1_->Text().isEmpty()) {
                searchZip();
                return;
            }
        }
        EditNavKey(event->key());
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
