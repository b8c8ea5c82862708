/*
 * Pairs a code label with a name line edit: any change of the name goes through typed, which
 * empties the code and raises AfterFind(false). Enter, caught by the event filter, runs ProcFind,
 * which searches by kind with the anchor shared by every box and writes the name before the code,
 * because writing the name clears the code. Up and Down move between fields when AutoTab is on.
 */
#include "ui/controls/uc_find_box.h"

#include "rules/find_register.h"
#include "rules/lookups.h"
#include "ui/controls/form_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {
// A QPointer, so an anchor destroyed later reads as null.
QPointer<QWidget>& findAnchor()
{
    static QPointer<QWidget> anchor;
    return anchor;
}
constexpr int kGap = 3;
} // namespace

void ucFindBox::setFindAnchor(QWidget* anchor)
{
    findAnchor() = anchor;
}

QWidget* ucFindBox::findAnchorWidget()
{
    return findAnchor().data();
}

ucFindBox::ucFindBox(QWidget* parent)
    : QWidget(parent), codePanel_(new QLabel(this)), name_(new QLineEdit(this))
{
    codePanel_->setObjectName(QStringLiteral("lblCode"));
    codePanel_->setFrameShape(QFrame::Panel);
    codePanel_->setFrameShadow(QFrame::Sunken);
    codePanel_->setAlignment(Qt::AlignCenter);
    // The panel is as wide as ten zero digits in its font.
    codePanel_->setFixedWidth(codePanel_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    name_->setObjectName(QStringLiteral("txtName"));
    name_->installEventFilter(this);
    setFocusProxy(name_);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(name_->sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(name_, &QLineEdit::textChanged, this, &ucFindBox::typed);
    layOut();
}

QString ucFindBox::Text() const
{
    return name_->text();
}

void ucFindBox::setText(const QString& text)
{
    // An unchanged text raises no textChanged, so typed is called directly to keep writing equal
    // to typing.
    if (name_->text() == text) {
        typed();   // writing the name counts as typing even when it is the same
        return;
    }
    name_->setText(text);
}

void ucFindBox::setCode(const QString& code)
{
    code_ = code;
    codePanel_->setText(code);
}

void ucFindBox::setCodeShow(bool on)
{
    codeShow_ = on;
    codePanel_->setVisible(on);
    layOut();
}

void ucFindBox::setIMEMode(int mode)
{
    ApplyImeMode(name_, mode);
}

void ucFindBox::setBackColor(const QColor& color)
{
    QPalette pal = name_->palette();
    pal.setColor(QPalette::Base, color);
    name_->setPalette(pal);
}

void ucFindBox::typed()
{
    setCode({});
    Q_EMIT AfterFind(false);
}

void ucFindBox::FindName(const QString& code)
{
    QString name;
    // An empty code looks nothing up and writes an empty name.
    if (!code.isEmpty()) {
        switch (kind_) {
        case Product: name = GetName_Prod(code, true); break;
        case User: name = GetName_User(code); break;
        default: name = GetName_Cust(code); break;
        }
    }
    // The name first, because writing it clears the code; the code then stays.
    setText(name);
    setCode(code);
}

void ucFindBox::ProcFind()
{
    if (code_.isEmpty()) {
        // The shared anchor is passed with the value 2 to every find function.
        const FindPlace place{findAnchor().data(), 2};
        QString found;
        QString name;
        switch (kind_) {
        case Product: name = FindProd(name_->text(), &found, place, addNew_, false, filter_); break;
        case User: name = FindUser(name_->text(), &found, place, addNew_); break;
        default: name = FindCust(name_->text(), &found, filter_, place, addNew_); break;
        }
        // Nothing found: the code stays empty, AfterFind(false) is raised and the name box gets
        // the focus back if shown.
        if (found.isEmpty()) {
            Q_EMIT AfterFind(false);
            if (name_->isVisible()) name_->setFocus();
            return;
        }
        setText(name);
        setCode(found);
        // A window that sent the focus elsewhere on a found record (the
        // matching window to its grid) keeps it there.
        const QWidget* before = QApplication::focusWidget();
        Q_EMIT AfterFind(true);
        if (QApplication::focusWidget() != before) return;
    }
    // Reached with a known code, or after a find that left the focus where it was.
    if (autoTab_) MoveFocus(name_, true);
}

bool ucFindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == name_) {
        if (event->type() == QEvent::FocusIn) {
            // Deferred so the selection is made after QLineEdit's own handling of the focus.
            QTimer::singleShot(0, name_, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Raised for every key, Enter and arrows included, before the box acts on it;
            // listeners get the Qt key and cannot change it.
            Q_EMIT KeyPress(key->key());
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ProcFind();
                // Returning true keeps Enter and the moving arrows from QLineEdit.
                return true;
            }
            if (autoTab_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                MoveFocus(name_, key->key() == Qt::Key_Down);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucFindBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ucFindBox::layOut()
{
    const int h = height();
    if (codeShow_) {
        codePanel_->setGeometry(0, 0, codePanel_->width(), h);
        const int x = codePanel_->width() + kGap;
        // With a panel 70 wide and a box 200 wide the name starts at 73 and is 127 wide; the width
        // never goes below 0.
        name_->setGeometry(x, 0, std::max(0, width() - x), h);
    } else {
        name_->setGeometry(0, 0, width(), h);
    }
}
