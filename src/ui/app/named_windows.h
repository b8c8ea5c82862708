#pragma once
#include <QString>

class frmMain;
class QWidget;

// Opens a window by its form name as a child of the main window (the
// desktop program's --open), after the same authority check as the menu
// entry that opens the same work: a refusal is told as the menu tells it.
// Null when refused or when no window has that name.
QWidget* OpenNamedWindow(frmMain& main, const QString& formName);
