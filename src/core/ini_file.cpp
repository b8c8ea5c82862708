/*
 * Reads and rewrites an ini file line by line, with no cache. Each read scans the whole file. Each
 * write reads every line, changes or adds one, and replaces the file through QSaveFile, so a
 * failed write leaves the old file whole. A missing or unreadable file reads as empty: read gives
 * the default and write creates the file.
 */
#include "core/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline would leave an empty last line; dropping it keeps each write from adding
    // another blank line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    // A line without "=", or one that starts with it, is no key.
    if (eq <= 0) return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}
} // namespace

QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString current;
    bool inSection = false;
    for (const QString& line : readLines(path_)) {
        QString name;
        if (isSection(line, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && keyOf(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) return v;
    }
    return defaultValue;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const
{
    QStringList lines = readLines(path_);
    int sectionLine = -1;
    int lastOfSection = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) { sectionLine = i; lastOfSection = i; }
            continue;
        }
        if (!inSection) continue;
        QString k, v;
        if (keyOf(lines[i], &k, &v)) {
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                // The matched line is rewritten with the key as the caller spells it.
                lines[i] = key + QLatin1Char('=') + value;
                goto save;
            }
        }
        // Only non-blank lines move the insertion point, so a new key goes after the section's
        // last line, ahead of the blank lines before the next section.
        if (!lines[i].trimmed().isEmpty()) lastOfSection = i;
    }
    if (sectionLine < 0) {
        // A new section is set off from earlier text by one blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
    } else {
        lines.insert(lastOfSection + 1, key + QLatin1Char('=') + value);
    }
save:
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(lines.join(QLatin1String("\r\n")).toUtf8());
    f.write("\r\n");
    return f.commit();
}
