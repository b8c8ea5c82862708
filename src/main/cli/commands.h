#pragma once
#include "main/cli/cli_args.h"
#include "main/cli/cli_help.h"

#include <QTextStream>

// Each command of tamarack-cli; returns the process's exit code.
int CmdInit(const CliArgs& args);
int CmdSql(const CliArgs& args);
int CmdWhoami(const CliArgs& args);
int CmdRights(const CliArgs& args);
int CmdImport(const CliArgs& args);
int CmdMatch(const CliArgs& args);
int CmdSheet(const CliArgs& args);
int CmdNotes(const CliArgs& args);
int CmdBuylist(const CliArgs& args);
int CmdZip(const CliArgs& args);
int CmdFind(const CliArgs& args);
int CmdHolidays(const CliArgs& args);
int CmdTemplate(const CliArgs& args);
int CmdBackup(const CliArgs& args);
int CmdRestore(const CliArgs& args);

QTextStream& Out();
QTextStream& Err();
// A value as one field of a tab-separated line: tabs and line breaks
// become spaces.
QString OneField(QString text);
struct DbError;
// Prints "Error N: description" on stderr; returns Exit::Failed.
int ReportDbError(const DbError& e);
// Opens the database named by --db (or the stored location) without ever
// creating one; prints why on stderr when it cannot.
bool OpenDbForCommand(const CliArgs& args);
// Logs in the user of --user with the password of $TAMARACK_PASSWORD
// (empty when unset), opening the database first when it is not open;
// prints why on stderr when it cannot. Writes the same user-log row as
// the login window.
bool LoginForCommand(const CliArgs& args);
// LoginForCommand, then the menu right the desktop program asks before the
// window that does the same work (FrmTool_BatchSale2, ...); a refusal is
// the window's text on stderr.
bool LoginForWork(const CliArgs& args, const QString& windowName);
// LoginForCommand, then the administrator ("00") only; otherwise says
// `refusal` on stderr.
bool LoginAsAdministrator(const CliArgs& args, const QString& refusal);
