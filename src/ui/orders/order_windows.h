#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Gives the main window's order functions their windows (the delivery
// notes and the purchase list); until then their entries stay disabled.
void RegisterOrderWindows();

// An order window by its form name, for opening without the menu (the
// desktop program's --open); null for a name that is no such window.
QWidget* CreateOrderWindow(const QString& formName);
QStringList OrderWindowNames();
