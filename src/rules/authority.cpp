/*
 * Decides whether the logged-in user may use a guarded name or open a window, and maintains the
 * app_menu and priv_menu tables behind that answer. A check first registers the name through
 * RegisterMenu (FindMenu, an insert if missing, the caption kept current), then asks
 * HoldsMenuRight, where the administrator code passes without any row. RuleOfWindow maps a form
 * name to the right it needs, and PassWindowAuthority runs that rule through the same check. The
 * lookup and grant functions throw DbError; the Pass functions turn it into an error box and a
 * refusal.
 */
#include "rules/authority.h"

#include "core/prompter.h"
#include "core/text.h"
#include "db/database.h"
#include "rules/login_user.h"
#include "rules/postings.h"

#include <QSqlQuery>

namespace {
// Registering comes before the right test, so a name lands in app_menu even when the user is
// refused. A message or log row is written only when neverTell is false and either tell is set or
// this call just added the name: with tell false, an already registered name is checked quietly.
bool check(const QString& name, const QString& caption, bool tell, bool neverTell)
{
    try {
        Database& db = MainDb();
        const MenuEntry entry = RegisterMenu(db, name, caption);
        const bool speak = !neverTell && (tell || entry.added);
        const QString user = LoginUser().userCode;
        if (!HoldsMenuRight(db, entry.menuId, user)) {
            if (speak) InfoMsg(NoAuthorityText(caption));
            return false;
        }
        // The use is allowed whether or not its log row can be written; a
        // failed write reports itself.
        if (speak) WriteUserLog(caption);
        return true;
    } catch (const DbError& e) {
        // A DbError from registering or from the right test refuses the use rather than letting it
        // through.
        ShowErrorBox(e.number, e.description, QStringLiteral("PassAuthority"), QStringLiteral("modMain_SQL"));
        return false;
    }
}
} // namespace

const QList<GuardedName>& GuardedNames()
{
    // Built once on first call; the first four form names are the ones RuleOfWindow guards under
    // their own name, taking their captions from this list.
    static const QList<GuardedName> names = {
        {QStringLiteral("FrmTool_BatchSale2"), QStringLiteral("엑셀가져오기(Norvale전용)")},
        {QStringLiteral("FrmRPT_nappum2"), QStringLiteral("납품서(Norvale전용)")},
        {QStringLiteral("FrmRPT_todaybuy"), QStringLiteral("구매할 상품 등록")},
        {QStringLiteral("FrmProd_match"), QStringLiteral("외부상품매칭")},
        {kCustSave, kCustSaveCaption},
        {kProdSave, kProdSaveCaption},
        {kHolidayMenu, QStringLiteral("휴일 관리")},
        {kBuyPriceHide, kBuyPriceHideCaption},
    };
    return names;
}

QString GuardedCaption(const QString& name)
{
    for (const GuardedName& g : GuardedNames())
        if (g.name.compare(name, Qt::CaseInsensitive) == 0) return g.caption;
    return {};
}

QString NoAuthorityText(const QString& caption)
{
    return QStringLiteral("해당메뉴[") + caption + QStringLiteral("] 사용권한이 없습니다.");
}

std::optional<WindowRule> RuleOfWindow(const QString& formName)
{
    const auto is = [&](const char* name) { return formName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    for (const char* function : {"FrmTool_BatchSale2", "FrmRPT_nappum2", "FrmRPT_todaybuy", "FrmProd_match"})
        if (is(function)) return WindowRule{QLatin1String(function), GuardedCaption(QLatin1String(function))};
    // The customer and product windows, and the code tables their menu
    // entries open, ask what the editors ask.
    for (const char* customer : {"FrmCust_sel", "FrmCust_save", "frmCommSprEdit"})
        if (is(customer)) return WindowRule{kCustSave, kCustSaveCaption};
    for (const char* product :
         {"FrmProd_sel", "FrmProd_save", "FrmProd_save_bcode", "FrmProd_save_price2", "FrmMltyPrice", "FrmProdClass"})
        if (is(product)) return WindowRule{kProdSave, kProdSaveCaption};
    if (is("FrmOffice")) return WindowRule{{}, {}, true};
    if (is("FrmHoliday")) return WindowRule{kHolidayMenu, QStringLiteral("휴일 관리")};
    // An empty WindowRule asks for nothing, so these pass for every user, unlike nullopt, which
    // refuses.
    for (const char* open : {"FrmLUser_sel", "FrmLUser_save", "frmZipcode"})
        if (is(open)) return WindowRule{};
    return std::nullopt;
}

bool PassWindowAuthority(const QString& formName)
{
    const std::optional<WindowRule> rule = RuleOfWindow(formName);
    if (!rule) return false;
    if (rule->administratorOnly) {
        if (IsAdminCode(LoginUser().userCode)) return true;
        InfoMsg(kOfficeAdminOnlyText);
        return false;
    }
    // An empty right passes with no lookup; otherwise the full check runs with tell set, so a
    // refusal shows the no-authority text and a pass writes a log row.
    return rule->right.isEmpty() || PassAuthority(rule->right, rule->caption, true);
}

bool UserHoldsRight(Database& db, const QString& name, const QString& userCode)
{
    if (IsAdminCode(userCode)) return true;
    // Looked up without registering: a name never registered has no row, so only an administrator
    // holds it.
    const std::optional<MenuEntry> menu = FindMenu(db, name);
    return menu && HoldsMenuRight(db, menu->menuId, userCode);
}

std::optional<MenuEntry> FindMenu(Database& db, const QString& name)
{
    const QString upper = name.toUpper();
    // Matched upper case, as RegisterMenu stores names; only the first matching row is read.
    Statement& q = db.prepared(QStringLiteral("SELECT menuid, menuname, bigo FROM app_menu WHERE menuname = ?"));
    db.run(q, {upper});
    std::optional<MenuEntry> found;
    if (q.next()) {
        MenuEntry e;
        e.menuId = q.value(0).toLongLong();
        e.name = NullToEmpty(q.value(1));
        e.caption = NullToEmpty(q.value(2));
        found = e;
    }
    q.finish();
    return found;
}

MenuEntry RegisterMenu(Database& db, const QString& name, const QString& caption)
{
    const QString upper = name.toUpper();
    std::optional<MenuEntry> found = FindMenu(db, upper);
    if (!found) {
        // Another computer may register the name at the same moment: then
        // nothing is inserted here and its row is used.
        if (db.execPrepared(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES (?, ?)"
                                           " ON CONFLICT (menuname) DO NOTHING"),
                        {upper, caption})
            == 1) {
            // The insert reported one row, so this call added the name; lastIdentity gives its
            // menuid, and added makes the first check tell.
            MenuEntry e;
            e.menuId = db.lastIdentity();
            e.name = upper;
            e.caption = caption;
            e.added = true;
            return e;
        }
        // Zero rows means another computer's insert won the conflict; its row is read back, and if
        // it still cannot be found the call throws.
        found = FindMenu(db, upper);
        if (!found) throw DbError(DbErr::Other, QStringLiteral("메뉴를 등록할 수 없습니다: ") + upper);
    }
    // The caption follows the latest caller: a stored caption "A" asked for as "B" is overwritten
    // to "B".
    if (found->caption != caption) {
        db.execPrepared(QStringLiteral("UPDATE app_menu SET bigo = ? WHERE menuid = ?"), {caption, found->menuId});
        found->caption = caption;
    }
    return *found;
}

bool HoldsMenuRight(Database& db, qint64 menuId, const QString& userCode)
{
    if (IsAdminCode(userCode)) return true;
    return db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM priv_menu WHERE menuid = ? AND ucode = ?"),
                      {menuId, userCode})
               .toInt()
           > 0;
}

QList<MenuRight> ListMenuRights(Database& db, const QString& userCode, const QString& menuName)
{
    QString sql = QStringLiteral("SELECT m.menuname, m.bigo, p.ucode, u.name"
                                 " FROM (app_menu AS m LEFT JOIN priv_menu AS p ON p.menuid = m.menuid)"
                                 " LEFT JOIN local_user AS u ON u.code = p.ucode");
    QStringList where;
    // A user filter on p.ucode also drops names nobody holds, because their joined ucode is null;
    // without it such names appear once with an empty user.
    if (!userCode.isEmpty()) where << QStringLiteral("p.ucode = '") + SqlText(userCode) + QLatin1Char('\'');
    if (!menuName.isEmpty()) where << QStringLiteral("m.menuname = '") + SqlText(menuName.toUpper()) + QLatin1Char('\'');
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY m.menuname, p.ucode");
    const RowSet rs = db.select(sql);
    QList<MenuRight> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({NullToEmpty(rs.at(i, 0)), NullToEmpty(rs.at(i, 1)), NullToEmpty(rs.at(i, 2)), NullToEmpty(rs.at(i, 3))});
    return out;
}

bool GrantMenuRight(Database& db, qint64 menuId, const QString& userCode)
{
    // An existing pair makes this return false without inserting, so a repeated grant adds no
    // second row.
    if (db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM priv_menu WHERE menuid = ? AND ucode = ?"),
                   {menuId, userCode})
            .toInt()
        > 0)
        return false;
    db.execPrepared(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) VALUES (?, ?)"), {menuId, userCode});
    return true;
}

bool RevokeMenuRight(Database& db, qint64 menuId, const QString& userCode)
{
    // True when at least one row was deleted; every row for the pair goes at once.
    return db.execPrepared(QStringLiteral("DELETE FROM priv_menu WHERE menuid = ? AND ucode = ?"), {menuId, userCode})
           > 0;
}

bool PassAuthority(const QString& name, const QString& caption, bool tell)
{
    return check(name, caption, tell, false);
}

bool PassAuthoritySilently(const QString& name, const QString& caption)
{
    // neverTell set: no message and no log row, even when this call registers the name.
    return check(name, caption, false, true);
}
