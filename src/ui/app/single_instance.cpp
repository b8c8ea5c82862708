#include "ui/app/single_instance.h"

#include "core/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

const QString kAlreadyRunningText = QStringLiteral("이미 프로그램이 실행 중입니다.");

SingleInstance::SingleInstance()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(ProgramFolder()).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    path_ = dir + QStringLiteral("/tamarack-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (lock_ && lock_->isLocked()) return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // A lock left by a copy that crashed is taken over; a live one is not
    // (QLockFile checks the owner's process id and host).
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}
