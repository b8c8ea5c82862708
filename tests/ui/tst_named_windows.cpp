// The desktop program's --open: a window opened by its name passes the
// authority of its menu entry, so a clerk without the right gets the
// menu's refusal and no window.
#include "rules/login_user.h"
#include "support/test_env.h"
#include "ui/app/frm_main.h"
#include "ui/app/named_windows.h"
#include "ui/masters/find_windows.h"
#include "ui/orders/import_windows.h"
#include "ui/orders/order_windows.h"

#include <QMdiSubWindow>
#include <QtTest>

// The environment is built once in initTestCase and shared by every test, so each data row resets
// the database and the prompter itself.
class TestNamedWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void loginAs(const QString& code)
    {
        LoginUserInfo u;
        // Only kAdminCode gets the login id ADMIN; any other code gets KIM.
        u.loginId = code == kAdminCode ? QStringLiteral("ADMIN") : QStringLiteral("KIM");
        u.userCode = code;
        SetLoginUser(u);
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        RegisterFindWindows();
        RegisterImportWindows();
        RegisterOrderWindows();
    }

    void openedOnlyWithTheRight_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("refusal");
        QTest::addRow("office") << "FrmOffice" << "사업장 정보는 관리자만 수정할 수 있습니다.";
        QTest::addRow("customer editor") << "FrmCust_save" << "해당메뉴[거래처 추가/수정] 사용권한이 없습니다.";
        QTest::addRow("import") << "FrmTool_BatchSale2" << "해당메뉴[엑셀가져오기(Norvale전용)] 사용권한이 없습니다.";
        QTest::addRow("purchase list") << "FrmRPT_todaybuy" << "해당메뉴[구매할 상품 등록] 사용권한이 없습니다.";
    }
    void openedOnlyWithTheRight()
    {
        QFETCH(QString, form);
        QFETCH(QString, refusal);
        env->resetDatabase();
        env->prompter().clear();
        frmMain main;
        // The clerk login happens after frmMain is built, so the refusal comes from
        // OpenNamedWindow itself.
        loginAs(QStringLiteral("01"));
        QCOMPARE(OpenNamedWindow(main, form), nullptr);
        QCOMPARE(env->prompter().texts(), QStringList{refusal});
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());

        // The same main window is reused: once logged in as kAdminCode, the same name opens
        // exactly one child window.
        loginAs(kAdminCode);
        QWidget* window = OpenNamedWindow(main, form);
        QVERIFY(window);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // The window's object name has to match the requested name apart from letter case.
        QCOMPARE(window->objectName().compare(form, Qt::CaseInsensitive), 0);
    }

    void unknownNameOpensNothing()
    {
        frmMain main;
        loginAs(kAdminCode);
        // An unregistered name returns nullptr and adds no child window.
        QCOMPARE(OpenNamedWindow(main, QStringLiteral("FrmNoSuch")), nullptr);
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    }
};

QTEST_MAIN(TestNamedWindows)
#include "tst_named_windows.moc"
