#include "main/cli/commands.h"

#include "db/database.h"
#include "rules/login.h"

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
    if (!LogIn(id, qEnvironmentVariable("TAMARACK_PASSWORD"), &logWritten)) {
        Err() << kLoginFailedText << "\n";
        Err().flush();
        return false;
    }
    // The error box has said why; a command must not report success over it.
    return logWritten;
}
