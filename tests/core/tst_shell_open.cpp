// Opening a file with the desktop's program: whether a program took it.
#include "core/shell_open.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestShellOpen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The opener stands in for xdg-open: it finds no program (exit 3), or
    // starts one, or keeps busy with the program it started.
    void openedOnlyWhenAProgramTookTheFile_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<bool>("opened");
        QTest::addRow("no program for the kind") << QByteArray("exit 3") << false;
        QTest::addRow("a program took it") << QByteArray("exit 0") << true;
        QTest::addRow("busy with the program") << QByteArray("/bin/sleep 4") << true;
        QTest::addRow("no opener on the computer") << QByteArray() << false;
    }
    void openedOnlyWhenAProgramTookTheFile()
    {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        QSKIP("the system's own call answers there");
#endif
        QFETCH(QByteArray, opener);
        QFETCH(bool, opened);
        QTemporaryDir bin;
        if (!opener.isEmpty()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" + opener + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        const bool result = ShellOpen(bin.filePath(QStringLiteral("Exp261213_142305.xlsx")));
        qputenv("PATH", path);
        QCOMPARE(result, opened);
    }
};

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shell_open.moc"
