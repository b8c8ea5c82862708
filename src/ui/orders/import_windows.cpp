/*
 * Lets the batch sale import window be opened from its menu entry through a factory, and builds
 * either of the two import windows from a form name.
 */
#include "ui/orders/import_windows.h"

#include "ui/controls/window_registry.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/orders/frm_tool_batch_sale2.h"

void RegisterImportWindows()
{
    // Only the batch sale window is registered as a factory; the product matching window can be
    // built by name below but has no menu entry here.
    SetWindowFactory(QStringLiteral("FrmTool_BatchSale2"), [] { return new FrmTool_BatchSale2; });
}

QWidget* CreateImportWindow(const QString& formName)
{
    // Names are compared without case, so "frmtool_batchsale2" opens the same window.
    if (formName.compare(QStringLiteral("FrmTool_BatchSale2"), Qt::CaseInsensitive) == 0) return new FrmTool_BatchSale2;
    if (formName.compare(QStringLiteral("FrmProd_match"), Qt::CaseInsensitive) == 0) return new FrmProd_match;
    return nullptr;
}
