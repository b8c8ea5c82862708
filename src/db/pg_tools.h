#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The PostgreSQL client programs a backup and a restore run (pg_dump,
// pg_restore): found beside the program first (the Windows build ships its
// own), then on the PATH.

struct PgToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QString err;   // the program's own complaint, trimmed
};

// The program's path, or "" when it is nowhere to be found.
QString PgToolPath(const QString& tool);
// Runs it without ever asking for a password (libpq's password file or
// PGPASSWORD give it); `timeoutMs` 0 waits without end.
PgToolRun RunPgTool(const QString& path, const QStringList& args, int timeoutMs = 0);
// The major version a client program or a server reports ("15.18 (Debian
// 15.18-0+deb12u1)" -> 15); 0 when there is none.
int PgMajorVersion(const QString& versionText);
// The version text of `pg_dump --version` and the like ("15.18"); "" when
// the program does not run.
QString PgToolVersion(const QString& path);

// The same server location naming another database.
QString PgUriWithDatabase(const QString& uri, const QString& database);
