// "백업 및 복원" under "보조관리(&T)": its authority, the list, "지금 백업"
// and "복원" after the question naming the backup's date.
#include "db/backup.h"
#include "grid/sheet.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "ui/app/frm_backup.h"
#include "ui/app/frm_main.h"
#include "ui/grid/sheet_view.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

class TestFrmBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Code "00" logs in with the ADMIN login id and any other code with CLERK; the user name is
    // the same for both.
    static void loginAs(const QString& code)
    {
        LoginUserInfo u;
        u.loginId = code == QLatin1String("00") ? QStringLiteral("ADMIN") : QStringLiteral("CLERK");
        u.userCode = code;
        u.userName = QStringLiteral("김직원");
        SetLoginUser(u);
    }
    // The company name of office 1 serves as a marker: a successful restore must bring back the
    // value it had when the backup was made.
    static QString office()
    {
        return MainDb().scalar(QStringLiteral("SELECT compname FROM office WHERE code = 1")).toString();
    }
    // Reads grid columns 1 to 4 of one row; the tests use cell 0 as the backup's date in the
    // restore question, 1 as the size, 2 as the kind and 3 as the file name.
    static QStringList row(FrmBackup& w, int row)
    {
        QStringList cells;
        for (int col = 1; col <= 4; ++col) cells << w.spList()->sheet()->text(col, row);
        return cells;
    }
    // Matches the top menu and its entry by exact text, ampersand included; a missing entry
    // returns nullptr, which the caller checks with QVERIFY.
    static QAction* menuEntry(frmMain& w)
    {
        for (QAction* menu : w.menuBar()->actions())
            if (menu->text() == QStringLiteral("보조관리(&T)"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QStringLiteral("백업 및 복원")) return a;
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // Each test starts from a fresh environment and as the administrator, since the
        // data-driven test shows the window refuses clerks even with the menu right.
        env = std::make_unique<TestEnv>();
        loginAs(QStringLiteral("00"));
    }
    // Dropping the environment after each test keeps one test's backups and office changes out of
    // the next.
    void cleanup() { env.reset(); }

    void backUpNowThenRestore()
    {
        FrmBackup w;
        // With no backups yet the list is empty and restore is disabled, so there is nothing to
        // choose.
        QCOMPARE(w.spList()->sheet()->maxRows(), 0);
        QVERIFY(!w.btnRestore()->isEnabled());
        w.btnBackup()->click();
        QCOMPARE(w.backups().size(), 1);
        QStringList first = row(w, 1);
        // A backup made from the button is listed with the manual kind.
        QCOMPARE(first.at(2), QStringLiteral("수동"));
        // A file's copy on SQLite, the server's dump under the database's name.
        if (TestEnv::onPostgres()) QVERIFY2(first.at(3).endsWith(QLatin1String("-manual.dump")), qPrintable(first.at(3)));
        else QVERIFY2(first.at(3).startsWith(QLatin1String("dbMain-")) && first.at(3).endsWith(QLatin1String("-manual.db")),
                      qPrintable(first.at(3)));
        QVERIFY(first.at(1).endsWith(QLatin1String(" KB")));
        QCOMPARE(env->prompter().prompts().last().kind, PromptKind::Info);
        QVERIFY(env->prompter().prompts().last().text.startsWith(QStringLiteral("백업하였습니다.\n")));

        // The name is changed after the backup, so only a real restore can bring back the
        // remembered value.
        const QString before = office();
        MainDb().exec(QStringLiteral("UPDATE office SET compname = '바뀐 이름' WHERE code = 1"));
        // The question quotes the date cell of the chosen row, row 1 being the only backup here.
        const QString question = first.at(0) + QStringLiteral(" 백업으로 복원하시겠습니까?\n지금의 자료는 \"복원 전\" 백업으로 남습니다.");

        // No leaves everything as it is; the question's default is No.
        env->prompter().clear();
        env->prompter().queue(Answer::No);
        // Answering No records just the question, leaves the changed name in place and adds no
        // backup.
        w.btnRestore()->click();
        QCOMPARE(env->prompter().prompts().size(), 1);
        QCOMPARE(env->prompter().prompts().first().text, question);
        QCOMPARE(env->prompter().prompts().first().defaultAnswer, Answer::No);
        QCOMPARE(office(), QStringLiteral("바뀐 이름"));
        QCOMPARE(w.backups().size(), 1);

        env->prompter().clear();
        env->prompter().queue(Answer::Yes);
        // Answering Yes asks the same question, then reports the restore together with the backup
        // taken of the data as it stood before.
        w.btnRestore()->click();
        QCOMPARE(env->prompter().prompts().first().text, question);
        QVERIFY2(env->prompter().prompts().last().text.startsWith(QStringLiteral("복원하였습니다.\n복원 전의 자료: ")),
                 qPrintable(env->prompter().prompts().last().text));
        QCOMPARE(office(), before);
        // The safety backup taken before restoring is the second entry and is listed in row 1,
        // ahead of the manual one.
        QCOMPARE(w.backups().size(), 2);
        QCOMPARE(row(w, 1).at(2), QStringLiteral("복원 전"));
    }

    void restoreWaitsForTheOtherWindows()
    {
        frmMain main;
        main.show();
        auto* w = qobject_cast<FrmBackup*>(main.openBackupWindow());
        QVERIFY(w);
        // A backup must exist, otherwise restoreChosen would have nothing to restore.
        w->backupNow();
        // Any other child window in the MDI area blocks the restore.
        QWidget* other = main.addChildWindow(new QWidget);
        other->setWindowTitle(QStringLiteral("다른 창"));
        env->prompter().clear();
        w->restoreChosen();
        // Only the refusal is shown; the restore question is never asked while the other window is
        // open.
        QCOMPARE(env->prompter().texts(), QStringList{QStringLiteral("다른 창을 모두 닫은 뒤에 복원하세요.")});
        // A second request brings the open window to the front.
        QCOMPARE(main.openBackupWindow(), w);
    }

    // As a clerk works it from the keyboard inside the main window: Alt+N
    // backs up (the main menu has Alt+B), Alt+R asks before restoring and
    // Enter takes the question's default No, Esc closes the window.
    void accessKeysAndEscape()
    {
        // Real message boxes replace the scripted prompter, so every answer has to be given by a
        // key press through DialogAnswers.
        real_input::RealPrompter real;
        frmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* w = qobject_cast<FrmBackup*>(main.openBackupWindow());
        QVERIFY(w);
        // Alt access keys reach the backup window only once the focus is inside it.
        QVERIFY(real_input::WaitFor([&] { return w->isAncestorOf(QApplication::focusWidget()); }));

        real_input::DialogAnswers done;
        // The Return is queued before Alt+N so it closes the confirmation box as soon as it
        // appears; waitAll fails if the box never came.
        done.key(Qt::Key_Return);
        real_input::Key(Qt::Key_N, Qt::AltModifier);
        QVERIFY(done.waitAll());
        QCOMPARE(w->backups().size(), 1);
        QCOMPARE(done.texts().size(), 1);
        QVERIFY(done.texts().first().startsWith(QStringLiteral("백업하였습니다.\n")));

        // Back in the main window, as a window manager hands it back after the box.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(real_input::WaitFor([&] { return w->isAncestorOf(QApplication::focusWidget()); }));
        // The name changes only after the backup, so an accidental restore would show up as the
        // old name.
        QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE office SET compname = '바뀐 이름' WHERE code = 1")));
        real_input::DialogAnswers question;
        question.key(Qt::Key_Return);
        real_input::Key(Qt::Key_R, Qt::AltModifier);
        QVERIFY(question.waitAll());
        QCOMPARE(question.texts().size(), 1);
        QVERIFY(question.texts().first().endsWith(
            QStringLiteral(" 백업으로 복원하시겠습니까?\n지금의 자료는 \"복원 전\" 백업으로 남습니다.")));
        // Enter took the default No, so the changed name and the single backup remain.
        QCOMPARE(office(), QStringLiteral("바뀐 이름"));
        QCOMPARE(w->backups().size(), 1);

        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(real_input::WaitFor([&] { return w->isAncestorOf(QApplication::focusWidget()); }));
        real_input::Key(Qt::Key_Escape);
        // Esc closes the sub-window; the wait lasts until the MDI area has no sub-windows left.
        QVERIFY(real_input::WaitFor([&] { return main.mdiArea()->subWindowList().isEmpty(); }));
    }

    void menuEntryIsTheAdministratorsOnly_data()
    {
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("refusal");
        // The administrator gets the window without any menu right being granted.
        QTest::addRow("administrator") << "00" << false << "";
        // A clerk without the right is refused at the menu-right check, naming the menu.
        QTest::addRow("clerk without the right") << "01" << false << "해당메뉴[백업 및 복원] 사용권한이 없습니다.";
        // Even with the right granted, the window itself turns a clerk away.
        QTest::addRow("clerk with the right") << "01" << true << "백업 및 복원은 관리자만 사용할 수 있습니다.";
    }

    void menuEntryIsTheAdministratorsOnly()
    {
        QFETCH(QString, userCode);
        QFETCH(bool, granted);
        QFETCH(QString, refusal);
        if (granted) {
            // Only for granted rows is the menu registered and its right given to this user code
            // before logging in.
            const MenuEntry e = RegisterMenu(MainDb(), QStringLiteral("FrmBackup"), QStringLiteral("백업 및 복원"));
            QVERIFY(GrantMenuRight(MainDb(), e.menuId, userCode));
        }
        loginAs(userCode);
        frmMain main;
        QAction* entry = menuEntry(main);
        QVERIFY(entry);
        env->prompter().clear();
        entry->trigger();
        QMdiArea* area = main.mdiArea();
        // An empty refusal means the window must open as the only sub-window, with its title;
        // otherwise no sub-window opens and the last message is the refusal.
        if (refusal.isEmpty()) {
            QCOMPARE(area->subWindowList().size(), 1);
            QVERIFY(qobject_cast<FrmBackup*>(area->subWindowList().first()->widget()));
            QCOMPARE(area->subWindowList().first()->widget()->windowTitle(), QStringLiteral("백업 및 복원"));
        } else {
            QCOMPARE(area->subWindowList().size(), 0);
            QCOMPARE(env->prompter().texts().last(), refusal);
        }
    }
};

QTEST_MAIN(TestFrmBackup)
#include "tst_frm_backup.moc"
