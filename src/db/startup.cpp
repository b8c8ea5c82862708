/*
 * Finds where the main database lives and runs the program's start-up and shutdown around it.
 * InitApp reads and repairs the stored location and creates the default folder or asks about a
 * missing one. It may create a new SQLite database, then opens the main connection, upgrades its
 * schema with a backup and reads the options. A failing step returns an InitResult whose ok is
 * false, and closes the main database if it was already open. The box-management flag is kept in
 * file-level state during InitApp and served by BoxManagementFlag.
 */
#include "db/startup.h"

#include "core/paths.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/backup.h"
#include "db/database.h"
#include "db/options.h"
#include "db/schema.h"

#include <QDir>
#include <QFileInfo>

const QString kPathQuestionCaption = QStringLiteral("파일 경로 오류");
const QString kBoxManagementKey = QStringLiteral("박스관리여부");

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kEnv = QStringLiteral("환경설정");
const QString kDbPathKey = QStringLiteral("DB경로");
// Stays 0 until an InitApp call gets past the schema upgrade.
int g_boxManagement = 0;

bool sameFolder(const QString& a, const QString& b)
{
    // Compares cleaned text only: "/a/DBS/" and "/a/./DBS" match, but case is not folded and links
    // are not resolved.
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}
} // namespace

QString PathQuestionText(const QString& folder)
{
    return QStringLiteral("데이터베이스 파일 경로가 없어졌거나 옮겨졌습니다.") + QLatin1Char('\n')
           + QStringLiteral("데이터베이스 파일 경로를 확인하세요.") + QLatin1Char('\n')
           + QStringLiteral("DB경로를 현재 컴퓨터[C:]로 변경하시겠습니까?") + QLatin1Char('\n') + folder;
}

QString CreateDbQuestionText(const QString& file)
{
    return QStringLiteral("데이터베이스 파일이 없습니다.") + QLatin1Char('\n') + file + QLatin1Char('\n')
           + QStringLiteral("이 위치에 새 데이터베이스를 만드시겠습니까?");
}

DbLocation StoredDbLocation()
{
    const QString stored = Settings::get(kConfig, kDbPathKey, DefaultDbFolder());
    // A missing or blank stored value falls back to the default folder, and that default is not
    // written back.
    return DbLocation::parse(stored.trimmed().isEmpty() ? DefaultDbFolder() : stored);
}

void SetDBPath(const QString& location)
{
    Settings::save(kConfig, kDbPathKey, location);
}

int BoxManagementFlag()
{
    return g_boxManagement;
}

InitResult InitApp(bool askToCreate)
{
    InitResult result;
    // 1. First start on this computer: remember where the program is.
    if (Settings::get(kConfig, QStringLiteral("AppPath")).isEmpty()) {
        // An empty AppPath marks the first start on this computer. A failed save is reported, but
        // start-up goes on.
        if (!Settings::save(kConfig, QStringLiteral("AppPath"), ProgramFolder())
            || !Settings::save(kConfig, QStringLiteral("AppExeName"), ExecutableName() + QStringLiteral(".exe")))
            ShowErrorBox(DbErr::CannotOpen, QStringLiteral("설정을 저장할 수 없습니다: ") + Settings::folder(),
                         QStringLiteral("InitApp"), QStringLiteral("modMain"));
    }
    // 3. The network type keeps its meaning for the stored settings; this
    // platform has no drive letters to re-map, so a missing folder of either
    // type goes straight to the path question.
    Settings::get(kEnv, QStringLiteral("CSType"), QStringLiteral("0"));

    // 4. The database location.
    const QString defaultFolder = DefaultDbFolder();
    // Read before a blank value is replaced, this tells a first run with nothing stored apart from
    // a stored folder. A missing key, or a folder equal to the default, is created without asking.
    const bool hasKey = Settings::contains(kConfig, kDbPathKey);
    QString stored = Settings::get(kConfig, kDbPathKey, defaultFolder);
    if (stored.trimmed().isEmpty()) {
        stored = defaultFolder;
        SetDBPath(stored);
    }
    DbLocation loc = DbLocation::parse(stored);
    // The location is filled in before the folder checks, so callers see it even when ok stays
    // false.
    result.location = loc;

    // Only folder locations are checked here; a PostgreSQL URI goes straight to opening.
    if (loc.isFolder() && !QFileInfo(loc.text).isDir()) {
        if (!hasKey || sameFolder(loc.text, defaultFolder)) {
            // 5. The default folder is this program's own: make it quietly.
            if (!QDir().mkpath(loc.text)) {
                WarnMsg(QStringLiteral("DB 연결 실패") + QLatin1Char('\n') + QString::number(DbErr::CannotOpen)
                            + QStringLiteral(" : 폴더를 만들 수 없습니다: ") + loc.text,
                        QStringLiteral("오류"));
                return result;
            }
        } else {
            // 7. A stored folder that has gone missing.
            if (!AskYesNo(PathQuestionText(loc.text), kPathQuestionCaption, false)) return result;
            // On yes, the path and CSType are reset and the default folder is made, but nothing is
            // opened: the result stays not ok and the program must be started again.
            SetDBPath(defaultFolder);
            Settings::save(kEnv, QStringLiteral("CSType"), QStringLiteral("0"));
            QDir().mkpath(defaultFolder);
            InfoMsg(QStringLiteral("DB경로가 현재 컴퓨터로 변경되었습니다.") + QLatin1Char('\n')
                    + QStringLiteral("프로그램을 다시 시작하세요."));
            return result;
        }
    }

    // 8. Open the database; a folder without the file may get a new one.
    if (loc.isFolder() && !QFileInfo::exists(loc.sqliteFile())) {
        // Commands that must never create a database stop here with a warning.
        if (!askToCreate) {
            WarnMsg(QStringLiteral("데이터베이스 파일이 없습니다: ") + loc.sqliteFile(), QStringLiteral("오류"));
            return result;
        }
        if (!AskYesNo(CreateDbQuestionText(loc.sqliteFile()), QStringLiteral("DB 없음"), false)) return result;
        QString message;
        if (!CreateSqliteDatabase(loc.text, &message)) {
            WarnMsg(QStringLiteral("DB 연결 실패") + QLatin1Char('\n') + QString::number(DbErr::CannotOpen)
                        + QStringLiteral(" : ") + message,
                    QStringLiteral("오류"));
            return result;
        }
        result.created = true;
    }
    if (!OpenMainDB(loc)) return result;
    DbError upgradeError;
    // A failed upgrade closes the connection, so no database of an unchecked version stays open.
    if (!UpgradeSchemaWithBackup(MainDb(), &upgradeError, QDateTime::currentDateTime())) {
        WarnMsg(QStringLiteral("DB 연결 실패") + QLatin1Char('\n') + QString::number(upgradeError.number)
                    + QStringLiteral(" : ") + upgradeError.description,
                QStringLiteral("오류"));
        CloseMainDB();
        return result;
    }

    // 9. and 10.
    g_boxManagement = LenientInt(Settings::get(kConfig, kBoxManagementKey, QStringLiteral("0")));
    // The options are read only after the upgrade. If they cannot be read, the main database is
    // closed again.
    if (!ReadOptions()) {
        CloseMainDB();
        return result;
    }
    result.ok = true;
    return result;
}

void DestroyApp()
{
    CloseMainDB();
}
