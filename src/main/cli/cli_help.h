#pragma once
#include "main/cli/cli_args.h"

#include <QString>
#include <QStringList>

// What tamarack-cli says about its own use. Help goes to stdout with exit 0
// so that it pipes into a pager; a wrong call is one line naming the problem
// and a hint to the command's help on stderr, exit 2, so that the reason is
// not buried under the whole usage.

// True when the command line asks for help: --help, -h or the command "help".
bool WantsHelp(const CliArgs& args);
// Prints the help of the program or of the command the arguments name
// ("import", "match suggest") on stdout and returns Exit::Ok; a command that
// does not exist is a usage error.
int PrintHelp(const CliArgs& args);

// Prints "tamarack-cli: PROBLEM" and "자세한 사용법: tamarack-cli COMMAND --help"
// on stderr; returns Exit::Usage. COMMAND is the most precise help there is
// for the arguments (the sub-command's, else the command's, else the program's).
int UsageError(const CliArgs& args, const QString& problem);
// The same for a command named directly ("import"; "" for the program).
int UsageError(const QString& command, const QString& problem);

// The first option not in `known`, or the first word after the command past
// the `words` it takes (a sub-command counts as one), as a usage problem;
// empty when there is none.
QString UnexpectedArgument(const CliArgs& args, const QStringList& known, int words);
// "--NAME 옵션이 필요합니다."
QString MissingOption(const QString& name);
// "--NAME의 날짜가 잘못되었습니다 (YYYY-MM-DD): VALUE"
QString WrongDayText(const QString& name, const QString& value);
