/*
 * Opens an order workbook for the import and turns one of its sheets into an OrderGrid. Each
 * failure shows its message through InfoMsg, so a caller only sees false. open must succeed before
 * loadSheet is called, because both work through reader_. open closes reader_ first, and closes it
 * again when no sheet list can be read.
 */
#include "orders/order_sheet_file.h"

#include "core/paths.h"
#include "core/prompter.h"

#include <QFileInfo>

// Shown when the probe says the file is no workbook it can read; the parts are joined with
// newlines so the dialog breaks them into lines.
const QString OrderSheetFile::kNotWorkbookMessage =
    QStringLiteral("엑셀파일이 아니거나, 지원되지 않는 버전입니다.") + QLatin1Char('\n')
    + QStringLiteral("만약 엑셀파일이 맞다면, 엑셀에서 [다른이름으로 저장]을 통하여") + QLatin1Char('\n')
    + QStringLiteral("[Microsoft Excel 3.0 워크시트] 이하 버전으로 만들어 주세요.") + QLatin1Char('\n')
    + QStringLiteral("4.0 이상은 지원되지 않습니다.");
const QString OrderSheetFile::kCannotOpenMessage = QStringLiteral("파일을 열수 없습니다. 열려있는 엑셀파일을 닫아 주세요.");
const QString OrderSheetFile::kNoSheetListMessage = QStringLiteral("엑셀파일의 정보를 알수 없습니다.");
const QString OrderSheetFile::kLoadFailedMessage = QStringLiteral("엑셀파일 불러오기를 실패했습니다.");

bool OrderSheetFile::isGoodGradeSheet(const QString& sheetName)
{
    // A plain substring test, so the word counts anywhere in the name, not only at its start or
    // end.
    return sheetName.contains(QStringLiteral("우수"));
}

bool OrderSheetFile::open(const QString& path)
{
    // Closing first means any false return below leaves the reader closed, even when another file
    // was open before.
    reader_.close();
    // A missing path or a folder returns false without a message.
    if (!QFileInfo(path).isFile()) return false;
    const ProbeResult probe = WorkbookReader::probe(path);
    if (probe.outcome == WorkbookProbe::NotWorkbook) {
        InfoMsg(kNotWorkbookMessage);
        return false;
    }
    if (probe.outcome == WorkbookProbe::CannotOpen) {
        // The reader knows why (a password, a damaged file); the clerk is
        // told that as well as the usual advice.
        InfoMsg(probe.message.isEmpty() ? kCannotOpenMessage : kCannotOpenMessage + QLatin1Char('\n') + probe.message);
        return false;
    }
    // The bounds are set before open so the reader keeps to the order sheet's largest size.
    reader_.setBounds(order_sheet::kMaxRows, order_sheet::kMaxColumns);
    const ProbeResult opened = reader_.open(path, ProgramFolder() + QStringLiteral("/ILOGFILE.TXT"));
    // A workbook that opens but lists no sheets fails as well; closing here keeps isOpen false for
    // the caller.
    if (!opened.readable() || reader_.sheetNames().isEmpty()) {
        reader_.close();
        InfoMsg(kNoSheetListMessage);
        return false;
    }
    return true;
}

bool OrderSheetFile::loadSheet(int index, OrderGrid* grid)
{
    *grid = OrderGrid();
    if (!reader_.isOpen()) return false;
    SheetCells cells;
    if (!reader_.loadSheet(index, &cells)) {
        // The reader's reason (damaged, too large) follows the usual words.
        const QString why = reader_.errorMessage();
        InfoMsg(why.isEmpty() ? kLoadFailedMessage : kLoadFailedMessage + QLatin1Char('\n') + why);
        return false;
    }
    *grid = OrderGrid(std::move(cells));
    return true;
}
