#include "main/cli/commands.h"

#include "core/console.h"
#include "core/prompter.h"
#include "db/database.h"
#include "db/options.h"
#include "db/schema.h"
#include "db/startup.h"

#include <QFileInfo>
#include <cstdio>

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

int Usage(const QString& message)
{
    if (!message.isEmpty()) Err() << "tamarack-cli: " << message << "\n";
    Err() << "usage: tamarack-cli COMMAND [options]\n"
             "\n"
             "commands:\n"
             "  init [--db LOCATION] [--demo]   create a new database (refuses an existing one)\n"
             "  sql [--db LOCATION] \"STATEMENT\" run one statement; a query prints tab-separated rows\n"
             "  import --user ID --customer CODE --warehouse CODE --month YYYY-MM [--sheet NAME]\n"
             "         [--rows START:END] [--grade|--no-grade] [--check [--all]] [--yes] FILE\n"
             "                                  import a monthly order sheet (see import --help)\n"
             "  match list --customer CODE      the customer's product matches\n"
             "  match add --customer CODE --name N --spec S --unit U --product CODE [--extcode X]\n"
             "  match suggest --customer CODE [--sheet NAME] FILE\n"
             "                                  the three likeliest products for each unmatched row\n"
             "  whoami --user LOGINID            log in; print the user's data, key<TAB>value\n"
             "  rights list|grant|revoke --user ADMINID [--to USERCODE] [--menu NAME]\n"
             "                                   menu rights (administrator only); list prints\n"
             "                                   menu<TAB>caption<TAB>user code<TAB>user name\n"
             "  sheet FILE [--list | --sheet NAME] a workbook's sheet names, or one sheet's cells\n"
             "                                   tab-separated from row 1 (default the first sheet)\n"
             "  notes list --user ID --from YYYY-MM-DD --to YYYY-MM-DD [--customer CODE]\n"
             "                                   the delivery notes of a period, tab-separated\n"
             "  notes print --user ID (--date D | --from D --to D) [--customer C] [--grade 우수|일반]\n"
             "         (--pdf OUT.pdf | --xlsx OUT.xlsx)  build every note of the selection\n"
             "  buylist --user ID --date YYYY-MM-DD [--save [--replace]] [--pdf OUT.pdf]\n"
             "                                   the day's purchase list; --save writes the day's list,\n"
             "                                   over a list already saved that day only with --replace\n"
             "  zip import [--db LOCATION] FILE  replace the zip codes by a text file's rows\n"
             "                                   (zip code, province, district, town, lot numbers)\n"
             "  find customer|product|user|zip WORD [--filter KIND[,MAKETYPE[,OFFICE]]] [--order code|name]\n"
             "         [--user LOGINID]          what the list window finds for WORD with its default\n"
             "                                   search fields: its shown columns, tab-separated\n"
             "\n"
             "LOCATION is a folder holding dbMain.db or a postgresql:// URI; without --db the\n"
             "location the program itself would use (settings \"Config\"/\"DB경로\").\n"
             "Commands with --user log in as that user with the password in $TAMARACK_PASSWORD\n"
             "(empty when unset).\n"
             "exit codes: 0 success, 1 failure, 2 wrong usage\n";
    Err().flush();
    return Exit::Usage;
}

bool OpenDbForCommand(const CliArgs& args)
{
    const DbLocation loc = args.has(QStringLiteral("db")) ? DbLocation::parse(args.value(QStringLiteral("db")))
                                                         : StoredDbLocation();
    if (loc.isFolder() && !QFileInfo::exists(loc.sqliteFile())) {
        Err() << "tamarack-cli: 데이터베이스 파일이 없습니다: " << loc.sqliteFile() << "\n"
              << "  (tamarack-cli init 으로 새 데이터베이스를 만드세요)\n";
        Err().flush();
        return false;
    }
    if (!OpenMainDB(loc)) return false;
    DbError e;
    if (!UpgradeSchema(MainDb(), &e)) {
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
