#pragma once
// Input the way the window system sends it: every key and click goes to a
// top-level QWindow through QWindowSystemInterface (QTest's QWindow
// overloads) and reaches widgets only the way Qt routes it from there, so an
// event filter, a modal loop or a focus rule meets the real path. The
// message boxes are the desktop program's own (the GUI prompter), answered
// by a key or a click sent the same way.
#include "core/prompter.h"
#include "ui/app/gui_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

namespace real_input {

// Under an X server (QT_QPA_PLATFORM=xcb, with a window manager and an
// input method) the same calls go through xdotool to the X server, so the
// window manager's focus and the input method's composing are part of the
// path; elsewhere they go to Qt's window system interface directly.
inline bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs xdotool and lets the program take the events it caused.
inline void Xdo(const QStringList& args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
    QTest::qWait(60);
}

inline QString XKeyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QString name;
    switch (key) {
    case Qt::Key_Return: name = QStringLiteral("Return"); break;
    case Qt::Key_Enter: name = QStringLiteral("KP_Enter"); break;
    case Qt::Key_Escape: name = QStringLiteral("Escape"); break;
    case Qt::Key_Tab: name = QStringLiteral("Tab"); break;
    case Qt::Key_Backtab: name = QStringLiteral("Tab"); modifiers |= Qt::ShiftModifier; break;
    case Qt::Key_Space: name = QStringLiteral("space"); break;
    case Qt::Key_Left: name = QStringLiteral("Left"); break;
    case Qt::Key_Right: name = QStringLiteral("Right"); break;
    case Qt::Key_Up: name = QStringLiteral("Up"); break;
    case Qt::Key_Down: name = QStringLiteral("Down"); break;
    case Qt::Key_Home: name = QStringLiteral("Home"); break;
    case Qt::Key_End: name = QStringLiteral("End"); break;
    case Qt::Key_Delete: name = QStringLiteral("Delete"); break;
    case Qt::Key_Backspace: name = QStringLiteral("BackSpace"); break;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12) name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
        else if (key >= Qt::Key_A && key <= Qt::Key_Z) name = QChar(char('a' + (key - Qt::Key_A)));
        else if (key >= Qt::Key_0 && key <= Qt::Key_9) name = QChar(char('0' + (key - Qt::Key_0)));
        break;
    }
    QString prefix;
    if (modifiers & Qt::ControlModifier) prefix += QStringLiteral("ctrl+");
    if (modifiers & Qt::AltModifier) prefix += QStringLiteral("alt+");
    if (modifiers & Qt::ShiftModifier) prefix += QStringLiteral("shift+");
    return prefix + name;
}

// The keys of the standard Korean (two-set) keyboard that type a Hangul
// syllable: its initial, its vowel and its final, each one or two keys.
inline QStringList TwoSetKeys(QChar syllable)
{
    static const char* initials[] = {"r", "R", "s", "e", "E", "f", "a", "q", "Q", "t",
                                     "T", "d", "w", "W", "c", "z", "x", "v", "g"};
    static const char* vowels[] = {"k", "o", "i", "O", "j", "p", "u", "P", "h", "hk", "ho",
                                   "hl", "y", "n", "nj", "np", "nl", "b", "m", "ml", "l"};
    static const char* finals[] = {"", "r", "R", "rt", "s", "sw", "sg", "e", "f", "fr", "fa", "fq", "ft", "fx",
                                   "fv", "fg", "a", "q", "qt", "t", "T", "d", "w", "c", "z", "x", "v", "g"};
    const int index = syllable.unicode() - 0xAC00;
    if (index < 0 || index >= 11172) return {};
    const QString keys = QLatin1String(initials[index / 588]) + QLatin1String(vowels[(index % 588) / 28])
                         + QLatin1String(finals[index % 28]);
    QStringList out;
    for (const QChar k : keys) out << (k.isUpper() ? QStringLiteral("shift+") + k.toLower() : QString(k));
    return out;
}

// Whether the input method is composing Hangul now (X11 only).
inline bool& HangulMode()
{
    static bool on = false;
    return on;
}

inline void SetHangulMode(bool on)
{
    if (HangulMode() == on) return;
    HangulMode() = on;
    Xdo({QStringLiteral("key"), QStringLiteral("shift+space")});
}

// The window that takes keys now: the active modal box when one is up,
// else the focused window.
inline QWindow* KeyWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (QWindow* w = modal->windowHandle()) return w;
    }
    if (QWindow* w = QGuiApplication::focusWindow()) return w;
    if (QWidget* active = QApplication::activeWindow()) return active->windowHandle();
    return nullptr;
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (OnX11()) {
        Xdo({QStringLiteral("key"), XKeyName(key, modifiers)});
        return;
    }
    if (QWindow* w = KeyWindow()) QTest::keyClick(w, key, modifiers);
}

// Typed text. Under X, Hangul is typed on the Korean keyboard through the
// input method, which composes each syllable: the last one is still being
// composed when the call returns, so the next key (Enter, Tab) commits it
// as a clerk's would. Elsewhere one key event a character carries its text.
inline void Type(const QString& text)
{
    if (OnX11()) {
        QString latin;
        auto flushLatin = [&] {
            if (latin.isEmpty()) return;
            SetHangulMode(false);
            Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), latin});
            latin.clear();
        };
        for (const QChar ch : text) {
            const QStringList keys = TwoSetKeys(ch);
            if (keys.isEmpty()) {
                latin += ch;
                continue;
            }
            flushLatin();
            SetHangulMode(true);
            Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")} + keys);
        }
        flushLatin();
        return;
    }
    QWindow* w = KeyWindow();
    if (!w) return;
    for (const QChar ch : text) {
        Qt::Key key = Qt::Key_unknown;
        if (ch.isDigit()) key = Qt::Key(Qt::Key_0 + ch.digitValue());
        else if (ch.unicode() < 128 && ch.isLetter()) key = Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - 'A'));
        else if (ch == QLatin1Char('-')) key = Qt::Key_Minus;
        else if (ch == QLatin1Char('.')) key = Qt::Key_Period;
        else if (ch == QLatin1Char(' ')) key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Press, w, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(ch), Qt::NoModifier);
    }
}

// A left click on the widget (its centre by default), sent to the top-level
// window that holds it at the matching position.
inline void Click(QWidget* widget, QPoint pos = {}, Qt::MouseButton button = Qt::LeftButton)
{
    if (!widget) return;
    if (pos.isNull()) pos = widget->rect().center();
    if (OnX11()) {
        QTest::qWait(50);   // the window manager's placing of a new window is over
        const QPoint at = widget->mapToGlobal(pos);
        if (qEnvironmentVariableIsSet("REAL_INPUT_DEBUG"))
            qDebug() << "click" << widget << at << QApplication::widgetAt(at);
        Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             button == Qt::RightButton ? QStringLiteral("3") : QStringLiteral("1")});
        return;
    }
    QWidget* top = widget->window();
    QWindow* w = top->windowHandle();
    if (!w) return;
    QTest::mouseClick(w, button, Qt::NoModifier, widget->mapTo(top, pos));
}

inline void DoubleClick(QWidget* widget, QPoint pos = {})
{
    if (!widget) return;
    if (pos.isNull()) pos = widget->rect().center();
    if (OnX11()) {
        const QPoint at = widget->mapToGlobal(pos);
        Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        return;
    }
    QWidget* top = widget->window();
    QWindow* w = top->windowHandle();
    if (!w) return;
    const QPoint at = widget->mapTo(top, pos);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

// Waits until the condition holds or the time is up, handling events.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// The desktop program's real prompter for the test's duration.
class RealPrompter {
public:
    RealPrompter() : scope_(&prompter_) {}

private:
    GuiPrompter prompter_;
    ScopedPrompter scope_;
};

// Answers the dialogs that open while it lives (message boxes, the file
// dialog, pickers), one after the other, each by what the clerk does in it
// (keys, typing, a click on a button by its text), and records what each
// said: a message box's text, another dialog's title. Polls from a timer
// because a real dialog runs its own event loop.
class DialogAnswers {
public:
    using Action = std::function<void(QDialog&)>;

    DialogAnswers()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // The next dialog is answered by this key.
    DialogAnswers& key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return then([k, modifiers](QDialog&) { Key(k, modifiers); });
    }
    // The next dialog takes this text typed into its focused field, then Return.
    DialogAnswers& typeAndEnter(const QString& text)
    {
        return then([text](QDialog& dialog) {
            Type(text);
            Key(Qt::Key_Return);
            // A completion list the typing opened takes the first Enter.
            QPointer<QDialog> open = &dialog;
            if (WaitFor([&] { return !open || !open->isVisible(); }, 300)) return;
            Key(Qt::Key_Return);
        });
    }
    // The next dialog is answered by a click on the button whose text starts so.
    DialogAnswers& click(const QString& buttonText)
    {
        return then([buttonText](QDialog& dialog) {
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')).startsWith(buttonText)) {
                    Click(b);
                    return;
                }
        });
    }
    // The next dialog is answered by what the test does with it.
    DialogAnswers& then(Action action)
    {
        actions_.push_back(std::move(action));
        return *this;
    }
    // The next dialog, a message box, is handled by this action: a look at
    // the windows behind it while it is up, then the answer.
    DialogAnswers& handle(std::function<void(QMessageBox&)> action)
    {
        return then([action](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) action(*box);
        });
    }

    const QStringList& texts() const { return texts_; }
    int pending() const { return int(actions_.size()) - answered_; }
    // Waits until every planned dialog has been answered and has closed;
    // false too when one had to be closed because the answer did not close it.
    bool waitAll(int ms = 10000)
    {
        return WaitFor([this] { return pending() <= 0 && !QApplication::activeModalWidget(); }, ms)
               && stuck_.isEmpty();
    }
    // The dialogs that stayed open after their answer and were closed by force.
    const QStringList& stuck() const { return stuck_; }

private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (dialog == last_) {
            // A dialog its answer did not close would hang the test inside
            // its event loop: closed after a while, and reported.
            if (since_.elapsed() > 8000) {
                stuck_ << texts_.value(texts_.size() - 1);
                dialog->reject();
            }
            return;
        }
        last_ = dialog;
        since_.start();
        const auto* box = qobject_cast<QMessageBox*>(dialog);
        texts_ << (box ? box->text() : dialog->windowTitle());
        if (answered_ >= int(actions_.size())) return;
        const Action action = actions_[answered_++];
        // Once the dialog is shown and has taken the focus, as a clerk sees it.
        QTimer::singleShot(40, dialog, [dialog, action] { action(*dialog); });
    }

    QTimer timer_;
    std::vector<Action> actions_;
    int answered_ = 0;
    QPointer<QDialog> last_;
    QElapsedTimer since_;
    QStringList texts_;
    QStringList stuck_;
};

} // namespace real_input
