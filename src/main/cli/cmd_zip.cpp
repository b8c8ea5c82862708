#include "main/cli/commands.h"

#include "db/startup.h"
#include "masters/zip_store.h"

// zip import --user ID [--db LOCATION] FILE: the zip codes that go with the database
// at LOCATION, replaced by the file's rows. The whole file is read and
// checked before anything is written, so a bad line changes nothing.
int CmdZip(const CliArgs& args)
{
    if (args.sub() != QLatin1String("import"))
        return UsageError(args, args.sub().isEmpty() ? QStringLiteral("import를 쓰세요.")
                                                     : QStringLiteral("알 수 없는 하위 명령입니다: ") + args.sub());
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("db"), QStringLiteral("user")}, 2); !problem.isEmpty())
        return UsageError(args, problem);
    if (args.positional().size() < 2) return UsageError(args, QStringLiteral("우편번호 파일이 필요합니다."));
    const DbLocation loc = args.has(QStringLiteral("db")) ? DbLocation::parse(args.value(QStringLiteral("db")))
                                                         : StoredDbLocation();
    if (args.value(QStringLiteral("user")).isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    // Every computer's search reads these rows: the administrator's work.
    if (!LoginAsAdministrator(args, QStringLiteral("우편번호는 관리자(00)만 가져올 수 있습니다."))) return Exit::Failed;
    const ZipFileRead read = ReadZipFile(args.positional().at(1));
    if (!read.ok()) {
        Err() << "tamarack-cli: " << read.message << "\n";
        return Exit::Failed;
    }
    QString message;
    if (!ImportZipRows(loc, read.rows, &message)) {
        Err() << "tamarack-cli: 우편번호를 넣을 수 없습니다: " << message << "\n";
        return Exit::Failed;
    }
    Out() << "imported\t" << read.rows.size() << "\t" << ZipSourceText(loc) << "\n";
    return Exit::Ok;
}
