#include "main/cli/commands.h"

#include "db/database.h"
#include "orders/prod_match_store.h"

namespace {
QString field(QString s)
{
    return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

int CmdMatch(const CliArgs& args)
{
    const QString sub = args.sub();
    const QString customer = args.value("customer");
    if (customer.isEmpty()) return Usage(QStringLiteral("match: --customer is required"));
    ProdMatchStore store(MainDb());
    if (sub == QLatin1String("list")) {
        if (!args.unknown({"customer", "db"}).isEmpty() || args.positional().size() != 1)
            return Usage(QStringLiteral("match list: unexpected arguments"));
        if (!OpenDbForCommand(args)) return Exit::Failed;
        try {
            Out() << "상품코드\t상품명\t규격\t단위\t상품코드\t상품명\t규격\t단위\tROWKEY\n";
            for (const ProdMatchRow& r : store.list(customer))
                Out() << field(r.extCode) << '\t' << field(r.extName) << '\t' << field(r.extSpec) << '\t'
                      << field(r.extUnit) << '\t' << field(r.product) << '\t' << field(r.productName) << '\t'
                      << field(r.productSpec) << '\t' << field(r.productUnit) << '\t' << r.code << '\n';
        } catch (const DbError& e) {
            return ReportDbError(e);
        }
        return Exit::Ok;
    }
    if (sub == QLatin1String("add")) {
        if (!args.unknown({"customer", "db", "name", "spec", "unit", "product", "extcode"}).isEmpty()
            || args.positional().size() != 1)
            return Usage(QStringLiteral("match add: unexpected arguments"));
        if (!args.has("name") || !args.has("product"))
            return Usage(QStringLiteral("match add: --name and --product are required"));
        if (!OpenDbForCommand(args)) return Exit::Failed;
        try {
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
            if (code == 0) {
                Err() << "tamarack-cli: 수정된 내용이 없거나, 자료저장을 실패하였습니다.\n";
                return Exit::Failed;
            }
            Out() << code << "\n";
        } catch (const DbError& e) {
            return ReportDbError(e);
        }
        return Exit::Ok;
    }
    return Usage(QStringLiteral("match: list or add"));
}
