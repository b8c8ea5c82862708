#pragma once
#include <QColor>
#include <QString>

#include "core/colors.h"

// The picture and colour choices every window uses; both go through the
// Prompter, so tests answer them from a script.

// An open-file dialog for pictures, starting in the folder chosen last in
// this run (at first, or when it is gone, the program folder). Empty when
// cancelled; a chosen file's folder is remembered.
QString ChoosePictureFile(const QString& title, const QString& initialFile);
// Invalid when cancelled.
QColor ChooseColor(const QString& title, const QColor& initial);
