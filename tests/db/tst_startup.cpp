/*
 * Drives InitApp, the program's start-up, against a fresh TestEnv for every test. Each test queues
 * answers on the environment's prompter first, then checks the prompts it recorded, the values
 * Settings holds and the files left on disk. InitApp(true) is the start that may ask questions and
 * create the main database; with false no database is created even when one is missing. cleanup
 * calls DestroyApp before the environment is dropped, so no test inherits an open application or
 * its database.
 */
#include "core/paths.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/startup.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Start-up as a clerk meets it: first start, a folder gone missing, a
// missing database file, a location of the wrong kind.
class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Settings section that holds AppPath, AppExeName and the stored DB경로.
    const QString config = QStringLiteral("Config");

private Q_SLOTS:
    // A new environment per test, so settings, queued answers and folders never carry over between
    // tests.
    void init() { env = std::make_unique<TestEnv>(false); }
    void cleanup()
    {
        // The application is torn down first, while the environment it was started in still
        // exists.
        DestroyApp();
        env.reset();
    }

    void firstStartCreatesDefaultFolderAndAsksForDatabase()
    {
        // One Yes queued for the only question this start should ask, whether to create the
        // database.
        env->prompter().queue(Answer::Yes);
        const InitResult r = InitApp(true);
        QVERIFY(r.ok);
        QVERIFY(r.created);
        QCOMPARE(Settings::get(config, QStringLiteral("AppPath")), ProgramFolder());
        QVERIFY(Settings::get(config, QStringLiteral("AppExeName")).endsWith(QLatin1String(".exe")));
        // Using the default folder does not write the DB경로 key.
        QVERIFY(!Settings::contains(config, QStringLiteral("DB경로")));   // absent stays absent
        QCOMPARE(env->prompter().prompts().size(), 1);
        // The creation question defaults to No, so it is declined unless the user says Yes.
        QCOMPARE(env->prompter().prompts()[0].defaultAnswer, Answer::No);
        QVERIFY(QFile::exists(env->dbFolder() + QStringLiteral("/dbMain.db")));
        // A freshly created database holds exactly one local_user row.
        QCOMPARE(CountRows(QStringLiteral("local_user")), 1);

        // A second start opens it without a question and leaves AppPath alone.
        DestroyApp();
        // AppPath is changed so the second start can show that it is left as stored, not
        // rewritten.
        Settings::save(config, QStringLiteral("AppPath"), QStringLiteral("/elsewhere"));
        env->prompter().clear();
        QVERIFY(InitApp(true).ok);
        QVERIFY(env->prompter().prompts().isEmpty());
        QCOMPARE(Settings::get(config, QStringLiteral("AppPath")), QStringLiteral("/elsewhere"));
    }

    void declinedCreationEndsWithoutDatabase()
    {
        // With No answered, neither this start nor the command start below may leave a database
        // file behind.
        env->prompter().queue(Answer::No);
        QVERIFY(!InitApp(true).ok);
        QVERIFY(!QFile::exists(env->dbFolder() + QStringLiteral("/dbMain.db")));
        QVERIFY(!InitApp(false).ok);   // commands never create one
        QVERIFY(!QFile::exists(env->dbFolder() + QStringLiteral("/dbMain.db")));
    }

    void emptyStoredPathIsReplacedAndWritten()
    {
        // A key stored with an empty value is handled like a missing one, and after creation the
        // default folder is written into it.
        Settings::save(config, QStringLiteral("DB경로"), QString());
        env->prompter().queue(Answer::Yes);
        QVERIFY(InitApp(true).ok);
        QCOMPARE(Settings::get(config, QStringLiteral("DB경로")), DefaultDbFolder());
    }

    void missingStoredFolderAsksThePathQuestion_data()
    {
        QTest::addColumn<QString>("csType");
        QTest::addColumn<bool>("yes");
        // CSType "0" and "1" are the two stored kinds of location; the network kind is only tried
        // with Yes.
        QTest::addRow("local, yes") << "0" << true;
        QTest::addRow("local, no") << "0" << false;
        QTest::addRow("network, yes") << "1" << true;
    }
    void missingStoredFolderAsksThePathQuestion()
    {
        QFETCH(QString, csType);
        QFETCH(bool, yes);
        // This folder is never created, so the stored path points at nothing.
        const QString gone = env->home() + QStringLiteral("/share/DBS");
        Settings::save(config, QStringLiteral("DB경로"), gone);
        Settings::save(QStringLiteral("환경설정"), QStringLiteral("CSType"), csType);
        Settings::save(QStringLiteral("환경설정"), QStringLiteral("네트웍경로"), QStringLiteral("//server/share"));
        env->prompter().queue(yes ? Answer::Yes : Answer::No);
        // Start-up fails whatever the answer; with Yes a second message asks for a restart.
        QVERIFY(!InitApp(true).ok);
        const auto& prompts = env->prompter().prompts();
        QCOMPARE(prompts[0].caption, QStringLiteral("파일 경로 오류"));
        QCOMPARE(prompts[0].text, PathQuestionText(gone));
        QCOMPARE(prompts[0].defaultAnswer, Answer::No);
        if (yes) {
            QCOMPARE(prompts.size(), 2);
            QCOMPARE(prompts[1].text, QStringLiteral("DB경로가 현재 컴퓨터로 변경되었습니다.\n프로그램을 다시 시작하세요."));
            QCOMPARE(Settings::get(config, QStringLiteral("DB경로")), DefaultDbFolder());
            // Yes also sets CSType back to "0", even when it was "1".
            QCOMPARE(Settings::get(QStringLiteral("환경설정"), QStringLiteral("CSType")), QStringLiteral("0"));
            QVERIFY(QDir(DefaultDbFolder()).exists());
        } else {
            QCOMPARE(prompts.size(), 1);
            QCOMPARE(Settings::get(config, QStringLiteral("DB경로")), gone);
        }
        // Neither answer creates the stored folder that was missing.
        QVERIFY(!QDir(gone).exists());
    }

    void unreachableServerIsReportedClearly()
    {
        // A PostgreSQL URL on local port 1, where the test expects no server to answer.
        Settings::save(config, QStringLiteral("DB경로"), QStringLiteral("postgresql://clerk@127.0.0.1:1/norvale"));
        QVERIFY(!InitApp(true).ok);
        // The failure message is the last prompt shown.
        const Prompt p = env->prompter().prompts().last();
        QVERIFY(p.text.startsWith(QStringLiteral("DB 연결 실패")));
        QVERIFY(p.text.contains(QStringLiteral("postgresql://clerk@127.0.0.1:1/norvale")));
        QVERIFY(!MainDb().isOpen());
    }

    void foreignSqliteFileIsRefused()
    {
        QDir().mkpath(env->dbFolder());
        {
            // Inner scope, so this connection is closed before InitApp opens the same file.
            Database other(QStringLiteral("foreign"));
            DbError e;
            QVERIFY(other.openSqliteFile(env->dbFolder() + QStringLiteral("/dbMain.db"), true, &e));
            other.exec(QStringLiteral("CREATE TABLE t (x)"));
        }
        // No answer is queued: the refusal is reported without any question being asked.
        QVERIFY(!InitApp(true).ok);
        QVERIFY(env->prompter().prompts().last().text.contains(QStringLiteral("데이터베이스가 아닙니다")));
        QVERIFY(!MainDb().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
