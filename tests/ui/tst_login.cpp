#include "support/test_env.h"

#include "core/settings.h"
#include "core/text.h"
#include "rules/login.h"
#include "ui/app/frm_login.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
void addUser(const QString& code, const QString& id, const QString& password)
{
    MainDb().exec(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode, hidden) "
                                 "VALUES ('%1', '%2', '%3', '%4', 1, 0)")
                      .arg(SqlText(code), SqlText(id), SqlText(password), QStringLiteral("사용자") + code));
}

QString setting(const QString& key)
{
    return Settings::get(QStringLiteral("Config"), key);
}

void setSetting(const QString& key, const QString& value)
{
    Settings::save(QStringLiteral("Config"), key, value);
}

int loginRows()
{
    return CountRows(QStringLiteral("userlog"), QStringLiteral("bigo = '◈로그인'"));
}

// Shows the window as the program does and waits until the id box has the
// focus with its text selected.
void showWindow(FrmLogin& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(w.txtUser()->hasFocus());
    QTRY_VERIFY(w.txtUser()->hasSelectedText() || w.txtUser()->text().isEmpty());
}
void clickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}
} // namespace

class TestLoginWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    ScriptedPrompter& prompter() { return env->prompter(); }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void init()
    {
        env->resetDatabase();
        env->clearSettings();
        SetLoginUser({});
        prompter().clear();
        addUser(QStringLiteral("01"), QStringLiteral("KIM"), QStringLiteral("Secret"));
    }

    // A first start: ADMIN is offered with the hint in clear, and Enter,
    // Enter logs in as the administrator.
    void firstStartAdminWithEnterEnter()
    {
        FrmLogin w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tamarack 로그인"));
        showWindow(w);
        QCOMPARE(w.txtUser()->text(), QStringLiteral("ADMIN"));
        QCOMPARE(w.txtPass()->text(), QStringLiteral("엔터를 치세요"));
        QCOMPARE(w.txtPass()->echoMode(), QLineEdit::Normal);
        QTest::keyClick(w.txtUser(), Qt::Key_Return);
        QTRY_VERIFY(w.txtPass()->hasFocus());
        QTest::keyClick(w.txtPass(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QCOMPARE(LoginUser().userCode, QStringLiteral("00"));
        QCOMPARE(loginRows(), 0);   // the administrator is never logged
        QVERIFY(prompter().prompts().isEmpty());
        // The id was not changed: nothing to remember.
        QVERIFY(!Settings::contains(QStringLiteral("Config"), QStringLiteral("RecentID")));
    }

    // Typing another id (in lower case) replaces the selected one, turns
    // the hint into an empty password box, and the login remembers the id.
    void typedIdAndPassword()
    {
        FrmLogin w;
        showWindow(w);
        QTest::keyClicks(w.txtUser(), QStringLiteral("kim"));
        QCOMPARE(w.txtUser()->text(), QStringLiteral("KIM"));
        QCOMPARE(w.txtPass()->text(), QString());
        QCOMPARE(w.txtPass()->echoMode(), QLineEdit::Password);
        QTest::keyClick(w.txtUser(), Qt::Key_Return);
        QTRY_VERIFY(w.txtPass()->hasFocus());
        QTest::keyClicks(w.txtPass(), QStringLiteral("Secret"));
        QTest::keyClick(w.txtPass(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(LoginUser().userCode, QStringLiteral("01"));
        QCOMPARE(loginRows(), 1);
        QCOMPARE(setting(QStringLiteral("RecentID")), QStringLiteral("KIM"));
    }

    void arrowKeysMoveBetweenBoxes()
    {
        FrmLogin w;
        showWindow(w);
        QTest::keyClick(w.txtUser(), Qt::Key_Down);
        QTRY_VERIFY(w.txtPass()->hasFocus());
        QTest::keyClick(w.txtPass(), Qt::Key_Up);
        QTRY_VERIFY(w.txtUser()->hasFocus());
        QVERIFY(w.isVisible());
        QCOMPARE(w.flow().attempts(), 0);
    }

    // Two failures keep the window with the focus in the password box; the
    // third ends it.
    void threeFailuresEnd()
    {
        setSetting(QStringLiteral("RecentID"), QStringLiteral("KIM"));
        FrmLogin w;
        showWindow(w);
        QTest::keyClick(w.txtUser(), Qt::Key_Return);
        QTRY_VERIFY(w.txtPass()->hasFocus());
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::keyClicks(w.txtPass(), QStringLiteral("wrong"));
            QTest::keyClick(w.txtPass(), Qt::Key_Return);
            QVERIFY(w.isVisible());
            QCOMPARE(prompter().texts().last(), QStringLiteral("유저명과 암호가 일치하지 않습니다.\n\n"
                                                               "존재하지 않는 유저명이거나,\n"
                                                               "암호가 잘못 입력되었습니다.\n\n"
                                                               "※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요."));
            QTRY_VERIFY(w.txtPass()->hasFocus());
            QTRY_VERIFY(w.txtPass()->hasSelectedText());
        }
        QTest::keyClicks(w.txtPass(), QStringLiteral("wrong"));
        QTest::keyClick(w.txtPass(), Qt::Key_Return);
        QCOMPARE(prompter().texts().last(), QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(loginRows(), 0);
        QVERIFY(LoginUser().userCode.isEmpty());
    }

    // An empty id is refused without counting an attempt.
    void emptyIdIsNotAnAttempt()
    {
        FrmLogin w;
        showWindow(w);
        QTest::keyClick(w.txtUser(), Qt::Key_Delete);
        QCOMPARE(w.txtUser()->text(), QString());
        QTest::mouseClick(w.btnLogin(), Qt::LeftButton);
        QCOMPARE(prompter().texts(), QStringList{QStringLiteral("사용자 ID를 입력하세요.")});
        QCOMPARE(w.flow().attempts(), 0);
        QTRY_VERIFY(w.txtUser()->hasFocus());
        QVERIFY(w.isVisible());
    }

    // The remembered id and password fill the window; unticking "저장"
    // forgets the password at once.
    void rememberedIdAndPassword()
    {
        setSetting(QStringLiteral("RecentID"), QStringLiteral("kim"));
        setSetting(QStringLiteral("SavePWD"), QStringLiteral("1"));
        setSetting(QStringLiteral("passwd"), Base64Encode(QStringLiteral("Secret")));
        {
            FrmLogin w;
            showWindow(w);
            QCOMPARE(w.txtUser()->text(), QStringLiteral("KIM"));
            QCOMPARE(w.txtPass()->text(), QStringLiteral("Secret"));
            QCOMPARE(w.txtPass()->echoMode(), QLineEdit::Password);
            QVERIFY(w.chkSavePwd()->isChecked());
            // No desktop key store runs under the tests: the tip says where the
            // password goes instead. Windows' credential store is always there.
#ifdef Q_OS_WIN
            QCOMPARE(w.chkSavePwd()->toolTip(),
                     QStringLiteral("이 컴퓨터에 암호를 기억합니다.\n암호는 Windows 자격 증명 관리자에 보관됩니다."));
#else
            QCOMPARE(w.chkSavePwd()->toolTip(),
                     QStringLiteral("이 컴퓨터에 암호를 기억합니다.\n키 저장소가 없어 암호는 이 컴퓨터의 설정 파일(본인만 읽을 수 있는 파일)에만 보관됩니다."));
#endif
            clickBox(w.chkSavePwd());
            QCOMPARE(setting(QStringLiteral("SavePWD")), QStringLiteral("0"));
            QCOMPARE(setting(QStringLiteral("passwd")), QString());
            clickBox(w.chkSavePwd());
#ifndef Q_OS_WIN   // there the password goes to the credential store alone
            QCOMPARE(setting(QStringLiteral("passwd")), Base64Encode(QStringLiteral("Secret")));
#endif
            QTest::keyClick(w.txtUser(), Qt::Key_Return);
            QTest::keyClick(w.txtPass(), Qt::Key_Return);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(LoginUser().loginId, QStringLiteral("KIM"));
        }
        // The next start shows the same.
        FrmLogin again;
        QCOMPARE(again.txtPass()->text(), QStringLiteral("Secret"));
    }

    // A user with an empty password, after another id was typed: the hint
    // comes back only when the window opens for that id.
    void emptyPasswordHintForRememberedUser()
    {
        addUser(QStringLiteral("02"), QStringLiteral("LEE"), QString());
        setSetting(QStringLiteral("RecentID"), QStringLiteral("LEE"));
        FrmLogin w;
        showWindow(w);
        QCOMPARE(w.txtPass()->text(), QStringLiteral("엔터를 치세요"));
        QCOMPARE(w.txtPass()->echoMode(), QLineEdit::Normal);
        QTest::keyClick(w.txtUser(), Qt::Key_Return);
        QTest::keyClick(w.txtPass(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(LoginUser().userCode, QStringLiteral("02"));
    }

    void escAsksBeforeEnding_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the window") << false;
        QTest::newRow("yes ends") << true;
    }
    void escAsksBeforeEnding()
    {
        QFETCH(bool, yes);
        FrmLogin w;
        showWindow(w);
        prompter().queue(yes ? Answer::Yes : Answer::No);
        QTest::keyClick(w.txtUser(), Qt::Key_Escape);
        QCOMPARE(prompter().texts(), QStringList{QStringLiteral("프로그램을 종료하시겠습니까?")});
        QCOMPARE(prompter().prompts().first().defaultAnswer, Answer::Yes);
        QCOMPARE(w.isVisible(), !yes);
        if (yes) QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(loginRows(), 0);
    }

    // The close box ends the program without a question.
    void closeBoxEndsAtOnce()
    {
        FrmLogin w;
        showWindow(w);
        QVERIFY(w.close());
        QVERIFY(prompter().prompts().isEmpty());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestLoginWindow)
#include "tst_login.moc"
