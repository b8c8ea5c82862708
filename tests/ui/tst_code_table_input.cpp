// The code-table editor under real input: keys through the window system
// and the real message boxes answered by a key.
#include "masters/code_table_store.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "ui/grid/frm_comm_spr_edit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCodeTableInput : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // F8 with no program for workbooks on the desktop: the clerk is told
    // where the file was written instead of waiting for a window that
    // never comes.
    void exportWithoutAProgramToOpenIt()
    {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        QSKIP("the system's own call answers there, not xdg-open");
#endif
        QVERIFY_DB(MainDb().exec("INSERT INTO custgroup (code, name) VALUES (2, '학교급식')"));
        QTemporaryDir bin;
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 3\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

        real_input::RealPrompter real;
        frmCommSprEdit table;
        table.SetFormMode(CustomerGroupTable());
        table.show();
        QVERIFY(QTest::qWaitForWindowActive(&table));
        real_input::DialogAnswers answers;
        answers.key(Qt::Key_Return).key(Qt::Key_Return);
        real_input::Key(Qt::Key_F8);
        QVERIFY(answers.waitAll());
        qputenv("PATH", path);

        const QStringList files = QDir(env->home() + QStringLiteral("/ExpExcel")).entryList({"*.xlsx"});
        QCOMPARE(files.size(), 1);
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(answers.texts().at(0).startsWith(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?")));
        QCOMPARE(answers.texts().at(1), QStringLiteral("엑셀 파일을 열 수 있는 프로그램이 없습니다.\n내보낸 파일: ")
                                            + QDir::toNativeSeparators(env->home() + QStringLiteral("/ExpExcel/") + files.first()));
    }
};

QTEST_MAIN(TestCodeTableInput)
#include "tst_code_table_input.moc"
