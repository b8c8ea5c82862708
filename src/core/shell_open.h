#pragma once
#include <QString>

// Opens a file with the desktop's program for its kind ("Open"). False when
// no program took it, so that the caller can tell the clerk where the file
// is. On Linux the opener (xdg-open) is asked and its answer awaited for a
// moment: it fails at once when nothing can open the file, while a program
// it starts may keep it waiting, which counts as opened.
bool ShellOpen(const QString& path);
