#include "main/cli/commands.h"

#include "db/database.h"
#include "rules/authority.h"
#include "rules/login.h"
#include "rules/login_user.h"

bool LoginForCommand(const CliArgs& args)
{
    const QString id = args.value(QStringLiteral("user")).trimmed();
    if (id.isEmpty()) {
        Err() << "tamarack-cli: " << kEnterUserIdText << " (--user 아이디)\n";
        Err().flush();
        return false;
    }
    if (!MainDb().isOpen() && !OpenDbForCommand(args)) return false;
    // The same check as the login window, one attempt: an unset variable is
    // the empty password a new user logs in with.
    bool logWritten = false;
    LoginFailure failure = LoginFailure::NoMatch;
    if (!LogIn(id, qEnvironmentVariable("TAMARACK_PASSWORD"), &logWritten, &failure)) {
        // A database error has been printed already; the password may be right.
        if (failure == LoginFailure::NoMatch) {
            Err() << kLoginFailedText << "\n";
            Err().flush();
        }
        return false;
    }
    // The error box has said why; a command must not report success over it.
    return logWritten;
}

bool LoginForWork(const CliArgs& args, const QString& windowName)
{
    if (!LoginForCommand(args)) return false;
    const bool allowed = PassWindowAuthority(windowName);
    Err().flush();
    return allowed;
}

bool LoginAsAdministrator(const CliArgs& args, const QString& refusal)
{
    if (!LoginForCommand(args)) return false;
    if (IsAdminCode(LoginUser().userCode)) return true;
    Err() << "tamarack-cli: " << refusal << "\n";
    Err().flush();
    return false;
}
