#include "ui/orders/pass_input_gate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

PassInputGate::PassInputGate(QWidget* open, std::function<void()> onClose)
    : open_(open), onClose_(std::move(onClose))
{
    qApp->installEventFilter(this);
}

PassInputGate::~PassInputGate()
{
    qApp->removeEventFilter(this);
}

namespace {
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// The widget whose top-level window this is; none for a window of no widget.
QWidget* topLevelOf(const QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// The widget a window-level event would reach: the one under the pointer,
// or for keys the focused one.
QWidget* targetOf(QWidget* top, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        QWidget* child = top->childAt(static_cast<QSinglePointEvent*>(event)->position().toPoint());
        return child ? child : top;
    }
    case QEvent::ContextMenu: {
        QWidget* child = top->childAt(static_cast<QContextMenuEvent*>(event)->pos());
        return child ? child : top;
    }
    default: {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == top ? focus : top;
    }
    }
}
} // namespace

bool WidgetWithin(const QObject* object, const QWidget* ancestor)
{
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && ancestor && (w == ancestor || ancestor->isAncestorOf(w));
}

bool PassInputGate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && !asking_ && w->windowType() != Qt::Dialog && w->windowType() != Qt::Popup
            && w->windowType() != Qt::ToolTip) {
            event->ignore();
            asking_ = true;
            if (onClose_) onClose_();
            asking_ = false;
            return true;
        }
        return false;
    }
    if (!isInput(event->type())) return false;
    // Input from the window system reaches the top-level window first and
    // only then the widget under it; judged by that widget, so that the
    // pass's own boxes and "중지" answer to real keys and clicks.
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        QWidget* top = topLevelOf(window);
        return top && !mayReceive(targetOf(top, event));
    }
    return !mayReceive(watched);
}

bool PassInputGate::mayReceive(const QObject* receiver) const
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && WidgetWithin(receiver, modal)) return true;
    if (QWidget* popup = QApplication::activePopupWidget(); popup && WidgetWithin(receiver, popup)) return true;
    return open_ && WidgetWithin(receiver, open_);
}
