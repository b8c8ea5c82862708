#include "core/settings.h"
#include "rules/remembered_password.h"
#include "support/test_env.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>

// Without a key store the remembered password lives in the settings file:
// that file is its user's alone, whatever the umask, also when it existed
// before with a wider mode.
class TestRememberedPasswordFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsFileIsPrivate()
    {
        umask(022);
        TestEnv env(false);
        const QString file = Settings::folder() + QStringLiteral("/Tamarack.ini");
        QFile wide(file);
        QVERIFY(wide.open(QIODevice::WriteOnly));
        wide.close();
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        RememberedPassword remembered;
        remembered.write(QStringLiteral("비밀1234"));
        QCOMPARE(remembered.read(), QStringLiteral("비밀1234"));
        struct stat st {};
        QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }
};

QTEST_GUILESS_MAIN(TestRememberedPasswordFile)
#include "tst_remembered_password_file.moc"
