// The customer editor under real input: keys and clicks through the window
// system and the real message boxes answered by a key.
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "ui/controls/hc_text.h"
#include "ui/masters/frm_cust_save.h"

#include <QLineEdit>
#include <QtTest>

class TestCustEditorInput : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(MainDb().exec("INSERT INTO customer (code, ocode, part, compname, compalias) "
                                 "VALUES ('ABC123', 1, 1, '한빛초등학교', '한빛초')"));
        LoginUserInfo user;
        user.userCode = QStringLiteral("00");
        user.officeCode = 1;
        SetLoginUser(user);
    }
    void cleanup() { env.reset(); }

    // A save refused at the duplicate name, the name corrected: leaving it
    // makes the alias from the new name, as leaving it always does.
    void aliasFollowsTheNameCorrectedAfterARefusedSave()
    {
        real_input::RealPrompter real;
        FrmCust_save editor;
        editor.SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QLineEdit* name = editor.htField(1)->hWnd();
        real_input::Click(name);
        QTRY_VERIFY(name->hasFocus());
        real_input::Type(QStringLiteral("한빛초등학교"));
        real_input::DialogAnswers answers;
        answers.key(Qt::Key_Return);   // "동일 상호명 발견": No is the default
        real_input::Key(Qt::Key_F2);
        QVERIFY(answers.waitAll());
        QCOMPARE(answers.texts().size(), 1);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM customer").toInt(), 1);

        // Back in the editor, as a window manager hands it back after the box.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTRY_VERIFY(name->hasFocus());
        real_input::Key(Qt::Key_A, Qt::ControlModifier);
        real_input::Type(QStringLiteral("새빛초등학교"));
        real_input::Key(Qt::Key_Tab);
        QCOMPARE(editor.htField(16)->Text(), QStringLiteral("새빛초등학교"));
    }
};

QTEST_MAIN(TestCustEditorInput)
#include "tst_cust_editor_input.moc"
