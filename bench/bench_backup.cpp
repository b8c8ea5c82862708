// The time of a backup and of a restore of a database that holds five
// years of an office's slips (about 273,750 sales and as many purchases;
// --years changes it), on the SQLite file and, with --pg URI, on a
// PostgreSQL server (URI of an existing database there; the benchmark makes
// and drops its own). Each is run --rounds times (default 3) and the median
// printed. A restore's time is the clerk's whole wait: the file's check,
// the "복원 전" backup of the state it replaces, the replacement and the
// reopening. For scale, SQLite's side also times a plain copy of the file
// with its flush to the disk.
#include "bench_seed.h"
#include "core/file_sync.h"
#include "core/prompter.h"
#include "db/backup.h"
#include "db/pg_tools.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
struct Figures {
    double backupMs = 0;
    double checkMs = 0;   // the check alone, as every backup runs it
    double restoreMs = 0;
    qint64 backupBytes = 0;
};

// Backs up and restores the main database `rounds` times.
Figures measure(const QString& folder, int rounds)
{
    Figures f;
    std::vector<double> backups, restores;
    QDateTime now(QDate(2026, 12, 13), QTime(18, 0));
    QString file;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const BackupOutcome out = MakeBackup(MainDb(), BackupKind::Manual, now = now.addSecs(60), folder);
        backups.push_back(t.nsecsElapsed() / 1e6);
        if (!out.ok) qFatal("%s", qPrintable(out.message));
        file = out.file;
    }
    f.backupBytes = QFileInfo(file).size();
    std::vector<double> checks;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (!CheckBackupFile(file, MainDb().engine()).ok) qFatal("the backup does not pass its check");
        checks.push_back(t.nsecsElapsed() / 1e6);
    }
    f.checkMs = Median(checks);
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const RestoreOutcome out = RestoreMainDatabase(file, now = now.addSecs(60), folder);
        restores.push_back(t.nsecsElapsed() / 1e6);
        if (!out.ok) qFatal("%s", qPrintable(out.message));
    }
    f.backupMs = Median(backups);
    f.restoreMs = Median(restores);
    return f;
}

double plainCopyMs(const QString& from, const QString& to)
{
    QElapsedTimer t;
    t.start();
    QFile::remove(to);
    if (!QFile::copy(from, to) || !SyncToDisk(to)) qFatal("cannot copy %s", qPrintable(from));
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int years = std::max(0, OptionValue(args, QStringLiteral("--years"), QStringLiteral("5")).toInt());
    const int rounds = std::max(1, OptionValue(args, QStringLiteral("--rounds"), QStringLiteral("3")).toInt());
    const QString pgUri = OptionValue(args, QStringLiteral("--pg"));
    ConsolePrompter prompter(ConsolePrompter::Mode::AlwaysYes);
    ScopedPrompter scope(&prompter);
    QTemporaryDir dir;
    qputenv("TAMARACK_HOME", QFile::encodeName(dir.path()));
    QString message;

    const QString folder = dir.path() + QStringLiteral("/DBS");
    if (!CreateSqliteDatabase(folder, &message)) qFatal("%s", qPrintable(message));
    out << "seeding " << years << " year(s) of slips..." << Qt::endl;
    {
        Database db(QStringLiteral("seed"));
        DbError e;
        if (!db.open(DbLocation::parse(folder), &e)) qFatal("%s", qPrintable(e.description));
        SeedSlips(db, years);
    }
    const DbLocation lite = DbLocation::parse(folder);
    if (!OpenMainDB(lite)) return 1;
    const qint64 sales = MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM sale")).toLongLong();
    const qint64 fileBytes = QFileInfo(lite.sqliteFile()).size();
    std::vector<double> copies;
    for (int r = 0; r < rounds; ++r) copies.push_back(plainCopyMs(lite.sqliteFile(), dir.path() + QStringLiteral("/copy.db")));
    const Figures f = measure(dir.path() + QStringLiteral("/Backup"), rounds);
    CloseMainDB();
    out << QStringLiteral("SQLite, %1 sales and as many purchases, file %2 MB:\n").arg(sales).arg(fileBytes / 1048576.0, 0, 'f', 1)
        << QStringLiteral("  backup %1 ms (the check of a copy alone %4 ms; %2 MB), plain copy of the file %3 ms\n")
               .arg(f.backupMs, 0, 'f', 0)
               .arg(f.backupBytes / 1048576.0, 0, 'f', 1)
               .arg(Median(copies), 0, 'f', 0)
               .arg(f.checkMs, 0, 'f', 0)
        << QStringLiteral("  restore %1 ms\n").arg(f.restoreMs, 0, 'f', 0) << Qt::flush;

    if (!pgUri.isEmpty()) {
        const QString name = QStringLiteral("tamarack_bench_backup");
        Database server(QStringLiteral("bench-server"));
        DbError e;
        if (!server.open(DbLocation::parse(pgUri), &e, Database::OpenFor::Creation)) qFatal("%s", qPrintable(e.description));
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        server.exec(QStringLiteral("CREATE DATABASE ") + name);
        const DbLocation pg = DbLocation::parse(PgUriWithDatabase(pgUri, name));
        if (!CreateDatabaseAt(pg, &message)) qFatal("%s", qPrintable(message));
        out << "seeding the server..." << Qt::endl;
        {
            Database db(QStringLiteral("seed-pg"));
            if (!db.open(pg, &e)) qFatal("%s", qPrintable(e.description));
            SeedSlips(db, years);
        }
        if (!OpenMainDB(pg)) return 1;
        const QString size = MainDb().scalar(QStringLiteral("SELECT pg_size_pretty(pg_database_size(current_database()))")).toString();
        const Figures g = measure(dir.path() + QStringLiteral("/Backup"), rounds);
        CloseMainDB();
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        out << QStringLiteral("PostgreSQL, the same slips, database %1:\n").arg(size)
            << QStringLiteral("  backup %1 ms (the check of a dump alone %3 ms; %2 MB)\n")
                   .arg(g.backupMs, 0, 'f', 0)
                   .arg(g.backupBytes / 1048576.0, 0, 'f', 1)
                   .arg(g.checkMs, 0, 'f', 0)
            << QStringLiteral("  restore %1 ms\n").arg(g.restoreMs, 0, 'f', 0) << Qt::flush;
    }
    return 0;
}
