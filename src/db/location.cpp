#include "db/location.h"

#include <QDir>
#include <QUrl>

DbLocation DbLocation::parse(const QString& text)
{
    DbLocation loc;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        loc.kind = Kind::Postgres;
        loc.text = t;
    } else {
        loc.kind = Kind::Folder;
        QString folder = t;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        loc.text = folder.isEmpty() ? folder : QDir::cleanPath(folder);
    }
    return loc;
}

QString DbLocation::sqliteFile() const
{
    return text + QLatin1Char('/') + QLatin1String(kMainDbFileName);
}

QString DbLocation::display() const
{
    if (isFolder()) return text;
    QUrl url(text);
    url.setPassword(QString());
    return url.toString();
}
