// The "기초자료" menu of the main window and the two windows only it reaches:
// the product classes and the office's issuer details, driven as the clerk
// drives them, on a real database.
#include "grid/sheet.h"
#include "rules/login_user.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/app/frm_main.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/modal.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_office.h"
#include "ui/masters/frm_prod_class.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

// Each test slot gets a fresh TestEnv from init and loses it in cleanup, so the database and the
// prompter's recorded messages never carry over from one test to the next.
class TestMasterMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Code "00" gets the login id ADMIN and any other code gets KIM; the result becomes the global
    // login user whose code decides what the menus allow.
    static void loginAs(const QString& code)
    {
        LoginUserInfo u;
        u.loginId = code == QLatin1String("00") ? QStringLiteral("ADMIN") : QStringLiteral("KIM");
        u.userCode = code;
        u.userName = QStringLiteral("김직원");
        SetLoginUser(u);
    }
    // The row is 1-based and becomes the model row row - 1; model column 0 holds the class name,
    // read back through the sheet as column 1.
    static void typeName(SheetView* grid, int row, const QString& name)
    {
        Sheet* s = grid->sheet();
        grid->setFocus();
        // The editor opens when the cell becomes current.
        grid->setCurrentIndex(s->index(row - 1, 1));
        // Making column 1 current first means column 0 is always a real change of cell, so its
        // editor opens even if that cell was already current.
        grid->setCurrentIndex(s->index(row - 1, 0));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(s->index(row - 1, 0)));
        // On failure, QVERIFY returns only from this helper; the calling test goes on and fails at
        // its next check.
        QVERIFY(editor);
        editor->setFocus();
        editor->selectAll();
        CommitText(name, editor);
        // Emitting commitData hands the editor's text to the sheet as if editing had ended, which
        // is what starts the save; without it the name stays in the editor.
        Q_EMIT grid->itemDelegate()->commitData(editor);
    }
    static QString className(const QString& code)
    {
        // The codes passed here are fixed digit strings; a code with no row reads as an empty
        // string, which the deletion check relies on.
        return MainDb().scalar(QStringLiteral("SELECT name FROM pclass WHERE code = '") + code + QLatin1Char('\''))
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        loginAs(QStringLiteral("00"));
        RegisterFindWindows();
    }
    void cleanup() { env.reset(); }

    void menuFollowsTheFunctions()
    {
        frmMain w;
        const QList<QAction*> menus = w.menuBar()->actions();
        QCOMPARE(menus.value(0)->text(), QStringLiteral("주문개발(&1)"));
        QCOMPARE(menus.value(1)->text(), QStringLiteral("기초자료(&B)"));
        QStringList entries;
        // Texts are collected in menu order, so the comparison checks both the order and the count
        // of eight entries.
        for (QAction* a : w.mastersMenu()->actions()) entries << a->text();
        QCOMPARE(entries, (QStringList{"거래처 관리", "상품 관리", "담당자 관리", "거래처 그룹", "상품 재질", "휴일 관리",
                                       "상품 분류", "사업장 정보"}));
    }

    // The lists open as child windows to manage records: nothing to pick.
    void listsOpenInManagementMode()
    {
        frmMain w;
        w.show();
        QWidget* list = w.openMaster(QStringLiteral("거래처 관리"));
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("FrmCust_sel"));
        QVERIFY(!list->findChild<QPushButton*>(QStringLiteral("btnSel"))->isVisibleTo(list));
        // A second open of the same entry returns the same widget, and the MDI area still holds a
        // single child window.
        QCOMPARE(w.openMaster(QStringLiteral("거래처 관리")), list);   // brought to the front, not twice
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    }

    void refusedWithoutAuthority_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("told");
        QTest::addRow("customers") << "거래처 관리" << "해당메뉴[거래처 추가/수정] 사용권한이 없습니다.";
        QTest::addRow("classes") << "상품 분류" << "해당메뉴[상품 추가/수정] 사용권한이 없습니다.";
        QTest::addRow("holidays") << "휴일 관리" << "해당메뉴[휴일 관리] 사용권한이 없습니다.";
        // The office row expects the administrator-only message rather than the "해당메뉴[...]"
        // pattern used for the other entries.
        QTest::addRow("office") << "사업장 정보" << "사업장 정보는 관리자만 수정할 수 있습니다.";
    }
    void refusedWithoutAuthority()
    {
        QFETCH(QString, entry);
        QFETCH(QString, told);
        // Code "01" is logged in under the id KIM, and each row expects that user to be refused.
        loginAs(QStringLiteral("01"));
        frmMain w;
        QVERIFY(!w.openMaster(entry));
        // Exactly one message is expected, and openMaster returned null without adding any child
        // window.
        QCOMPARE(env->prompter().texts(), QStringList{told});
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    }

    // Large, middle and small classes typed in turn take their paths under
    // the chosen class; a class with products stays.
    void classesAddedUnderTheChosenOne()
    {
        frmMain w;
        w.show();
        auto* classes = qobject_cast<FrmProdClass*>(w.openMaster(QStringLiteral("상품 분류")));
        QVERIFY(classes);
        QVERIFY(QTest::qWaitForWindowExposed(classes));
        // Grids 0, 1 and 2 hold the large, middle and small classes.
        SheetView* large = classes->grid(0);
        SheetView* middle = classes->grid(1);
        SheetView* small = classes->grid(2);
        QCOMPARE(large->sheet()->maxRows(), 1);   // the entry row

        // A middle class needs its large class first.
        typeName(middle, 1, QStringLiteral("채소"));
        QCOMPARE(env->prompter().texts(), QStringList{"먼저 왼쪽에서 대분류를 선택하세요."});
        QCOMPARE(middle->sheet()->text(1, 1), QString());

        typeName(large, 1, QStringLiteral("농산물"));
        // QTRY_COMPARE keeps processing events until the code appears or the wait times out.
        QTRY_COMPARE(large->sheet()->text(2, 1), QStringLiteral("01"));
        typeName(large, 2, QStringLiteral("수산물"));
        QTRY_COMPARE(large->sheet()->text(2, 2), QStringLiteral("02"));
        // Three rows means two saved classes plus the entry row.
        QCOMPARE(large->sheet()->maxRows(), 3);
        large->setActiveCell(1, 1);
        typeName(middle, 1, QStringLiteral("채소"));
        QTRY_COMPARE(middle->sheet()->text(2, 1), QStringLiteral("0101"));
        middle->setActiveCell(1, 1);
        typeName(small, 1, QStringLiteral("잎채소"));
        // Codes extend their parent's code: large "01", then middle "01" + "01" = "0101", then
        // small "0101" + "0001" = "01010001".
        QTRY_COMPARE(small->sheet()->text(2, 1), QStringLiteral("01010001"));
        QCOMPARE(className(QStringLiteral("01010001")), QStringLiteral("잎채소"));

        // Choosing the other large class shows its (no) middle classes.
        large->setActiveCell(1, 2);
        // The large class "02" has no middle classes, so only the entry row is left.
        QCOMPARE(middle->sheet()->maxRows(), 1);
        large->setActiveCell(1, 1);
        QCOMPARE(middle->sheet()->text(1, 1), QStringLiteral("채소"));

        // A product now points at the small class, so its deletion has to be refused even after
        // the user answers Yes.
        MainDb().exec(QStringLiteral("INSERT INTO product_m (code, name, classcode) VALUES ('P1', '상추', '01010001')"));
        env->prompter().clear();
        env->prompter().queue(Answer::Yes);
        small->setFocus();
        small->setActiveCell(1, 1);
        // F4 is the delete key; the Yes queued above answers the confirmation, and the in-use
        // message follows.
        QTest::keyClick(classes, Qt::Key_F4);
        QCOMPARE(env->prompter().texts().last(),
                 QStringLiteral("해당 데이터가 「상품관리」에서 사용중이기 때문에 삭제할 수 없습니다."));
        QCOMPARE(className(QStringLiteral("01010001")), QStringLiteral("잎채소"));

        // An unused large class goes.
        env->prompter().clear();
        env->prompter().queue(Answer::Yes);
        large->setFocus();
        large->setActiveCell(1, 2);
        QTest::keyClick(classes, Qt::Key_F4);
        QCOMPARE(className(QStringLiteral("02")), QString());
        // Two rows remain: the large class "01" and the entry row.
        QCOMPARE(large->sheet()->maxRows(), 2);
    }

    // The office's details as the delivery note prints them; the name panel's
    // office name follows at once.
    void officeDetailsSaved()
    {
        // If a QVERIFY inside the hook fails, it returns only from the lambda, so played stays
        // false and the check after openMaster catches it.
        bool played = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* office = qobject_cast<FrmOffice*>(&d);
            QVERIFY(office);
            QCOMPARE(office->windowTitle(), QStringLiteral("사업장 정보"));
            office->field(QStringLiteral("compname"))->setText(QString());
            // F2 saves; with an empty company name, the only message expected is the
            // required-field notice.
            QTest::keyClick(office, Qt::Key_F2);
            QCOMPARE(env->prompter().texts(), QStringList{"[상호명]은(는) 필수 입력 사항입니다."});
            // The apostrophe has to survive the save unchanged, as the compname query below
            // checks.
            office->field(QStringLiteral("compname"))->setText(QStringLiteral("노르베일's 푸드"));
            office->field(QStringLiteral("fax"))->setText(QStringLiteral("02-464-1235"));
            QTest::keyClick(office, Qt::Key_F2);
            QCOMPARE(office->result(), int(QDialog::Accepted));
            played = true;
        });
        frmMain w;
        // The office window runs as a modal dialog inside openMaster, so no child window is
        // returned.
        QVERIFY(!w.openMaster(QStringLiteral("사업장 정보")));
        QVERIFY(played);
        QCOMPARE(MainDb().scalar(QStringLiteral("SELECT compname FROM office WHERE code = 1")).toString(),
                 QStringLiteral("노르베일's 푸드"));
        QCOMPARE(MainDb().scalar(QStringLiteral("SELECT fax FROM office WHERE code = 1")).toString(),
                 QStringLiteral("02-464-1235"));
        // The login user's office name must change right after the save, without logging in again.
        QCOMPARE(LoginUser().officeName, QStringLiteral("노르베일's 푸드"));
    }
};

QTEST_MAIN(TestMasterMenu)
#include "tst_master_menu.moc"
