#pragma once
#include <QString>

// The program folder: $TAMARACK_HOME when set, on Windows next the folder
// chosen at install, otherwise the per-user data folder
// (~/.local/share/Tamarack, on Windows %LOCALAPPDATA%\Tamarack). Everything
// the program keeps on disk lives below it; paths use "/".
QString ProgramFolder();
// A folder below the program folder ("DBS", "FormIni", "Image", "ExpExcel",
// "dbs"), created on demand. Returns the path even when it cannot be created.
QString ProgramSubfolder(const QString& name);
QString DefaultDbFolder();          // program folder + "/DBS"
QString ZipDbPath();                // program folder + "/dbs/dbPost.db"
QString LimitRecIniPath();          // program folder + "/LimitRec.INI"
QString FormIniPath(const QString& windowName);  // FormIni/<window>.ini
QString ExecutableName();           // the running executable's file name
// A file's name for the C libraries that open files themselves (SQLite,
// libzip, libxlsxwriter): UTF-8 on Windows, where they make a wide-character
// name of it, so a folder named in Hangul is reachable whatever the code
// page; the file system's own bytes elsewhere.
QByteArray LibraryFileName(const QString& path);

// Makes every folder and file the process creates from now on its user's
// alone (folders 0700, files 0600): the program folder, the database, the
// settings with a remembered password, backups and exported workbooks. An
// existing folder or file keeps the mode the office gave it. On Windows the
// user's own profile folders already keep others out.
void KeepNewFilesPrivate();
// Makes one existing file its owner's alone (the settings file before a
// password goes into it).
void MakeFilePrivate(const QString& path);
// Creates a new, empty file that only its owner may read and write (mode
// 0600 whatever KeepNewFilesPrivate did; on Windows the per-user folder's
// own rights). False, with the system's reason, when it exists already or
// cannot be made.
bool CreateOwnerOnlyFile(const QString& path, QString* error);
// A warning line when users other than the owner may read the file, ""
// otherwise.
QString OthersCanReadWarning(const QString& path);
