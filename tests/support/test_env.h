#pragma once
#include "core/prompter.h"
#include "db/database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A program folder of its own for one test: $TAMARACK_HOME points into a
// temporary folder, so settings, databases and layout files never touch the
// user's. Optionally a new database in its DBS folder, open as the main
// connection, and a scripted prompter installed for the test's duration.
class TestEnv {
public:
    explicit TestEnv(bool withDatabase = true);
    ~TestEnv();
    QString home() const { return dir_.path(); }
    QString dbFolder() const;
    ScriptedPrompter& prompter() { return prompter_; }
    // Reopens a fresh database (drops every change of the previous test).
    void resetDatabase();
private:
    QTemporaryDir dir_;
    ScriptedPrompter prompter_;
    std::unique_ptr<ScopedPrompter> scope_;
    QByteArray previousHome_;
};

// Runs a tamarack-cli command with TAMARACK_HOME set to `home`.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};
CliResult RunCli(const QString& home, const QStringList& args, const QByteArray& password = {});

#define QVERIFY_DB(expr)                                                                         \
    do {                                                                                         \
        try {                                                                                    \
            expr;                                                                                \
        } catch (const DbError& e_) {                                                            \
            QFAIL(qPrintable(QStringLiteral("DbError %1: %2 [%3]").arg(e_.number).arg(e_.description, e_.sql))); \
        }                                                                                        \
    } while (0)
