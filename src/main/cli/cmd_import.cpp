/*
 * Runs the import command. The main form loads one sheet of an order file into orders through
 * OrderImporter. import runs lists past imports, and import undo takes one back. The main form
 * checks every option before touching the database. It then opens the database, passes the right
 * of the batch import window, loads the chosen sheet into an OrderGrid and fills
 * OrderImportParams. The importer either lists unmatched suppliers and products (--all), only
 * checks the data (--check), or imports it. Its log and progress go through CliImportObserver.
 */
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
        // Each log line is flushed at once, so a pipe sees it while a long import is still
        // running.
        Out() << line << "\n";
        Out().flush();
    }
    void progress(int value, int maximum) override
    {
        // Nothing is drawn when stderr is not a terminal or the maximum is unknown. The count
        // rewrites one line through \r, as in 12/40 행, and the last value, 40/40, ends the line
        // with a newline.
        if (!tty_ || maximum <= 0) return;
        Err() << "\r" << value << "/" << maximum << " 행";
        if (value >= maximum) Err() << "\n";
        Err().flush();
    }
private:
    // Set once, when the observer is made, from whether stderr is a terminal at that moment.
    bool tty_ = isatty(STDERR_FILENO);
};

// One line per problem, tab-separated so that it pastes into a sheet.
void PrintUnmatchedReport(const UnmatchedReport& report)
{
    // Supplier lines leave the spec and unit columns empty, so both kinds of line keep the Row
    // column in the same place.
    for (const UnmatchedSupplier& s : report.suppliers)
        Out() << "등록되지 않은 매입처\t" << s.alias << "\t\t\tRow:" << RowListText(s.rows) << "\n";
    for (const UnmatchedProduct& p : report.products)
        Out() << "등록되지 않은 상품\t" << p.name << '\t' << p.spec << '\t' << p.unit << "\tRow:" << RowListText(p.rows) << "\n";
    Out() << "매입처 " << report.suppliers.size() << "건, 상품 " << report.products.size() << "건\n";
    Out().flush();
}

// The window whose right every import form is checked against in LoginForWork.
const QString kImportWindow = QStringLiteral("FrmTool_BatchSale2");

// Usage errors of the main form name the command import; the runs and undo forms pass args
// instead.
int importUsage(const QString& message)
{
    return UsageError(QStringLiteral("import"), message);
}

int listRuns(const CliArgs& args)
{
    const QString unexpected = UnexpectedArgument(args, {"db", "user", "customer", "month"}, 1);
    if (!unexpected.isEmpty()) return UsageError(args, unexpected);
    if (args.value("user").isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    // --month 2024-03 passes; 2024-3 does not.
    static const QRegularExpression monthForm(QStringLiteral("^\\d{4}-\\d{2}$"));
    if (args.has("month") && !monthForm.match(args.value("month")).hasMatch())
        return UsageError(args, QStringLiteral("--month는 YYYY-MM 입니다: ") + args.value("month"));
    if (!OpenDbForCommand(args) || !LoginForWork(args, kImportWindow)) return Exit::Failed;
    try {
        Out() << "번호\t거래처\t약칭\t거래월\t등급\t창고\t시트\t파일\t사용자\t시작\t종료\t건수\t상태\n";
        // An empty --customer or --month is passed on as it is.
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
    const QString unexpected = UnexpectedArgument(args, {"db", "user", "yes"}, 2);
    if (!unexpected.isEmpty()) return UsageError(args, unexpected);
    if (args.positional().size() < 2) return UsageError(args, QStringLiteral("취소할 가져오기 번호가 필요합니다."));
    if (args.value("user").isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    bool isNumber = false;
    const int runNo = args.positional().at(1).toInt(&isNumber);
    // Only positive whole numbers pass: 0, -3 and 12a are usage errors.
    if (!isNumber || runNo <= 0)
        return UsageError(args, QStringLiteral("가져오기 번호는 import runs의 번호입니다: ") + args.positional().at(1));
    if (!OpenDbForCommand(args) || !LoginForWork(args, kImportWindow)) return Exit::Failed;
    try {
        // The question is asked only for a run that exists and is not yet undone. For any other
        // number, UndoImportRun gives the message and the result.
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
    // runs and undo are sub-commands only while no file of that name exists in the working folder.
    // A sheet file named runs is imported instead.
    if (args.sub() == QLatin1String("runs") && !QFileInfo(args.sub()).isFile()) return listRuns(args);
    if (args.sub() == QLatin1String("undo") && !QFileInfo(args.sub()).isFile()) return undoRun(args);
    const QStringList known = {"user", "customer", "warehouse", "month", "db", "sheet", "rows",
                               "grade", "no-grade", "check", "all", "yes", "again"};
    // Options are checked against a list of known names here, and the positional words are counted
    // separately below.
    const QStringList bad = args.unknown(known);
    if (!bad.isEmpty()) return importUsage(QStringLiteral("알 수 없는 옵션입니다: --") + bad.first());
    if (args.positional().isEmpty()) return importUsage(QStringLiteral("가져올 주문서 파일이 필요합니다."));
    if (args.positional().size() > 1) return importUsage(QStringLiteral("파일은 하나만 씁니다: ") + args.positional().at(1));
    // These four must have non-empty values, not just be present.
    for (const char* required : {"user", "customer", "warehouse", "month"})
        if (args.value(QLatin1String(required)).isEmpty())
            return importUsage(MissingOption(QLatin1String(required)));
    if (args.has("all") && !args.has("check")) return importUsage(QStringLiteral("--all은 --check와 함께 씁니다."));
    if (args.has("grade") && args.has("no-grade")) return importUsage(QStringLiteral("--grade와 --no-grade 중 하나만 씁니다."));

    bool okWarehouse = false;
    // toInt must read the whole value: 3 passes, 3a does not.
    const int warehouse = args.value("warehouse").toInt(&okWarehouse);
    if (!okWarehouse) return importUsage(QStringLiteral("--warehouse는 창고코드(숫자)입니다: ") + args.value("warehouse"));

    OrderImportParams params;
    params.customer = args.value("customer");
    params.warehouse = warehouse;
    params.month = args.value("month");
    if (args.has("rows")) {
        // 1:40 gives start 1 and end 40. 5: gives start 5 with an empty end, which passes. 0:5 and
        // 40:1 are refused below.
        static const QRegularExpression range(QStringLiteral("^(\\d+):(\\d*)$"));
        const QRegularExpressionMatch m = range.match(args.value("rows"));
        if (!m.hasMatch()) return importUsage(QStringLiteral("--rows는 시작:끝 입니다 (예: 1:40): ") + args.value("rows"));
        params.startRow = m.captured(1);
        params.endRow = m.captured(2);
        if (params.startRow.toInt() < 1 || (!params.endRow.isEmpty() && params.endRow.toInt() < params.startRow.toInt()))
            return importUsage(QStringLiteral("--rows의 시작은 1 이상, 끝 이하여야 합니다: ") + args.value("rows"));
    }

    const QString file = args.positional().first();
    // The file is checked before the database is opened.
    if (!QFileInfo(file).isFile()) {
        Err() << "tamarack-cli: 파일이 없습니다: " << file << "\n";
        return Exit::Failed;
    }
    if (!OpenDbForCommand(args) || !LoginForWork(args, kImportWindow)) return Exit::Failed;

    OrderSheetFile sheetFile;
    if (!sheetFile.open(file)) return Exit::Failed;
    // Without --sheet, the first sheet, index 0, is used.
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
    // The sheet's days must start in column 8 of the header row. A sheet with no number there is
    // stopped before the importer is made.
    if (SheetNumber(grid.header(8)) == 0) {
        Err() << "tamarack-cli: 1행(헤더)의 8열부터 일자가 없습니다. 가져올 자료가 없습니다: " << sheetName << "\n";
        return Exit::Failed;
    }
    params.sheetName = sheetName;
    params.fileName = QFileInfo(file).fileName();
    // Without --again, an already imported sheet ends as Repeated instead of being imported twice.
    params.repeats = args.has("again") ? OrderImportParams::Repeats::Allow : OrderImportParams::Repeats::Refuse;
    // --grade or --no-grade decides; without either, the sheet's name does.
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
        // --all only lists what cannot be matched. Any line in the report makes the exit Failed,
        // so a script can tell a clean sheet from one that needs matching first.
        const std::optional<UnmatchedReport> report = importer.findUnmatched(params);
        if (!report) return Exit::Failed;
        PrintUnmatchedReport(*report);
        return report->isEmpty() ? Exit::Ok : Exit::Failed;
    }
    // --check and --all take the same params as a real run, so what they report holds for that
    // run.
    const ImportOutcome outcome = args.has("check") ? importer.check(params) : importer.run(params);
    // A check that finds nothing wrong says so, rather than stopping silently.
    if (outcome == ImportOutcome::Repeated)
        Err() << "tamarack-cli: 이미 가져온 시트입니다. 다시 가져오려면 --again 을 함께 주세요.\n";
    if (outcome == ImportOutcome::Checked)
        Out() << "자료검사 통과: " << importer.checkedRows() << "행, " << importer.checkedCells()
              << "건을 가져올 수 있습니다.\n";
    if (outcome == ImportOutcome::Checked && importer.checkWarnings() > 0)
        Out() << "경고 " << importer.checkWarnings() << "건: 가져오기는 그래도 가져올지 묻습니다 (--yes).\n";
    // Checked passes even with warnings. Every other outcome, Repeated included, exits Failed.
    return (outcome == ImportOutcome::Completed || outcome == ImportOutcome::Checked) ? Exit::Ok : Exit::Failed;
}
