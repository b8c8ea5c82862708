#include "support/test_env.h"

#include "db/options.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

TestEnv::TestEnv(bool withDatabase)
{
    previousHome_ = qgetenv("TAMARACK_HOME");
    qputenv("TAMARACK_HOME", dir_.path().toUtf8());
    scope_ = std::make_unique<ScopedPrompter>(&prompter_);
    if (withDatabase) resetDatabase();
}

TestEnv::~TestEnv()
{
    CloseMainDB();
    scope_.reset();
    if (previousHome_.isEmpty()) qunsetenv("TAMARACK_HOME");
    else qputenv("TAMARACK_HOME", previousHome_);
}

QString TestEnv::dbFolder() const
{
    return dir_.path() + QStringLiteral("/DBS");
}

void TestEnv::resetDatabase()
{
    CloseMainDB();
    QDir(dbFolder()).removeRecursively();
    QString message;
    if (!CreateSqliteDatabase(dbFolder(), &message)) qFatal("cannot create test database: %s", qPrintable(message));
    if (!OpenMainDB(DbLocation::parse(dbFolder()))) qFatal("cannot open test database");
    if (!ReadOptions()) qFatal("cannot read options");
    prompter_.clear();
}

CliResult RunCli(const QString& home, const QStringList& args, const QByteArray& password)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMARACK_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (password.isNull()) env.remove(QStringLiteral("TAMARACK_PASSWORD"));
    else env.insert(QStringLiteral("TAMARACK_PASSWORD"), QString::fromUtf8(password));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAMARACK_CLI_PATH), args);
    p.closeWriteChannel();
    CliResult r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
