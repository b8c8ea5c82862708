#include "main/cli/commands.h"

#include "core/text.h"
#include "db/database.h"
#include "db/options.h"
#include "grid/grid_printer.h"
#include "grid/sheet.h"
#include "orders/purchase_list.h"
#include "rules/login_user.h"

#include <QDate>

int CmdBuylist(const CliArgs& args)
{
    const QStringList bad = args.unknown({"user", "db", "date", "save", "pdf"});
    if (!bad.isEmpty() || !args.positional().isEmpty())
        return Usage(QStringLiteral("buylist: --user ID --date YYYY-MM-DD [--save] [--pdf OUT.pdf] expected"));
    const QDate day = QDate::fromString(args.value(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return Usage(QStringLiteral("buylist: --date YYYY-MM-DD expected"));
    if (args.has(QStringLiteral("pdf")) && args.value(QStringLiteral("pdf")).isEmpty())
        return Usage(QStringLiteral("buylist: --pdf takes a file name"));
    if (!OpenDbForCommand(args) || !LoginForCommand(args)) return Exit::Failed;

    Sheet list;
    SetupBuyList(list);
    try {
        FillBuyListFromSales(MainDb(), list, day);
    } catch (const DbError& e) {
        Err() << "tamarack-cli: " << e.number << ": " << e.description << "\n";
        return Exit::Failed;
    }
    const QByteArray bytes = BuyListFileBytes(list);
    for (QString line : FromCp949(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) Out() << line << "\n";

    if (args.has(QStringLiteral("save"))) {
        const auto store = BuyListStoreFor(MainDb());
        QString error;
        if (!store->save(day, bytes, &error)) {
            Err() << "tamarack-cli: " << error << "\n";
            return Exit::Failed;
        }
        Err() << "자료가 저장되었습니다. " << store->describe(day) << "\n";
    }
    if (args.has(QStringLiteral("pdf"))) {
        const GridPrintSettings settings = GridPrintSettings::fromValues(
            QStringLiteral("FrmRPT_todaybuy"), QStringLiteral("구매상품 목록"), LoginUser().officeName,
            QStringLiteral("( 일자: ") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" )"), 1, 0.1,
            0.1, 0.5, 0.5, true);
        QString error;
        if (!PrintSheetToPdf(list, settings, args.value(QStringLiteral("pdf")), &error)) {
            Err() << "tamarack-cli: " << error << "\n";
            return Exit::Failed;
        }
    }
    return Exit::Ok;
}
