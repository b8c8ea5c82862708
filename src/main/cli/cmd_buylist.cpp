/*
 * Builds a day's purchase list from that day's sales and prints it, and can also save it for the
 * day or print it to a PDF. All options are checked first. Then the database is opened and the
 * user must pass the right of the purchase list window. The list is filled into a Sheet and turned
 * into file bytes once. Those same bytes are printed line by line and saved, and the sheet is
 * printed to PDF under the logged-in user's office name.
 */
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
    if (const QString problem = UnexpectedArgument(args, {"user", "db", "date", "save", "replace", "pdf"}, 0);
        !problem.isEmpty())
        return UsageError(args, problem);
    if (!args.has(QStringLiteral("user"))) return UsageError(args, MissingOption(QStringLiteral("user")));
    if (!args.has(QStringLiteral("date"))) return UsageError(args, MissingOption(QStringLiteral("date")));
    // Only the yyyy-MM-dd form gives a valid date; anything else is a usage error naming the
    // --date option.
    const QDate day = QDate::fromString(args.value(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return UsageError(args, WrongDayText(QStringLiteral("date"), args.value(QStringLiteral("date"))));
    // --pdf with no file name is refused here, not left to the PDF writer.
    if (args.has(QStringLiteral("pdf")) && args.value(QStringLiteral("pdf")).isEmpty())
        return UsageError(args, QStringLiteral("--pdf에 파일 이름이 필요합니다."));
    // --replace only changes what --save does, so on its own it would have no effect.
    if (args.has(QStringLiteral("replace")) && !args.has(QStringLiteral("save")))
        return UsageError(args, QStringLiteral("--replace는 --save와 함께 씁니다."));
    if (!OpenDbForCommand(args) || !LoginForWork(args, QStringLiteral("FrmRPT_todaybuy"))) return Exit::Failed;

    // A saved list may hold the clerks' typing (stock, added lines); the
    // day's sales replace it only when asked to, as the window asks first.
    const auto store = BuyListStoreFor(MainDb());
    // Without --replace, an existing saved list for the day stops the command. exists reports a
    // failure through error, so error is checked before its answer is trusted.
    if (args.has(QStringLiteral("save")) && !args.has(QStringLiteral("replace"))) {
        QString error;
        const bool saved = store->exists(day, &error);
        if (!error.isEmpty()) {
            Err() << "tamarack-cli: " << error << "\n";
            return Exit::Failed;
        }
        if (saved) {
            Err() << "이미 같은날에 저장된 자료가 있습니다.\n"
                     "[매출가져오기] 후 저장시 이전에 입력한 내용은 사라집니다.\n"
                     "그래도, 가져오시겠습니까?\n"
                  << "(--replace: " << store->describe(day) << ")\n";
            return Exit::Failed;
        }
    }

    Sheet list;
    SetupBuyList(list);
    try {
        // A DbError while reading sales ends the command before anything is printed or saved.
        FillBuyListFromSales(MainDb(), list, day);
    } catch (const DbError& e) {
        Err() << "tamarack-cli: " << e.number << ": " << e.description << "\n";
        return Exit::Failed;
    }
    const QByteArray bytes = BuyListFileBytes(list);
    // The bytes are CP949 text with CRLF line ends. They are decoded and split, so each line
    // prints with a plain newline, and empty lines are dropped.
    for (QString line : FromCp949(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) Out() << line << "\n";

    if (args.has(QStringLiteral("save"))) {
        QString error;
        // The bytes saved are the very ones printed above, so the saved list matches the output.
        if (!store->save(day, bytes, &error)) {
            Err() << "tamarack-cli: " << error << "\n";
            return Exit::Failed;
        }
        Err() << "자료가 저장되었습니다. " << store->describe(day) << "\n";
    }
    if (args.has(QStringLiteral("pdf"))) {
        const GridPrintSettings settings = BuyListPrintSettings(day, LoginUser().officeName);
        // withoutEntryRow is bound to list and lives until the end of this block, so it covers the
        // whole PrintSheetToPdf call.
        const BuyListPrintScope withoutEntryRow(list);
        QString error;
        if (!PrintSheetToPdf(list, settings, args.value(QStringLiteral("pdf")), &error)) {
            Err() << "tamarack-cli: " << error << "\n";
            return Exit::Failed;
        }
    }
    return Exit::Ok;
}
