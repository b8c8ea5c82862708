/*
 * Makes and restores backups of the main database on SQLite and on PostgreSQL. MakeBackup writes a
 * copy under a ".part" name (the SQLite backup API, or pg_dump), checks it with the same checks a
 * restore uses, flushes it, renames it into place and only then rotates regular backups.
 * RestoreMainDatabase checks the file, saves the current state as a BeforeRestore backup, closes
 * the main connection, replaces the contents, and reopens through reopenMain, which upgrades the
 * schema and reads the options again. Failures travel as Korean messages in the outcome structs,
 * and a DbError thrown on the way is caught and turned into such a message.
 */
#include "db/backup.h"

#include "core/file_sync.h"
#include "core/paths.h"
#include "core/prompter.h"
#include "db/options.h"
#include "db/pg_tools.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThread>
#include <sqlite3.h>

namespace {
// The execute bit is included because a directory cannot be entered without it.
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The 16-byte header every SQLite database file starts with; the explicit length keeps its
// trailing NUL, which a plain C string would end on.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
// The first five bytes of a pg_dump custom-format archive.
const QByteArray kDumpMagic("PGDMP");

// ------------------------------------------------------------ files

bool ensureFolder(const QString& folder, QString* message)
{
    const QFileInfo info(folder);
    // An existing directory is used as it is, and its permissions are left alone.
    if (info.isDir()) return true;
    if (info.exists()) {
        *message = QStringLiteral("백업 폴더 자리에 파일이 있습니다: ") + folder;
        return false;
    }
    if (!QDir().mkpath(folder)) {
        *message = QStringLiteral("백업 폴더를 만들 수 없습니다: ") + folder;
        return false;
    }
    // Only a folder made here is set to owner-only, and only its last component; mkpath may also
    // have made parents, which keep default permissions.
    QFile::setPermissions(folder, kOwnerFolder);
    return true;
}

// The temp copy plus the journal, WAL and shared-memory files SQLite may leave beside it, so a
// stale partial copy is never opened as an existing database.
void removeTemporary(const QString& temp)
{
    for (const QString& f : {temp, temp + QStringLiteral("-journal"), temp + QStringLiteral("-wal"),
                             temp + QStringLiteral("-shm")})
        QFile::remove(f);
}

// Empty when the file cannot be opened, so a comparison with either magic fails and the file is
// judged not ours.
QByteArray fileStart(const QString& path, int bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(bytes);
}

QString engineText(SqlEngine engine)
{
    return engine == SqlEngine::SQLite ? QStringLiteral("SQLite 파일") : QStringLiteral("PostgreSQL 서버");
}

// Declared ahead because judgeVersion uses it before its definition.
QString newerVersionText(int version);

QString notOursText(const QString& file)
{
    return QStringLiteral("이 프로그램의 백업 파일이 아닙니다: ") + file;
}

QString damagedText(const QString& file, const QString& detail)
{
    return QStringLiteral("백업 파일이 손상되었습니다: ") + file + (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail);
}

// The version a backup's version table holds, judged: ours, and one this
// program knows.
BackupCheck judgeVersion(int version, const QString& file, const QString& detail)
{
    BackupCheck c;
    c.version = version;
    // Version 0 also arrives when callers could not read the table; `detail` then carries their
    // error.
    if (version < 1)
        c.message = QStringLiteral("백업 파일의 버전을 읽을 수 없습니다: ") + file
                    + (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail);
    else if (version > kSchemaVersion)
        c.message = newerVersionText(version);
    else
        c.ok = true;
    return c;
}

QString newerVersionText(int version)
{
    return QStringLiteral("백업의 데이터베이스 버전(%1)이 이 프로그램(%2)보다 새롭습니다. 프로그램을 업데이트한 뒤에 복원하세요.")
        .arg(version)
        .arg(kSchemaVersion);
}

// ------------------------------------------------------------ SQLite

sqlite3* driverHandle(Database& db)
{
    // The Qt driver hands back its native handle inside a QVariant. Anything that is not a sqlite3
    // pointer yields nullptr, and MakeBackup then fails the copy.
    const QVariant v = db.handle().driver()->handle();
    return (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) ? *static_cast<sqlite3* const*>(v.constData())
                                                                   : nullptr;
}

// Owns one raw SQLite connection for files the main Database does not manage: a backup's copy, a
// file being checked, or the live file during a restore.
class LiteFile {
public:
    LiteFile(const QString& path, int flags)
    {
        // The busy timeout makes this connection's statements wait for locks as long as the main
        // connection does.
        rc_ = sqlite3_open_v2(LibraryFileName(path).constData(), &h_, flags, nullptr);
        if (rc_ == SQLITE_OK) sqlite3_busy_timeout(h_, Database::kLockWaitMs);
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed whatever
    // rc_ is.
    ~LiteFile() { sqlite3_close_v2(h_); }
    LiteFile(const LiteFile&) = delete;
    LiteFile& operator=(const LiteFile&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* handle() const { return h_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(h_)); }
    // The first column of every row; empty with `error` set on failure.
    QStringList column(const char* sql, QString* error) const
    {
        // A NULL value reads as "", so for example MAX(version) over an empty table gives "" and
        // then 0.
        QStringList out;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(h_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // A loop that ends normally leaves SQLITE_DONE; a failed prepare or step leaves another
        // code. `error` is only ever set here, never cleared.
        if (rc != SQLITE_DONE) *error = this->error();
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* h_ = nullptr;
    // Starts as an error so ok() stays false until an open succeeds.
    int rc_ = SQLITE_ERROR;
};

// All pages in one step; a lock another connection holds is waited for as
// long as any statement waits for one.
int stepWhileBusy(sqlite3_backup* b)
{
    // -1 copies every remaining page in one call. A busy or locked source is retried every 100 ms
    // until the waited total reaches kLockWaitMs; that last BUSY or LOCKED code is returned.
    int rc = SQLITE_OK;
    for (int waited = 0; (rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED; waited += 100) {
        if (waited >= Database::kLockWaitMs) break;
        sqlite3_sleep(100);
    }
    return rc;
}

// The backup API from one connection's database into another's.
bool copyPages(sqlite3* source, const LiteFile& dest, QString* message)
{
    // When init fails, the reason is on the destination connection, so it is read from there.
    sqlite3_backup* b = sqlite3_backup_init(dest.handle(), "main", source, "main");
    if (!b) {
        *message = dest.error();
        return false;
    }
    const int rc = stepWhileBusy(b);
    // Finish runs whatever the step returned, to release the backup object; only the step's code
    // decides success.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        *message = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

// Copies every page of the live database in one step of the backup API:
// one read transaction on the source, so the copy is one moment of it
// while other programs go on writing (WAL lets them).
bool copySqlite(sqlite3* source, const QString& dest, QString* message)
{
    // Opens the empty owner-only file MakeBackup created; SQLite treats an empty file as a new
    // database.
    LiteFile out(dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!out.ok()) {
        *message = out.error();
        return false;
    }
    if (!copyPages(source, out, message)) return false;
    // One self-contained file, readable without a -wal or -shm beside it.
    QString error;
    out.column("PRAGMA journal_mode=DELETE", &error);
    if (!error.isEmpty()) {
        *message = error;
        return false;
    }
    return true;
}

BackupCheck checkSqliteFile(const QString& file)
{
    BackupCheck c;
    // The header is compared first, so a file that is not a SQLite database is never opened by
    // SQLite.
    if (fileStart(file, kSqliteMagic.size()) != kSqliteMagic) {
        c.message = notOursText(file);
        return c;
    }
    LiteFile lite(file, SQLITE_OPEN_READONLY);
    if (!lite.ok()) {
        c.message = QStringLiteral("백업 파일을 열 수 없습니다: ") + file + QLatin1Char('\n') + lite.error();
        return c;
    }
    QString error;
    const QStringList integrity = lite.column("PRAGMA integrity_check", &error);
    // A sound file gives exactly one row, "ok". Otherwise the first three problems are shown, or
    // the query's own error.
    if (!error.isEmpty() || integrity != QStringList{QStringLiteral("ok")}) {
        c.message = damagedText(file, error.isEmpty() ? integrity.mid(0, 3).join(QLatin1Char('\n')) : error);
        return c;
    }
    // Without the dbversion table the file is some other program's database.
    if (lite.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'dbversion'", &error).isEmpty()) {
        c.message = notOursText(file);
        return c;
    }
    const QStringList version = lite.column("SELECT MAX(version) FROM dbversion", &error);
    // A failed query or a missing row gives 0, which judgeVersion reports as an unreadable version
    // along with the error.
    return judgeVersion(error.isEmpty() ? version.value(0).toInt() : 0, file, error);
}

// The backup API into the live database: the destination's write lock is
// held for the whole copy, and the copy commits as one transaction, so
// other programs see either the old contents or the restored ones; a
// process killed in the middle leaves an uncommitted tail that the next
// opening ignores.
bool restoreSqlite(const QString& file, const QString& live, QString* message)
{
    // The live file is opened without CREATE, so a missing live database fails instead of being
    // made empty.
    LiteFile source(file, SQLITE_OPEN_READONLY);
    LiteFile dest(live, SQLITE_OPEN_READWRITE);
    if (!source.ok() || !dest.ok()) {
        *message = source.ok() ? dest.error() : source.error();
        return false;
    }
    return copyPages(source.handle(), dest, message);
}

// ------------------------------------------------------------ PostgreSQL

QString pgDumpPath(QString* message)
{
    // Empty when the tool is not found, and the message then says so.
    const QString path = PgToolPath(QStringLiteral("pg_dump"));
    if (path.isEmpty())
        *message = QStringLiteral("pg_dump를 찾을 수 없습니다. PostgreSQL 클라이언트(postgresql-client)를 설치하세요.");
    return path;
}

// pg_dump refuses a server newer than itself, in English and after
// connecting; the clerk learns it up front, with both versions.
bool clientFitsServer(Database& db, const QString& dumpPath, QString* message)
{
    // The server's first word, e.g. "16.2 (Debian …)" gives "16.2". If PgMajorVersion then gives
    // 15 for the client and 16 for the server, the backup is refused.
    const QString client = PgToolVersion(dumpPath);
    const QString server = db.scalar(QStringLiteral("SHOW server_version")).toString().section(QLatin1Char(' '), 0, 0);
    // db.scalar runs before this check and may throw a DbError, which MakeBackup catches.
    if (client.isEmpty()) {
        *message = QStringLiteral("pg_dump를 실행할 수 없습니다: ") + dumpPath;
        return false;
    }
    if (PgMajorVersion(client) < PgMajorVersion(server)) {
        *message = QStringLiteral("pg_dump %1이(가) 서버 PostgreSQL %2보다 오래되어 백업할 수 없습니다. "
                                  "PostgreSQL %3 이상의 클라이언트(postgresql-client)를 설치하세요.")
                       .arg(client, server)
                       .arg(PgMajorVersion(server));
        return false;
    }
    return true;
}

bool dumpPostgres(Database& db, const QString& temp, QString* message)
{
    const QString dump = pgDumpPath(message);
    if (dump.isEmpty() || !clientFitsServer(db, dump, message)) return false;
    // The custom format gives the PGDMP archive that checkPgDump expects. --no-password makes
    // pg_dump fail instead of waiting for a password nobody can type.
    const PgToolRun run = RunPgTool(dump, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                           QStringLiteral("--file=") + temp,
                                           QStringLiteral("--dbname=") + db.location().text});
    if (!run.started || run.exitCode != 0) {
        *message = QStringLiteral("pg_dump가 실패했습니다 (종료 코드 %1): ").arg(run.exitCode) + run.err;
        return false;
    }
    return true;
}

BackupCheck checkPgDump(const QString& file)
{
    BackupCheck c;
    // The magic is tested before any tool runs, so a foreign file fails even when pg_restore is
    // missing.
    if (fileStart(file, kDumpMagic.size()) != kDumpMagic) {
        c.message = notOursText(file);
        return c;
    }
    const QString restore = PgToolPath(QStringLiteral("pg_restore"));
    if (restore.isEmpty()) {
        c.message = QStringLiteral("pg_restore를 찾을 수 없습니다. PostgreSQL 클라이언트(postgresql-client)를 설치하세요.");
        return c;
    }
    // --list reads the archive's table of contents from the file alone, with no server; a nonzero
    // exit means the archive cannot be read.
    const PgToolRun list = RunPgTool(restore, {QStringLiteral("--list"), file});
    if (!list.started || list.exitCode != 0) {
        c.message = damagedText(file, list.err);
        return c;
    }
    // Matches the table-of-contents entry for dbversion's data, e.g. "TABLE DATA public dbversion
    // owner".
    if (!QString::fromUtf8(list.out).contains(QRegularExpression(QStringLiteral("TABLE DATA \\S+ dbversion ")))) {
        c.message = notOursText(file);
        return c;
    }
    // The version table's rows, as the COPY text pg_restore writes them.
    const PgToolRun data = RunPgTool(restore, {QStringLiteral("--data-only"), QStringLiteral("--table=dbversion"),
                                                  QStringLiteral("--file=-"), file});
    int version = 0;
    bool inCopy = false;
    // Lines between a "COPY" header and the "\." terminator are rows. Each is read as an integer
    // and the highest is kept: rows "3" and "5" give 5, and a row that is not a plain number
    // counts as 0.
    for (const QByteArray& line : data.out.split('\n')) {
        if (line.startsWith("COPY ")) inCopy = true;
        else if (line == "\\.") inCopy = false;
        else if (inCopy) version = qMax(version, line.trimmed().toInt());
    }
    // A failed run gives 0, so the file is judged unreadable and pg_restore's error text is shown.
    return judgeVersion(data.exitCode == 0 ? version : 0, file, data.err);
}

QString quotedName(const QString& name)
{
    // Double quotes are doubled inside, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString literal(const QString& text)
{
    // Single quotes are doubled inside, so O'Neil becomes 'O''Neil'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The sessions on `database` other than the asking one, as the clerk can
// tell them apart: user, program, computer.
QStringList otherSessions(Database& server, const QString& database)
{
    // pg_backend_pid() leaves out this connection. For a Unix-socket session, which has neither
    // host name nor address, the source reads 'local'.
    const RowSet rs = server.select(
        QStringLiteral("SELECT usename, application_name, COALESCE(client_hostname, host(client_addr), 'local') "
                       "FROM pg_stat_activity WHERE datname = %1 AND pid <> pg_backend_pid() ORDER BY pid")
            .arg(literal(database)));
    QStringList out;
    for (int i = 0; i < rs.count(); ++i)
        out << QStringLiteral("%1 (%2, %3)").arg(rs.at(i, 0).toString(), rs.at(i, 1).toString(), rs.at(i, 2).toString());
    return out;
}

// A connection closed a moment ago (this program's own, just before the
// restore) may still be listed while its server process ends.
QStringList lingeringSessions(Database& server, const QString& database)
{
    QStringList sessions;
    // Asks again every 100 ms for at most 3000 ms (30 sleeps), then returns whoever is still
    // listed.
    for (int waited = 0; !(sessions = otherSessions(server, database)).isEmpty() && waited < 3000; waited += 100)
        QThread::msleep(100);
    return sessions;
}

QString sessionsText(const QStringList& sessions)
{
    return QStringLiteral("다른 프로그램이 데이터베이스를 쓰고 있어 복원할 수 없습니다. 모두 끝낸 뒤에 다시 하세요:\n")
           + sessions.join(QLatin1Char('\n'));
}

// The backup goes into a new database beside the live one; the live one is
// touched only by one transaction that renames the new one over it, which
// the server refuses while anybody is connected to either. A restore that
// stops before that leaves the live database as it was (and a leftover
// that the next restore drops).
bool restorePostgres(const QString& file, const DbLocation& live, QString* message)
{
    // Fails before connecting when the location text is not a PostgreSQL location.
    PgParams p;
    if (!ParsePgLocation(live.text, &p, message)) return false;
    const QString target = p.database;
    // The names are fixed for each target, e.g. "shop" gives "shop_restoring" and "shop_replaced",
    // so the next restore finds a leftover and drops it. Only the first 40 characters of the
    // target are used.
    const QString incoming = target.left(40) + QStringLiteral("_restoring");
    const QString replaced = target.left(40) + QStringLiteral("_replaced");
    // Connects to the "postgres" database, because PostgreSQL refuses to drop or rename a database
    // while the issuing session is connected to it.
    Database server(QStringLiteral("restore-server"));
    DbError e;
    if (!server.open(DbLocation::parse(PgUriWithDatabase(live.text, QStringLiteral("postgres"))), &e,
                     Database::OpenFor::Creation)) {
        *message = QStringLiteral("서버에 연결할 수 없습니다: ") + e.description;
        return false;
    }
    try {
        // Checked before anything is created, so a busy database costs no work.
        if (const QStringList sessions = lingeringSessions(server, target); !sessions.isEmpty()) {
            *message = sessionsText(sessions);
            return false;
        }
        for (const QString& leftover : {incoming, replaced})
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(leftover));
        // The new database copies the live one's encoding and locale, so restored text compares
        // and sorts as before. template0 is the template PostgreSQL accepts when these differ from
        // template1's.
        const RowSet like = server.select(QStringLiteral("SELECT pg_encoding_to_char(encoding), datcollate, datctype "
                                                         "FROM pg_database WHERE datname = %1")
                                              .arg(literal(target)));
        if (like.count() == 0) {
            *message = QStringLiteral("데이터베이스가 없습니다: ") + target;
            return false;
        }
        server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING %2 LC_COLLATE %3 LC_CTYPE %4")
                        .arg(quotedName(incoming), literal(like.at(0, 0).toString()), literal(like.at(0, 1).toString()),
                             literal(like.at(0, 2).toString())));
        // --single-transaction with --exit-on-error means an error leaves nothing half restored.
        // --no-owner and --no-privileges keep the objects owned by the restoring user instead of
        // the roles recorded in the archive.
        const PgToolRun run = RunPgTool(
            PgToolPath(QStringLiteral("pg_restore")),
            {QStringLiteral("--no-password"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
             QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
             QStringLiteral("--dbname=") + PgUriWithDatabase(live.text, incoming), file});
        // The live database is still untouched at this point, so dropping the new one is the whole
        // cleanup.
        if (!run.started || run.exitCode != 0) {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(incoming));
            *message = QStringLiteral("pg_restore가 실패했습니다 (종료 코드 %1): ").arg(run.exitCode) + run.err;
            return false;
        }
        {
            // Its own scope closes this connection before the rename, since any session on the new
            // database would make the rename fail.
            Database check(QStringLiteral("restore-check"));
            if (!check.open(DbLocation::parse(PgUriWithDatabase(live.text, incoming)), &e)
                || SchemaVersion(check) < 1) {
                server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(incoming));
                *message = QStringLiteral("복원한 데이터베이스를 열 수 없습니다: ") + e.description;
                return false;
            }
        }
        // Asked again just before the swap, to catch a program that connected while pg_restore
        // ran.
        if (const QStringList sessions = otherSessions(server, target); !sessions.isEmpty()) {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(incoming));
            *message = sessionsText(sessions);
            return false;
        }
        {
            // Both renames commit together, so the target name always means either the old
            // contents or the restored ones. A DbError from either rename skips the commit and
            // lands in the outer catch.
            Transaction swap(server);
            server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(target), quotedName(replaced)));
            server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(incoming), quotedName(target)));
            swap.commit();
        }
        // The replaced contents are in the "복원 전" backup already.
        try {
            // A failed drop is ignored: the restore already counts as done, and the next restore
            // drops this leftover.
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(replaced));
        } catch (const DbError&) {
        }
    } catch (const DbError& err) {
        try {
            // A best-effort drop of the new database; the live one has not been renamed unless the
            // swap committed.
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedName(incoming));
        } catch (const DbError&) {
        }
        *message = err.description;
        return false;
    }
    return true;
}

bool reopenMain(const DbLocation& location, QString* message)
{
    DbError e;
    // A restored backup from an older schema gets a BeforeUpgrade backup and is upgraded here
    // before use.
    if (!MainDb().open(location, &e) || !UpgradeSchemaWithBackup(MainDb(), &e, QDateTime::currentDateTime())) {
        *message = e.description;
        return false;
    }
    return ReadOptions();
}
} // namespace

BackupOutcome MakeBackup(Database& db, BackupKind kind, const QDateTime& now, const QString& folder)
{
    BackupOutcome out;
    if (!db.isOpen()) {
        out.message = QStringLiteral("데이터베이스가 열려 있지 않습니다.");
        return out;
    }
    QString why;
    if (!ensureFolder(folder, &why)) {
        out.message = QStringLiteral("백업을 만들지 못했습니다: ") + why;
        return out;
    }
    const SqlEngine engine = db.engine();
    const QString base = BackupBaseName(db.location());
    QString target;
    // Counts sequence up from 1 until the name is free; with sequences 1 and 2 taken, 3 is used.
    // The isEmpty test makes the first pass run.
    for (int sequence = 1; target.isEmpty() || QFileInfo::exists(target); ++sequence)
        target = QDir(folder).filePath(BackupFileName(base, engine, now, kind, sequence));
    // A temporary name that no listing takes for a backup.
    const QString temp = target + QStringLiteral(".part");
    // Clears a ".part" left by an interrupted run before the file is created again.
    removeTemporary(temp);
    // Made owner-only before a byte of the database is in it; SQLite takes
    // an empty file as a new database, pg_dump writes into it.
    if (!CreateOwnerOnlyFile(temp, &why)) {
        out.message = QStringLiteral("백업을 만들지 못했습니다: ") + why + QStringLiteral(": ") + temp;
        return out;
    }

    bool written = false;
    try {
        if (engine == SqlEngine::SQLite) {
            sqlite3* source = driverHandle(db);
            written = source && copySqlite(source, temp, &why);
        } else {
            written = dumpPostgres(db, temp, &why);
        }
    } catch (const DbError& e) {
        why = e.description;
    }
    if (written) {
        // The copy must pass the same check a restore applies, so nothing is kept that could not
        // be restored.
        const BackupCheck check = engine == SqlEngine::SQLite ? checkSqliteFile(temp) : checkPgDump(temp);
        if (!check.ok) {
            written = false;
            why = check.message;
        }
    }
    // A name in the folder is taken only once a backup is whole there: the
    // file reaches the disk before the rename, the rename after it.
    if (written && !(SyncToDisk(temp) && QFile::rename(temp, target))) {
        written = false;
        why = QStringLiteral("백업 파일을 쓸 수 없습니다: ") + target;
    }
    if (!written) {
        // Each failure after the temp file exists ends here, so no ".part" file is left behind.
        removeTemporary(temp);
        out.message = QStringLiteral("백업을 만들지 못했습니다: ") + why;
        return out;
    }
    // Flushes the folder itself, so the rename survives a crash as well as the file's contents.
    SyncToDisk(folder);
    out.ok = true;
    out.file = target;
    // Only regular backups rotate; BeforeRestore and BeforeUpgrade backups never remove anything.
    // A file that cannot be removed stays and is left out of `removed`.
    if (kind == BackupKind::Regular)
        for (const BackupFile& old : BackupsToRemove(ListBackups(folder, base, engine)))
            if (QFile::remove(old.path)) out.removed << old.path;
    return out;
}

BackupCheck CheckBackupFile(const QString& file, SqlEngine engine)
{
    if (!QFileInfo(file).isFile()) {
        BackupCheck c;
        c.message = QStringLiteral("백업 파일이 없습니다: ") + file;
        return c;
    }
    // Sixteen bytes cover both magics.
    const QByteArray start = fileStart(file, kSqliteMagic.size());
    const SqlEngine made = start.startsWith(kDumpMagic) ? SqlEngine::PostgreSQL : SqlEngine::SQLite;
    // An engine mismatch is reported only for a file that is clearly one kind or the other; any
    // other file goes to the engine's own check, which says it is not ours.
    if ((start == kSqliteMagic || start.startsWith(kDumpMagic)) && made != engine) {
        BackupCheck c;
        c.message = QStringLiteral("%1의 백업이라 이 데이터베이스(%2)에 복원할 수 없습니다: ")
                        .arg(engineText(made), engineText(engine))
                    + file;
        return c;
    }
    return engine == SqlEngine::SQLite ? checkSqliteFile(file) : checkPgDump(file);
}

QDateTime BackupTakenAt(const QString& file)
{
    // A "-", eight digits, "-", four digits, then "-" or ".". Those digits are read as
    // yyyyMMdd-HHmm; a missing or invalid stamp, such as month 13, falls back to the modification
    // time.
    static const QRegularExpression stamp(QStringLiteral("-(\\d{8}-\\d{4})(?:-|\\.)"));
    const QRegularExpressionMatch m = stamp.match(QFileInfo(file).fileName());
    const QDateTime named = m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm")) : QDateTime();
    return named.isValid() ? named : QFileInfo(file).lastModified();
}

QString RestoreQuestionText(const QDateTime& taken)
{
    return taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" 백업으로 복원하시겠습니까?\n")
           + QStringLiteral("지금의 자료는 \"복원 전\" 백업으로 남습니다.");
}

RestoreOutcome RestoreMainDatabase(const QString& file, const QDateTime& now, const QString& folder)
{
    RestoreOutcome out;
    Database& db = MainDb();
    if (!db.isOpen()) {
        out.message = QStringLiteral("데이터베이스가 열려 있지 않습니다.");
        return out;
    }
    const DbLocation live = db.location();
    const SqlEngine engine = db.engine();
    // The file is checked before the BeforeRestore backup, so a bad file costs no backup.
    const BackupCheck check = CheckBackupFile(file, engine);
    if (!check.ok) {
        out.message = check.message;
        return out;
    }
    const BackupOutcome saved = MakeBackup(db, BackupKind::BeforeRestore, now, folder);
    if (!saved.ok) {
        out.message = saved.message + QStringLiteral("\n지금의 자료를 백업할 수 없어 복원하지 않았습니다.");
        return out;
    }
    out.savedFile = saved.file;
    // The main connection is closed before the contents are replaced; on PostgreSQL,
    // lingeringSessions waits for it to disappear.
    CloseMainDB();
    QString why;
    const bool replaced = engine == SqlEngine::SQLite ? restoreSqlite(file, live.sqliteFile(), &why)
                                                      : restorePostgres(file, live, &why);
    QString reopenWhy;
    // Reopening is attempted even after a failed restore, so the program gets its connection back;
    // the restore's own failure is reported first.
    const bool reopened = reopenMain(live, &reopenWhy);
    if (!replaced) {
        out.message = QStringLiteral("복원하지 못했습니다: ") + why;
        return out;
    }
    if (!reopened) {
        out.message = QStringLiteral("복원한 데이터베이스를 열 수 없습니다: ") + reopenWhy;
        return out;
    }
    out.ok = true;
    return out;
}

void BackupAtProgramEnd(const QDateTime& now)
{
    Database& db = MainDb();
    if (!db.isOpen()) return;
    const QString folder = BackupFolder();
    // Any regular backup of this database dated on `now`'s calendar day skips this one; the other
    // kinds do not count.
    for (const BackupFile& b : ListBackups(folder, BackupBaseName(db.location()), db.engine()))
        if (b.kind == BackupKind::Regular && b.taken.date() == now.date()) return;
    const BackupOutcome outcome = MakeBackup(db, BackupKind::Regular, now, folder);
    if (!outcome.ok)
        WarnMsg(outcome.message + QStringLiteral("\n\n백업 폴더: ") + QDir::toNativeSeparators(folder)
                    + QStringLiteral("\n(설정 \"Config\"/\"백업경로\"에서 바꿀 수 있습니다)"),
                QStringLiteral("백업"));
}

bool UpgradeSchemaWithBackup(Database& db, DbError* error, const QDateTime& now)
{
    const int version = SchemaVersion(db);
    // Version 0 (nothing readable) and the current version get no backup; UpgradeSchema runs for
    // them anyway.
    if (version >= 1 && version < kSchemaVersion) {
        const BackupOutcome saved = MakeBackup(db, BackupKind::BeforeUpgrade, now);
        if (!saved.ok) {
            if (error)
                *error = DbError(DbErr::CannotOpen,
                                 saved.message + QStringLiteral("\n업그레이드 전 백업이 없어 데이터베이스를 업그레이드하지 않았습니다."));
            return false;
        }
    }
    return UpgradeSchema(db, error);
}
