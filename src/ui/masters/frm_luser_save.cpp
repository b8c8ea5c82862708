/*
 * An editor dialog for a login user's record, built on FrmEditBase. The fields enabled follow the
 * logged-in user's rights: at construction everything for an admin and otherwise the password
 * only, narrowed again in edit mode by RightsOver for the user being edited. In add mode the code
 * is either left to SaveUser (the auto box ticked), or a typed prefix is completed through
 * NextUserCode when the code box loses focus. saveRecord gathers the fields into a UserRecord,
 * runs SaveUser under RunStoreSave, and turns each refusal into a message and a focus move. The
 * auto-code choice is kept in the settings.
 */
#include "ui/masters/frm_luser_save.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "db/database.h"
#include "rules/choice_lists.h"
#include "rules/login_user.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_text.h"
#include "ui/masters/zip_search.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace user_store;

namespace {
// Kept in the Config section; a missing entry reads as 1, which means ticked.
const QString kAutoCodeKey = QStringLiteral("FrmLUser_save_AutoCode");

QString quoted(const QString& text)
{
    // Wraps a code or login id in corner brackets for the messages below.
    return QStringLiteral("『") + text + QStringLiteral("』");
}
} // namespace

FrmLUser_save::FrmLUser_save(QWidget* parent)
    : FrmEditBase(QStringLiteral("FrmLUser_save"), QStringLiteral("사용자 추가, 수정"), QStringLiteral("사용자"), parent)
{
    htCode_ = textField(QStringLiteral("htCode"), 2);
    htCode_->setConvertCase(HCText::CaseUpper);
    chkAutoCode_ = new QCheckBox(QStringLiteral("자동(&A)"), this);
    chkAutoCode_->setObjectName(QStringLiteral("chkAutoCode"));
    htLoginId_ = textField(QStringLiteral("htLoginId"), 10);
    htLoginId_->setConvertCase(HCText::CaseUpper);
    htPassword_ = textField(QStringLiteral("htPassword"), 10);
    htPassword_->setConvertCase(HCText::CaseUpper);
    htPassword_->setPasswordChar(QStringLiteral("*"));
    htName_ = textField(QStringLiteral("htName"), 20);
    cmbBPlace_ = new HCCombo(this);
    cmbBPlace_->setObjectName(QStringLiteral("cmbBPlace"));
    htTel_ = textField(QStringLiteral("htTel"), 14, HCText::AcceptTel);
    htHp_ = textField(QStringLiteral("htHp"), 14, HCText::AcceptTel);
    htSerial_ = textField(QStringLiteral("htSerial"), 14);
    htZip_ = textField(QStringLiteral("htZip"), 7);
    btnZipcode_ = new QPushButton(QStringLiteral("검색(&Z)"), this);
    btnZipcode_->setObjectName(QStringLiteral("btnZipcode"));
    btnZipcode_->setAutoDefault(false);
    btnZipcode_->setFocusPolicy(Qt::ClickFocus);
    htAddr1_ = textField(QStringLiteral("htAddr1"), 60);
    htAddr2_ = textField(QStringLiteral("htAddr2"), 40);
    htMemo_ = textField(QStringLiteral("htMemo"), 50);
    // Codes, login and password are typed in Latin letters.
    for (HCText* field : {htCode_, htLoginId_, htPassword_, htZip_}) field->setIMEMode(8);
    for (HCText* field : allFields()) field->setFocusEffect(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Each row puts a caption in column 0 and its widgets side by side in column 1, each taking
    // the matching stretch, or 0 when the list runs short. For example, {1, 0, 3} gives the empty
    // filler widget three times the code box's share of spare width.
    auto addRow = [&](const QString& caption, std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches) {
        grid->addWidget(FieldLabel(caption, this), row, 0);
        auto* line = new QHBoxLayout;
        auto s = stretches.begin();
        for (QWidget* w : widgets) line->addWidget(w, s != stretches.end() ? *s++ : 0);
        grid->addLayout(line, row, 1);
        ++row;
    };
    addRow(QStringLiteral("*코    드"), {htCode_, chkAutoCode_, new QWidget(this)}, {1, 0, 3});
    addRow(QStringLiteral("*아이디/암호"), {htLoginId_, htPassword_}, {1, 1});
    addRow(QStringLiteral("*성    명"), {htName_}, {1});
    addRow(QStringLiteral("*소속사업장"), {cmbBPlace_}, {1});
    addRow(QStringLiteral(" 전화번호"), {htTel_}, {1});
    addRow(QStringLiteral(" 휴대폰No"), {htHp_}, {1});
    addRow(QStringLiteral(" 주민등록번호"), {htSerial_}, {1});
    addRow(QStringLiteral(" 우편번호"), {htZip_, btnZipcode_, new QWidget(this)}, {1, 0, 3});
    addRow(QStringLiteral(" 주    소"), {htAddr1_, htAddr2_}, {3, 2});
    addRow(QStringLiteral(" 메    모"), {htMemo_}, {1});
    grid->setColumnStretch(1, 1);
    fieldsLayout()->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("『 *는 필수입력』"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    fieldsLayout()->addWidget(note);

    // The office combo is filled once, before any record is loaded into it.
    cmbBPlace_->Fill(FillOffices(false));
    // Loading sets the box without storing it; a click stores it.
    chkAutoCode_->setChecked(Settings::get(QStringLiteral("Config"), kAutoCodeKey, QStringLiteral("1")) == QLatin1String("1"));
    // Called directly because setChecked above ran before the toggled connection existed.
    applyAutoCode(chkAutoCode_->isChecked());
    connect(chkAutoCode_, &QCheckBox::toggled, this, &FrmLUser_save::applyAutoCode);
    // toggled also fires for setChecked from code, whereas clicked fires only for the clerk's own
    // click. So the setting is stored only for clicks while the window is visible.
    connect(chkAutoCode_, &QCheckBox::clicked, this, [this](bool on) {
        if (isVisible()) Settings::save(QStringLiteral("Config"), kAutoCodeKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(htCode_, &HCText::LostFocus, this, &FrmLUser_save::codeLeft);
    // In edit mode every key in the code box is zeroed and refused with a message.
    connect(htCode_, &HCText::KeyPress, this, [this](int* key) {
        if (mode() != RecordEditor::Edit) return;
        *key = 0;
        InfoMsg(QStringLiteral("코드는 수정할 수 없습니다."));
    });
    connect(htZip_, &HCText::Change, this, [this] { htAddr1_->setText(QString()); });
    const ZipAddressFields zip{htZip_, htAddr1_, htAddr2_};
    connect(htZip_, &HCText::KeyDown, this, [this, zip](int* key, Qt::KeyboardModifiers) {
        // Enter in the zip box is consumed and starts the lookup; when SearchZipOnEnter returns
        // false, focus moves on to the memo.
        if (*key != Qt::Key_Return && *key != Qt::Key_Enter) return;
        *key = 0;
        if (!SearchZipOnEnter(zip, this)) htMemo_->hWnd()->setFocus();
    });
    connect(btnZipcode_, &QPushButton::clicked, this, [this, zip] { SearchZipInto(zip, this); });

    // Only an admin login gets every field at first; any other user can change the password only.
    applyRights(IsAdminCode(LoginUser().userCode) ? UserRights::Everything : UserRights::PasswordOnly);
    setUp();
    resize(540, sizeHint().height());
}

void FrmLUser_save::applyAutoCode(bool ticked)
{
    // A disabled auto box (edit mode or limited rights) leaves the code field alone, so a later
    // toggle cannot unlock it.
    if (!chkAutoCode_->isEnabled()) return;
    htCode_->setLocked(ticked);
    SetTabStop(htCode_, !ticked);
    if (ticked) {
        htCode_->setText(QString());
    } else if (isVisible()) {
        htCode_->hWnd()->setFocus();
    }
}

void FrmLUser_save::applyRights(UserRights rights)
{
    const bool everything = rights == UserRights::Everything;
    for (HCText* field : {htCode_, htLoginId_, htName_, htTel_, htHp_, htSerial_, htZip_, htAddr1_, htAddr2_, htMemo_})
        field->setEnabled(everything);
    // PasswordOnly keeps the password field enabled; only Nothing disables it as well.
    htPassword_->setEnabled(rights != UserRights::Nothing);
    cmbBPlace_->setEnabled(everything);
    btnZipcode_->setEnabled(everything);
    // The auto box is disabled here but never enabled again, so once limited it stays off.
    if (!everything) chkAutoCode_->setEnabled(false);
}

void FrmLUser_save::enterAddMode(const QString& /*filter*/, const QString& word)
{
    // A search word carried over from the list is used as the new user's name.
    if (!word.isEmpty()) htName_->setText(word);
    focusFirstField();
}

void FrmLUser_save::enterEditMode(const QString& /*filter*/, const QString& code)
{
    htCode_->setLocked(true);
    SetTabStop(htCode_, false);
    // The auto box is disabled before the rights are applied, so applyAutoCode can no longer
    // unlock the code.
    chkAutoCode_->setEnabled(false);
    applyRights(RightsOver(LoginUser().userCode, code));
    GuardHandler(QStringLiteral("DispRec"), this, [&] {
        const std::optional<UserRecord> user = LoadUser(MainDb(), code);
        // No stored record leaves the fields as they were.
        if (!user) return;
        cmbBPlace_->FindCODE(QString::number(user->office), true);
        htCode_->setText(user->code);
        htLoginId_->setText(user->loginId);
        // The password field always starts blank in edit mode; whatever is typed there is saved as
        // newPassword.
        htPassword_->setText(QString());
        htName_->setText(user->name);
        htTel_->setText(user->telNo);
        htHp_->setText(user->hpNo);
        htSerial_->setText(user->serial);
        htZip_->setText(user->zipCode);
        htAddr1_->setText(user->addr1);
        htAddr2_->setText(user->addr2);
        htMemo_->setText(user->memo);
    });
    focusFirstField();
}

void FrmLUser_save::clearFields()
{
    for (HCText* field : allFields()) field->setText(QString());
    focusFirstField();
}

QList<HCText*> FrmLUser_save::allFields() const
{
    return {htCode_, htLoginId_, htPassword_, htName_, htTel_, htHp_, htSerial_, htZip_, htAddr1_, htAddr2_, htMemo_};
}

void FrmLUser_save::focusFirstField()
{
    // Focus goes to the first of code, login id and password that is enabled and unlocked; when
    // none qualifies, focus stays where it was.
    for (HCText* field : {htCode_, htLoginId_, htPassword_}) {
        if (field->isEnabled() && !field->Locked()) {
            field->hWnd()->setFocus();
            return;
        }
    }
}

void FrmLUser_save::codeLeft()
{
    // Only a manual code in add mode is checked or completed here.
    if (mode() != RecordEditor::Add || chkAutoCode_->isChecked() || htCode_->Locked()) return;
    const QString code = htCode_->Text();
    if (code.isEmpty()) return;
    GuardHandler(QStringLiteral("htField_LostFocus"), this, [&] {
        // A code of at least kCodeWidth characters is only checked against existing codes; a
        // shorter one is handed to NextUserCode as a prefix to complete.
        if (code.size() >= kCodeWidth) {
            if (UserCodeExists(MainDb(), code)) {
                InfoMsg(quoted(code) + QStringLiteral("는 이미 존재하는 코드입니다."));
                htCode_->hWnd()->setFocus();
            }
            return;
        }
        const QString next = NextUserCode(MainDb(), code);
        if (next.isEmpty()) {   // the series is full: the code routine has said so
            htCode_->hWnd()->setFocus();
            return;
        }
        htCode_->setText(next);
    });
}

UserRecord FrmLUser_save::recordFromFields() const
{
    UserRecord r;
    r.code = htCode_->Text();
    r.loginId = htLoginId_->Text();
    r.newPassword = htPassword_->Text();
    r.name = htName_->Text();
    // The combo's second text is read as the office number; text that is not a number gives 0.
    r.office = cmbBPlace_->Text2().toInt();
    r.serial = htSerial_->Text();
    r.zipCode = htZip_->Text();
    r.addr1 = htAddr1_->Text();
    r.addr2 = htAddr2_->Text();
    r.telNo = htTel_->Text();
    r.hpNo = htHp_->Text();
    r.memo = htMemo_->Text();
    return r;
}

bool FrmLUser_save::saveRecord(QString* code, QString* name)
{
    // CheckRequired returns true for a missing field, and the || stops at the first one, so only
    // one field is reported.
    if (CheckRequired(htLoginId_, QStringLiteral("아이디")) || CheckRequired(htName_, QStringLiteral("성명"))) return false;
    const bool adding = mode() == RecordEditor::Add;
    // The auto code applies only when adding; in edit mode the code box must hold a code.
    const bool autoCode = adding && chkAutoCode_->isChecked();
    if (!autoCode && CheckRequired(htCode_, QStringLiteral("코드"))) return false;
    const UserSaveRequest request{recordFromFields(), adding, autoCode, LoginUser().userCode};
    UserSaveResult result;
    // A database error, or nothing written, is told by RunStoreSave; the
    // refusals below have their own words.
    const bool ran = RunStoreSave([&] {
        result = SaveUser(MainDb(), request);
        // NotWritten and HashFailed make the lambda return false, so RunStoreSave reports them;
        // the other refusals count as ran and are told below.
        return result.outcome != UserSaveOutcome::NotWritten && result.outcome != UserSaveOutcome::HashFailed;
    });
    if (!ran) return false;
    switch (result.outcome) {
    case UserSaveOutcome::Saved:
        break;
    case UserSaveOutcome::NotAllowed:
        InfoMsg(QStringLiteral("관리자만 다른 사용자를 추가하거나 수정할 수 있습니다."));
        return false;
    case UserSaveOutcome::LoginIdTaken:
        InfoMsg(quoted(request.record.loginId) + QStringLiteral("는 이미 존재하는 아이디입니다."));
        htLoginId_->hWnd()->setFocus();
        return false;
    case UserSaveOutcome::CodeTaken:
        InfoMsg(quoted(result.code) + QStringLiteral("는 이미 존재하는 코드입니다."));
        if (htCode_->isEnabled() && !htCode_->Locked()) htCode_->hWnd()->setFocus();
        return false;
    case UserSaveOutcome::SeriesFull:   // told by the code routine
        return false;
    case UserSaveOutcome::NotWritten:
    case UserSaveOutcome::HashFailed:
        return false;
    }
    // The code comes from the result because an auto code is known only after saving; the password
    // box is cleared after each save.
    htCode_->setText(result.code);
    htPassword_->setText(QString());
    *code = result.code;
    *name = request.record.loginId;
    return true;
}
