#include "main/cli/commands.h"

#include "core/text.h"
#include "db/database.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"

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
             "         [--check [--all]] [--yes] FILE\n"
             "  Prints the import log on stdout; questions and messages go to stderr.\n"
             "  Without --yes the questions take their default answer when no terminal is\n"
             "  attached: the start question's default is No, so nothing is imported.\n"
             "  --rows counts product rows from 1, the first row below the header row.\n"
             "  --check --all lists every unknown supplier and every unmatched product of\n"
             "  the range at once, each with its rows, and writes nothing.\n"
             "  The password is taken from the environment variable TAMARACK_PASSWORD.\n";
    Err().flush();
    return Exit::Usage;
}

} // namespace

int CmdImport(const CliArgs& args)
{
    const QStringList known = {"user", "customer", "warehouse", "month", "db", "sheet", "rows",
                               "grade", "no-grade", "check", "all", "yes"};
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
    if (outcome == ImportOutcome::Checked)
        Out() << "자료검사 통과: " << importer.checkedRows() << "행, " << importer.checkedCells()
              << "건을 가져올 수 있습니다.\n";
    return (outcome == ImportOutcome::Completed || outcome == ImportOutcome::Checked) ? Exit::Ok : Exit::Failed;
}
