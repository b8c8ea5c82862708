#include "ui/masters/find_windows.h"

#include "rules/find_register.h"
#include "ui/masters/frm_cust_sel.h"
#include "ui/masters/frm_luser_sel.h"
#include "ui/masters/frm_prod_save.h"
#include "ui/masters/frm_prod_save_bcode.h"
#include "ui/masters/frm_prod_save_price2.h"
#include "ui/masters/frm_prod_sel.h"
#include "ui/masters/frm_zipcode.h"

#include <functional>
#include <map>

void RegisterFindWindows()
{
    FindRegistry& r = FindWindows();
    r.setPicker(FindKind::Customer, [] { return std::make_unique<FrmCust_sel>(); });
    r.setPicker(FindKind::Product, [] { return std::make_unique<FrmProd_sel>(); });
    r.setPicker(FindKind::User, [] { return std::make_unique<FrmLUser_sel>(); });
    r.setEditor(FindKind::Product, [] { return std::make_unique<FrmProd_save>(); });
}

namespace {
template <class List>
QWidget* managedList(const QString& filter = {})
{
    auto* list = new List;
    list->setManagementMode(true);
    if (filter.isEmpty()) list->FindRecords(QString());
    else list->FindRecords(QString(), filter);
    return list;
}

const std::map<QString, std::function<QWidget*()>>& factories()
{
    static const std::map<QString, std::function<QWidget*()>> f = {
        {QStringLiteral("FrmCust_sel"), [] { return managedList<FrmCust_sel>(QStringLiteral("2")); }},
        {QStringLiteral("FrmProd_sel"), [] { return managedList<FrmProd_sel>(); }},
        {QStringLiteral("FrmLUser_sel"), [] { return managedList<FrmLUser_sel>(); }},
        {QStringLiteral("FrmProd_save"), []() -> QWidget* {
             auto* editor = new FrmProd_save;
             editor->SetFormMode(RecordEditor::Add, QString(), QString());
             return editor;
         }},
        {QStringLiteral("FrmProd_save_bcode"), []() -> QWidget* {
             auto* dialog = new FrmProd_save_bcode(QStringLiteral("양파(1kg)"), {QStringLiteral("8801234567890"),
                                                                                 QStringLiteral("8801234567891")});
             dialog->adjustSize();
             return dialog;
         }},
        {QStringLiteral("FrmProd_save_price2"), []() -> QWidget* {
             auto* dialog = new FrmProd_save_price2(QStringLiteral("양파(1kg)"), {10000, -10, 15});
             dialog->adjustSize();
             return dialog;
         }},
        // The zip search as it opens on a town word that matches several rows.
        {QStringLiteral("frmZipcode"), []() -> QWidget* {
             auto* zip = new frmZipcode;
             zip->InitForm(QStringLiteral("성수"));
             return zip;
         }},
    };
    return f;
}
} // namespace

QWidget* CreateMasterWindow(const QString& formName)
{
    const auto& f = factories();
    const auto it = f.find(formName);
    return it == f.end() ? nullptr : it->second();
}

QStringList MasterWindowNames()
{
    QStringList names;
    for (const auto& [name, _] : factories()) names << name;
    return names;
}
