/*
 * Builds the main window's master menu as a fixed list of entries, each pairing a caption and
 * window name with an authority check and an opener. The checks wrap PassAuthority or, for the
 * office, require the administrator and tell anyone else. Openers of the master lists return the
 * window from CreateMasterWindow, and the product classes return a new parentless FrmProdClass,
 * both for the caller to host. The code tables, holidays and office details instead run their own
 * modal window and return null.
 */
#include "ui/masters/master_menu.h"

#include "core/prompter.h"
#include "masters/code_table_store.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "ui/controls/modal.h"
#include "ui/grid/frm_comm_spr_edit.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_holiday.h"
#include "ui/masters/frm_office.h"
#include "ui/masters/frm_prod_class.h"

namespace {
bool customerAuthority()
{
    return PassAuthority(kCustSave, kCustSaveCaption);
}

bool productAuthority()
{
    return PassAuthority(kProdSave, kProdSaveCaption);
}

bool holidayAuthority()
{
    // The caption is looked up from the same code that is checked, not taken from a fixed
    // constant.
    return PassAuthority(kHolidayMenu, GuardedCaption(kHolidayMenu));
}

bool administratorOnly()
{
    if (IsAdminCode(LoginUser().userCode)) return true;
    InfoMsg(kOfficeAdminOnlyText);
    return false;
}

// The code tables keep their modal use, as from the editors' buttons.
QWidget* runCodeTable(const CodeTableSpec& spec, QWidget* parent)
{
    // Lives on the stack until RunModal returns; the null result tells the caller there is nothing
    // left to host.
    frmCommSprEdit editor(parent);
    editor.SetFormMode(spec);
    RunModal(editor);
    return nullptr;
}
} // namespace

const std::vector<MasterMenuEntry>& MasterMenuEntries()
{
    // Built once on the first call; every later call returns the same vector.
    static const std::vector<MasterMenuEntry> entries = {
        {QStringLiteral("거래처 관리"), QStringLiteral("FrmCust_sel"), customerAuthority,
         [](QWidget*) { return CreateMasterWindow(QStringLiteral("FrmCust_sel")); }},
        {QStringLiteral("상품 관리"), QStringLiteral("FrmProd_sel"), productAuthority,
         [](QWidget*) { return CreateMasterWindow(QStringLiteral("FrmProd_sel")); }},
        // The user editor restricts what a user other than the administrator
        // may change; the list is open to all.
        {QStringLiteral("담당자 관리"), QStringLiteral("FrmLUser_sel"), [] { return true; },
         [](QWidget*) { return CreateMasterWindow(QStringLiteral("FrmLUser_sel")); }},
        {QStringLiteral("거래처 그룹"), QStringLiteral("frmCommSprEdit"), customerAuthority,
         [](QWidget* parent) { return runCodeTable(CustomerGroupTable(), parent); }},
        {QStringLiteral("상품 재질"), QStringLiteral("frmCommSprEdit"), productAuthority,
         [](QWidget* parent) { return runCodeTable(MaterialTable(), parent); }},
        {QStringLiteral("휴일 관리"), QStringLiteral("FrmHoliday"), holidayAuthority,
         [](QWidget* parent) -> QWidget* {
             FrmHoliday holidays(parent);
             RunModal(holidays);
             return nullptr;
         }},
        {QStringLiteral("상품 분류"), QStringLiteral("FrmProdClass"), productAuthority,
         [](QWidget*) -> QWidget* { return new FrmProdClass; }},
        {QStringLiteral("사업장 정보"), QStringLiteral("FrmOffice"), administratorOnly,
         [](QWidget* parent) -> QWidget* {
             FrmOffice office(parent);
             // The window is shown only when the login user's office loads.
             if (office.load(LoginUser().officeCode)) RunModal(office);
             return nullptr;
         }},
    };
    return entries;
}
