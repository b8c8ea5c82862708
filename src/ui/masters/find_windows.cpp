/*
 * Builds the program's master windows from two factory tables. RegisterFindWindows puts a picker
 * and an editor factory for each FindKind into the registry returned by FindWindows(). A
 * file-local map from form name to factory makes the windows that CreateMasterWindow hands out,
 * each prepared the way some caller opens it: lists in management mode and already searched,
 * editors in add or edit mode, and dialogs filled with fixed sample values. Each call builds a new
 * parentless widget, and MasterWindowNames lists the map's keys in sorted order.
 */
#include "ui/masters/find_windows.h"

#include "db/database.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "masters/code_table_store.h"
#include "rules/lookups.h"
#include "ui/grid/frm_comm_spr_edit.h"
#include "ui/masters/frm_cust_save.h"
#include "ui/masters/frm_cust_sel.h"
#include "ui/masters/frm_holiday.h"
#include "ui/masters/frm_luser_save.h"
#include "ui/masters/frm_mlty_price.h"
#include "ui/masters/frm_luser_sel.h"
#include "ui/masters/frm_office.h"
#include "ui/masters/frm_prod_class.h"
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
    // Each lambda creates a new window on every call and hands it back as a std::unique_ptr.
    r.setPicker(FindKind::Customer, [] { return std::make_unique<FrmCust_sel>(); });
    r.setPicker(FindKind::Product, [] { return std::make_unique<FrmProd_sel>(); });
    r.setPicker(FindKind::User, [] { return std::make_unique<FrmLUser_sel>(); });
    r.setEditor(FindKind::Customer, [] { return std::make_unique<FrmCust_save>(); });
    r.setEditor(FindKind::Product, [] { return std::make_unique<FrmProd_save>(); });
    r.setEditor(FindKind::User, [] { return std::make_unique<FrmLUser_save>(); });
}

namespace {
// The first column of the first row, "" when there is none or the query fails.
QString firstCode(const QString& sql)
{
    // Only DbError is caught; any other exception leaves firstCode.
    try {
        return ExecScalar(sql);
    } catch (const DbError&) {
        return {};
    }
}

template <class List>
QWidget* managedList(const QString& filter = {})
{
    // The list has no parent, so whoever receives the returned pointer owns it.
    auto* list = new List;
    list->setManagementMode(true);
    // An empty filter uses the one-argument FindRecords; otherwise the filter is passed as a
    // second argument.
    if (filter.isEmpty()) list->FindRecords(QString());
    else list->FindRecords(QString(), filter);
    return list;
}

const std::map<QString, std::function<QWidget*()>>& factories()
{
    // Built on first use. std::map keeps the keys sorted by QString comparison, so names beginning
    // with uppercase "Frm" come before lowercase "frm…" in MasterWindowNames.
    static const std::map<QString, std::function<QWidget*()>> f = {
        // The customer editor as the list's add button opens it.
        {QStringLiteral("FrmCust_save"), []() -> QWidget* {
             auto* editor = new FrmCust_save;
             editor->showContinueAdd(true);
             // Opens in Add mode with "1" as the filter and no code.
             editor->SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
             return editor;
         }},
        {QStringLiteral("FrmCust_sel"), [] { return managedList<FrmCust_sel>(QStringLiteral("2")); }},
        {QStringLiteral("FrmProd_sel"), [] { return managedList<FrmProd_sel>(); }},
        {QStringLiteral("FrmLUser_sel"), [] { return managedList<FrmLUser_sel>(); }},
        {QStringLiteral("FrmProdClass"), []() -> QWidget* { return new FrmProdClass; }},
        {QStringLiteral("FrmOffice"), []() -> QWidget* {
             auto* office = new FrmOffice;
             // Loads the office of the user who is logged in.
             office->load(LoginUser().officeCode);
             office->adjustSize();
             return office;
         }},
        // The first clerk's record as the administrator opens it; a new user
        // when there is no clerk yet.
        {QStringLiteral("FrmLUser_save"), []() -> QWidget* {
             auto* editor = new FrmLUser_save;
             // The lowest code other than '00' is chosen. No such row, or a failed query, gives an
             // empty string and an Add-mode editor.
             const QString clerk = firstCode(QStringLiteral("SELECT MIN(code) FROM local_user WHERE code <> '00'"));
             if (clerk.isEmpty()) editor->SetFormMode(RecordEditor::Add, {}, {});
             else editor->SetFormMode(RecordEditor::Edit, {}, clerk);
             return editor;
         }},
        // The sale levels of the first product, as the product editor opens them.
        {QStringLiteral("FrmMltyPrice"), []() -> QWidget* {
             auto* levels = new FrmMltyPrice;
             const QString product = firstCode(QStringLiteral("SELECT MIN(code) FROM product_m"));
             // With no product the window is returned without InitForm.
             if (!product.isEmpty()) levels->InitForm(product, GetName_Prod(product, true), price_level_store::kSaleSide);
             return levels;
         }},
        {QStringLiteral("FrmProd_save"), []() -> QWidget* {
             auto* editor = new FrmProd_save;
             editor->SetFormMode(RecordEditor::Add, QString(), QString());
             return editor;
         }},
        {QStringLiteral("FrmProd_save_bcode"), []() -> QWidget* {
             // Built with a fixed sample product name and two fixed sample barcodes.
             auto* dialog = new FrmProd_save_bcode(QStringLiteral("양파(1kg)"), {QStringLiteral("8801234567890"),
                                                                                 QStringLiteral("8801234567891")});
             dialog->adjustSize();
             return dialog;
         }},
        {QStringLiteral("FrmProd_save_price2"), []() -> QWidget* {
             // The three numbers are fixed sample values passed to the dialog's constructor.
             auto* dialog = new FrmProd_save_price2(QStringLiteral("양파(1kg)"), {10000, -10, 15});
             dialog->adjustSize();
             return dialog;
         }},
        // The customer groups, as "거래처 그룹" opens them (there modally).
        {QStringLiteral("frmCommSprEdit"), []() -> QWidget* {
             auto* table = new frmCommSprEdit;
             table->SetFormMode(CustomerGroupTable());
             return table;
         }},
        // The holidays, as "휴일 관리" opens them (there modally).
        {QStringLiteral("FrmHoliday"), []() -> QWidget* { return new FrmHoliday; }},
        // The zip search as it opens on a town word that matches several rows.
        {QStringLiteral("frmZipcode"), []() -> QWidget* {
             auto* zip = new frmZipcode;
             // Opened on a fixed search word.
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
    // An unknown name gives nullptr; a known name runs its factory, so every call creates a
    // separate window.
    return it == f.end() ? nullptr : it->second();
}

QStringList MasterWindowNames()
{
    QStringList names;
    for (const auto& [name, _] : factories()) names << name;
    return names;
}
