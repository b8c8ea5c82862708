#pragma once
// Driving windows by keys in headless tests: typing, keys, focus, and the
// dialogs a window opens through RunModal, scripted by object name.
#include "ui/controls/modal.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <deque>
#include <functional>

// The widget that has the keyboard focus now.
inline QWidget* Focused()
{
    return QApplication::focusWidget();
}

// Types the text into the focused widget, key by key.
inline void TypeText(const QString& text)
{
    if (QWidget* w = Focused()) QTest::keyClicks(w, text);
}

// Text committed by the Hangul input method into a widget (the focused one
// by default): how a clerk's Korean reaches a field, which key events cannot
// carry.
inline void CommitText(const QString& text, QWidget* target = nullptr)
{
    if (!target) target = Focused();
    if (!target) return;
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

// One key press into the focused widget.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* w = Focused()) QTest::keyClick(w, key, modifiers);
}

// A hook for RunModal that plays a dialog of one class.
template <class D, class F>
ModalHook PlayDialog(F play)
{
    return [play](QDialog& dialog) {
        if (auto* d = qobject_cast<D*>(&dialog)) play(*d);
    };
}

// The dialogs a test expects, in order, each by its object name with what
// the clerk does in it. Any other dialog, or one more than expected, is
// recorded as unexpected and rejected at once.
class DialogScript {
public:
    DialogScript() : hook_([this](QDialog& d) { play(d); }) {}
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    template <class D = QDialog>
    DialogScript& expect(const QString& objectName, std::function<void(D&)> play = {})
    {
        steps_.push_back({objectName, [play](QDialog& d) {
                              if (!play) return;
                              if (auto* t = qobject_cast<D*>(&d)) play(*t);
                          }});
        return *this;
    }
    // The names of the dialogs that opened without being expected.
    const QStringList& unexpected() const { return unexpected_; }
    // The names of expected dialogs that never opened.
    QStringList missing() const
    {
        QStringList out;
        for (const Step& s : steps_) out << s.name;
        return out;
    }

private:
    struct Step {
        QString name;
        std::function<void(QDialog&)> play;
    };
    void play(QDialog& dialog)
    {
        if (steps_.empty() || steps_.front().name != dialog.objectName()) {
            unexpected_ << dialog.objectName();
            dialog.reject();
            return;
        }
        const Step step = steps_.front();
        steps_.pop_front();
        step.play(dialog);
    }
    std::deque<Step> steps_;
    QStringList unexpected_;
    ScopedModalHook hook_;
};
