#pragma once
#include <QString>

class QWidget;

// Registers the order import window under its menu name, so that the main
// window's menu entry and toolbar button open it.
void RegisterImportWindows();

// An order window by its form name, for `tamarack --open`; null for others.
QWidget* CreateImportWindow(const QString& formName);
