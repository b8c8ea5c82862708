/*
 * Builds the login dialog and keeps it in step with a LoginFlow, which holds the id, the password,
 * the save-password choice and the outcome of each attempt. Typing and clicks on the save box go
 * into the flow. showFlow then copies the flow's state back into the widgets, with syncing_ set so
 * those copies are not taken as new edits. An event filter on both boxes reports focus changes to
 * the flow and handles arrow keys. Login outcomes either move focus or end the dialog, and Esc and
 * the close box leave by different paths.
 */
#include "ui/app/frm_login.h"

#include "core/settings.h"
#include "ui/controls/form_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// keyStore_ is declared before flow_, so it is built first and its address can be handed to flow_
// here.
FrmLogin::FrmLogin(QWidget* parent) : QDialog(parent), keyStore_(Settings::appName()), flow_(&keyStore_)
{
    setObjectName(QStringLiteral("FrmLogin"));
    // open runs before anything reads the flow: the caption and picture below, and the values
    // showFlow later puts in the boxes.
    flow_.open();
    setWindowTitle(flow_.caption());
    const QString picture = flow_.backgroundPicture();
    // With no picture, or one that fails to load, background_ stays null and paintEvent falls back
    // to the dialog's own painting.
    if (!picture.isEmpty()) background_.load(picture);

    auto* banner = new QLabel(QStringLiteral("Tamarack  주문관리"), this);
    banner->setObjectName(QStringLiteral("lblTitle"));
    SetTitleLabelStyle(banner);
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);

    auto* idLabel = new QLabel(QStringLiteral("사용자 ID"), this);
    auto* pwLabel = new QLabel(QStringLiteral("암호"), this);
    txtUser_ = new QLineEdit(this);
    txtUser_->setObjectName(QStringLiteral("txtUser"));
    txtUser_->setMaxLength(20);
    txtUser_->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    txtPass_ = new QLineEdit(this);
    txtPass_->setObjectName(QStringLiteral("txtPass"));
    txtPass_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    idLabel->setBuddy(txtUser_);
    pwLabel->setBuddy(txtPass_);
    chkSavePwd_ = new QCheckBox(QStringLiteral("저장"), this);
    chkSavePwd_->setObjectName(QStringLiteral("chkSavePwd"));
    btnLogin_ = new QPushButton(QStringLiteral("로그인"), this);
    btnLogin_->setObjectName(QStringLiteral("btnLogin"));
    btnLogin_->setDefault(true);
    // The button is already the explicit default, so Enter in either box presses it wherever focus
    // sits.
    btnLogin_->setAutoDefault(false);
    btnLogin_->setMinimumSize(88, 0);
    btnLogin_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(24, 18, 24, 20);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(txtUser_, 0, 1);
    grid->addWidget(pwLabel, 1, 0);
    grid->addWidget(txtPass_, 1, 1);
    grid->addWidget(chkSavePwd_, 2, 1);
    // The button spans the id and password rows in the third column, and its Expanding vertical
    // policy lets it fill both rows' height.
    grid->addWidget(btnLogin_, 0, 2, 2, 1);
    grid->setColumnMinimumWidth(1, 180);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(banner);
    outer->addLayout(grid);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtUser_, txtPass_);
    setTabOrder(txtPass_, chkSavePwd_);
    setTabOrder(chkSavePwd_, btnLogin_);

    // The boxes are filled from the opened flow before any signal is connected, so this first fill
    // reaches no handler.
    showFlow();

    txtUser_->installEventFilter(this);
    txtPass_->installEventFilter(this);
    // textEdited fires only on typing, not on setText. The password box listens to textChanged,
    // which also fires when showFlow sets it, and syncing_ makes passwordChanged ignore those
    // calls.
    connect(txtUser_, &QLineEdit::textEdited, this, &FrmLogin::userEdited);
    connect(txtPass_, &QLineEdit::textChanged, this, &FrmLogin::passwordChanged);
    // clicked, unlike toggled, fires only on the clerk's click, not on setChecked from showFlow.
    // showFlow then shows what the flow made of the click, tooltip included.
    connect(chkSavePwd_, &QCheckBox::clicked, this, [this](bool ticked) {
        flow_.setSavePassword(ticked);
        showFlow();
    });
    connect(btnLogin_, &QPushButton::clicked, this, &FrmLogin::login);
}

// Each widget is rewritten only where it differs from the flow. The id box keeps its caret,
// clipped to the new length: with the caret at 3 and the flow now holding a one-character id, the
// caret goes to 1.
void FrmLogin::showFlow()
{
    syncing_ = true;
    if (txtUser_->text() != flow_.userId()) {
        const int caret = txtUser_->cursorPosition();
        txtUser_->setText(flow_.userId());
        txtUser_->setCursorPosition(qMin(caret, int(flow_.userId().size())));
    }
    // The password shows in clear only while the flow reports its hint as shown.
    txtPass_->setEchoMode(flow_.passwordHintShown() ? QLineEdit::Normal : QLineEdit::Password);
    if (txtPass_->text() != flow_.passwordText()) txtPass_->setText(flow_.passwordText());
    chkSavePwd_->setChecked(flow_.savePassword());
    chkSavePwd_->setToolTip(flow_.savePasswordTip());
    syncing_ = false;
}

void FrmLogin::userEdited(const QString& text)
{
    if (syncing_) return;
    // The flow may store the id differently from what was typed, so showFlow follows at once.
    flow_.setUserId(text);
    showFlow();
}

void FrmLogin::passwordChanged(const QString& text)
{
    if (syncing_) return;
    flow_.setPassword(text);
    // When the flow stops showing the hint, only the echo mode is switched back to hidden, with
    // syncing_ set around the change.
    if (!flow_.passwordHintShown() && txtPass_->echoMode() != QLineEdit::Password) {
        syncing_ = true;
        txtPass_->setEchoMode(QLineEdit::Password);
        syncing_ = false;
    }
}

bool FrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtUser_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl and Alt combinations are left to the line edit. Other keys go to ListNavKey,
            // which consumes the event when it returns true.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
            if (ListNavKey(key->key(), txtUser_)) return true;
            break;
        }
        case QEvent::FocusIn:
            flow_.userIdFocused();
            // A zero timer defers the select-all until the focus event has been handled.
            QTimer::singleShot(0, txtUser_, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            flow_.userIdLeft();
            break;
        default: break;
        }
    } else if (watched == txtPass_) {
        if (event->type() == QEvent::FocusIn) {
            flow_.passwordFocused();
            QTimer::singleShot(0, txtPass_, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Up is consumed here and handed to MoveFocus, so the line edit never sees it.
            if (key == Qt::Key_Up) {
                MoveFocus(txtPass_, false);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmLogin::login()
{
    // An id typed and confirmed with the button alone still counts as left.
    if (txtUser_->hasFocus()) flow_.userIdLeft();
    // An empty id sends focus back to the id box. A failure selects the password for retyping.
    // Locked ends the dialog as rejected, and success accepts it.
    switch (flow_.login()) {
    case LoginFlow::Attempt::EmptyId:
        txtUser_->setFocus(Qt::OtherFocusReason);
        break;
    case LoginFlow::Attempt::Failed:
        txtPass_->setFocus(Qt::OtherFocusReason);
        txtPass_->selectAll();
        break;
    case LoginFlow::Attempt::Locked:
        // QDialog::done is used instead of reject(), because the override below would ask the flow
        // to quit.
        QDialog::done(QDialog::Rejected);
        break;
    case LoginFlow::Attempt::LoggedIn:
        accept();
        break;
    }
}

void FrmLogin::reject()
{
    // Esc arrives here. After a login it does nothing; before one, the dialog closes only when
    // flow_.quit() returns true.
    if (flow_.loggedIn()) return;
    if (flow_.quit()) QDialog::reject();
}

// The close box ends the program at once; only Esc asks first.
void FrmLogin::closeEvent(QCloseEvent* event)
{
    if (flow_.loggedIn()) {
        QDialog::closeEvent(event);
        return;
    }
    // Before a login the event is accepted and the dialog is rejected through QDialog::done, never
    // reaching reject or flow_.quit.
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void FrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring and the first focus happen on the first show only, so later shows keep the place
    // the window was moved to.
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            // frameGeometry includes the window frame, so the whole window is centred on the
            // screen's available area.
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        txtUser_->setFocus(Qt::OtherFocusReason);
    }
}

void FrmLogin::paintEvent(QPaintEvent* event)
{
    if (background_.isNull()) {
        QDialog::paintEvent(event);
        return;
    }
    // The picture is stretched over the whole dialog without keeping its aspect ratio, and the
    // default painting is skipped.
    QPainter p(this);
    p.drawPixmap(rect(), background_);
}
