#include "main/cli/commands.h"

#include "db/startup.h"
#include "masters/zip_store.h"

// zip import [--db LOCATION] FILE: the zip codes that go with the database
// at LOCATION, replaced by the file's rows. The whole file is read and
// checked before anything is written, so a bad line changes nothing.
int CmdZip(const CliArgs& args)
{
    if (args.sub() != QLatin1String("import")) return Usage(QStringLiteral("zip: import"));
    if (!args.unknown({QStringLiteral("db")}).isEmpty() || args.positional().size() != 2)
        return Usage(QStringLiteral("zip import: one FILE expected"));
    const DbLocation loc = args.has(QStringLiteral("db")) ? DbLocation::parse(args.value(QStringLiteral("db")))
                                                         : StoredDbLocation();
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
