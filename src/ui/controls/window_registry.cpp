/*
 * Holds one process-wide table of window factories keyed by the upper-cased menu name, and tells
 * each top-level ChildWindowHost whenever an entry is set or removed. ShowChildWindow hands a
 * window to the first visible host, or else shows it on its own and deletes it on close.
 */
#include "ui/controls/window_registry.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace {
QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> map;
    return map;
}
} // namespace

void SetWindowFactory(const QString& menuName, WindowFactory factory)
{
    if (factory)
        factories().insert(menuName.toUpper(), std::move(factory));
    else
        factories().remove(menuName.toUpper());
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* host = dynamic_cast<ChildWindowHost*>(top)) host->windowFactoryChanged(menuName);
}

WindowFactory FindWindowFactory(const QString& menuName)
{
    // Case is ignored, so "edit" and "EDIT" share one entry; an unknown name gives an empty
    // factory.
    return factories().value(menuName.toUpper());
}

QWidget* ShowChildWindow(QWidget* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* host = dynamic_cast<ChildWindowHost*>(top); host && top->isVisible())
            return host->addChildWindow(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
