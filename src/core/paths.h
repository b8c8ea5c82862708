#pragma once
#include <QString>

// The program folder: $TAMARACK_HOME when set, otherwise the per-user data
// folder (~/.local/share/Tamarack). Everything the program keeps on disk
// lives below it; paths use "/".
QString ProgramFolder();
// A folder below the program folder ("DBS", "FormIni", "Image", "ExpExcel",
// "dbs"), created on demand. Returns the path even when it cannot be created.
QString ProgramSubfolder(const QString& name);
QString DefaultDbFolder();          // program folder + "/DBS"
QString ZipDbPath();                // program folder + "/dbs/dbPost.db"
QString LimitRecIniPath();          // program folder + "/LimitRec.INI"
QString FormIniPath(const QString& windowName);  // FormIni/<window>.ini
QString ExecutableName();           // the running executable's file name
