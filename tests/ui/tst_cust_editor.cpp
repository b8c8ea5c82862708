// The customer editor driven by keys on a real database: through the list's
// add and edit buttons, and its refusals that keep the clerk's typing.
#include "core/settings.h"
#include "core/text.h"
#include "grid/sheet.h"
#include "masters/code_table_store.h"
#include "masters/zip_store.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_cust_save.h"
#include "ui/masters/frm_cust_sel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPushButton>
#include <QtTest>

namespace {
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

QString cell(const QString& sql)
{
    return NullToEmpty(MainDb().scalar(sql));
}

int customers()
{
    return MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM customer")).toInt();
}

// Focuses a text field and commits the text into it, as the Hangul input
// method does.
void typeInto(HCText* field, const QString& text)
{
    field->hWnd()->setFocus(Qt::TabFocusReason);
    field->hWnd()->selectAll();
    CommitText(text);
}
} // namespace

class TestCustEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    QStringList messages()
    {
        QStringList out;
        // The first use of a guarded function registers it and says so; it
        // is not the editor's business.
        for (const QString& t : env->prompter().texts())
            if (!t.contains(QStringLiteral("권한"))) out << t;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB({
            exec("INSERT INTO customer (code, ocode, part, compname, compalias, gcode) VALUES ('ABC123', 1, 1, '한빛초등학교', '한빛초', 1)");
            exec("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('000000', 'ABC123', 0, 0)");
            exec("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202603', 'ABC123', 0, 0)");
            exec("INSERT INTO local_user (code, loginid, name, ocode) VALUES ('01', 'KIM', '김담당', 1)");
        });
        LoginUserInfo user;
        user.userCode = QStringLiteral("00");
        user.officeCode = 1;
        SetLoginUser(user);
        RegisterFindWindows();
    }
    void cleanup()
    {
        FindWindows().clear();
        env.reset();
    }

    // F2 in the list with "계속 등록하기" ticked adds two customers in one
    // opening of the editor; the edit button then changes one, and its
    // opening balance moves the monthly rows.
    void addTwiceThenEditThroughTheList()
    {
        FrmCust_sel list;
        list.FindRecords(QString(), QStringLiteral("1"));
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        const int rowsBefore = list.grid()->sheet()->maxRows();

        QString addedAfterFirst;
        {
            DialogScript script;
            script.expect<FrmCust_save>(QStringLiteral("FrmCust_save"), [&](FrmCust_save& e) {
                QVERIFY(QTest::qWaitForWindowActive(&e));
                QCOMPARE(e.windowTitle(), QStringLiteral("거래처 - 『신규입력』"));
                QVERIFY(e.continueAddBox()->isVisible());
                QCOMPARE(e.tradeKindBox()->ListIndex(), 1);
                QVERIFY(!e.htField(15)->isEnabled());   // a sales customer owes nothing opening
                e.continueAddBox()->setChecked(true);

                typeInto(e.htField(1), QStringLiteral("(주)한빛식품"));
                PressKey(Qt::Key_Return);
                QCOMPARE(e.htField(16)->Text(), QStringLiteral("한빛식품"));
                PressKey(Qt::Key_F2);
                QVERIFY(e.isVisible());
                QCOMPARE(e.htField(1)->Text(), QString());
                addedAfterFirst = e.AddedRec();

                // An alias typed first is the clerk's: the name does not overwrite it.
                typeInto(e.htField(16), QStringLiteral("우리새솔"));
                typeInto(e.htField(1), QStringLiteral("새솔유치원"));
                PressKey(Qt::Key_Return);
                QCOMPARE(e.htField(16)->Text(), QStringLiteral("우리새솔"));
                PressKey(Qt::Key_F2);
                e.findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
            });
            list.addRecord();
            QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join(',')));
            QVERIFY(script.missing().isEmpty());
        }
        QCOMPARE(addedAfterFirst, QStringLiteral("000001") + QChar(0) + QStringLiteral("(주)한빛식품"));
        QCOMPARE(messages(), (QStringList{"자료가 저장되었습니다.", "자료가 저장되었습니다."}));
        QCOMPARE(cell("SELECT compalias FROM customer WHERE code = '000002'"), QStringLiteral("우리새솔"));
        // Each new customer got its opening row and one per month already kept.
        QCOMPARE(cell("SELECT COUNT(*) FROM cust_base WHERE ccode = '000002'"), QStringLiteral("2"));
        Sheet* s = list.grid()->sheet();
        QCOMPARE(s->maxRows(), rowsBefore + 2);
        QCOMPARE(s->text(3, rowsBefore + 1), QStringLiteral("000001"));
        QCOMPARE(s->text(3, rowsBefore + 2), QStringLiteral("000002"));

        env->prompter().clear();
        list.grid()->setActiveCell(3, rowsBefore + 1);
        {
            DialogScript script;
            script.expect<FrmCust_save>(QStringLiteral("FrmCust_save"), [&](FrmCust_save& e) {
                QVERIFY(QTest::qWaitForWindowActive(&e));
                QCOMPARE(e.windowTitle(), QStringLiteral("거래처 - 『수정』"));
                QVERIFY(e.htField(0)->Locked());
                QVERIFY(!e.autoCodeBox()->isEnabled());
                QCOMPARE(e.htField(1)->Text(), QStringLiteral("(주)한빛식품"));
                typeInto(e.htField(18), QStringLiteral("1500"));
                typeInto(e.htField(16), QStringLiteral("한빛"));
                PressKey(Qt::Key_F2);
                QVERIFY(!e.isVisible());
            });
            list.editActiveRecord();
            QVERIFY(script.missing().isEmpty());
        }
        QCOMPARE(messages(), QStringList{"자료가 저장되었습니다."});
        QCOMPARE(cell("SELECT curn_baln_sale FROM customer WHERE code = '000001'").toDouble(), 1500.0);
        QCOMPARE(cell("SELECT SUM(baln_sale) FROM cust_base WHERE ccode = '000001'").toDouble(), 3000.0);
        QCOMPARE(s->maxRows(), rowsBefore + 2);   // rewritten in place
        QCOMPARE(s->text(5, rowsBefore + 1), QStringLiteral("한빛"));
    }

    // Each refusal names what is wrong, writes nothing and keeps what the
    // clerk typed for another try.
    void refusalsKeepTheFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");      // typed with automatic codes off
        QTest::addColumn<QString>("charge");    // typed into the charge box, no Enter
        QTest::addColumn<QString>("openDate");  // typed digits of the opening day
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::addRow("company name missing") << "" << "" << "" << "" << "[상호명]은(는) 필수 입력 사항입니다." << "htField1";
        QTest::addRow("charge typed without Enter")
            << "새솔중학교" << "" << "김담" << ""
            << "담당자 입력후 엔터를 치지 않아 코드를 알수 없습니다.\n담당자에서 엔터를 치세요." << "fbUser";
        QTest::addRow("code taken") << "새솔중학교" << "ABC123" << "" << "" << "『ABC123』는 이미 존재하는 코드입니다." << "";
        QTest::addRow("half a date") << "새솔중학교" << "" << "" << "202603"
                                     << "날짜의 입력형식이 잘못 되었거나,          \n존재하지 않는 날짜입니다." << "hdField0";
    }
    void refusalsKeepTheFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, charge);
        QFETCH(QString, openDate);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        if (!name.isEmpty()) typeInto(e.htField(1), name);
        if (!openDate.isEmpty()) {
            e.hdField(0)->hWnd()->setFocus(Qt::TabFocusReason);
            TypeText(openDate);
        }
        if (!code.isEmpty()) {
            // Typed last: leaving a taken code would keep the focus in it.
            if (e.autoCodeBox()->isChecked()) e.autoCodeBox()->click();
            typeInto(e.htField(0), code);
        }
        if (!charge.isEmpty()) {
            e.chargeBox()->nameBox()->setFocus();
            CommitText(charge);
        }
        env->prompter().clear();
        const int before = customers();
        PressKey(Qt::Key_F2);
        QCOMPARE(messages(), QStringList{message});
        QVERIFY(e.isVisible());
        QCOMPARE(customers(), before);
        QCOMPARE(e.htField(1)->Text(), name);
        if (!code.isEmpty()) QCOMPARE(e.htField(0)->Text(), code);
        if (!focused.isEmpty()) {
            QWidget* owner = Focused();
            while (owner && owner->objectName() != focused) owner = owner->parentWidget();
            QVERIFY2(owner, qPrintable(Focused() ? Focused()->objectName() : QStringLiteral("no focus")));
        }

        if (!charge.isEmpty()) {
            // Enter confirms the user; the save then goes through with it.
            PressKey(Qt::Key_Return);
            QCOMPARE(e.chargeBox()->code(), QStringLiteral("01"));
            PressKey(Qt::Key_F2);
            QCOMPARE(cell("SELECT charge FROM customer WHERE compname = '새솔중학교'"), QStringLiteral("01"));
        }
    }

    // A save the database refuses, or an edited customer that another
    // computer deleted meanwhile, writes nothing and keeps the window as typed.
    void failedSaveKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("vanished");
        QTest::addRow("engine refuses a monthly row") << false;
        QTest::addRow("edited row deleted meanwhile") << true;
    }
    void failedSaveKeepsTheWindow()
    {
        QFETCH(bool, vanished);
        if (!vanished) SQLITE_ONLY();   // the trigger below is written for SQLite
        FrmCust_save e;
        if (vanished) e.SetFormMode(RecordEditor::Edit, QStringLiteral("1"), QStringLiteral("ABC123"));
        else e.SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        typeInto(e.htField(1), QStringLiteral("바다수산"));
        typeInto(e.htField(18), QStringLiteral("700"));
        QVERIFY_DB({
            if (vanished) exec("DELETE FROM customer WHERE code = 'ABC123'");
            else exec("CREATE TRIGGER refuse_base BEFORE INSERT ON cust_base BEGIN SELECT RAISE(ABORT, 'refused'); END");
        });
        env->prompter().clear();
        const int before = customers();
        PressKey(Qt::Key_F2);
        QVERIFY(e.isVisible());
        QCOMPARE(messages().last(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
        QCOMPARE(messages().size(), vanished ? 1 : 2);   // the engine's error box first
        QCOMPARE(customers(), before);
        QCOMPARE(e.htField(1)->Text(), QStringLiteral("바다수산"));
        QCOMPARE(e.htField(18)->Text(), QStringLiteral("700"));
        QCOMPARE(e.htField(0)->Text(), vanished ? QStringLiteral("ABC123") : QString());
    }

    // The code of a customer being edited cannot be typed over.
    void codeIsFixedWhileEditing()
    {
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Edit, QStringLiteral("1"), QStringLiteral("ABC123"));
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        QTest::mouseClick(e.htField(0)->hWnd(), Qt::LeftButton);
        TypeText(QStringLiteral("X"));
        QCOMPARE(messages(), QStringList{"코드는 수정할 수 없습니다."});
        QCOMPARE(e.htField(0)->Text(), QStringLiteral("ABC123"));
    }

    // Enter in the zip code looks it up while the address is empty; a new
    // zip code empties the address it no longer matches.
    void zipCodeByEnter()
    {
        QString message;
        QVERIFY2(ImportZipRows(env->location(), {{"133110", "서울특별시", "성동구", "성수동1가", "1~699"}}, &message),
                 qPrintable(message));
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        typeInto(e.htField(10), QStringLiteral("133-110"));
        PressKey(Qt::Key_Return);
        QCOMPARE(e.htField(10)->Text(), QStringLiteral("133-110"));
        QCOMPARE(e.htField(11)->Text(), QStringLiteral("서울특별시 성동구 성수동1가"));
        QCOMPARE(Focused()->parentWidget(), e.htField(12));
        e.htField(10)->hWnd()->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Return);   // the address is there: on to the group list
        QCOMPARE(Focused(), e.groupBox());
        e.groupBox()->hidePopup();
        e.htField(10)->hWnd()->setFocus(Qt::TabFocusReason);
        TypeText(QStringLiteral("9"));
        QCOMPARE(e.htField(11)->Text(), QString());
    }

    // The extra memo pane is shown or hidden by its button, the window
    // growing and shrinking with it, and the choice is remembered.
    void extraMemoPane()
    {
        int shortHeight = 0;
        {
            FrmCust_save e;
            e.show();
            QVERIFY(QTest::qWaitForWindowActive(&e));
            QVERIFY(!e.extraMemo()->isVisible());
            shortHeight = e.height();
            e.memoButton()->click();
            QVERIFY(e.extraMemo()->isVisible());
            QTRY_VERIFY(e.height() > shortHeight + 60);
        }
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("거래처비고보기")), QStringLiteral("1"));
        FrmCust_save again;
        again.show();
        QVERIFY(again.extraMemo()->isVisible());
    }

    // A short code typed with automatic codes off is completed when left.
    void shortCodeIsCompleted()
    {
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Add, QStringLiteral("0"), QString());
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        if (e.autoCodeBox()->isChecked()) e.autoCodeBox()->click();
        QVERIFY(!e.htField(0)->Locked());
        typeInto(e.htField(0), QStringLiteral("12"));
        PressKey(Qt::Key_Return);
        QCOMPARE(e.htField(0)->Text(), QStringLiteral("120001"));
        // A supplier: the opening payable is open, the receivable not.
        QVERIFY(e.htField(15)->isEnabled());
        QVERIFY(!e.htField(18)->isEnabled());
    }

    void saleStopAndFreeLimitExcludeEachOther()
    {
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.freeLimitBox()->click();
        e.saleStopBox()->click();
        QVERIFY(!e.freeLimitBox()->isChecked());
        QVERIFY(!e.htField(14)->isEnabled());
        e.freeLimitBox()->click();
        QVERIFY(!e.saleStopBox()->isChecked());
        QVERIFY(e.htField(14)->isEnabled());
    }

    // A lookup box that may register opens this editor on the typed word
    // and takes the new customer back.
    void registerFromALookupBox()
    {
        QWidget form;
        auto* box = new ucFindBox(&form);
        box->setFilterVal(QStringLiteral("0"));
        box->setAddNew(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        box->nameBox()->setFocus();
        CommitText(QStringLiteral("(유)푸른들농산"));
        env->prompter().queue(Answer::Yes);
        DialogScript script;
        script.expect<FrmCust_save>(QStringLiteral("FrmCust_save"), [&](FrmCust_save& e) {
            QVERIFY(QTest::qWaitForWindowActive(&e));
            QVERIFY(!e.continueAddBox()->isVisible());
            QCOMPARE(e.tradeKindBox()->ListIndex(), 0);
            QCOMPARE(e.htField(1)->Text(), QStringLiteral("(유)푸른들농산"));
            QCOMPARE(e.htField(16)->Text(), QStringLiteral("푸른들농산"));
            PressKey(Qt::Key_F2);
        });
        PressKey(Qt::Key_Return);
        QVERIFY(script.missing().isEmpty());
        QCOMPARE(box->code(), QStringLiteral("000001"));
        QCOMPARE(cell("SELECT part FROM customer WHERE code = '000001'"), QStringLiteral("0"));
    }

    // The groups edited through "..." are listed again, the chosen one kept.
    void groupsEditedInPlace()
    {
        QVERIFY_DB(exec("INSERT INTO custgroup (code, name) VALUES (2, '학교')"));
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Add, QStringLiteral("1"), QString());
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.groupBox()->FindCODE(QStringLiteral("2"), true);
        DialogScript script;
        script.expect<QDialog>(QStringLiteral("frmCommSprEdit"), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("거래처 그룹/지역 관리"));
            QVERIFY_DB(InsertCode(MainDb(), CustomerGroupTable(), QStringLiteral("가나유치원")));
        });
        e.groupButton()->click();
        QVERIFY(script.missing().isEmpty());
        QCOMPARE(e.groupBox()->count(), 3);
        QCOMPARE(e.groupBox()->Text(), QStringLiteral("학교"));
    }

    // A price level beyond those that exist is shown as the standard price.
    void unknownPriceLevel()
    {
        QVERIFY_DB(exec("UPDATE customer SET multypriceno = 9 WHERE code = 'ABC123'"));
        FrmCust_save e;
        e.SetFormMode(RecordEditor::Edit, QStringLiteral("1"), QStringLiteral("ABC123"));
        QCOMPARE(messages(), QStringList{"존재하지 않는 다중단가가 설정되어 있습니다.\n\n기본단가로 표시하겠습니다. "
                                         "확인후 수정하세요.\n\n현재 설정값: 9"});
        QCOMPARE(e.priceLevelBox()->ListIndex(), 0);
        QCOMPARE(e.priceLevelBox()->count(), 6);
    }
};

QTEST_MAIN(TestCustEditor)
#include "tst_cust_editor.moc"
