#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// A small tmpfs mounted over a folder for one test, so that a write meets a
// really full disk; unmounted when the test ends, however it ends. Mounting
// needs root on Linux; where it cannot be mounted the test skips.
class SmallDisk {
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (!path_.isEmpty()) umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
#endif
    }

    // `size` as the mount option takes it ("1m").
    bool mount(const QString& folder, const char* size)
    {
#ifdef Q_OS_LINUX
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) return false;
        path_ = folder;
        return true;
#else
        Q_UNUSED(folder);
        Q_UNUSED(size);
        return false;
#endif
    }

    // Fills the disk to its last few kilobytes with the file `name`.
    bool fillWith(const QString& name) const
    {
        QFile filler(path_ + QLatin1Char('/') + name);
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        return filler.resize(qMax<qint64>(0, filler.size() - 8192));
    }

private:
    QString path_;
};
