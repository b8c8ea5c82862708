#pragma once
#include <QString>
#include <functional>

class QWidget;

// The main window's working functions open windows that their own modules
// make; the modules register a factory under the guarded menu name and show
// their windows in the main frame through this, so that none of them
// depends on the main window (which depends on them).
using WindowFactory = std::function<QWidget*()>;

// What the main window offers the modules: a frame for child windows, and
// the menu entries that follow the registered factories.
class ChildWindowHost {
public:
    virtual ~ChildWindowHost() = default;
    virtual QWidget* addChildWindow(QWidget* window) = 0;
    // A factory was registered or taken away under this menu name.
    virtual void windowFactoryChanged(const QString& menuName) = 0;
};

// A null factory takes the name's away; a function without one keeps its
// menu entry and toolbar button disabled.
void SetWindowFactory(const QString& menuName, WindowFactory factory);
WindowFactory FindWindowFactory(const QString& menuName);

// Shows a window as a child of the shown main window when there is one (the
// desktop program), else as a window of its own (tests, tools).
QWidget* ShowChildWindow(QWidget* window);
