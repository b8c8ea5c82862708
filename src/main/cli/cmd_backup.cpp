/*
 * Handles three commands. backup makes a regular backup of the database and prints the new file,
 * plus any files it removed. backup list prints one line per backup: time, size, kind and path.
 * restore replaces the main database with a backup file. Only restore needs a login, and only an
 * administrator code may go on. The file is checked against the database engine, and the user must
 * answer yes, before anything is replaced.
 */
#include "main/cli/commands.h"

#include "core/prompter.h"
#include "db/backup.h"
#include "rules/login.h"
#include "rules/login_user.h"

#include <QDateTime>
#include <QLocale>

namespace {
int listBackups(const CliArgs& args)
{
    // The 1 makes room for the word list itself, which stays among the positional words.
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("db")}, 1); !problem.isEmpty())
        return UsageError(args, problem);
    if (!OpenDbForCommand(args)) return Exit::Failed;
    Database& db = MainDb();
    // Backups are looked up in the backup folder by a base name made from this database's
    // location, and by its engine.
    const QList<BackupFile> backups = ListBackups(BackupFolder(), BackupBaseName(db.location()), db.engine());
    const QList<BackupTier> tiers = RotationTiers(backups);
    // tiers is read at the same index as backups. So RotationTiers must give one entry per backup,
    // in the same order, and the kind column is built from both.
    for (int i = 0; i < backups.size(); ++i)
        Out() << backups[i].taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << '\t' << backups[i].size << '\t'
              << BackupKindText(backups[i], tiers[i]) << '\t' << backups[i].path << "\n";
    return Exit::Ok;
}

int makeBackup(const CliArgs& args)
{
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("db")}, 0); !problem.isEmpty())
        return UsageError(args, problem);
    if (!OpenDbForCommand(args)) return Exit::Failed;
    // On failure only MakeBackup's message is printed, on stderr, and stdout stays empty.
    const BackupOutcome outcome = MakeBackup(MainDb(), BackupKind::Regular, QDateTime::currentDateTime());
    if (!outcome.ok) {
        Err() << "tamarack-cli: " << outcome.message << "\n";
        return Exit::Failed;
    }
    Out() << "backup\t" << outcome.file << "\n";
    // Each file the backup reports as removed gets its own removed line after the backup line.
    for (const QString& removed : outcome.removed) Out() << "removed\t" << removed << "\n";
    return Exit::Ok;
}
} // namespace

// backup [--db LOCATION]: a regular backup now, for a nightly cron line;
// backup list: this database's backups, newest first.
int CmdBackup(const CliArgs& args)
{
    if (args.sub() == QLatin1String("list")) return listBackups(args);
    if (!args.sub().isEmpty()) return UsageError(args, QStringLiteral("알 수 없는 하위 명령입니다: ") + args.sub());
    return makeBackup(args);
}

// restore FILE --user ID [--yes] [--db LOCATION]: the administrator's, like
// the window; the question names the backup's date and takes No unless
// --yes answers it.
int CmdRestore(const CliArgs& args)
{
    if (const QString problem =
            UnexpectedArgument(args, {QStringLiteral("db"), QStringLiteral("user"), QStringLiteral("yes")}, 1);
        !problem.isEmpty())
        return UsageError(args, problem);
    // The file and --user are checked before any login, so a mistyped command fails without
    // reading a password.
    if (args.positional().isEmpty()) return UsageError(args, QStringLiteral("복원할 백업 파일이 필요합니다."));
    if (!args.has(QStringLiteral("user"))) return UsageError(args, MissingOption(QStringLiteral("user")));
    const QString file = args.positional().at(0);
    if (!LoginForCommand(args)) return Exit::Failed;
    if (!IsAdminCode(LoginUser().userCode)) {
        Err() << "tamarack-cli: 백업 복원은 관리자(00)만 할 수 있습니다.\n";
        return Exit::Failed;
    }
    // The file is checked against the open database's engine before the question is asked, so an
    // unusable file is refused without asking.
    const BackupCheck check = CheckBackupFile(file, MainDb().engine());
    if (!check.ok) {
        Err() << "tamarack-cli: " << check.message << "\n";
        return Exit::Failed;
    }
    if (!AskYesNo(RestoreQuestionText(BackupTakenAt(file)), QStringLiteral("복원"), false)) {
        Err() << "tamarack-cli: 복원하지 않았습니다.\n";
        return Exit::Failed;
    }
    const RestoreOutcome outcome = RestoreMainDatabase(file, QDateTime::currentDateTime());
    if (!outcome.ok) {
        Err() << "tamarack-cli: " << outcome.message << "\n";
        // savedFile can be set even when the restore failed; it then names the backup taken just
        // before, so the old data can be found.
        if (!outcome.savedFile.isEmpty()) Err() << "  (복원 전 백업: " << outcome.savedFile << ")\n";
        return Exit::Failed;
    }
    Out() << "restored\t" << file << "\n" << "saved\t" << outcome.savedFile << "\n";
    return Exit::Ok;
}
