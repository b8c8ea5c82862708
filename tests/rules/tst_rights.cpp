// The rights hold below the windows: the stores refuse a save the user
// holds no right for, and a window opened by its name asks what its menu
// entry asks.
#include "masters/customer_store.h"
#include "masters/office_store.h"
#include "masters/product_store.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "support/test_env.h"

#include <QtTest>

namespace {
// The administrator gets login id ADMIN and anyone else KIM, matching the local_user row init
// inserts for code 01.
void loginAs(const QString& code)
{
    LoginUserInfo u;
    u.loginId = code == kAdminCode ? QStringLiteral("ADMIN") : QStringLiteral("KIM");
    u.userCode = code;
    SetLoginUser(u);
}

// Registers the menu entry for a right name under its guarded caption, then grants that menu's id
// to the user.
void grant(const QString& name, const QString& userCode)
{
    const MenuEntry menu = RegisterMenu(MainDb(), name, GuardedCaption(name));
    GrantMenuRight(MainDb(), menu.menuId, userCode);
}

int count(const QString& sql)
{
    return MainDb().scalar(sql).toInt();
}

// Saves a new customer with an automatic code and returns only the outcome, so a refusal shows as
// a value.
customer_store::SaveOutcome saveCustomer()
{
    customer_store::CustomerRecord r;
    r.companyName = QStringLiteral("새싹상회");
    r.alias = QStringLiteral("새싹");
    customer_store::CustomerSave how;
    how.autoCode = true;
    return customer_store::SaveCustomer(MainDb(), r, how);
}

// Adds a new product with an automatic code; only the outcome is kept from the result.
product_store::SaveOutcome saveProduct()
{
    product_store::ProductRecord r;
    r.name = QStringLiteral("양배추");
    r.spec = QStringLiteral("1통");
    product_store::ProductSave how;
    how.adding = true;
    how.autoCode = true;
    return product_store::SaveProduct(MainDb(), r, how).outcome;
}

// Loads office 1 and saves it under a new name, which the test expects to land only for the
// administrator.
office_store::SaveOutcome renameOffice()
{
    office_store::OfficeInfo info;
    office_store::LoadOffice(MainDb(), 1, &info);
    info.compname = QStringLiteral("가짜상호");
    return office_store::SaveOffice(MainDb(), info);
}
} // namespace

class TestRights : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    // Clears prompts left by the previous case and adds clerk 01 with login KIM at office 1, so
    // the non-administrator has a user row.
    void init()
    {
        env->resetDatabase();
        env->prompter().clear();
        QVERIFY_DB(MainDb().exec(QStringLiteral(
            "INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('01', 'KIM', '', '김철수', 1)")));
    }

    void storesRefuseAUserWithoutTheRight()
    {
        QVERIFY_DB({
            loginAs(QStringLiteral("01"));
            QCOMPARE(saveCustomer(), customer_store::SaveOutcome::NoRight);
            QCOMPARE(saveProduct(), product_store::SaveOutcome::NoRight);
            QCOMPARE(renameOffice(), office_store::SaveOutcome::NotAdministrator);
            QCOMPARE(count("SELECT COUNT(*) FROM customer WHERE compname = '새싹상회'"), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM product_m WHERE name = '양배추'"), 0);
            QCOMPARE(count("SELECT COUNT(*) FROM office WHERE compname = '가짜상호'"), 0);
            // Asking registers nothing: rights are granted elsewhere.
            QCOMPARE(count("SELECT COUNT(*) FROM app_menu"), 0);

            // The right of the other store is no right for this one.
            grant(kProdSave, QStringLiteral("01"));
            QCOMPARE(saveCustomer(), customer_store::SaveOutcome::NoRight);
            QCOMPARE(saveProduct(), product_store::SaveOutcome::Saved);
            grant(kCustSave, QStringLiteral("01"));
            QCOMPARE(saveCustomer(), customer_store::SaveOutcome::Saved);
            // No right makes a clerk the office's administrator.
            QCOMPARE(renameOffice(), office_store::SaveOutcome::NotAdministrator);

            loginAs(kAdminCode);
            QCOMPARE(renameOffice(), office_store::SaveOutcome::Saved);
        });
        // Every refusal came back as an outcome: the stores raised no prompt.
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // form is the window name, refusal the single prompt text clerk 01 must see, and right the
    // menu right whose grant lets the clerk through.
    void windowsByNameAskTheirMenusRight_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("refusal");   // "" when every user may open it
        QTest::addColumn<QString>("right");
        const QString customers = QStringLiteral("해당메뉴[거래처 추가/수정] 사용권한이 없습니다.");
        const QString products = QStringLiteral("해당메뉴[상품 추가/수정] 사용권한이 없습니다.");
        QTest::addRow("import") << "FrmTool_BatchSale2" << "해당메뉴[엑셀가져오기(Norvale전용)] 사용권한이 없습니다."
                                << "FrmTool_BatchSale2";
        QTest::addRow("notes") << "FrmRPT_nappum2" << "해당메뉴[납품서(Norvale전용)] 사용권한이 없습니다."
                               << "FrmRPT_nappum2";
        QTest::addRow("purchase list") << "FrmRPT_todaybuy" << "해당메뉴[구매할 상품 등록] 사용권한이 없습니다."
                                       << "FrmRPT_todaybuy";
        QTest::addRow("matching") << "FrmProd_match" << "해당메뉴[외부상품매칭] 사용권한이 없습니다." << "FrmProd_match";
        QTest::addRow("customer editor") << "FrmCust_save" << customers << "Cust_Save";
        // The name is matched regardless of letter case.
        QTest::addRow("customer list, any case") << "frmcust_SEL" << customers << "Cust_Save";
        // Several windows share the customer right, so one grant opens all of them.
        QTest::addRow("customer groups") << "frmCommSprEdit" << customers << "Cust_Save";
        QTest::addRow("product editor") << "FrmProd_save" << products << "Prod_Save";
        QTest::addRow("price levels") << "FrmMltyPrice" << products << "Prod_Save";
        QTest::addRow("product classes") << "FrmProdClass" << products << "Prod_Save";
        // No grantable right exists for this window: only the administrator passes.
        QTest::addRow("office") << "FrmOffice" << "사업장 정보는 관리자만 수정할 수 있습니다." << "";
        QTest::addRow("users") << "FrmLUser_sel" << "" << "";
        QTest::addRow("zip search") << "frmZipcode" << "" << "";
    }
    void windowsByNameAskTheirMenusRight()
    {
        QFETCH(QString, form);
        QFETCH(QString, refusal);
        QFETCH(QString, right);
        loginAs(QStringLiteral("01"));
        // The call passes exactly when no refusal is expected, and a refusal leaves exactly one
        // prompt with its text.
        QCOMPARE(PassWindowAuthority(form), refusal.isEmpty());
        QCOMPARE(env->prompter().texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!right.isEmpty()) {
            QVERIFY_DB(grant(right, QStringLiteral("01")));
            QVERIFY(PassWindowAuthority(form));
        }
        // The administrator passes every known window without any grant.
        loginAs(kAdminCode);
        QVERIFY(PassWindowAuthority(form));
    }

    // A name with no rule is refused even for the administrator.
    void unknownWindowIsRefused()
    {
        loginAs(kAdminCode);
        QVERIFY(!RuleOfWindow(QStringLiteral("FrmNoSuch")));
        QVERIFY(!PassWindowAuthority(QStringLiteral("FrmNoSuch")));
    }
};

// Runs the slots without a GUI application; the moc include serves the Q_OBJECT class declared
// here.
QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
