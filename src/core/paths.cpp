/*
 * Derives every on-disk location from ProgramFolder, which is worked out and created again on each
 * call. Also holds the file-mode helpers that keep what the program writes to its own user.
 * KeepNewFilesPrivate changes the whole process's umask, so it must run before the files it is
 * meant to cover are created; the other helpers each act on one path. On Windows the umask and
 * permission helpers do nothing.
 */
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <QSettings>

namespace {
// The folder chosen when the program was installed. The installer asks for
// it because the program's own folder (under Program Files) is not the
// clerks' to write, and several Windows users of one PC share it.
QString InstalledDataFolder()
{
    // Reads the folder the installer recorded under the machine's registry key; empty when none
    // was recorded.
    const QSettings machine(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tamarack"), QSettings::NativeFormat);
    return machine.value(QStringLiteral("ProgramFolder")).toString();
}
} // namespace
#endif

QString ProgramFolder()
{
    const QString env = qEnvironmentVariable("TAMARACK_HOME");
    QString folder;
    if (!env.isEmpty()) {
        folder = QDir(env).absolutePath();
#ifdef Q_OS_WIN
    } else if (const QString installed = InstalledDataFolder(); !installed.isEmpty()) {
        folder = QDir(QDir::fromNativeSeparators(installed)).absolutePath();
#endif
    } else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Without a standard data location, the folder falls back to one below ~/.local/share.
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
    // Unlike ProgramSubfolder, this does not create the DBS folder.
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
    // Without an application object, or with an empty path, the name falls back to a fixed
    // default.
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QStringLiteral("tamarack") : QFileInfo(path).fileName();
}

QByteArray LibraryFileName(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

void KeepNewFilesPrivate()
{
#ifndef Q_OS_WIN
    umask(077);
#endif
}

void MakeFilePrivate(const QString& path)
{
#ifndef Q_OS_WIN
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
#else
    Q_UNUSED(path);
#endif
}

QString OthersCanReadWarning(const QString& path)
{
#ifndef Q_OS_WIN
    const QFileInfo info(path);
    if (info.exists() && (info.permissions() & (QFile::ReadGroup | QFile::ReadOther)))
        return QStringLiteral("경고: 다른 사용자도 이 파일을 읽을 수 있습니다 (chmod 600 으로 막으세요): ") + path;
#else
    Q_UNUSED(path);
#endif
    return {};
}

bool CreateOwnerOnlyFile(const QString& path, QString* error)
{
#ifdef Q_OS_WIN
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    if (error) *error = f.errorString();
    return false;
#else
    // O_EXCL turns an existing file into a failure instead of reopening it; the umask can only
    // remove bits, so the file never gets more than 0600.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (error) *error = QString::fromLocal8Bit(strerror(errno));
    return false;
#endif
}
