/*
 * Builds the shared frame of the kept-table windows: the lock box from CodeTableLockBox and four
 * buttons in the top panel, with the spList grid below. The buttons and F-keys go to the
 * subclass's reload and deleteActive, or to print and export here. Each showing while the grid has
 * no rows calls reload.
 */
#include "ui/grid/kept_table_dialog.h"

#include "grid/sheet.h"
#include "rules/login_user.h"
#include "ui/controls/form_style.h"
#include "ui/grid/kept_table_parts.h"
#include "ui/grid/sheet_output.h"
#include "ui/grid/sheet_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

KeptTableDialog::KeptTableDialog(const QString& name, QWidget* parent)
    : QDialog(parent), spList_(new SheetView(this)), chkLock_(CodeTableLockBox(this))
{
    setObjectName(name);
    btnDelete_ = new QPushButton(QStringLiteral("삭제 F4  "), this);
    btnPrint_ = new QPushButton(QStringLiteral("인쇄 F7  "), this);
    btnExcel_ = new QPushButton(QStringLiteral("엑셀 F8  "), this);
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C   "), this);
    QFrame* top = KeptTableTopPanel(this, chkLock_, {}, {btnDelete_, btnPrint_, btnExcel_, btnClose_});
    // This name is the grid's key in the window's layout file; ReadFormIni restores only named
    // grids.
    spList_->setObjectName(QStringLiteral("spList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(top);
    layout->addWidget(spList_, 1);
    DecorateForm(this, true);

    connect(btnDelete_, &QPushButton::clicked, this, &KeptTableDialog::deleteActive);
    connect(btnPrint_, &QPushButton::clicked, this, &KeptTableDialog::print);
    connect(btnExcel_, &QPushButton::clicked, this, &KeptTableDialog::exportToExcel);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void KeptTableDialog::print()
{
    GridPrintSettings settings;
    settings.windowName = objectName();
    settings.title = windowTitle();
    settings.officeName = LoginUser().officeName;
    settings.orientation = 1;
    PrintSheet(this, *spList_->sheet(), settings);
}

void KeptTableDialog::exportToExcel()
{
    ExportToExcelFile(spList_);
}

void KeptTableDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F4: deleteActive(); return;
    case Qt::Key_F5: reload(); return;
    case Qt::Key_F7: print(); return;
    case Qt::Key_F8: exportToExcel(); return;
    // Other keys, Escape included, go to QDialog, which rejects on Escape.
    default: QDialog::keyPressEvent(event);
    }
}

void KeptTableDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs after the base show, so the window is already visible and a reload that finds
    // nothing can show its message.
    if (spList_->sheet()->maxRows() == 0) reload();
    spList_->setFocus();
}
