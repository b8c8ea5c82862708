#include "core/file_sync.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

bool SyncToDisk(const QString& path)
{
#ifdef Q_OS_WIN
    // Windows flushes a folder's entries with the files in it.
    if (QFileInfo(path).isDir()) return true;
    const int fd = ::_open(QFile::encodeName(path).constData(), _O_RDWR | _O_BINARY);
    if (fd < 0) return false;
    const bool ok = ::_commit(fd) == 0;
    ::_close(fd);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
#endif
    return ok;
}

bool CreateOwnerOnlyFile(const QString& path, QString* error)
{
#ifdef Q_OS_WIN
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    if (error) *error = f.errorString();
    return false;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (error) *error = QString::fromLocal8Bit(strerror(errno));
    return false;
#endif
}

QString WriteFailureReason(const QString& path, qint64 bytesNeeded, const QString& systemReason)
{
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < bytesNeeded)
        return QStringLiteral("디스크 공간이 부족합니다");
    return systemReason;
}
