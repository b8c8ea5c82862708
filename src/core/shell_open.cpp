#include "core/shell_open.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool ShellOpen(const QString& path)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The system's own call says whether a program took the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#else
    // QDesktopServices only knows that xdg-open started, not what it found.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return false;
    }
    if (!opener->waitForFinished(3000)) {
        // Still busy with the program it started: leave it to its work.
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    delete opener;
    return opened;
#endif
}
