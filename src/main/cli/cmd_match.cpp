/*
 * Handles match list, add and suggest, which keep links between a customer's own product names on
 * order sheets and the database's products. All three need --customer and --user, and pass the
 * right of the product matching window. list prints each stored link with both sides and its row
 * key. add links one name, spec and unit to a product, after checking that the customer and the
 * product exist. suggest reads an order sheet the way an import would. For each product it cannot
 * match, it prints ranked candidates from ProductSuggester.
 */
#include "main/cli/commands.h"

#include "db/database.h"
#include "orders/name_similarity.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"
#include "orders/prod_match_store.h"

#include <QDate>
#include <QFileInfo>

namespace {
// The window whose right LoginForWork checks for every match form.
const QString kMatchWindow = QStringLiteral("FrmProd_match");

// Every unmatched (name, spec, unit) of the sheet with the three likeliest
// products; nothing is matched, the clerk decides.
int suggest(const CliArgs& args, const QString& customer)
{
    // The 2 counts suggest itself and the order file.
    if (const QString problem = UnexpectedArgument(args, {"customer", "db", "user", "sheet"}, 2); !problem.isEmpty())
        return UsageError(args, problem);
    if (args.positional().size() < 2) return UsageError(args, QStringLiteral("주문서 파일이 필요합니다."));
    const QString file = args.positional().at(1);
    if (!QFileInfo(file).isFile()) {
        Err() << "tamarack-cli: 파일이 없습니다: " << file << "\n";
        return Exit::Failed;
    }
    if (!OpenDbForCommand(args) || !LoginForWork(args, kMatchWindow)) return Exit::Failed;
    OrderSheetFile sheetFile;
    if (!sheetFile.open(file)) return Exit::Failed;
    // Without --sheet the first sheet is read; a sheet name that is not found gives a negative
    // index.
    const int index = args.has("sheet") ? sheetFile.sheetIndex(args.value("sheet")) : 0;
    if (index < 0) {
        Err() << "tamarack-cli: 시트가 없습니다: " << args.value("sheet") << "\n";
        return Exit::Failed;
    }
    OrderGrid grid;
    if (!sheetFile.loadSheet(index, &grid)) return Exit::Failed;
    try {
        // Only the products are asked about: the month and warehouse of a
        // real import do not matter here.
        OrderImportParams params;
        params.customer = customer;
        // The current month fills the month that findUnmatched's params carry for a real import.
        params.month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        // The lowest storehouse code stands in for the warehouse a real import would name.
        params.warehouse = MainDb().scalar(QStringLiteral("SELECT MIN(code) FROM storehouse")).toInt();
        // Quiet drops the importer's log lines, so only the report below reaches stdout.
        struct Quiet : OrderImportObserver {
            void log(const QString&) override {}
        } quiet;
        OrderImporter importer(MainDb(), grid, quiet);
        const std::optional<UnmatchedReport> report = importer.findUnmatched(params);
        if (!report) return Exit::Failed;
        const ProductSuggester suggester(MainDb());
        // Each unmatched product gets a line with its sheet rows. Below it comes one indented line
        // per candidate, numbered from 1, with its score to one decimal.
        for (const UnmatchedProduct& p : report->products) {
            Out() << "Row:" << RowListText(p.rows) << '\t' << OneField(p.name) << '\t' << OneField(p.spec) << '\t' << OneField(p.unit) << '\n';
            int rank = 0;
            for (const ProductCandidate& c : suggester.best(p.name, p.spec, p.unit))
                Out() << '\t' << ++rank << '\t' << c.code << '\t' << OneField(c.name) << '\t' << OneField(c.spec) << '\t'
                      << OneField(c.unit) << '\t' << QString::number(c.score, 'f', 1) << '\n';
        }
        Out() << "상품 " << report->products.size() << "건\n";
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}
} // namespace

int CmdMatch(const CliArgs& args)
{
    const QString sub = args.sub();
    static const QStringList subs = {QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("suggest")};
    // The sub-command is checked first, so a missing or unknown one is reported before any missing
    // option.
    if (!subs.contains(sub))
        return UsageError(args, sub.isEmpty() ? QStringLiteral("list, add, suggest 중 하나를 쓰세요.")
                                              : QStringLiteral("알 수 없는 하위 명령입니다: ") + sub);
    const QString customer = args.value("customer");
    if (customer.isEmpty()) return UsageError(args, MissingOption(QStringLiteral("customer")));
    if (args.value("user").isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    ProdMatchStore store(MainDb());
    if (sub == QLatin1String("list")) {
        if (const QString problem = UnexpectedArgument(args, {"customer", "db", "user"}, 1); !problem.isEmpty())
            return UsageError(args, problem);
        if (!OpenDbForCommand(args) || !LoginForWork(args, kMatchWindow)) return Exit::Failed;
        try {
            // The first four headers are the customer's own code, name, spec and unit; the next
            // four are the linked product's. ROWKEY is the link's own code.
            Out() << "상품코드\t상품명\t규격\t단위\t상품코드\t상품명\t규격\t단위\tROWKEY\n";
            for (const ProdMatchRow& r : store.list(customer))
                Out() << OneField(r.extCode) << '\t' << OneField(r.extName) << '\t' << OneField(r.extSpec) << '\t'
                      << OneField(r.extUnit) << '\t' << OneField(r.product) << '\t' << OneField(r.productName) << '\t'
                      << OneField(r.productSpec) << '\t' << OneField(r.productUnit) << '\t' << r.code << '\n';
        } catch (const DbError& e) {
            return ReportDbError(e);
        }
        return Exit::Ok;
    }
    if (sub == QLatin1String("add")) {
        if (const QString problem =
                UnexpectedArgument(args, {"customer", "db", "user", "name", "spec", "unit", "product", "extcode"}, 1);
            !problem.isEmpty())
            return UsageError(args, problem);
        // --spec, --unit and --extcode may be left out; --name and --product must be given.
        for (const char* required : {"name", "product"})
            if (!args.has(QLatin1String(required))) return UsageError(args, MissingOption(QLatin1String(required)));
        if (!OpenDbForCommand(args) || !LoginForWork(args, kMatchWindow)) return Exit::Failed;
        try {
            // The customer and then the product are each checked to exist before saving, each with
            // its own message.
            if (MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE code = '") + SqlText(customer) + "'").toInt() == 0) {
                Err() << "tamarack-cli: 등록되지 않은 거래처입니다.(" << customer << ")\n";
                return Exit::Failed;
            }
            const QString product = args.value("product");
            if (MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM product_m WHERE code = '") + SqlText(product) + "'").toInt() == 0) {
                Err() << "tamarack-cli: 등록되지 않은 상품입니다.(" << product << ")\n";
                return Exit::Failed;
            }
            const qint64 code = store.add(customer, product, args.value("extcode"), args.value("name"),
                                          args.value("spec"), args.value("unit"));
            // As the message says, 0 covers both a link with nothing changed and a failed save.
            if (code == 0) {
                Err() << "tamarack-cli: 수정된 내용이 없거나, 자료저장을 실패하였습니다.\n";
                return Exit::Failed;
            }
            // Only the new link's code is printed, so a script can read it directly.
            Out() << code << "\n";
        } catch (const DbError& e) {
            return ReportDbError(e);
        }
        return Exit::Ok;
    }
    return suggest(args, customer);
}
