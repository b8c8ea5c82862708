#include "ui/app/named_windows.h"

#include "rules/authority.h"
#include "ui/app/frm_main.h"
#include "ui/masters/find_windows.h"
#include "ui/orders/import_windows.h"
#include "ui/orders/order_windows.h"

QWidget* OpenNamedWindow(frmMain& main, const QString& formName)
{
    // The rule is asked before the window exists: some windows read the
    // database as they are made.
    if (!RuleOfWindow(formName)) return nullptr;
    if (!PassWindowAuthority(formName)) return nullptr;
    QWidget* window = CreateMasterWindow(formName);
    if (!window) window = CreateImportWindow(formName);
    if (!window) window = CreateOrderWindow(formName);
    return window ? main.addChildWindow(window) : nullptr;
}
