/*
 * Keeps string values per application in INI files named after the application. Each call opens a
 * fresh QSettings on that file, so nothing is cached between calls. Keys take the form
 * "section/key". Writes are synced at once and the file is then made private.
 */
#include "core/settings.h"

#include "core/paths.h"

#include "core/prompter.h"
#include "core/text.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString fileFor(const QString& app)
{
    // With app "Foo" and folder "/h/settings", the path is "/h/settings/Foo.ini".
    return Settings::folder() + QLatin1Char('/') + app + QStringLiteral(".ini");
}

// Section names are written as they are (Korean included); QSettings would
// treat "/" as a group separator, which no section of this system uses.
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString Settings::appName()
{
    return kProgramTitle;
}

QString Settings::folder()
{
    const QString home = qEnvironmentVariable("TAMARACK_HOME");
    QString dir;
    if (!home.isEmpty()) {
        dir = QDir(home).absoluteFilePath(QStringLiteral("settings"));
    } else {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // This fallback is used when Qt reports no configuration location.
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
        dir = base + QStringLiteral("/Tamarack");
    }
    // The folder is created on every call so the first write finds it.
    QDir().mkpath(dir);
    return dir;
}

QString Settings::getIn(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    return s.value(keyPath(section, key), defaultValue).toString();
}

bool Settings::saveIn(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    s.setValue(keyPath(section, key), value);
    // Syncing before the permission change makes the file exist on disk, and makes status report
    // the write.
    s.sync();
    // The file may hold the remembered password: its user's alone.
    MakeFilePrivate(s.fileName());
    return s.status() == QSettings::NoError;
}

bool Settings::containsIn(const QString& app, const QString& section, const QString& key)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    return s.contains(keyPath(section, key));
}

double Settings::numberIn(const QString& app, const QString& section, const QString& key, double defaultValue)
{
    // A present but unreadable value such as "abc" yields 0, not the default.
    if (!containsIn(app, section, key)) return defaultValue;
    return LenientNumber(getIn(app, section, key));
}
