/*
 * Flushes files and folders to disk with each platform's own call, and turns a failed write into a
 * reason a clerk can act on.
 */
#include "core/file_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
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
    const int fd = ::_wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), _O_RDWR | _O_BINARY);
    if (fd < 0) return false;
    const bool ok = ::_commit(fd) == 0;
    ::_close(fd);
#else
    // Opening read-only is enough for fsync and also works on a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
#endif
    return ok;
}

QString WriteFailureReason(const QString& path, qint64 bytesNeeded, const QString& systemReason)
{
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    // When the volume or its free space cannot be read, the system's reason stands.
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < bytesNeeded)
        return QStringLiteral("디스크 공간이 부족합니다");
    return systemReason;
}
