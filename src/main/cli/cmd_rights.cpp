/*
 * Lists, grants and revokes users' menu rights from the command line. CmdRights validates the
 * sub-command and options, logs in, and lets only an administrator code continue. list prints each
 * right as menu, caption, user code and user name. grant and revoke go through change(), which
 * checks the user, finds or registers the menu and updates the right inside one transaction.
 */
#include "main/cli/commands.h"

#include "db/database.h"
#include "rules/authority.h"
#include "rules/login.h"

#include <QSqlQuery>

// Rights are granted outside the windows: this is that tool, for the
// administrator only.
namespace {
bool userExists(Database& db, const QString& code)
{
    // The statement comes from the database's prepared set and is shared, so finish() ends its
    // result before the answer is returned.
    Statement& q = db.prepared(QStringLiteral("SELECT COUNT(*) FROM local_user WHERE code = ?"));
    db.run(q, {code});
    const bool found = q.next() && q.value(0).toInt() > 0;
    q.finish();
    return found;
}

QString knownNames()
{
    QStringList names;
    // Every guarded name, comma-separated, for the unknown-menu message.
    for (const GuardedName& g : GuardedNames()) names << g.name;
    return names.join(QStringLiteral(", "));
}

int list(Database& db, const CliArgs& args)
{
    // --to and --menu act as optional filters here and are passed as given, untrimmed.
    const QList<MenuRight> rights =
        ListMenuRights(db, args.value(QStringLiteral("to")), args.value(QStringLiteral("menu")));
    for (const MenuRight& r : rights)
        Out() << r.menuName << '\t' << r.caption << '\t' << r.userCode << '\t' << r.userName << "\n";
    return Exit::Ok;
}

int change(Database& db, bool grant, const QString& userCode, const QString& name)
{
    // An administrator code is never changed: it gets a note on stderr and a success code, as the
    // message says that user can use every menu.
    if (IsAdminCode(userCode)) {
        Err() << "tamarack-cli: 관리자(" << userCode << ")는 모든 메뉴를 사용할 수 있습니다.\n";
        return Exit::Ok;
    }
    // Only grant checks that the user exists; revoking for an unknown code just finds no right to
    // remove.
    if (grant && !userExists(db, userCode)) {
        Err() << "tamarack-cli: 등록되지 않은 사용자 코드입니다: " << userCode << "\n";
        return Exit::Failed;
    }
    // Lookup, possible registration and the right change share this transaction; the early returns
    // below leave before commit.
    Transaction t(db);
    std::optional<MenuEntry> menu = FindMenu(db, name);
    if (!menu) {
        const QString caption = GuardedCaption(name);
        if (caption.isEmpty()) {
            Err() << "tamarack-cli: 알 수 없는 메뉴 이름입니다: " << name << "\n  (" << knownNames() << ")\n";
            return Exit::Failed;
        }
        // A menu not yet registered holds no rights, so revoke reports that there is none and
        // still succeeds.
        if (!grant) {
            Err() << "tamarack-cli: 권한이 없습니다: " << name.toUpper() << " " << userCode << "\n";
            return Exit::Ok;
        }
        // Granting on a guarded but unregistered name registers the menu first, under its guarded
        // caption.
        menu = RegisterMenu(db, name, caption);
    }
    const bool changed = grant ? GrantMenuRight(db, menu->menuId, userCode) : RevokeMenuRight(db, menu->menuId, userCode);
    t.commit();
    // A grant the user already holds, or a revoke of a right not held, is reported on stderr but
    // still exits Ok.
    if (changed)
        Out() << (grant ? "granted\t" : "revoked\t") << menu->name << '\t' << userCode << "\n";
    else
        Err() << "tamarack-cli: " << (grant ? "이미 권한이 있습니다: " : "권한이 없습니다: ") << menu->name << " "
              << userCode << "\n";
    return Exit::Ok;
}
} // namespace

int CmdRights(const CliArgs& args)
{
    const QString sub = args.sub();
    const bool listing = sub == QLatin1String("list");
    const bool granting = sub == QLatin1String("grant");
    if (!(listing || granting || sub == QLatin1String("revoke")))
        return UsageError(args, sub.isEmpty() ? QStringLiteral("list, grant, revoke 중 하나를 쓰세요.")
                                              : QStringLiteral("알 수 없는 하위 명령입니다: ") + sub);
    if (const QString problem = UnexpectedArgument(
            args, {QStringLiteral("db"), QStringLiteral("user"), QStringLiteral("to"), QStringLiteral("menu")}, 1);
        !problem.isEmpty())
        return UsageError(args, problem);
    if (!args.has(QStringLiteral("user"))) return UsageError(args, MissingOption(QStringLiteral("user")));
    const QString to = args.value(QStringLiteral("to")).trimmed();
    const QString menu = args.value(QStringLiteral("menu")).trimmed();
    // Grant and revoke need both values non-empty after trimming, so a value of only spaces counts
    // as missing.
    if (!listing)
        for (const auto& [name, value] : {std::pair{QStringLiteral("to"), to}, std::pair{QStringLiteral("menu"), menu}})
            if (value.isEmpty()) return UsageError(args, MissingOption(name));

    // LoginForCommand opens the database itself when needed, so no OpenDbForCommand comes first.
    if (!LoginForCommand(args)) return Exit::Failed;
    if (!IsAdminCode(LoginUser().userCode)) {
        Err() << "tamarack-cli: 메뉴 권한은 관리자(00)만 관리할 수 있습니다.\n";
        return Exit::Failed;
    }
    Database& db = MainDb();
    try {
        return listing ? list(db, args) : change(db, granting, to, menu);
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
}
