/*
 * Serves the notes command: list prints the delivery notes of a period as tab-separated lines, and
 * print lays the same notes out as delivery-note pages and writes them to a PDF or an xlsx
 * workbook. CmdNotes dispatches on the sub-command word. Both paths first check their options and
 * get the period from period(). Only then do they open the database and log in under the
 * FrmRPT_nappum2 window right. ListDeliveryNotes feeds both paths, filtered by the login's office,
 * the period and an optional --customer.
 */
#include "main/cli/commands.h"

#include "db/database.h"
#include "grid/grid_printer.h"
#include "grid/sheet.h"
#include "grid/workbook_writer.h"
#include "orders/delivery_note.h"
#include "rules/login_user.h"

#include <QDate>

namespace {
// Accepts only a real calendar day in yyyy-MM-dd form, so 2023-02-29 or 2024-13-01 fail.
bool validDay(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// The period of --date, or of --from and --to; false after the usage error.
bool period(const CliArgs& args, bool dateAllowed, QString* from, QString* to, int* rc)
{
    // --date counts only for callers that allow it; listNotes passes false, so there --from and
    // --to are required.
    const bool oneDay = dateAllowed && args.has(QStringLiteral("date"));
    if (oneDay) {
        if (args.has(QStringLiteral("from")) || args.has(QStringLiteral("to"))) {
            *rc = UsageError(args, QStringLiteral("--date와 --from/--to 중 하나만 씁니다."));
            return false;
        }
        *from = *to = args.value(QStringLiteral("date"));
    } else {
        *from = args.value(QStringLiteral("from"));
        *to = args.value(QStringLiteral("to"));
    }
    // Checks whichever options supplied the period. A missing option is reported before a
    // malformed one, and from is checked before to.
    for (const QString& option : oneDay ? QStringList{QStringLiteral("date")}
                                        : QStringList{QStringLiteral("from"), QStringLiteral("to")}) {
        if (!args.has(option)) {
            *rc = UsageError(args, MissingOption(option));
            return false;
        }
        if (!validDay(args.value(option))) {
            *rc = UsageError(args, WrongDayText(option, args.value(option)));
            return false;
        }
    }
    // Plain string comparison is enough because both days passed validDay in fixed-width
    // yyyy-MM-dd form, so "2024-03-01" > "2024-02-29" orders like the dates. A reversed period is
    // Exit::Failed, not a usage error.
    if (*from > *to) {
        Err() << "tamarack-cli: 기간의 시작일이 종료일보다 늦습니다.\n";
        *rc = Exit::Failed;
        return false;
    }
    return true;
}

int listNotes(const CliArgs& args)
{
    // The trailing 1 is the number of positional words accepted; date is not in the list, so list
    // refuses --date here.
    if (const QString problem = UnexpectedArgument(args, {"user", "db", "from", "to", "customer"}, 1); !problem.isEmpty())
        return UsageError(args, problem);
    if (!args.has(QStringLiteral("user"))) return UsageError(args, MissingOption(QStringLiteral("user")));
    QString from, to;
    // Read only when period() fails, and period() sets it on every failing path.
    int rc = Exit::Usage;
    if (!period(args, false, &from, &to, &rc)) return rc;
    if (!OpenDbForCommand(args) || !LoginForWork(args, QStringLiteral("FrmRPT_nappum2"))) return Exit::Failed;
    Sheet list;
    SetupNoteList(list);
    FillNoteList(list, ListDeliveryNotes(MainDb(), LoginUser().officeCode, from, to, args.value("customer")));
    QStringList head;
    // The header and each row use the same span of columns, Date through Code, so the fields line
    // up under their titles.
    for (int c = NoteListCol::Date; c <= NoteListCol::Code; ++c) head << list.headerText(c);
    Out() << head.join(QLatin1Char('\t')) << "\n";
    // A DbError thrown anywhere in list is caught by CmdNotes, not here.
    for (int r = 1; r <= list.maxRows(); ++r) {
        QStringList cells;
        for (int c = NoteListCol::Date; c <= NoteListCol::Code; ++c) cells << OneField(list.text(c, r));
        Out() << cells.join(QLatin1Char('\t')) << "\n";
    }
    return Exit::Ok;
}

int printNotes(const CliArgs& args)
{
    // --grade is a flag of other commands, so its value may come as the next word.
    QString grade = args.value(QStringLiteral("grade"));
    int expectedPositional = 1;
    // When --grade arrives with no value, the grade is taken from positional index 1, and that
    // word is then counted as expected so UnexpectedArgument does not refuse it.
    if (args.has(QStringLiteral("grade")) && grade.isEmpty()) {
        grade = args.positional().value(1);
        expectedPositional = 2;
    }
    if (const QString problem =
            UnexpectedArgument(args, {"user", "db", "date", "from", "to", "customer", "grade", "pdf", "xlsx"},
                               expectedPositional);
        !problem.isEmpty())
        return UsageError(args, problem);
    if (!args.has(QStringLiteral("user"))) return UsageError(args, MissingOption(QStringLiteral("user")));
    if (args.has(QStringLiteral("grade")) && grade != QStringLiteral("우수") && grade != QStringLiteral("일반"))
        return UsageError(args, QStringLiteral("--grade는 우수 또는 일반 입니다: ") + grade);
    // Exactly one of --pdf and --xlsx must be given, with a non-empty value; both, neither, or one
    // given empty all end here.
    if (args.has(QStringLiteral("pdf")) == args.has(QStringLiteral("xlsx"))
        || (args.value(QStringLiteral("pdf")) + args.value(QStringLiteral("xlsx"))).isEmpty())
        return UsageError(args, QStringLiteral("--pdf 파일.pdf 또는 --xlsx 파일.xlsx 중 하나가 필요합니다."));
    QString from, to;
    int rc = Exit::Usage;
    // Unlike list, print accepts a single --date in place of --from and --to.
    if (!period(args, true, &from, &to, &rc)) return rc;
    if (!OpenDbForCommand(args) || !LoginForWork(args, QStringLiteral("FrmRPT_nappum2"))) return Exit::Failed;

    Database& db = MainDb();
    const int office = LoginUser().officeCode;
    QList<DeliveryNoteRow> notes;
    try {
        // Grade filter: with no --grade every note is kept; 우수 keeps only notes whose grade is 우수;
        // 일반 keeps every note whose grade is anything other than 우수, an empty grade included.
        for (const DeliveryNoteRow& n : ListDeliveryNotes(db, office, from, to, args.value("customer"))) {
            const bool good = n.grade == QStringLiteral("우수");
            if (grade.isEmpty() || (grade == QStringLiteral("우수")) == good) notes << n;
        }
        // An empty selection is a failure, so no output file is written with nothing in it.
        if (notes.isEmpty()) {
            Err() << "발행할 자료가 없습니다.\n";
            return Exit::Failed;
        }
        Sheet print;
        SetupNoteTemplate(print, IssuingCompanyOf(db, office));
        // SetupNoteTemplate lays out the sheet with the office's issuing company.
        // BuildDeliveryNotes then fills it and returns the page count reported at the end.
        const int pages = BuildDeliveryNotes(db, print, office, notes);
        QString error;
        if (args.has(QStringLiteral("pdf"))) {
            GridPrintSettings settings = DeliveryNotePrintSettings();
            settings.preview = false;
            if (!PrintSheetToPdf(print, settings, args.value(QStringLiteral("pdf")), &error)) {
                Err() << "tamarack-cli: " << error << "\n";
                return Exit::Failed;
            }
        } else {
            WorkbookWriter writer(args.value(QStringLiteral("xlsx")));
            if (!writer.write(print, QStringLiteral("Sheet1"))) {
                Err() << "tamarack-cli: " << writer.errorText() << "\n";
                return Exit::Failed;
            }
        }
        Out() << QStringLiteral("납품서 %1건, %2쪽\n").arg(notes.size()).arg(pages);
    } catch (const DbError& e) {
        Err() << "tamarack-cli: " << e.number << ": " << e.description << "\n";
        return Exit::Failed;
    }
    return Exit::Ok;
}
} // namespace

int CmdNotes(const CliArgs& args)
{
    const QString sub = args.sub();
    if (sub == QLatin1String("list")) {
        // Only list's DbError is caught here; printNotes catches its own.
        try {
            return listNotes(args);
        } catch (const DbError& e) {
            Err() << "tamarack-cli: " << e.number << ": " << e.description << "\n";
            return Exit::Failed;
        }
    }
    if (sub == QLatin1String("print")) return printNotes(args);
    // A missing sub-command and an unknown one get different usage messages.
    return UsageError(args, sub.isEmpty() ? QStringLiteral("list 또는 print를 쓰세요.")
                                          : QStringLiteral("알 수 없는 하위 명령입니다: ") + sub);
}
