#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// True when the object is the widget or one of the widgets inside it.
bool WidgetWithin(const QObject* object, const QWidget* ancestor);

// While a long pass runs on the user-interface thread and lets the screen
// repaint, the clerk's input anywhere in the program waits, except on one
// widget (the pass's stop button) and in a dialog the pass itself opens.
// Closing a top-level window (the main window) is refused and handed to
// `onClose`, which may stop the pass. Installed for its lifetime.
class PassInputGate : public QObject {
public:
    PassInputGate(QWidget* open, std::function<void()> onClose);
    ~PassInputGate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayReceive(const QObject* receiver) const;
    QPointer<QWidget> open_;
    std::function<void()> onClose_;
    bool asking_ = false;
};
