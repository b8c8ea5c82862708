#include "ui/grid/sheet_output.h"

#include "core/prompter.h"
#include "core/shell_open.h"
#include "grid/excel_export.h"
#include "ui/controls/modal.h"
#include "ui/grid/sheet_view.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

bool PrintSheet(QWidget* parent, const Sheet& sheet, const GridPrintSettings& settings)
{
    QPrinter printer(QPrinter::HighResolution);
    // The name a saved PDF is offered under: what the clerk calls the window.
    QString caption = parent ? parent->windowTitle() : QString();
    if (caption.isEmpty()) caption = settings.title;
    printer.setDocName(caption.isEmpty() ? kProgramTitle + u' ' + settings.windowName : caption);
    GridPrinter gp(sheet, settings);
    gp.setupDevice(printer);
    bool painted = false;
    auto paint = [&](QPrinter* device) {
        gp.layout(*device);
        QPainter painter;
        if (!painter.begin(device)) return;
        gp.paintPages(painter, *device);
        painted = painter.end();
    };
    if (settings.preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(settings.title.isEmpty() ? QStringLiteral("인쇄 미리보기") : settings.title);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.resize(900, 700);
        // The preview paints into its own pages; only its print button
        // reaches the printer, and then exec() returns Accepted.
        return RunModal(dialog) == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parent);
    if (RunModal(dialog) != QDialog::Accepted) return false;
    paint(&printer);
    return painted;
}

QString ExportToExcelFile(const Sheet& sheet, const QString& sheetName, QWidget*)
{
    ExcelExportHooks hooks;
    hooks.busy = [](bool on) {
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    hooks.open = [](const QString& path) { return ShellOpen(path); };
    return ExportToExcelFile(sheet, sheetName, hooks);
}

QString ExportToExcelFile(SheetView* grid, const QString& sheetName)
{
    if (!grid) return {};
    return ExportToExcelFile(*grid->sheet(), sheetName, grid->window());
}
