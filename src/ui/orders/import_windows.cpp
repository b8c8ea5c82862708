#include "ui/orders/import_windows.h"

#include "ui/app/frm_main.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/orders/frm_tool_batch_sale2.h"

#include <QApplication>

void RegisterImportWindows()
{
    frmMain::setWindowFactory(QStringLiteral("FrmTool_BatchSale2"), [] { return new FrmTool_BatchSale2; });
}

QWidget* CreateImportWindow(const QString& formName)
{
    if (formName.compare(QStringLiteral("FrmTool_BatchSale2"), Qt::CaseInsensitive) == 0) return new FrmTool_BatchSale2;
    if (formName.compare(QStringLiteral("FrmProd_match"), Qt::CaseInsensitive) == 0) return new FrmProd_match;
    return nullptr;
}

QWidget* ShowChildWindow(QWidget* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<frmMain*>(top); main && main->isVisible()) return main->addChildWindow(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
