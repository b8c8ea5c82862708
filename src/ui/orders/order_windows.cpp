/*
 * Keeps one table from form name to constructor for the delivery note and purchase list windows.
 * Registration, opening by name and the name list all read that same table, so adding an entry
 * makes a window appear in all three.
 */
#include "ui/orders/order_windows.h"

#include "ui/controls/window_registry.h"
#include "ui/orders/frm_rpt_nappum2.h"
#include "ui/orders/frm_rpt_todaybuy.h"

#include <functional>
#include <map>

namespace {
const std::map<QString, std::function<QWidget*()>>& factories()
{
    // A function-local static, built on the first call and shared by every later one.
    static const std::map<QString, std::function<QWidget*()>> f = {
        {QStringLiteral("FrmRPT_nappum2"), [] { return new FrmRPT_nappum2; }},
        {QStringLiteral("FrmRPT_todaybuy"), [] { return new FrmRPT_todaybuy; }},
    };
    return f;
}
} // namespace

void RegisterOrderWindows()
{
    // Each name in the table gets its own factory.
    for (const auto& [name, make] : factories()) SetWindowFactory(name, make);
}

QWidget* CreateOrderWindow(const QString& formName)
{
    const auto it = factories().find(formName);
    // Unlike CreateImportWindow, this lookup is exact and case-sensitive; an unknown name gives
    // null and creates nothing.
    return it == factories().end() ? nullptr : it->second();
}

QStringList OrderWindowNames()
{
    QStringList names;
    // The names come out in the map's key order, not in the order the table lists them.
    for (const auto& [name, _] : factories()) names << name;
    return names;
}
