/*
 * Picture and colour choices go through the current Prompter; ChoosePictureFile also remembers the
 * folder of the last picture chosen in this process.
 */
#include "ui/controls/choose_dialogs.h"

#include "core/paths.h"
#include "core/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString& lastPictureFolder()
{
    // Empty until the first picture is chosen, and shared by every caller.
    static QString folder;
    return folder;
}
} // namespace

QString ChoosePictureFile(const QString& title, const QString& initialFile)
{
    QString folder = lastPictureFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = ProgramFolder();
    // Only the file name of initialFile is kept, so the dialog opens in the remembered folder.
    const QString start = initialFile.isEmpty() ? folder
                                                : QDir(folder).filePath(QFileInfo(initialFile).fileName());
    const QString chosen = CurrentPrompter().chooseOpenFile(
        title, start, QStringLiteral("Pictures (*.bmp *.jpg *.gif);;모든 파일 (*)"));
    // A cancel leaves the remembered folder unchanged.
    if (!chosen.isEmpty()) lastPictureFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

QColor ChooseColor(const QString& title, const QColor& initial)
{
    return CurrentPrompter().chooseColor(title, initial);
}
