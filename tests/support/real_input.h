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
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

namespace real_input {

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
    if (QWindow* w = KeyWindow()) QTest::keyClick(w, key, modifiers);
}

// Typed text, one key event a character carrying its text (Hangul included,
// as a committed syllable arrives from the input method without
// pre-editing).
inline void Type(const QString& text)
{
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
    QWidget* top = widget->window();
    QWindow* w = top->windowHandle();
    if (!w) return;
    QTest::mouseClick(w, button, Qt::NoModifier, widget->mapTo(top, pos));
}

inline void DoubleClick(QWidget* widget, QPoint pos = {})
{
    if (!widget) return;
    if (pos.isNull()) pos = widget->rect().center();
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

// Answers the message boxes that open while it lives, one after the other,
// each by what the clerk does in it (a key, or a click on a button by its
// text), and records their texts. Polls from a timer because a real box
// runs its own event loop.
class BoxAnswers {
public:
    using Action = std::function<void(QMessageBox&)>;

    BoxAnswers()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // The next box is answered by this key.
    BoxAnswers& key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        actions_.push_back([k, modifiers](QMessageBox& box) {
            if (QWindow* w = box.windowHandle()) QTest::keyClick(w, k, modifiers);
        });
        return *this;
    }
    // The next box is answered by a click on the button whose text starts so.
    BoxAnswers& click(const QString& buttonText)
    {
        actions_.push_back([buttonText](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->text().remove(QLatin1Char('&')).startsWith(buttonText)) {
                    Click(b);
                    return;
                }
        });
        return *this;
    }
    // The next box is handled by this action: a look at the windows behind
    // it while it is up, then the answer (a key or a click, as above).
    BoxAnswers& handle(Action action)
    {
        actions_.push_back(std::move(action));
        return *this;
    }
    // The next box is left alone for the test to handle.
    BoxAnswers& hold()
    {
        actions_.push_back({});
        return *this;
    }

    const QStringList& texts() const { return texts_; }
    int pending() const { return int(actions_.size()) - answered_; }
    // Waits until every planned box has been answered.
    bool waitAll(int ms = 10000)
    {
        return WaitFor([this] { return pending() <= 0; }, ms);
    }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last_ || !box->isVisible()) return;
        last_ = box;
        texts_ << box->text();
        if (answered_ >= int(actions_.size())) return;
        const Action action = actions_[answered_++];
        if (action) {
            // Once the box is shown and has taken the focus, as a clerk sees it.
            QTimer::singleShot(30, box, [box, action] { action(*box); });
        }
    }

    QTimer timer_;
    std::vector<Action> actions_;
    int answered_ = 0;
    QPointer<QMessageBox> last_;
    QStringList texts_;
};

} // namespace real_input
