#include "main/cli/commands.h"

#include "db/database.h"
#include "db/location.h"
#include "orders/demo_data.h"
#include "db/schema.h"
#include "db/startup.h"

#include <QFile>

int CmdInit(const CliArgs& args)
{
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("db"), QStringLiteral("demo")}, 0);
        !problem.isEmpty())
        return UsageError(args, problem);
    const DbLocation loc = args.has(QStringLiteral("db")) ? DbLocation::parse(args.value(QStringLiteral("db")))
                                                         : StoredDbLocation();
    if (loc.text.isEmpty()) return UsageError(args, QStringLiteral("--db에 위치가 필요합니다."));
    QString message;
    if (!CreateDatabaseAt(loc, &message)) {
        Err() << "tamarack-cli: " << message << "\n";
        return Exit::Failed;
    }
    if (args.has(QStringLiteral("demo"))) {
        Database db(QStringLiteral("demo"));
        DbError e;
        try {
            if (!db.open(loc, &e)) throw e;
            LoadDemoData(db);
        } catch (const DbError& err) {
            // A half-filled demo database is worse than none. The demo
            // data went in as one transaction, so what is left is the empty
            // new database; a new SQLite file is removed altogether.
            db.close();
            if (loc.isFolder())
                for (const QString& f : {loc.sqliteFile(), loc.sqliteFile() + "-wal", loc.sqliteFile() + "-shm"})
                    QFile::remove(f);
            Err() << "tamarack-cli: 데모 자료를 넣을 수 없습니다: " << err.description << "\n";
            return Exit::Failed;
        }
    }
    Out() << "created\t" << (loc.isFolder() ? loc.sqliteFile() : loc.display()) << "\n";
    return Exit::Ok;
}
