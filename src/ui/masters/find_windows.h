#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Fills the find-or-register registry with the real list windows (and,
// once they exist, the editors) of the desktop program.
void RegisterFindWindows();

// A master window by its form name, ready to be shown as a child window of
// the main frame (lists in management mode, already searched); null for a
// name that is no such window.
QWidget* CreateMasterWindow(const QString& formName);
QStringList MasterWindowNames();
