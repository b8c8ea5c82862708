/*
 * Turns the stored database location text into a folder path or a PostgreSQL URI. Passwords are
 * masked for messages, and a URI is split into the parts libpq needs. parse only sorts by scheme.
 * ParsePgLocation does the strict URI checks and uses display to keep passwords out of its
 * messages.
 */
#include "db/location.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

DbLocation DbLocation::parse(const QString& text)
{
    DbLocation loc;
    const QString t = text.trimmed();
    // The scheme test ignores case. Any other text, including an empty one, is taken as a folder.
    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        loc.kind = Kind::Postgres;
        loc.text = t;
    } else {
        loc.kind = Kind::Folder;
        QString folder = t;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Backslashes become "/" before cleanPath, so "C:\data\..\db\" becomes "C:/db".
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
    if (isFolder()) return QDir::toNativeSeparators(text);
    // On the text as written, not through QUrl: a location QUrl cannot
    // parse is shown too, and must not show its password either.
    static const QRegularExpression userPassword(QStringLiteral("^([A-Za-z]+://[^:/@?#]*:)[^@/?#]*@"));
    static const QRegularExpression passwordItem(QStringLiteral("([?&]password=)[^&#]*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString shown = text;
    shown.replace(userPassword, QStringLiteral("\\1***@"));
    shown.replace(passwordItem, QStringLiteral("\\1***"));
    return shown;
}

bool ParsePgLocation(const QString& uri, PgParams* params, QString* message)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres"))) {
        if (message) *message = QStringLiteral("PostgreSQL 주소가 올바르지 않습니다: ") + DbLocation{DbLocation::Kind::Postgres, uri}.display();
        return false;
    }
    PgParams p;
    p.host = url.host();
    // When the URI has no port, the PostgreSQL default 5432 is used.
    p.port = url.port(5432);
    // The path "/dbname" loses its leading "/".
    p.database = url.path().mid(1);
    p.user = url.userName();
    p.password = url.password();
    const QUrlQuery query(url);
    // Query items override the parts from the URI authority and path, as in
    // "?host=/socket/folder".
    if (query.hasQueryItem(QStringLiteral("host"))) p.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    // A port item that is not a number becomes 0.
    if (query.hasQueryItem(QStringLiteral("port"))) p.port = query.queryItemValue(QStringLiteral("port")).toInt();
    if (query.hasQueryItem(QStringLiteral("user"))) p.user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("password")))
        p.password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("dbname")))
        p.database = query.queryItemValue(QStringLiteral("dbname"), QUrl::FullyDecoded);
    // *params is left untouched on every refusal.
    if (p.database.isEmpty()) {
        if (message)
            *message = QStringLiteral("PostgreSQL 주소에 데이터베이스 이름이 없습니다: ")
                       + DbLocation{DbLocation::Kind::Postgres, uri}.display();
        return false;
    }
    *params = p;
    return true;
}
