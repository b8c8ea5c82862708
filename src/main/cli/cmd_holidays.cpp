/*
 * Handles holidays list, add and import. Each form checks its own arguments and requires --user.
 * Only then does it open the database, log in and pass the holiday menu's right through
 * loggedInWithRight. list prints the date and name of each holiday, optionally for one year. add
 * saves one holiday and says whether it was added, renamed or left unchanged. import reads a whole
 * file, saves all its rows at once and prints the three counts.
 */
#include "main/cli/commands.h"

#include "db/database.h"
#include "db/holiday_store.h"
#include "rules/authority.h"

#include <QRegularExpression>

namespace {
// The holidays are kept under the same right as their window.
bool loggedInWithRight(const CliArgs& args)
{
    if (!OpenDbForCommand(args) || !LoginForCommand(args)) return false;
    // LoginForCommand only checks the user and password; the right of the holiday menu is checked
    // here.
    return PassAuthority(kHolidayMenu, GuardedCaption(kHolidayMenu));
}

int list(const CliArgs& args)
{
    if (const QString problem = UnexpectedArgument(args, {"db", "user", "year"}, 1); !problem.isEmpty())
        return UsageError(args, problem);
    // Only four digits pass: 2024 does, while 24 and 2024-01 do not.
    static const QRegularExpression yearForm(QStringLiteral("^\\d{4}$"));
    const QString year = args.value("year");
    if (args.has("year") && !yearForm.match(year).hasMatch())
        return UsageError(args, QStringLiteral("--year는 YYYY 입니다: ") + year);
    if (args.value("user").isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    if (!loggedInWithRight(args)) return Exit::Failed;
    try {
        // --year 2024 asks for 2024-01-01 through 2024-12-31.
        for (const Holiday& h : ListHolidays(MainDb(), year.isEmpty() ? QString() : year + QStringLiteral("-01-01"),
                                             year.isEmpty() ? QString() : year + QStringLiteral("-12-31")))
            Out() << h.date << '\t' << OneField(h.name) << '\n';
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}

int add(const CliArgs& args)
{
    // The 3 counts add, the date and the name, which is why the date and name are read at 1 and 2.
    if (const QString problem = UnexpectedArgument(args, {"db", "user"}, 3); !problem.isEmpty())
        return UsageError(args, problem);
    if (args.positional().size() < 3) return UsageError(args, QStringLiteral("날짜와 휴일 이름이 필요합니다."));
    // The name is trimmed before the empty check, so a name made only of spaces is refused.
    const Holiday h{args.positional().at(1), args.positional().at(2).trimmed()};
    if (!IsHolidayDate(h.date)) return UsageError(args, QStringLiteral("날짜가 잘못되었습니다 (YYYY-MM-DD): ") + h.date);
    if (h.name.isEmpty()) return UsageError(args, QStringLiteral("휴일 이름이 비어 있습니다."));
    if (args.value("user").isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    if (!loggedInWithRight(args)) return Exit::Failed;
    try {
        // Each of the three outcomes prints its own word before the date and name.
        switch (SaveHoliday(MainDb(), h)) {
        case HolidaySaved::Added: Out() << "추가\t" << h.date << '\t' << OneField(h.name) << '\n'; break;
        case HolidaySaved::Renamed: Out() << "변경\t" << h.date << '\t' << OneField(h.name) << '\n'; break;
        case HolidaySaved::Unchanged: Out() << "그대로\t" << h.date << '\t' << OneField(h.name) << '\n'; break;
        }
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}

// The whole file is read and checked before anything is written, and then
// written in one transaction: a bad line changes nothing.
int import(const CliArgs& args)
{
    if (const QString problem = UnexpectedArgument(args, {"db", "user"}, 2); !problem.isEmpty())
        return UsageError(args, problem);
    if (args.positional().size() < 2) return UsageError(args, QStringLiteral("휴일 파일이 필요합니다."));
    if (args.value("user").isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    // The file is read before login, so a missing or bad file fails without opening the database.
    const HolidayFileRead read = ReadHolidayFile(args.positional().at(1));
    if (!read.ok()) {
        Err() << "tamarack-cli: " << read.message << "\n";
        return Exit::Failed;
    }
    if (!loggedInWithRight(args)) return Exit::Failed;
    try {
        const HolidayImport done = ImportHolidays(MainDb(), read.rows);
        // The unchanged count is not returned; it is what is left of the rows. 10 rows with 6
        // added and 1 renamed print 3.
        Out() << "추가 " << done.added << "건, 변경 " << done.renamed << "건, 그대로 "
              << int(read.rows.size()) - done.added - done.renamed << "건\n";
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}
} // namespace

int CmdHolidays(const CliArgs& args)
{
    if (args.sub() == QLatin1String("list")) return list(args);
    if (args.sub() == QLatin1String("add")) return add(args);
    if (args.sub() == QLatin1String("import")) return import(args);
    // No sub-command and an unknown one get different messages.
    return UsageError(args, args.sub().isEmpty() ? QStringLiteral("list, add, import 중 하나를 쓰세요.")
                                                 : QStringLiteral("알 수 없는 하위 명령입니다: ") + args.sub());
}
