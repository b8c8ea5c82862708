#include "core/console.h"
#include "core/paths.h"
#include "core/prompter.h"
#include "db/last_resort.h"
#include "db/startup.h"
#include "main/cli/commands.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace {
const QStringList& commandFlags()
{
    static const QStringList flags = {QStringLiteral("demo"),  QStringLiteral("yes"),      QStringLiteral("check"),
                                      QStringLiteral("grade"), QStringLiteral("no-grade"), QStringLiteral("list"),
                                      QStringLiteral("save"),  QStringLiteral("replace"),  QStringLiteral("help"),
                                      QStringLiteral("all"),   QStringLiteral("again")};
    return flags;
}

int runCommand()
{
    QStringList raw = QCoreApplication::arguments();
    raw.removeFirst();
    CliArgs args;
    QString error;
    if (!args.parse(raw, commandFlags(), &error)) return UsageError(args, error);
    if (WantsHelp(args)) return PrintHelp(args);
    if (args.command().isEmpty()) return UsageError(args, QStringLiteral("명령이 없습니다."));

    ConsolePrompter prompter(args.has(QStringLiteral("yes")) ? ConsolePrompter::Mode::AlwaysYes
                                                             : ConsolePrompter::Mode::Interactive);
    ScopedPrompter scope(&prompter);

    int rc = Exit::Usage;
    const QString& cmd = args.command();
    if (cmd == QLatin1String("init")) rc = CmdInit(args);
    else if (cmd == QLatin1String("sql")) rc = CmdSql(args);
    else if (cmd == QLatin1String("import")) rc = CmdImport(args);
    else if (cmd == QLatin1String("match")) rc = CmdMatch(args);
    else if (cmd == QLatin1String("whoami")) rc = CmdWhoami(args);
    else if (cmd == QLatin1String("rights")) rc = CmdRights(args);
    else if (cmd == QLatin1String("sheet")) rc = CmdSheet(args);
    else if (cmd == QLatin1String("notes")) rc = CmdNotes(args);
    else if (cmd == QLatin1String("buylist")) rc = CmdBuylist(args);
    else if (cmd == QLatin1String("zip")) rc = CmdZip(args);
    else if (cmd == QLatin1String("find")) rc = CmdFind(args);
    else if (cmd == QLatin1String("holidays")) rc = CmdHolidays(args);
    else if (cmd == QLatin1String("template")) rc = CmdTemplate(args);
    else if (cmd == QLatin1String("backup")) rc = CmdBackup(args);
    else if (cmd == QLatin1String("restore")) rc = CmdRestore(args);
    else rc = UsageError(args, QStringLiteral("알 수 없는 명령입니다: ") + cmd);
    Out().flush();
    Err().flush();
    DestroyApp();
    return rc;
}

// Only the commands that render pages (and `sheet`, whose grid model
// carries fonts) need the font machinery; the rest start faster without it.
bool needsGui(int argc, char** argv)
{
    QStringList raw;
    for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    CliArgs args;
    QString error;
    if (!args.parse(raw, commandFlags(), &error)) return false;
    static const QStringList quiet = {QStringLiteral("import"), QStringLiteral("init"),   QStringLiteral("sql"),
                                      QStringLiteral("match"),  QStringLiteral("whoami"), QStringLiteral("rights"),
                                      QStringLiteral("holidays"), QStringLiteral("backup"), QStringLiteral("restore")};
    return !quiet.contains(args.command()) && !args.command().isEmpty() && !WantsHelp(args);
}
} // namespace

// The same engine as the desktop program, without windows. The commands
// that print get a QGuiApplication (never a QApplication) because printing
// to PDF needs the font machinery; on a machine without a display it runs
// offscreen. The others get a QCoreApplication.
int main(int argc, char** argv)
{
    KeepNewFilesPrivate();
    PrepareHeadlessRun();
    InstallLastResortHandler();
    // Qt's own debug and warning lines ("QPainter::begin(): Returned false")
    // mean nothing to a clerk; every failure already has its message here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) Err() << message << "\n";
    });
    const std::unique_ptr<QCoreApplication> app(needsGui(argc, argv) ? new QGuiApplication(argc, argv)
                                                                     : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Tamarack"));
    try {
        return runCommand();
    } catch (...) {
        Out().flush();
        Err() << UnexpectedErrorText(std::current_exception()) << "\n";
        Err().flush();
        return Exit::Failed;
    }
}

