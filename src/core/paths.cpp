#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramFolder()
{
    const QString env = qEnvironmentVariable("TAMARACK_HOME");
    QString folder;
    if (!env.isEmpty()) {
        folder = QDir(env).absolutePath();
    } else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folder = QDir(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base)
                     .absoluteFilePath(QStringLiteral("Tamarack"));
    }
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QString ProgramSubfolder(const QString& name)
{
    const QString path = ProgramFolder() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

QString DefaultDbFolder()
{
    return ProgramFolder() + QStringLiteral("/DBS");
}

QString ZipDbPath()
{
    return ProgramSubfolder(QStringLiteral("dbs")) + QStringLiteral("/dbPost.db");
}

QString LimitRecIniPath()
{
    return ProgramFolder() + QStringLiteral("/LimitRec.INI");
}

QString FormIniPath(const QString& windowName)
{
    return ProgramSubfolder(QStringLiteral("FormIni")) + QLatin1Char('/') + windowName + QStringLiteral(".ini");
}

QString ExecutableName()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QStringLiteral("tamarack") : QFileInfo(path).fileName();
}
