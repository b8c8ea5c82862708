#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

// What the program writes is its user's alone: folders 0700, files 0600,
// whatever the umask of the shell that started it. A folder the office
// made keeps its mode; a database others may read is named on stderr.
class TestCliFileModes : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    static int mode(const QString& path)
    {
        struct stat st {};
        if (stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
        return int(st.st_mode & 0777);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The usual umask of a desktop session, so that only the program
        // itself can make the modes tight.
        umask(022);
    }

    void newFilesAreTheUsersAlone()
    {
        const QString home = tmp.path() + QStringLiteral("/new");
        QCOMPARE(RunCli(home, {"init", "--demo"}).exitCode, 0);
        const QString pdf = home + QStringLiteral("/ExpExcel/notes.pdf");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/ExpExcel")) || QFileInfo::exists(pdf));
        // Settings written through a command that stores them.
        QCOMPARE(RunCli(home, {"buylist", "--user", "ADMIN", "--date", "2026-12-02", "--pdf", pdf}).exitCode, 0);
        for (const QString& folder : {home, home + QStringLiteral("/DBS"), home + QStringLiteral("/dbs")})
            QCOMPARE(mode(folder), 0700);
        for (const QString& file : {home + QStringLiteral("/DBS/dbMain.db"), home + QStringLiteral("/dbs/dbPost.db"), pdf})
            QCOMPARE(mode(file), 0600);
        const QString settings = home + QStringLiteral("/settings/Tamarack.ini");
        if (QFileInfo::exists(settings)) QCOMPARE(mode(settings), 0600);
    }

    void existingModesStayAndAreNamed()
    {
        const QString home = tmp.path() + QStringLiteral("/office");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/DBS")));
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/DBS"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                        | QFile::ReadGroup | QFile::ExeGroup));
        QCOMPARE(RunCli(home, {"init"}).exitCode, 0);
        QCOMPARE(mode(home + QStringLiteral("/DBS")), 0750);
        CliResult r = RunCli(home, {"whoami", "--user", "ADMIN"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.err.contains(QStringLiteral("다른 사용자도")), qPrintable(r.err));

        const QString db = home + QStringLiteral("/DBS/dbMain.db");
        QVERIFY(QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        r = RunCli(home, {"whoami", "--user", "ADMIN"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("경고: 다른 사용자도 이 파일을 읽을 수 있습니다 (chmod 600 으로 막으세요): ")
                                + db),
                 qPrintable(r.err));
        QCOMPARE(mode(db), 0604);
    }
};

QTEST_GUILESS_MAIN(TestCliFileModes)
#include "tst_cli_file_modes.moc"
