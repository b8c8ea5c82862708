#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

class Sheet;

// What the export asks of the screen: the hourglass while writing, and the
// desktop's handler for the written file. Both may be left empty (the
// command line, tests).
struct ExcelExportHooks {
    std::function<void(bool busy)> busy;
    std::function<bool(const QString& path)> open;
};

// The grid's "엑셀" button: asks first, writes the sheet as shown into a new
// dated workbook in the ExpExcel folder (one blank row, the header rows in
// bold, the data rows) with its log file beside it, and opens it. The grid
// is only read, so whatever happens on the way it stays exactly as it was:
// no rows inserted, no lock changed. Returns the written file, "" when
// nothing was written.
QString ExportToExcelFile(const Sheet& sheet, const QString& sheetName = QStringLiteral("Sheet1"),
                          const ExcelExportHooks& hooks = {});

// Reserves a new file name in the folder: "Exp" + yyMMdd_HHmmss + ".xlsx",
// and "_2", "_3"... before the extension when an export of the same second
// already took the name. The workbook's file is created empty so that a
// second export cannot take it; logPath gets the name's "LOG.TXT" partner.
// "" when no name could be reserved.
QString ReserveExportFile(const QString& folder, const QDateTime& when, QString* logPath);
