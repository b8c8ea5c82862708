/*
 * Focus, placement and window helpers shared by the entry windows. A focus move sends a synthetic
 * Tab or Backtab key to the nearest top-level window or MDI child window, after asking every
 * LeaveGuard from the widget up to its window; the Enter and arrow handlers build on that move.
 * Other helpers pick the first field that takes typing, read a control's text for required-field
 * checks, keep a placed window on its anchor's screen, bring windows to the front, close every
 * window but one by name, and map legacy input-method modes onto Qt's hints.
 */
#include "ui/controls/form_helpers.h"

#include "core/prompter.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

// The widget whose tab chain a focus move runs in: the window, or the child
// window of the main frame that holds the widget.
QWidget* focusScope(QWidget* w)
{
    while (w->parentWidget() && !w->isWindow() && w->windowType() != Qt::SubWindow) w = w->parentWidget();
    // The loop stops at the first widget that is a top-level window or an MDI child window, or at
    // the topmost parent when it meets neither.
    return w;
}

// Walks from the widget up through its parents, so a guard that encloses the widget is asked as
// well as the widget itself; the first refusal decides.
bool guardsAllowLeaving(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* guard = dynamic_cast<LeaveGuard*>(w); guard && !guard->canLeave()) return false;
        // Guards above the window are never asked, so a dialog's own parent cannot block focus
        // moves inside the dialog.
        if (w->isWindow()) break;
    }
    return true;
}

// Parented to the watched window, so it is destroyed together with a window that is deleted before
// it is ever shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* window, std::function<void()> place) : QObject(window), place_(std::move(place))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            // The filter is removed and the callback moved into a local before it runs, so the
            // callback fires only once and stays alive even after the watcher has been scheduled
            // for deletion.
            watched->removeEventFilter(this);
            const auto place = std::move(place_);
            deleteLater();
            place();
        }
        // The Show event always goes on to the window.
        return false;
    }

private:
    std::function<void()> place_;
};

} // namespace

void PlaceWhenShown(QWidget* window, std::function<void()> place)
{
    // A null window or an empty function does nothing.
    if (window && place) new ShowWatcher(window, std::move(place));
}

bool MoveFocus(QWidget* from, bool forward)
{
    if (!from) from = QApplication::focusWidget();
    if (!from) return false;
    // A refusing guard ends the move before any key is sent.
    if (!guardsAllowLeaving(from)) return false;
    // A Tab key sent to the window moves the focus exactly as the clerk's
    // own Tab would, tab order, focus proxies and child windows included,
    // without the focused widget's own Tab handling getting in the way.
    QWidget* scope = focusScope(from);
    // Comparing the scope's focus widget before and after the synthetic key tells whether anything
    // moved; a window whose Tab wraps back to the same field reports false.
    QWidget* before = scope->focusWidget();
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(scope, &tab);
    return scope->focusWidget() != before;
}

void SetTabStop(QWidget* control, bool on)
{
    // StrongFocus accepts both Tab and click; ClickFocus accepts only clicks.
    const Qt::FocusPolicy policy = on ? Qt::StrongFocus : Qt::ClickFocus;
    control->setFocusPolicy(policy);
    // The proxy gets the same policy because it is the widget that Tab actually lands on.
    if (QWidget* proxy = control->focusProxy()) proxy->setFocusPolicy(policy);
}

bool IsTabStop(const QWidget* control)
{
    // The proxy's policy decides, which matches SetTabStop setting both.
    const QWidget* target = control->focusProxy() ? control->focusProxy() : control;
    return target->focusPolicy() == Qt::StrongFocus;
}

bool IsFieldMove(Qt::FocusReason reason)
{
    // Every other reason counts as a field move, including Tab, Backtab, mouse and programmatic
    // ones.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
           && reason != Qt::MenuBarFocusReason;
}

bool ListNavKey(int key, QWidget* from)
{
    // Keypad Enter counts as Return. Any other key, a refused move, or a move that goes nowhere
    // gives false, so the caller handles the key itself.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) return MoveFocus(from, true);
    if (key == Qt::Key_Up) return MoveFocus(from, false);
    return false;
}

bool EditNavKey(int key, QWidget* from)
{
    // Left and right arrows move between controls here, so an editor that needs them for the
    // cursor must not route them through this helper.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right) return MoveFocus(from, true);
    if (key == Qt::Key_Left) return MoveFocus(from, false);
    return false;
}

namespace {
bool takesTyping(const QWidget* w)
{
    // Read-only editors do not count; spin boxes, combo boxes and item views (the grids) always
    // count, whatever their state.
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w);
}
} // namespace

void FocusFirstInputField(QWidget* window)
{
    if (!window) return;
    QWidget* current = window->focusWidget();
    // The current focus counts only when it is visible and inside this window.
    if (current && current->isVisible() && window->isAncestorOf(current)) {
        if (takesTyping(current)) return;
        // A dialog whose work is one button (a preview's print) keeps it.
        if (auto* button = qobject_cast<QPushButton*>(current); button && button->isDefault()) return;
    }
    // Walks the focus chain once, until it comes back to the window; when no widget qualifies, the
    // focus stays where it was.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !w->isVisibleTo(window) || !w->isEnabled()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !takesTyping(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void SelectActiveText()
{
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    // Checked in this order; a combo box counts only when it is editable, through its line edit.
    // Any other widget is left alone.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
}

QString ControlText(const QWidget* control)
{
    if (!control) return {};
    // A "Text" property, dynamic or declared, wins over the widget's own text, even for a line
    // edit.
    const QVariant own = control->property("Text");
    if (own.isValid()) return own.toString();
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return s->text();
    if (auto* t = qobject_cast<const QTextEdit*>(control)) return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control)) return p->toPlainText();
    // Any other control, a label included, gives an empty text, which CheckRequired treats as
    // missing.
    return {};
}

bool CheckRequired(QWidget* control, const QString& caption, bool zeroIsEmpty)
{
    const QString text = ControlText(control);
    // Only the exact text "0" counts when zeroIsEmpty is set; "0.0" or " 0" do not, and a text of
    // spaces alone is not missing either.
    const bool missing = text.isEmpty() || (zeroIsEmpty && text == QLatin1String("0"));
    if (!missing) return false;
    // An empty caption gives the general message instead of naming the field in brackets.
    InfoMsg(caption.isEmpty() ? QStringLiteral("필수 입력사항을 입력하지 않았습니다.")
                               : QLatin1Char('[') + caption + QStringLiteral("]은(는) 필수 입력 사항입니다."),
            QStringLiteral("필수입력"));
    // The focus moves only after the message box has been answered.
    if (control && control->isEnabled() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
    return true;
}

void PlaceFormAt(QWidget* window, const QWidget* anchor, int horizontalMode, int verticalMode, int dx, int dy)
{
    if (!window || !anchor) return;
    // Measured in global coordinates against the window's frame size, so the title bar and borders
    // count.
    const QPoint a = anchor->mapToGlobal(QPoint(0, 0));
    const int aw = anchor->width();
    const int ah = anchor->height();
    const QSize frame = window->frameGeometry().size();
    const int ww = frame.width();
    const int wh = frame.height();
    int x = a.x();
    // For an anchor at x=100 that is 80 wide and a window 200 wide, right-aligned gives 100+80-200
    // = -20 and centred gives 100-(200-80)/2 = 40, before the screen clamp.
    if (horizontalMode == PlaceRightAligned) x = a.x() + aw - ww;
    else if (horizontalMode == PlaceCentredH) x = a.x() - (ww - aw) / 2;
    int y = a.y();
    // PlaceTopAligned, like any value not handled below, keeps the top edges aligned;
    // PlaceLeftAligned likewise keeps x at the anchor's left edge.
    if (verticalMode == PlaceBelow) y = a.y() + ah;
    else if (verticalMode == PlaceAbove) y = a.y() - wh;
    else if (verticalMode == PlaceCentredV) y = a.y() - (wh - ah) / 2;
    QPoint target(x + dx, y + dy);
    // Whole on the anchor's screen: a window placed below a control near
    // the bottom edge would otherwise open mostly out of reach.
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // right()+1 is the first pixel past the area, so on a 0..1919 screen a 300-wide window is
        // held at x <= 1620; because min is taken before max, a window wider than the screen
        // sticks to its left edge.
        target.setX(std::max(area.left(), std::min(target.x(), area.right() + 1 - ww)));
        target.setY(std::max(area.top(), std::min(target.y(), area.bottom() + 1 - wh)));
    }
    // A window that is not top-level is moved in its parent's coordinates, so the global target is
    // mapped back first.
    if (QWidget* parent = window->isWindow() ? nullptr : window->parentWidget()) target = parent->mapFromGlobal(target);
    window->move(target);
}

void BringFormToFront(QWidget* window)
{
    if (!window) return;
    // Content inside an MDI subwindow is brought forward through the subwindow and its area; a
    // top-level window is brought forward through the window system.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        if (window->isMinimized()) window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
    }
    // Back where the clerk left it, or on opening in the first field; never
    // on the window itself, where typing would go nowhere.
    QWidget* inner = window->focusWidget();
    // The window's remembered focus widget takes the focus again when it lies inside the window.
    if (inner && inner != window && window->isAncestorOf(inner)) {
        inner->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The window itself takes the focus first, so that, when no field takes typing, the focus
    // still rests inside the window.
    window->setFocus(Qt::OtherFocusReason);
    FocusFirstInputField(window);
}

QString FormName(const QWidget* window)
{
    if (!window) return {};
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

void CloseOtherForms(const QString& keepName)
{
    // Names are compared without regard to case, so a keepName of "ABC" also keeps a window named
    // "abc".
    auto differs = [&](const QWidget* w) { return FormName(w).compare(keepName, Qt::CaseInsensitive) != 0; };
    QList<QWidget*> toClose;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden top-level widgets are skipped, as are popups, tool tips and any other type that
        // is neither a window nor a dialog.
        if (!top->isVisible()) continue;
        const Qt::WindowType type = top->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        for (QMdiArea* area : top->findChildren<QMdiArea*>()) {
            for (QMdiSubWindow* sub : area->subWindowList()) {
                // A subwindow without content is judged by its own name.
                QWidget* inner = sub->widget() ? sub->widget() : sub;
                if (differs(inner)) toClose << sub;
            }
        }
        // The frame itself is listed after its children, and only when its own name differs.
        if (differs(top)) toClose << top;
    }
    // Child windows first, so that closing a frame does not delete a window
    // still waiting in the list.
    for (QWidget* w : toClose) {
        if (w->isWindow()) continue;
        w->close();
    }
    for (QWidget* w : toClose) {
        // A window's closeEvent may refuse to close; the loop goes on to the rest regardless.
        if (w->isWindow()) w->close();
    }
}

void SetTitleLabelStyle(QLabel* label)
{
    if (!label) return;
    label->setStyleSheet(QStringLiteral("QLabel { background-color: rgb(234, 233, 233); color: rgb(87, 159, 174); }"));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(16);
    label->setFont(f);
}

void ApplyImeMode(QWidget* widget, int imeMode, bool latinOnly, int extraHints)
{
    if (!widget) return;
    const bool off = imeMode == 2 || imeMode == 3;
    // Mode 8 keeps the input method enabled but hints it to Latin; modes 2 and 3 add the hints and
    // disable it below.
    const bool latin = latinOnly || off || imeMode == 8;
    Qt::InputMethodHints hints = Qt::InputMethodHints(extraHints);
    if (latin) hints |= Qt::ImhLatinOnly | Qt::ImhPreferLatin;
    widget->setInputMethodHints(hints);
    // The input method is switched off where only Latin characters belong
    // and the clerk could not switch back anyway: the keys then reach the
    // field as typed even when the input method was left in Hangul mode.
    bool enabled = !(off || latinOnly);
    // A read-only line edit never gets the input method, whatever the mode.
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->isReadOnly()) enabled = false;
    widget->setAttribute(Qt::WA_InputMethodEnabled, enabled);
}

const QKeyEvent* PreviewedKey(const QWidget* window, const QObject* watched, const QEvent* event)
{
    // Only key presses sent to widgets are previewed; events for other objects pass through.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return nullptr;
    const auto* target = static_cast<const QWidget*>(watched);
    if (target != window && !window->isAncestorOf(target)) return nullptr;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keys with Ctrl or Alt are not previewed, while Shift alone still is.
    return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier) ? nullptr : key;
}
