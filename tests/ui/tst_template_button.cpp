// "양식 만들기" of the import window on the demo database: the chosen
// kitchen's sheet of the chosen month, written into the export folder.
#include "core/paths.h"
#include "orders/demo_data.h"
#include "orders/order_sheet_file.h"
#include "rules/find_register.h"
#include "rules/login.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/uc_find_box.h"
#include "ui/masters/find_windows.h"
#include "ui/orders/frm_tool_batch_sale2.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

// Each test builds a fresh TestEnv, so prompts, the database and any files written in the export
// folder do not carry over from one test to the next.
class TestTemplateButton : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init()
    {
        // The environment comes first because the demo data and the ADMIN login both act on it.
        // The window's customer box looks names up through the find windows, so those must be
        // registered before the window opens.
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(LoadDemoData(MainDb()));
        QVERIFY(GetLoginUserInfo(QStringLiteral("ADMIN")));
        RegisterFindWindows();
    }
    void cleanup()
    {
        // Find windows are cleared before the environment is dropped, which is init's order
        // reversed.
        FindWindows().clear();
        env.reset();
    }

    void writesTheChosenKitchensMonth()
    {
        FrmTool_BatchSale2 w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.btnTemplate()->text(), QStringLiteral("양식 만들기"));

        // Nothing chosen yet: the customer is asked for first.
        w.btnTemplate()->click();
        // The prompter records each message instead of showing it, so this list holds exactly what
        // the click reported. Focus is left in the customer name box.
        QCOMPARE(env->prompter().texts(), QStringList{"거래처는 필수입니다."});
        QCOMPARE(QApplication::focusWidget(), w.fbCust()->nameBox());

        CommitText(QStringLiteral("한빛초등학교"));
        PressKey(Qt::Key_Return);
        QCOMPARE(w.fbCust()->code(), QStringLiteral("K0001"));
        // A month of 13 is accepted by the text box and refused only by the button. The customer
        // is already chosen at this point, so this is the message that comes next.
        w.txtYYYYMM()->setText(QStringLiteral("2027-13"));
        env->prompter().clear();
        w.btnTemplate()->click();
        QCOMPARE(env->prompter().texts(), QStringList{"거래월이 잘못입력되었습니다."});

        w.txtYYYYMM()->setText(QStringLiteral("2027-02"));
        w.chkGood()->setChecked(true);
        // The same choices are clicked twice. The second file gets a _2 suffix instead of
        // overwriting the first, so the loop checks the names in this order.
        for (const QString& expected : {QStringLiteral("2월 한빛초(우수).xlsx"), QStringLiteral("2월 한빛초(우수)_2.xlsx")}) {
            env->prompter().clear();
            w.btnTemplate()->click();
            const QString path = ProgramSubfolder(QStringLiteral("ExpExcel")) + QLatin1Char('/') + expected;
            QCOMPARE(env->prompter().texts().size(), 1);
            const QString told = env->prompter().texts().first();
            // The row count in the message depends on the demo data, so only the message's form is
            // matched. Its last line must be the written file's path with native separators.
            QVERIFY2(QRegularExpression(QStringLiteral("^양식을 만들었습니다.\\(상품 \\d+행\\)\n")).match(told).hasMatch(),
                     qPrintable(told));
            QVERIFY2(told.endsWith(QDir::toNativeSeparators(path)), qPrintable(told));
            OrderSheetFile file;
            QVERIFY(file.open(path));
            QCOMPARE(file.sheetNames(), QStringList{"2월 한빛초(우수)"});
        }
    }
};

QTEST_MAIN(TestTemplateButton)
#include "tst_template_button.moc"
