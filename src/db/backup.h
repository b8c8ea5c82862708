#pragma once
#include "db/backup_folder.h"
#include "db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Backups of the main database and their restore, on both engines.
//
// A backup is written under a temporary name beside its final one, checked
// (SQLite: the engine's integrity check and our version table read on the
// copy; PostgreSQL: pg_dump's exit status, the archive's table of contents
// and the version table read back from it) and only then renamed into
// place, so a name in the folder is always a whole backup. Rotation runs
// only after that, so a failed backup removes nothing.

struct BackupOutcome {
    bool ok = false;
    QString file;          // the backup written
    QString message;       // why there is none, in Korean
    QStringList removed;   // older backups rotation removed
};

// A backup of the database `db` is connected to, taken now. `now` names it
// and decides the rotation; `folder` is created (owner only) when missing.
BackupOutcome MakeBackup(Database& db, BackupKind kind, const QDateTime& now, const QString& folder = BackupFolder());

struct BackupCheck {
    bool ok = false;
    int version = 0;   // our schema version inside
    QString message;   // why it cannot be restored, in Korean
};
// Whether `file` is a whole backup of ours, of the engine `engine`, that
// this program knows how to open.
BackupCheck CheckBackupFile(const QString& file, SqlEngine engine);

// When a backup was taken: from its name, else the file's time.
QDateTime BackupTakenAt(const QString& file);
// "2026-12-13 18:30 백업으로 복원하시겠습니까? ...": the question before a restore.
QString RestoreQuestionText(const QDateTime& taken);

struct RestoreOutcome {
    bool ok = false;
    QString message;     // why nothing was restored, in Korean
    QString savedFile;   // the "복원 전" backup of the state replaced
};
// Replaces the main database's contents with the backup's: the file is
// checked, the current state saved as a "복원 전" backup, then the contents
// replaced in one step no other program sees half done, and the main
// connection opened again. On any refusal or failure before that step the
// database is as it was. On a server, other sessions on the database
// refuse the restore (they are named in the message).
RestoreOutcome RestoreMainDatabase(const QString& file, const QDateTime& now, const QString& folder = BackupFolder());

// The regular backup at the end of the desktop program: made unless one of
// this database was made on `now`'s day. A failure is told once (a warning
// naming the folder); it never keeps the program from ending.
void BackupAtProgramEnd(const QDateTime& now);

// The schema upgrade of a database opened for use, preceded by a "before
// upgrade" backup whenever there is a step to run. Without that backup the
// database is not upgraded (and not used): false with the reason.
bool UpgradeSchemaWithBackup(Database& db, DbError* error, const QDateTime& now);
