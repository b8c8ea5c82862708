/*
 * Logs in the --user and prints the login's details as tab-separated name and value lines, with
 * buy_price_hide as 1 or 0.
 */
#include "main/cli/commands.h"

#include "rules/login.h"

int CmdWhoami(const CliArgs& args)
{
    // No positional words are accepted.
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("db"), QStringLiteral("user")}, 0);
        !problem.isEmpty())
        return UsageError(args, problem);
    if (!args.has(QStringLiteral("user"))) return UsageError(args, MissingOption(QStringLiteral("user")));
    if (!LoginForCommand(args)) return Exit::Failed;
    const LoginUserInfo& u = LoginUser();
    Out() << "login_id\t" << u.loginId << "\n"
          << "user_code\t" << u.userCode << "\n"
          << "user_name\t" << u.userName << "\n"
          << "office_code\t" << u.officeCode << "\n"
          << "office_name\t" << u.officeName << "\n"
          << "buy_price_hide\t" << (u.buyPriceHide ? 1 : 0) << "\n";
    return Exit::Ok;
}
