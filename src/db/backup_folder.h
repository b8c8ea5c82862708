#pragma once
#include "db/dialect.h"
#include "db/location.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The backup folder and what is in it: the names backups are written
// under, the list of one database's backups, and which of them rotation
// keeps. Nothing here reads a clock: every date comes from the caller or
// from a file's name, so that a year of rotation is tested in an instant.

// Why a backup was made; part of its file name.
enum class BackupKind {
    Regular,         // at the end of the day's work or by tamarack-cli backup; rotated
    Manual,          // "지금 백업" in the window
    BeforeUpgrade,   // just before the schema is upgraded
    BeforeRestore,   // the state a restore replaced
};

// Where a regular backup stands in the rotation.
enum class BackupTier { Daily, Weekly, Monthly, Dropped };

struct BackupFile {
    QString path;
    QDateTime taken;   // to the minute, from the name
    BackupKind kind = BackupKind::Regular;
    int sequence = 1;   // 2, 3, ... for later backups of the same minute
    qint64 size = 0;
    // Newer first: by time, then by sequence.
    bool newerThan(const BackupFile& other) const
    {
        return taken != other.taken ? taken > other.taken : sequence > other.sequence;
    }
};

// "Config"/"백업경로", default the folder "Backup" of the program folder.
QString BackupFolder();
void SetBackupFolder(const QString& folder);

// The name backups of the database carry: "dbMain" for the SQLite file,
// the database's name on a server.
QString BackupBaseName(const DbLocation& location);
// "dbMain-20261213-1830.db"; a kind other than Regular adds its word
// ("dbMain-20261213-1830-manual.db"); PostgreSQL dumps end in ".dump".
// `sequence` above 1 tells apart two backups of one minute.
QString BackupFileName(const QString& baseName, SqlEngine engine, const QDateTime& taken, BackupKind kind,
                       int sequence = 1);
// The backups of one database in `folder`, newest first. Files of other
// databases, unfinished ones and foreign names are left out.
QList<BackupFile> ListBackups(const QString& folder, const QString& baseName, SqlEngine engine);

// Rotation over the regular backups: the newest of each of the last 7 days
// that have one, of the last 4 ISO weeks and of the last 12 months are
// kept, the rest dropped. Backups of other kinds are never rotated.
// The result has one tier per backup, in the order given; a backup kept
// for several reasons gets the shortest.
QList<BackupTier> RotationTiers(const QList<BackupFile>& backups);
// The regular backups that rotation removes.
QList<BackupFile> BackupsToRemove(const QList<BackupFile>& backups);

// "일간", "주간", "월간", "업그레이드 전", "수동", "복원 전": what the list shows.
QString BackupKindText(const BackupFile& backup, BackupTier tier);
