#include "main/cli/commands.h"

#include "workbook/workbook_reader.h"
#include "orders/order_grid.h"

int CmdSheet(const CliArgs& args)
{
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("list"), QStringLiteral("sheet")}, 1);
        !problem.isEmpty())
        return UsageError(args, problem);
    if (args.positional().isEmpty()) return UsageError(args, QStringLiteral("통합문서 파일이 필요합니다."));
    if (args.has(QStringLiteral("list")) && args.has(QStringLiteral("sheet")))
        return UsageError(args, QStringLiteral("--list와 --sheet 중 하나만 씁니다."));
    const QString file = args.positional().first();

    // Order sheets are what this prints: a sheet holding data past their
    // bounds is refused, however far its cell references reach.
    WorkbookReader reader;
    reader.setBounds(order_sheet::kMaxRows, order_sheet::kMaxColumns);
    const ProbeResult probe = reader.open(file);
    if (!probe.readable()) {
        Err() << "tamarack-cli: " << file << ": " << probe.message << "\n";
        return Exit::Failed;
    }
    if (args.has(QStringLiteral("list"))) {
        for (const QString& name : reader.sheetNames()) Out() << name << "\n";
        return Exit::Ok;
    }

    // The sheet by name; a name no sheet has may be a position (1 = first tab).
    int index = 0;
    if (args.has(QStringLiteral("sheet"))) {
        const QString name = args.value(QStringLiteral("sheet"));
        index = reader.sheetIndex(name);
        bool isNumber = false;
        const int position = name.toInt(&isNumber);
        if (index < 0 && isNumber && position >= 1 && position <= reader.sheetNames().size()) index = position - 1;
        if (index < 0) {
            Err() << "tamarack-cli: 시트가 없습니다: " << name << "\n";
            return Exit::Failed;
        }
    }
    if (reader.sheetNames().isEmpty()) {
        Err() << "tamarack-cli: " << file << ": 워크시트가 없습니다.\n";
        return Exit::Failed;
    }
    SheetCells cells;
    if (!reader.loadSheet(index, &cells)) {
        Err() << "tamarack-cli: " << file << ": " << reader.errorMessage() << "\n";
        return Exit::Failed;
    }
    // Row 1 is the order sheet's header row: the sheet is printed whole,
    // every line as wide as the widest row, up to the last cell holding data
    // (trailing empty rows and columns are not printed).
    for (int r = 1; r <= cells.lastRow(); ++r) {
        QString line;
        for (int c = 1; c <= cells.lastColumn(); ++c) {
            if (c > 1) line += QLatin1Char('\t');
            line += OneField(cells.cell(c, r).toString());
        }
        Out() << line << "\n";
    }
    return Exit::Ok;
}
