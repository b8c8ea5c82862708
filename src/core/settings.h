#pragma once
#include <QString>

// The per-user settings store, addressed by application name, section and
// key. Backed by QSettings in INI format; with $TAMARACK_HOME set the files
// live in its "settings" folder, so one program folder is one installation.
class Settings {
public:
    static QString getIn(const QString& app, const QString& section, const QString& key,
                         const QString& defaultValue = {});
    // Returns false when the store could not be written.
    static bool saveIn(const QString& app, const QString& section, const QString& key, const QString& value);
    static bool containsIn(const QString& app, const QString& section, const QString& key);
    // Lenient number reading of a stored value (see LenientNumber).
    static double numberIn(const QString& app, const QString& section, const QString& key, double defaultValue = 0);

    // Shorthands for the program's own application name "Tamarack".
    static QString get(const QString& section, const QString& key, const QString& defaultValue = {})
    {
        return getIn(appName(), section, key, defaultValue);
    }
    static bool save(const QString& section, const QString& key, const QString& value)
    {
        return saveIn(appName(), section, key, value);
    }
    static bool contains(const QString& section, const QString& key) { return containsIn(appName(), section, key); }
    static double number(const QString& section, const QString& key, double defaultValue = 0)
    {
        return numberIn(appName(), section, key, defaultValue);
    }
    static QString appName();
    // Where the INI files are kept; re-read from the environment each time.
    static QString folder();
};
