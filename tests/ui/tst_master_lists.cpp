// The list windows and the code lookup box, driven by keys on a real database.
#include "core/ini_file.h"
#include "core/paths.h"
#include "grid/sheet.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/hc_limit.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_cust_sel.h"
#include "ui/masters/frm_luser_sel.h"
#include "ui/masters/frm_prod_sel.h"
#include "ui/masters/product_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

void loadFixture()
{
    exec("INSERT INTO custgroup (code, name) VALUES (2, '학교급식')");
    exec("INSERT INTO customer (code, ocode, part, compname, compalias, gcode) VALUES ('K1', 1, 1, '한빛초등학교', '한빛초', 2)");
    exec("INSERT INTO customer (code, ocode, part, compname, compalias, gcode) VALUES ('K2', 1, 1, '새솔중학교', '새솔중', 2)");
    exec("INSERT INTO customer (code, ocode, part, compname, compalias, gcode) VALUES ('S1', 1, 0, '싱싱청과', '청과', 1)");
    for (int i = 1; i <= 60; ++i)
        exec(QStringLiteral("INSERT INTO customer (code, ocode, part, compname, compalias, gcode) "
                            "VALUES ('M%1', 1, 1, '급식처%1', '급식%1', 2)")
                 .arg(i, 2, 10, QLatin1Char('0')));
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010002', '버섯', 2, '01010002')");
    exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit, bcode) VALUES ('P1', '양파', '1kg', '01010001', 1, 'kg', '880111')");
    exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit) VALUES ('P2', '대파', '', '01010001', 1, 'kg')");
    exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit) VALUES ('P3', '느타리', '', '01010002', 1, 'kg')");
    for (const char* p : {"P1", "P2", "P3"})
        exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('%1', 1, 1000, 1500)").arg(QLatin1String(p)));
    LoginUserInfo user;
    user.userCode = QStringLiteral("00");
    user.officeCode = 1;
    SetLoginUser(user);
}
} // namespace

class TestMasterLists : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    ScriptedPrompter& prompter() { return env->prompter(); }
    QStringList messages() { return prompter().texts(); }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        try {
            loadFixture();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.description));
        }
    }
    void init()
    {
        env->clearSettings();
        prompter().clear();
        RegisterFindWindows();
    }
    void cleanup() { FindWindows().clear(); }
    void cleanupTestCase() { env.reset(); }

    void findRecordsCounts()
    {
        FrmCust_sel list;
        QCOMPARE(list.FindRecords(QStringLiteral("한빛"), QStringLiteral("1")), 1);
        QCOMPARE(list.Result(), QStringLiteral("K1") + QChar(0) + QStringLiteral("한빛초"));
        FrmCust_sel none;
        QCOMPARE(none.FindRecords(QStringLiteral("없는곳"), QStringLiteral("1")), 0);
        QCOMPARE(none.Result(), QString());
        FrmCust_sel all;
        QCOMPARE(all.FindRecords(QString(), QStringLiteral("1")), 62);   // sales customers only
        QVERIFY(messages().isEmpty());
    }

    // The refusals, and Enter in the search box searching rather than picking.
    void refusalsAndTheSearchBox()
    {
        FrmCust_sel list;
        list.FindRecords(QStringLiteral("없는곳"), QStringLiteral("1"));
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.selectActiveRow();
        QVERIFY(list.isVisible());
        list.editActiveRecord();
        QCOMPARE(messages(), (QStringList{"리스트에서 자료를 선택하세요.", "먼저 그리드에서 수정할 자료를 선택하세요."}));

        prompter().clear();
        list.searchBox()->setFocus();
        list.searchBox()->setText(QStringLiteral("여전히없음"));
        PressKey(Qt::Key_Return);
        QCOMPARE(messages(), (QStringList{"검색된 결과가 없습니다.", "검색된 자료가 없습니다."}));
        QVERIFY(list.isVisible());

        list.searchBox()->setText(QStringLiteral("새솔"));
        PressKey(Qt::Key_Return);
        QCOMPARE(Focused(), list.grid());
        PressKey(Qt::Key_Return);
        QVERIFY(!list.isVisible());
        QCOMPARE(list.Result(), QStringLiteral("K2") + QChar(0) + QStringLiteral("새솔중"));
    }

    void companyNameSwitchAndRowWrap()
    {
        FrmCust_sel list;
        list.FindRecords(QStringLiteral("급식처0"), QStringLiteral("1"));
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.companyNameBox()->click();
        QVERIFY(!list.grid()->sheet()->isColumnHidden(4));
        QVERIFY(list.grid()->sheet()->isColumnHidden(5));
        list.grid()->setFocus();
        const int rows = list.grid()->sheet()->maxRows();
        QCOMPARE(rows, 9);
        PressKey(Qt::Key_Up);   // from row 1 back to the last row
        QCOMPARE(list.grid()->activeRow(), rows);
        PressKey(Qt::Key_Down);
        QCOMPARE(list.grid()->activeRow(), 1);
        PressKey(Qt::Key_Return);
        QCOMPARE(list.Result(), QStringLiteral("M01") + QChar(0) + QStringLiteral("급식처01"));
    }

    // After a search the first rows are in view, wherever the grid was scrolled.
    void searchShowsFromRowOne()
    {
        FrmCust_sel list;
        list.FindRecords(QString(), QStringLiteral("1"));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.grid()->setActiveCell(3, 60);
        QVERIFY(list.grid()->verticalScrollBar()->value() > 0);
        list.Refresh_Sheet();
        QCOMPARE(list.grid()->verticalScrollBar()->value(), 0);
        QCOMPARE(list.grid()->activeRow(), 1);
    }

    void recordLimitIsKeptPerList()
    {
        {
            FrmCust_sel cust;
            cust.show();
            cust.recordLimit()->checkBox()->click();
            QCOMPARE(cust.FindRecords(QString(), QStringLiteral("1")), 50);
        }
        IniFile ini(LimitRecIniPath());
        QCOMPARE(ini.read(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel")), QStringLiteral("1"));
        FrmCust_sel again;
        QCOMPARE(again.recordLimit()->CheckLimit(), 1);   // read before the first search
        FrmLUser_sel users;
        QCOMPARE(users.recordLimit()->CheckLimit(), 0);
        ini.write(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel"), QStringLiteral("0"));
    }

    void productListByClassAndAll()
    {
        FrmProd_sel list;
        // An empty word opens the window on the first class: two products.
        QCOMPARE(list.FindRecords(QString()), 2);
        QCOMPARE(list.classGrid()->sheet()->maxRows(), 2);
        FrmProd_sel one;
        QCOMPARE(one.FindRecords(QStringLiteral("느타")), 1);
        QCOMPARE(one.Result().section(QChar(0), 0, 1), QStringLiteral("P3") + QChar(0) + QStringLiteral("느타리"));
        FrmProd_sel bar;
        bar.codeKindBox()->setCurrentIndex(2);
        Q_EMIT bar.codeKindBox()->activated(2);
        QCOMPARE(bar.FindRecords(QStringLiteral("양파")), 1);
        QVERIFY(bar.grid()->sheet()->isColumnHidden(3));
        QVERIFY(!bar.grid()->sheet()->isColumnHidden(5));
        QVERIFY(bar.Result().startsWith(QStringLiteral("P1") + QChar(0) + QStringLiteral("양파") + QChar(0) + "1kg" + QChar(0) + "880111"));
    }

    void forcedBuyPriceHide()
    {
        LoginUserInfo clerk;
        clerk.userCode = QStringLiteral("01");
        clerk.officeCode = 1;
        clerk.buyPriceHide = true;
        SetLoginUser(clerk);
        FrmProd_sel list;
        QVERIFY(list.hidePriceBox()->isChecked());
        QVERIFY(!list.hidePriceBox()->isEnabled());
        QVERIFY(list.grid()->sheet()->isColumnHidden(17));
        clerk.userCode = QStringLiteral("00");
        clerk.buyPriceHide = false;
        SetLoginUser(clerk);
    }

    // A picture whose file is gone empties its frame instead of keeping the
    // previous product's picture.
    void missingPictureEmptiesItsFrame()
    {
        QWidget window;
        ProductPictures pictures(&window, &window);
        const QString file = env->home() + QStringLiteral("/front.png");
        QPixmap pm(8, 8);
        pm.fill(Qt::green);
        QVERIFY(pm.save(file));
        pictures.LoadProdImg({file});
        QVERIFY(!pictures.frame(0)->pixmap().isNull());
        pictures.LoadProdImg({env->home() + QStringLiteral("/gone.png")});
        QVERIFY(pictures.frame(0)->pixmap().isNull());
    }

    void lookupBoxByKeys()
    {
        QWidget form;
        auto* box = new ucFindBox(&form);
        box->setFilterVal(QStringLiteral("1"));
        auto* next = new QLineEdit(&form);
        next->move(0, 40);
        QList<bool> events;
        connect(box, &ucFindBox::AfterFind, this, [&](bool found) { events << found; });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        box->nameBox()->setFocus();
        CommitText(QStringLiteral("한빛"));
        events.clear();
        PressKey(Qt::Key_Return);
        QCOMPARE(box->code(), QStringLiteral("K1"));
        QCOMPARE(box->Text(), QStringLiteral("한빛초"));
        QCOMPARE(events, (QList<bool>{false, true}));
        QCOMPARE(Focused(), next);

        // Enter with the code known searches nothing and moves on.
        box->nameBox()->setFocus();
        PressKey(Qt::Key_Return);
        QCOMPARE(box->code(), QStringLiteral("K1"));
        QCOMPARE(Focused(), next);

        // One more character: the code is gone at once.
        box->nameBox()->setFocus();
        events.clear();
        PressKey(Qt::Key_End);
        CommitText(QStringLiteral("x"));
        QCOMPARE(box->code(), QString());
        QCOMPARE(events, QList<bool>{false});

        // Several matches: the list opens and the clerk picks.
        box->setText(QStringLiteral("학교"));
        DialogScript script;
        script.expect<FrmCust_sel>(QStringLiteral("FrmCust_sel"), [](FrmCust_sel& list) {
            list.grid()->setFocus();
            QTest::keyClick(list.grid(), Qt::Key_Return);
        });
        box->nameBox()->setFocus();
        PressKey(Qt::Key_Return);
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(script.missing(), QStringList());
        QCOMPARE(box->code(), QStringLiteral("K2"));

        box->FindName(QString());
        QCOMPARE(box->Text(), QString());
        QCOMPARE(box->code(), QString());
        box->FindName(QStringLiteral("K1"));
        QCOMPARE(box->Text(), QStringLiteral("한빛초등학교"));
        QCOMPARE(box->code(), QStringLiteral("K1"));
    }
};

QTEST_MAIN(TestMasterLists)
#include "tst_master_lists.moc"
