#include "ui/app/single_instance.h"

#include <QTemporaryDir>
#include <QtTest>

// One running copy per program folder: a second holder of the same folder
// is refused while the first lives, another folder is independent.
class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onePerProgramFolder()
    {
        QTemporaryDir a, b;
        const QByteArray previous = qgetenv("TAMARACK_HOME");
        qputenv("TAMARACK_HOME", a.path().toLocal8Bit());
        auto first = std::make_unique<SingleInstance>();
        SingleInstance second;
        QCOMPARE(first->lockPath(), second.lockPath());
        QVERIFY(first->acquire());
        QVERIFY(first->acquire());    // asking again keeps the lock
        QVERIFY(!second.acquire());

        qputenv("TAMARACK_HOME", b.path().toLocal8Bit());
        SingleInstance other;
        QVERIFY(other.lockPath() != first->lockPath());
        QVERIFY(other.acquire());

        first.reset();
        QVERIFY(second.acquire());
        qputenv("TAMARACK_HOME", previous);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
