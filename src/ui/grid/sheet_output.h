#pragma once
#include "grid/grid_printer.h"

#include <QString>

class QWidget;
class Sheet;
class SheetView;

// The grid print service on the desktop: the print preview (when the
// settings ask for it) or the print dialog, then the printer. False when the
// clerk cancelled or the printer could not start.
bool PrintSheet(QWidget* parent, const Sheet& sheet, const GridPrintSettings& settings);

// The "엑셀" button: the export of the grid with the hourglass pointer, and the
// written workbook opened with the desktop's handler. The written file, or "".
QString ExportToExcelFile(SheetView* grid, const QString& sheetName = QStringLiteral("Sheet1"));
QString ExportToExcelFile(const Sheet& sheet, const QString& sheetName, QWidget* parent);
