#include "ui/orders/pass_input_gate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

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
    if (QWidget* modal = QApplication::activeModalWidget(); modal && WidgetWithin(watched, modal)) return false;
    if (QWidget* popup = QApplication::activePopupWidget(); popup && WidgetWithin(watched, popup)) return false;
    if (open_ && WidgetWithin(watched, open_)) return false;
    return true;
}
