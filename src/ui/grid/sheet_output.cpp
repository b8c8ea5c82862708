#include "ui/grid/sheet_output.h"

#include "core/prompter.h"
#include "core/shell_open.h"
#include "grid/excel_export.h"
#include "ui/controls/modal.h"
#include "ui/grid/sheet_view.h"

#include <QApplication>
#include <QAction>
#include <QBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>

namespace {
// The preview's own print action sits on its tool bar, out of the Tab
// order and without a key. A default button "인쇄(&P)" under the pages and
// Ctrl+P both trigger it, so Enter, Alt+P or Ctrl+P prints.
void AddPrintButton(QPrintPreviewDialog& dialog)
{
    auto* bar = dialog.findChild<QToolBar*>();
    if (!bar || bar->actions().isEmpty()) return;
    QAction* print = bar->actions().constLast();
    print->setShortcut(QKeySequence::Print);
    auto* button = new QPushButton(QStringLiteral("인쇄(&P)"), &dialog);
    button->setObjectName(QStringLiteral("btnPrint"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, print, &QAction::trigger);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 8);
    row->addStretch();
    row->addWidget(button);
    if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) layout->addLayout(row);
    button->setFocus();
}
} // namespace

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
        AddPrintButton(dialog);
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
