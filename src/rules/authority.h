#pragma once
#include <QList>
#include <QString>
#include <optional>

class Database;

// Menu authority: whether the logged-in user may open a window or use a
// guarded function. A guarded name is registered in `app_menu` (upper
// case, with its caption) the first time it is asked for; a user holds it
// through a `priv_menu` row; the administrator "00" holds everything.

struct GuardedName {
    QString name;
    QString caption;
};
// The names this program guards, with their captions.
const QList<GuardedName>& GuardedNames();
// The caption of a known guarded name (any case), or "".
QString GuardedCaption(const QString& name);

inline const QString kCustSave = QStringLiteral("Cust_Save");
inline const QString kCustSaveCaption = QStringLiteral("거래처 추가/수정");
inline const QString kProdSave = QStringLiteral("Prod_Save");
inline const QString kProdSaveCaption = QStringLiteral("상품 추가/수정");

// The holidays' window under "기초자료", and their command line.
inline const QString kHolidayMenu = QStringLiteral("FrmHoliday");

inline const QString kBuyPriceHide = QStringLiteral("BuyPriceHide");
inline const QString kBuyPriceHideCaption = QStringLiteral("매입가 숨김(특정화면)");

struct MenuEntry {
    qint64 menuId = 0;
    QString name;       // upper case
    QString caption;
    bool added = false; // registered by this call
};

// ------------------------------------------------ on a caller's connection
// These throw DbError.

// The registered entry of a name, if any.
std::optional<MenuEntry> FindMenu(Database& db, const QString& name);
// Finds or registers the name, keeping its caption equal to `caption`.
MenuEntry RegisterMenu(Database& db, const QString& name, const QString& caption);
// True for the administrator and for a user with a `priv_menu` row.
bool HoldsMenuRight(Database& db, qint64 menuId, const QString& userCode);

// Whether the user holds the guarded name, registering nothing and telling
// nobody: the check a store makes before it writes, so that no path around
// a window's own check can skip it.
bool UserHoldsRight(Database& db, const QString& name, const QString& userCode);

struct MenuRight {
    QString menuName;
    QString caption;
    QString userCode;   // "" for a registered name nobody holds
    QString userName;
};
// Registered names with the users who hold them, in name and user order;
// optionally only one user's rights or one name's holders.
QList<MenuRight> ListMenuRights(Database& db, const QString& userCode = {}, const QString& menuName = {});
// False when the right was already held (grant) or not held (revoke).
bool GrantMenuRight(Database& db, qint64 menuId, const QString& userCode);
bool RevokeMenuRight(Database& db, qint64 menuId, const QString& userCode);

// ------------------------------------- main connection, logged-in user

// With `tell`, a refusal shows "해당메뉴[caption] 사용권한이 없습니다." and an
// allowed use writes a user-log row with the caption. A name asked for the
// first time always tells. Errors show the standard error box and refuse.
bool PassAuthority(const QString& name, const QString& caption, bool tell = true);
// The same check that never tells, not even when it registers the name
// (the login's buy-price-hide check).
bool PassAuthoritySilently(const QString& name, const QString& caption);

QString NoAuthorityText(const QString& caption);
inline const QString kOfficeAdminOnlyText = QStringLiteral("사업장 정보는 관리자만 수정할 수 있습니다.");

// What a window opened by its form name asks, as the menu entry that opens
// the same work does: a guarded name, the administrator, or nothing (the
// user list and editor restrict themselves; the zip search changes nothing).
struct WindowRule {
    QString right;      // "" when no menu right is asked
    QString caption;
    bool administratorOnly = false;   // the office's details
};
// Nullopt for a name that is no window of this program.
std::optional<WindowRule> RuleOfWindow(const QString& formName);
// The window's rule for the logged-in user, a refusal told as the menu tells
// it. An unknown name is refused.
bool PassWindowAuthority(const QString& formName);
