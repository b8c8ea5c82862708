// The desktop's key store itself: what the login keeps there comes back,
// and "" removes it. Where no key store answers (Linux without a session
// bus, as under scripts/test) there is nothing to test; Windows' credential
// store always answers.
#include "core/desktop_key_store.h"

#include <QtTest>

class TestKeyStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsReplacesAndRemoves_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("latin") << QStringLiteral("Secret") << QStringLiteral("Other1");
        QTest::addRow("hangul and quotes") << QStringLiteral("비밀번호!'\"") << QStringLiteral("암호 두번째");
    }
    void keepsReplacesAndRemoves()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        DesktopKeyStore store(QStringLiteral("TamarackTest"), 500);
        const QString key = QStringLiteral("passwd-%1").arg(QCoreApplication::applicationPid());
        if (!store.read(key)) QSKIP("no key store answers here");

        QVERIFY(store.write(key, first));
        QCOMPARE(store.read(key), std::optional<QString>(first));
        QVERIFY(store.write(key, second));
        QCOMPARE(store.read(key), std::optional<QString>(second));
        // Another service does not see it.
        QCOMPARE(DesktopKeyStore(QStringLiteral("TamarackOther"), 500).read(key), std::optional<QString>(QString()));
        QVERIFY(store.write(key, QString()));
        QCOMPARE(store.read(key), std::optional<QString>(QString()));
        // Removing what is not there is no failure.
        QVERIFY(store.write(key, QString()));
    }
};

QTEST_GUILESS_MAIN(TestKeyStore)
#include "tst_key_store.moc"
