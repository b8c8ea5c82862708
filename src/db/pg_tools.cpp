/*
 * Finds the PostgreSQL client programs, runs them as child processes, reads their version output
 * and rewrites a connection URI to name another database. PgToolPath picks a path, and
 * PgToolVersion runs that path through RunPgTool with --version and extracts a number that
 * PgMajorVersion can cut to its major part. RunPgTool keeps no state between calls: each run
 * starts a fresh process with the inherited environment plus a connect timeout.
 */
#include "db/pg_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

QString PgToolPath(const QString& tool)
{
#ifdef Q_OS_WIN
    // On Windows the file beside the application carries the .exe suffix, while the PATH search
    // below is given the bare name.
    const QString file = tool + QStringLiteral(".exe");
#else
    const QString& file = tool;
#endif
    // applicationDirPath needs an application object; without one only the PATH search runs.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(file);
        if (QFileInfo(beside).isExecutable()) return beside;
    }
    return QStandardPaths::findExecutable(tool);
}

PgToolRun RunPgTool(const QString& path, const QStringList& args, int timeoutMs)
{
    PgToolRun run;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A server that does not answer is given up on, as the program's own
    // connection gives up on it.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
    p.start(path, args);
    if (!p.waitForStarted()) {
        run.err = p.errorString();
        return run;
    }
    run.started = true;
    p.closeWriteChannel();
    // A timeoutMs of 0 or below becomes -1, which QProcess treats as no limit. On expiry the child
    // is killed and reaped, started stays true and exitCode keeps its -1.
    if (!p.waitForFinished(timeoutMs > 0 ? timeoutMs : -1)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("시간이 초과되었습니다.");
        return run;
    }
    // A crashed program reports -1 instead of whatever exit code QProcess holds.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return run;
}

int PgMajorVersion(const QString& versionText)
{
    // Takes the first run of digits in the text, so "15.18 (Debian ...)" gives 15. The optional
    // fraction is matched but not captured.
    static const QRegularExpression number(QStringLiteral("(\\d+)(?:\\.\\d+)?"));
    const QRegularExpressionMatch m = number.match(versionText);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString PgToolVersion(const QString& path)
{
    if (path.isEmpty()) return {};
    const PgToolRun run = RunPgTool(path, {QStringLiteral("--version")}, 30000);
    if (!run.started || run.exitCode != 0) return {};
    // "pg_dump (PostgreSQL) 15.18 (Debian 15.18-0+deb12u1)"
    static const QRegularExpression version(QStringLiteral("\\)\\s*(\\d+(?:\\.\\d+)*)"));
    const QRegularExpressionMatch m = version.match(QString::fromLocal8Bit(run.out));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString PgUriWithDatabase(const QString& uri, const QString& database)
{
    QUrl url(uri);
    QUrlQuery query(url);
    // Any dbname query item is dropped before the path is replaced, so only the path names the
    // database: ".../old?dbname=x" with "new" becomes ".../new".
    query.removeAllQueryItems(QStringLiteral("dbname"));
    url.setQuery(query);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}
