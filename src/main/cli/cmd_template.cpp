/*
 * Builds one customer's monthly order-sheet workbook and writes it to an .xlsx file. All arguments
 * are checked first. Then the database is opened, the user logged in and the FrmTool_BatchSale2
 * right checked. Only after that is the customer looked up and BuildOrderTemplate asked for the
 * month's rows, which WriteOrderTemplate saves. Problems found while building are printed as
 * warnings once the file exists.
 */
#include "main/cli/commands.h"

#include "db/database.h"
#include "orders/order_template.h"
#include "rules/authority.h"
#include "rules/login_user.h"

#include <QDate>
#include <QRegularExpression>

// template --user ID --customer CODE --month YYYY-MM [--grade 우수|일반] FILE.xlsx:
// the kitchen's order sheet of the month, under the import's right.
int CmdTemplate(const CliArgs& args)
{
    // --grade is a flag of other commands, so its value may come as a word of its own.
    QStringList words = args.positional();
    QString grade = args.value(QStringLiteral("grade"));
    if (args.has(QStringLiteral("grade")) && grade.isEmpty()) {
        // The first word not ending in .xlsx becomes the grade and is removed. For --grade 우수
        // out.xlsx this leaves just out.xlsx. With no such word the grade stays empty and is
        // refused below.
        for (const QString& w : words)
            if (!w.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
                grade = w;
                words.removeOne(w);
                break;
            }
    }
    if (const QStringList bad = args.unknown({"user", "db", "customer", "month", "grade"}); !bad.isEmpty())
        return UsageError(args, QStringLiteral("알 수 없는 옵션입니다: --") + bad.first());
    if (args.has(QStringLiteral("grade")) && grade != QStringLiteral("우수") && grade != QStringLiteral("일반"))
        return UsageError(args, QStringLiteral("--grade는 우수 또는 일반 입니다: ") + grade);
    if (words.isEmpty()) return UsageError(args, QStringLiteral("만들 파일(.xlsx)이 필요합니다."));
    if (words.size() > 1) return UsageError(args, QStringLiteral("필요 없는 인자입니다: ") + words.at(1));
    // Each of --user, --customer and --month must carry a non-empty value.
    for (const char* required : {"user", "customer", "month"})
        if (args.value(QLatin1String(required)).isEmpty()) return UsageError(args, MissingOption(QLatin1String(required)));
    const QString month = args.value(QStringLiteral("month"));
    static const QRegularExpression monthForm(QStringLiteral("^\\d{4}-\\d{2}$"));
    // The pattern fixes the shape and the date check the range: 2024-13 matches the pattern, but
    // 2024-13-01 is no day, so it is refused.
    if (!monthForm.match(month).hasMatch() || !QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")).isValid())
        return UsageError(args, QStringLiteral("--month는 YYYY-MM 입니다: ") + month);
    const QString file = words.first();
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return UsageError(args, QStringLiteral("파일 이름은 .xlsx로 끝나야 합니다: ") + file);

    if (!OpenDbForCommand(args) || !LoginForCommand(args)) return Exit::Failed;
    const QString importMenu = QStringLiteral("FrmTool_BatchSale2");
    if (!PassAuthority(importMenu, GuardedCaption(importMenu))) return Exit::Failed;
    const QString customer = args.value(QStringLiteral("customer"));
    try {
        // The customer code is bound as a parameter rather than pasted into the SQL text.
        if (MainDb().scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM customer WHERE code = ?"), {BoundText(customer)}).toInt() == 0) {
            Err() << "tamarack-cli: 등록되지 않은 매출처입니다.(" << customer << ")\n";
            return Exit::Failed;
        }
        // Only 우수 passes true; 일반 and an absent grade both build the same sheet.
        const OrderTemplate sheet =
            BuildOrderTemplate(MainDb(), customer, month, grade == QStringLiteral("우수"), LoginUser().officeCode);
        // No rows means the customer has no product matches yet, and no file is written.
        if (sheet.rows.isEmpty()) {
            Err() << "tamarack-cli: 상품매치가 없습니다. 먼저 상품매치를 등록하세요.(" << customer << ")\n";
            return Exit::Failed;
        }
        QString error;
        if (!WriteOrderTemplate(sheet, file, &error)) {
            Err() << "tamarack-cli: 양식 파일을 만들 수 없습니다: " << error << "\n";
            return Exit::Failed;
        }
        // These are warnings only: the file has already been written when they are printed.
        for (const QString& p : sheet.problems) Err() << "주의: " << p << "\n";
        Out() << "양식을 만들었습니다: " << file << " (시트 " << sheet.sheetName << ", 상품 " << sheet.rows.size()
              << "행, " << sheet.days << "일)\n";
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}
