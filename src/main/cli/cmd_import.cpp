#include "main/cli/commands.h"

#include "core/prompter.h"
#include "core/text.h"
#include "db/database.h"
#include "orders/import_runs.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"
#include "rules/login_user.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// Log lines on stdout as the window's log box shows them; the progress on
// stderr, only for a person watching a terminal.
class CliImportObserver : public OrderImportObserver {
public:
    void log(const QString& line) override
    {
        Out() << line << "\n";
        Out().flush();
    }
    void progress(int value, int maximum) override
    {
        if (!tty_ || maximum <= 0) return;
        Err() << "\r" << value << "/" << maximum << " 행";
        if (value >= maximum) Err() << "\n";
        Err().flush();
    }
private:
    bool tty_ = isatty(STDERR_FILENO);
};

// One line per problem, tab-separated so that it pastes into a sheet.
void PrintUnmatchedReport(const UnmatchedReport& report)
{
    for (const UnmatchedSupplier& s : report.suppliers)
        Out() << "등록되지 않은 매입처\t" << s.alias << "\t\t\tRow:" << RowListText(s.rows) << "\n";
    for (const UnmatchedProduct& p : report.products)
        Out() << "등록되지 않은 상품\t" << p.name << '\t' << p.spec << '\t' << p.unit << "\tRow:" << RowListText(p.rows) << "\n";
    Out() << "매입처 " << report.suppliers.size() << "건, 상품 " << report.products.size() << "건\n";
    Out().flush();
}

int importUsage(const QString& message)
{
    Err() << "tamarack-cli import: " << message << "\n"
          << "usage: tamarack-cli import --user LOGINID --customer CODE --warehouse CODE --month YYYY-MM\n"
             "         [--db LOCATION] [--sheet NAME] [--rows START:END] [--grade|--no-grade]\n"
             "         [--check [--all]] [--yes [--again]] FILE\n"
             "       tamarack-cli import runs [--db LOCATION] [--customer CODE] [--month YYYY-MM]\n"
             "       tamarack-cli import undo RUN --user LOGINID [--db LOCATION] [--yes]\n"
             "  Prints the import log on stdout; questions and messages go to stderr.\n"
             "  Without --yes the questions take their default answer when no terminal is\n"
             "  attached: the start question's default is No, so nothing is imported.\n"
             "  --rows counts product rows from 1, the first row below the header row.\n"
             "  --check --all lists every unknown supplier and every unmatched product of\n"
             "  the range at once, each with its rows, and writes nothing.\n"
             "  A sheet imported before for the same customer and month is refused unless\n"
             "  --again is given as well: --yes alone never imports a month twice.\n"
             "  runs lists the import runs, tab-separated; undo deletes one run's slips and\n"
             "  order lines and reverses its balance and stock postings (the administrator\n"
             "  or the user who ran it).\n"
             "  The password is taken from the environment variable TAMARACK_PASSWORD.\n";
    Err().flush();
    return Exit::Usage;
}

int listRuns(const CliArgs& args)
{
    if (!args.unknown({"db", "customer", "month"}).isEmpty() || args.positional().size() != 1)
        return importUsage(QStringLiteral("import runs [--customer CODE] [--month YYYY-MM]"));
    static const QRegularExpression monthForm(QStringLiteral("^\\d{4}-\\d{2}$"));
    if (args.has("month") && !monthForm.match(args.value("month")).hasMatch())
        return importUsage(QStringLiteral("--month takes YYYY-MM"));
    if (!OpenDbForCommand(args)) return Exit::Failed;
    try {
        Out() << "번호\t거래처\t약칭\t거래월\t등급\t창고\t시트\t파일\t사용자\t시작\t종료\t건수\t상태\n";
        for (const ImportRun& r : ListImportRuns(MainDb(), args.value("customer"), args.value("month")))
            Out() << r.runNo << '\t' << r.customer << '\t' << OneField(r.customerName) << '\t' << r.month << '\t' << r.grade
                  << '\t' << r.warehouse << '\t' << OneField(r.sheetName) << '\t' << OneField(r.fileName) << '\t'
                  << r.userCode << '\t' << r.startedAt << '\t' << r.endedAt << '\t' << r.cells << '\t'
                  << RunStateText(r) << (r.undone() ? QStringLiteral(" ") + r.undoneAt : QString()) << '\n';
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}

int undoRun(const CliArgs& args)
{
    if (!args.unknown({"db", "user", "yes"}).isEmpty() || args.positional().size() != 2)
        return importUsage(QStringLiteral("import undo RUN --user LOGINID [--yes]"));
    bool isNumber = false;
    const int runNo = args.positional().at(1).toInt(&isNumber);
    if (!isNumber || runNo <= 0) return importUsage(QStringLiteral("RUN is a run number from import runs"));
    if (!OpenDbForCommand(args) || !LoginForCommand(args)) return Exit::Failed;
    try {
        const std::optional<ImportRun> run = FindImportRun(MainDb(), runNo);
        if (run && !run->undone()
            && !AskYesNo(UndoQuestionText(*run), {}, false)) {
            Err() << "tamarack-cli: 취소하지 않았습니다.\n";
            return Exit::Failed;
        }
        const UndoOutcome out = UndoImportRun(MainDb(), runNo, LoginUser());
        (out.result == UndoResult::Undone ? Out() : Err()) << out.message << "\n";
        return out.result == UndoResult::Undone ? Exit::Ok : Exit::Failed;
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
}

} // namespace

int CmdImport(const CliArgs& args)
{
    if (args.sub() == QLatin1String("runs") && !QFileInfo(args.sub()).isFile()) return listRuns(args);
    if (args.sub() == QLatin1String("undo") && !QFileInfo(args.sub()).isFile()) return undoRun(args);
    const QStringList known = {"user", "customer", "warehouse", "month", "db", "sheet", "rows",
                               "grade", "no-grade", "check", "all", "yes", "again"};
    const QStringList bad = args.unknown(known);
    if (!bad.isEmpty()) return importUsage(QStringLiteral("unknown option --") + bad.first());
    if (args.positional().size() != 1) return importUsage(QStringLiteral("one FILE expected"));
    for (const char* required : {"user", "customer", "warehouse", "month"})
        if (args.value(QLatin1String(required)).isEmpty())
            return importUsage(QStringLiteral("--%1 is required").arg(QLatin1String(required)));
    if (args.has("all") && !args.has("check")) return importUsage(QStringLiteral("--all goes with --check"));
    if (args.has("grade") && args.has("no-grade")) return importUsage(QStringLiteral("--grade or --no-grade, not both"));

    bool okWarehouse = false;
    const int warehouse = args.value("warehouse").toInt(&okWarehouse);
    if (!okWarehouse) return importUsage(QStringLiteral("--warehouse takes a warehouse code (a number)"));

    OrderImportParams params;
    params.customer = args.value("customer");
    params.warehouse = warehouse;
    params.month = args.value("month");
    if (args.has("rows")) {
        static const QRegularExpression range(QStringLiteral("^(\\d+):(\\d*)$"));
        const QRegularExpressionMatch m = range.match(args.value("rows"));
        if (!m.hasMatch()) return importUsage(QStringLiteral("--rows takes START:END, e.g. 1:40"));
        params.startRow = m.captured(1);
        params.endRow = m.captured(2);
        if (params.startRow.toInt() < 1 || (!params.endRow.isEmpty() && params.endRow.toInt() < params.startRow.toInt()))
            return importUsage(QStringLiteral("--rows: START must be at least 1 and not above END"));
    }

    const QString file = args.positional().first();
    if (!QFileInfo(file).isFile()) {
        Err() << "tamarack-cli: 파일이 없습니다: " << file << "\n";
        return Exit::Failed;
    }
    if (!OpenDbForCommand(args) || !LoginForCommand(args)) return Exit::Failed;

    OrderSheetFile sheetFile;
    if (!sheetFile.open(file)) return Exit::Failed;
    int index = 0;
    if (args.has("sheet")) {
        index = sheetFile.sheetIndex(args.value("sheet"));
        if (index < 0) {
            Err() << "tamarack-cli: 시트가 없습니다: " << args.value("sheet") << "\n";
            return Exit::Failed;
        }
    }
    const QString sheetName = sheetFile.sheetNames().value(index);
    OrderGrid grid;
    if (!sheetFile.loadSheet(index, &grid)) return Exit::Failed;
    if (grid.rowCount() == 0) {
        Err() << "tamarack-cli: 시트에 자료가 없습니다: " << sheetName << "\n";
        return Exit::Failed;
    }
    if (SheetNumber(grid.header(8)) == 0) {
        Err() << "tamarack-cli: 1행(헤더)의 8열부터 일자가 없습니다. 가져올 자료가 없습니다: " << sheetName << "\n";
        return Exit::Failed;
    }
    params.sheetName = sheetName;
    params.fileName = QFileInfo(file).fileName();
    params.repeats = args.has("again") ? OrderImportParams::Repeats::Allow : OrderImportParams::Repeats::Refuse;
    params.goodGrade = args.has("grade") ? true : args.has("no-grade") ? false : OrderSheetFile::isGoodGradeSheet(sheetName);
    try {
        // What the import window's customer box shows once the customer is
        // found: the alias, as the customer list returns it by default.
        params.customerDisplay = NullToEmpty(MainDb().scalar(QStringLiteral("SELECT compalias FROM customer WHERE code = '")
                                                             + SqlText(params.customer) + QLatin1Char('\'')));
    } catch (const DbError& e) {
        return ReportDbError(e);
    }

    CliImportObserver observer;
    OrderImporter importer(MainDb(), grid, observer);
    if (args.has("all")) {
        const std::optional<UnmatchedReport> report = importer.findUnmatched(params);
        if (!report) return Exit::Failed;
        PrintUnmatchedReport(*report);
        return report->isEmpty() ? Exit::Ok : Exit::Failed;
    }
    const ImportOutcome outcome = args.has("check") ? importer.check(params) : importer.run(params);
    // A check that finds nothing wrong says so, rather than stopping silently.
    if (outcome == ImportOutcome::Repeated)
        Err() << "tamarack-cli: 이미 가져온 시트입니다. 다시 가져오려면 --again 을 함께 주세요.\n";
    if (outcome == ImportOutcome::Checked)
        Out() << "자료검사 통과: " << importer.checkedRows() << "행, " << importer.checkedCells()
              << "건을 가져올 수 있습니다.\n";
    return (outcome == ImportOutcome::Completed || outcome == ImportOutcome::Checked) ? Exit::Ok : Exit::Failed;
}
