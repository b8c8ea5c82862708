#pragma once
#include <QString>

// An initialisation file read and written one key at a time, straight
// through to the file: window layouts (FormIni/*.ini) and LimitRec.INI.
// Sections and keys are matched without regard to case, as such files were.
class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}
    QString read(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool write(const QString& section, const QString& key, const QString& value) const;
    const QString& path() const { return path_; }
private:
    QString path_;
};
