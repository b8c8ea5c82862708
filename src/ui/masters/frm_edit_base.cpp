/*
 * Shared add and edit dialog for master records. The constructor builds a fields layout above a
 * button bar holding the hidden continue-add box, save and close; a subclass adds its fields and
 * then calls setUp. SetFormMode picks add or edit, sets the caption and calls the subclass hook.
 * edit asks the menu authority once, places the window below an anchor and runs it modally. save
 * runs saveRecord and, on success, records an added record, tells the caller, shows a notice, then
 * either clears the fields for the next record or accepts.
 */
#include "ui/masters/frm_edit_base.h"

#include "core/prompter.h"
#include "db/database.h"
#include "rules/authority.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/modal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

FrmEditBase::FrmEditBase(const QString& formName, const QString& caption, const QString& captionWord,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      captionWord_(captionWord)
{
    setObjectName(formName);
    setWindowTitle(caption);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(6);
    fieldsLayout_ = new QVBoxLayout;
    fieldsLayout_->setSpacing(4);
    main->addLayout(fieldsLayout_, 1);

    buttonBar_ = new QHBoxLayout;
    chkContinueAdd_ = new QCheckBox(QStringLiteral("계속 등록하기(&N)"), this);
    chkContinueAdd_->setObjectName(QStringLiteral("chkContinueAdd"));
    chkContinueAdd_->setVisible(false);
    btnSave_ = new QPushButton(QStringLiteral("저장 F2"), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    // Neither button is auto-default, so Enter never presses save; keyPressEvent handles Enter.
    for (QPushButton* b : {btnSave_, btnClose_}) b->setAutoDefault(false);
    buttonBar_->addWidget(chkContinueAdd_);
    buttonBar_->addStretch(1);
    buttonBar_->addWidget(btnSave_);
    buttonBar_->addWidget(btnClose_);
    main->addLayout(buttonBar_);

    connect(btnSave_, &QPushButton::clicked, this, [this] { save(); });
    // Close rejects; the dialog accepts only through save.
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

FrmEditBase::~FrmEditBase() = default;

void FrmEditBase::setUp()
{
    DecorateForm(this, true);
    // setUp runs from the subclass constructor, so clearFields reaches the subclass override;
    // called from this constructor it would hit the pure virtual.
    clearFields();
}

void FrmEditBase::setEditOnly()
{
    editOnly_ = true;
    // Edit is fixed ahead of any SetFormMode call.
    mode_ = Edit;
}

HCText* FrmEditBase::textField(const QString& name, int maxBytes, int accept)
{
    auto* field = new HCText(this);
    field->setObjectName(name);
    field->setMaxLength(maxBytes);
    field->setAcceptType(accept);
    field->setIMEMode(accept == HCText::AcceptAnyText ? 10 : 8);
    return field;
}

void FrmEditBase::enterAddMode(const QString& /*filter*/, const QString& /*word*/) {}

void FrmEditBase::showContinueAdd(bool show)
{
    if (editOnly_) return;
    // Shown before the window is: visibility then follows the parent.
    chkContinueAdd_->setVisible(show);
    // save reads this property rather than isVisible, which is false while the dialog is closed.
    chkContinueAdd_->setProperty("shown", show);
}

void FrmEditBase::SetFormMode(int mode, const QString& filter, const QString& codeOrWord)
{
    // Any mode other than Edit gives Add, unless the editor is edit-only.
    mode_ = mode == Edit || editOnly_ ? Edit : Add;
    // Cleared so that AddedRec reports only a record added since this call.
    addedRec_.clear();
    if (editOnly_) {
        // The edit-only path leaves the window's caption as it is.
        enterEditMode(filter, codeOrWord);
    } else if (mode_ == Add) {
        setWindowTitle(captionWord_ + QStringLiteral(" - 『신규입력』"));
        enterAddMode(filter, codeOrWord);
    } else {
        setWindowTitle(captionWord_ + QStringLiteral(" - 『수정』"));
        enterEditMode(filter, codeOrWord);
    }
}

void FrmEditBase::edit(const FindPlace& place)
{
    // The first activation asks the menu authority; a refusal has told the
    // clerk and the window never shows.
    if (!authorityAsked_) {
        authorityAsked_ = true;
        const QString name = authorityName();
        // An empty authority name skips the check.
        if (!name.isEmpty() && !PassAuthority(name, authorityCaption())) return;
    }
    // Without a widget anchor, the window keeps its default position.
    if (const auto* anchor = qobject_cast<const QWidget*>(place.anchor)) {
        const int horizontal = place.horizontalMode;
        PlaceWhenShown(this, [this, anchor, horizontal] { PlaceFormAt(this, anchor, horizontal, PlaceBelow); });
    }
    RunModal(*this);
}

bool FrmEditBase::save()
{
    QString code;
    QString name;
    if (!saveRecord(&code, &name)) return false;
    // QChar(0) separates the two parts, so code "1001" and name "name" give "1001", a zero
    // character, then "name".
    if (mode_ == Add) addedRec_ = code + QChar(0) + name;
    // With no caller, no list row is updated.
    if (caller_) caller_->SyncUpdate(mode_, code);
    MyFloatMsg(QStringLiteral("자료가 저장되었습니다."));
    // The form stays open only in add mode with the box both requested and checked; an edit always
    // closes.
    if (mode_ == Add && chkContinueAdd_->property("shown").toBool() && chkContinueAdd_->isChecked()) clearFields();
    else accept();
    return true;
}

void FrmEditBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        // A failed save leaves the dialog open with its fields.
        save();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves between fields (the editors' own handlers); it never
        // presses a default button.
        EditNavKey(event->key());
        return;
    default:
        // Other keys go to QDialog, so Escape still rejects.
        QDialog::keyPressEvent(event);
    }
}
