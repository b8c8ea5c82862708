/*
 * Shared helpers of the command-line tools: the output streams, database error reporting, and
 * opening the main database for a command.
 */
#include "main/cli/commands.h"

#include "core/console.h"
#include "core/prompter.h"
#include "db/backup.h"
#include "db/database.h"
#include "db/options.h"
#include "db/schema.h"
#include "db/startup.h"

#include <QFileInfo>

QTextStream& Out()
{
    return ConsoleOut();
}

QTextStream& Err()
{
    return ConsoleErr();
}

int ReportDbError(const DbError& e)
{
    Err() << "Error " << e.number << ": " << e.description << "\n";
    return Exit::Failed;
}

bool OpenDbForCommand(const CliArgs& args)
{
    const DbLocation loc = args.has(QStringLiteral("db")) ? DbLocation::parse(args.value(QStringLiteral("db")))
                                                         : StoredDbLocation();
    // A folder location whose database file is missing is refused before OpenMainDB is called; the
    // message names init as the way to make one.
    if (loc.isFolder() && !QFileInfo::exists(loc.sqliteFile())) {
        Err() << "tamarack-cli: 데이터베이스 파일이 없습니다: " << loc.sqliteFile() << "\n"
              << "  (tamarack-cli init 으로 새 데이터베이스를 만드세요)\n";
        Err().flush();
        return false;
    }
    if (!OpenMainDB(loc)) return false;
    DbError e;
    // The schema is brought up to date, with a backup stamped with the current time. If that
    // fails, or options cannot be read, the database is closed again so no half-ready connection
    // stays open.
    if (!UpgradeSchemaWithBackup(MainDb(), &e, QDateTime::currentDateTime())) {
        Err() << "tamarack-cli: DB 연결 실패\n" << e.number << " : " << e.description << "\n";
        Err().flush();
        CloseMainDB();
        return false;
    }
    if (!ReadOptions()) {
        CloseMainDB();
        return false;
    }
    return true;
}
