// The list windows and the code lookup box, driven by keys on a real database.
#include "core/ini_file.h"
#include "core/paths.h"
#include "grid/sheet.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_limit.h"
#include "ui/masters/frm_list_base.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/app/frm_main.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_cust_sel.h"
#include "ui/masters/frm_luser_sel.h"
#include "ui/masters/frm_prod_save.h"
#include "ui/masters/frm_prod_sel.h"
#include "ui/masters/product_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

namespace {
// Runs one statement on the main database. A failure surfaces as DbError, which initTestCase turns
// into a test failure.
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
    // Sixty group-2 sales customers M01..M60, their codes and names zero-padded to two digits.
    // Together with K1 and K2 that makes 62 sales customers; S1 has part 0.
    for (int i = 1; i <= 60; ++i)
        exec(QStringLiteral("INSERT INTO customer (code, ocode, part, compname, compalias, gcode) "
                            "VALUES ('M%1', 1, 1, '급식처%1', '급식%1', 2)")
                 .arg(i, 2, 10, QLatin1Char('0')));
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('02', '수산물', 0, '02')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010002', '버섯', 2, '01010002')");
    // Only P1 has a barcode, which the barcode search relies on. P1 and P2 share class 01010001;
    // P3 alone is in 01010002.
    exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit, bcode) VALUES ('P1', '양파', '1kg', '01010001', 1, 'kg', '880111')");
    exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit) VALUES ('P2', '대파', '', '01010001', 1, 'kg')");
    exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit) VALUES ('P3', '느타리', '', '01010002', 1, 'kg')");
    for (const char* p : {"P1", "P2", "P3"})
        exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('%1', 1, 1000, 1500)").arg(QLatin1String(p)));
    // The fixture is loaded once for all tests. Tests that change these rows or the login user put
    // them back before they end.
    LoginUserInfo user;
    user.userCode = QStringLiteral("00");
    user.officeCode = 1;
    SetLoginUser(user);
}
// A click on a column's header, where the clerk clicks it.
void ClickHeader(SheetView* grid, int col)
{
    QHeaderView* header = grid->horizontalHeader();
    // Sheet columns count from 1 and header sections from 0, hence col - 1. The click lands at the
    // middle of the section.
    const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
    real_input::Click(header->viewport(), QPoint(x, header->height() / 2));
}

bool HasFocusIn(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    // True for the widget or any descendant holding focus. With no focus widget at all it is
    // false.
    return focus && (focus == widget || widget->isAncestorOf(focus));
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
            // A failed fixture statement stops the whole run with the database error's
            // description.
            QFAIL(qPrintable(e.description));
        }
    }
    void init()
    {
        env->clearSettings();
        prompter().clear();
        // The lookup windows are registered before each test and cleared in cleanup, so no test
        // sees registrations left by another.
        RegisterFindWindows();
    }
    void cleanup() { FindWindows().clear(); }
    void cleanupTestCase() { env.reset(); }

    void findRecordsCounts()
    {
        FrmCust_sel list;
        QCOMPARE(list.FindRecords(QStringLiteral("한빛"), QStringLiteral("1")), 1);
        // The result joins code and alias with a NUL character.
        QCOMPARE(list.Result(), QStringLiteral("K1") + QChar(0) + QStringLiteral("한빛초"));
        FrmCust_sel none;
        QCOMPARE(none.FindRecords(QStringLiteral("없는곳"), QStringLiteral("1")), 0);
        QCOMPARE(none.Result(), QString());
        FrmCust_sel all;
        // The filter "1" keeps part-1 customers: K1, K2 and the 60 M rows make 62, and S1 is left
        // out.
        QCOMPARE(all.FindRecords(QString(), QStringLiteral("1")), 62);   // sales customers only
        QVERIFY(messages().isEmpty());
    }

    // The refusals, and Enter in the search box searching rather than picking.
    void refusalsAndTheSearchBox()
    {
        FrmCust_sel list;
        // A search with no match leaves an empty grid. Both picking and editing must then refuse
        // with a message and keep the window open.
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
        // Enter in the search box searches. With no match it raises two messages and does not
        // close the window.
        PressKey(Qt::Key_Return);
        QCOMPARE(messages(), (QStringList{"검색된 결과가 없습니다.", "검색된 자료가 없습니다."}));
        QVERIFY(list.isVisible());

        list.searchBox()->setText(QStringLiteral("새솔"));
        PressKey(Qt::Key_Return);
        // A search with matches moves focus to the grid. Enter there picks the row and closes the
        // list.
        QCOMPARE(Focused(), list.grid());
        PressKey(Qt::Key_Return);
        QVERIFY(!list.isVisible());
        QCOMPARE(list.Result(), QStringLiteral("K2") + QChar(0) + QStringLiteral("새솔중"));
    }

    void companyNameSwitchAndRowWrap()
    {
        FrmCust_sel list;
        // "급식처0" matches 급식처01 to 급식처09, hence the nine rows below.
        list.FindRecords(QStringLiteral("급식처0"), QStringLiteral("1"));
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // The company-name box shows the full-name column 4 and hides the alias column 5.
        list.companyNameBox()->click();
        QVERIFY(!list.grid()->sheet()->isColumnHidden(4));
        QVERIFY(list.grid()->sheet()->isColumnHidden(5));
        list.grid()->setFocus();
        const int rows = list.grid()->sheet()->maxRows();
        QCOMPARE(rows, 9);
        // Up on the first row wraps to the last, and Down on the last wraps back to row 1.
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
        // Moving to row 60 scrolls the grid down, so the refresh must scroll back to the top.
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
            // Ticking the limit caps the 62 matches at 50 and is remembered in the limit file
            // under the list's name.
            cust.recordLimit()->checkBox()->click();
            QCOMPARE(cust.FindRecords(QString(), QStringLiteral("1")), 50);
        }
        IniFile ini(LimitRecIniPath());
        QCOMPARE(ini.read(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel")), QStringLiteral("1"));
        FrmCust_sel again;
        // The stored tick is read when the window is built, before any search.
        QCOMPARE(again.recordLimit()->CheckLimit(), 1);   // read before the first search
        FrmLUser_sel users;
        // The user list has its own entry and so stays unticked.
        QCOMPARE(users.recordLimit()->CheckLimit(), 0);
        // Writes the stored tick back to 0, so later customer lists do not open with the limit on.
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
        // Only the first two NUL-separated fields, code and name, are compared.
        QCOMPARE(one.Result().section(QChar(0), 0, 1), QStringLiteral("P3") + QChar(0) + QStringLiteral("느타리"));
        FrmProd_sel bar;
        // Setting the index alone does not switch the search kind, so the activated signal is
        // emitted too. Index 2 searches barcodes, which hides column 3, shows column 5 and puts
        // the barcode into the result.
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
        // A user forced to hide buy prices gets the hide box ticked and locked, and column 17
        // hidden.
        SetLoginUser(clerk);
        FrmProd_sel list;
        QVERIFY(list.hidePriceBox()->isChecked());
        QVERIFY(!list.hidePriceBox()->isEnabled());
        QVERIFY(list.grid()->sheet()->isColumnHidden(17));
        // The user set by the fixture is put back, because later tests run under it.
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
        // The first picture loads. Loading a path that no longer exists must then clear the frame
        // rather than keep it.
        pictures.LoadProdImg({file});
        QVERIFY(!pictures.frame(0)->pixmap().isNull());
        pictures.LoadProdImg({env->home() + QStringLiteral("/gone.png")});
        QVERIFY(pictures.frame(0)->pixmap().isNull());
    }

    // A large photograph is shrunk into its frame instead of taking the
    // grid's room; a click enlarges it over the list panel with the focus,
    // and it goes when the focus does; an empty frame says so.
    void picturesByClicks()
    {
        const QString photo = env->home() + QStringLiteral("/big.png");
        QImage image(2000, 1500, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(photo));
        // Gives P1 a 2000x1500 picture, so the list must shrink it into its slot.
        exec(QStringLiteral("UPDATE product_m SET pic1 = '%1' WHERE code = 'P1'").arg(photo));
        real_input::RealPrompter real;
        FrmProd_sel list;
        QCOMPARE(list.FindRecords(QStringLiteral("양파")), 1);
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        ProductPictures* pictures = list.pictures();
        QVERIFY(!pictures->frame(0)->pixmap().isNull());
        // The six slots share the panel alike, the one with a picture too.
        for (int slot = 1; slot < 6; ++slot) {
            QCOMPARE(pictures->frame(slot)->height(), pictures->frame(0)->height());
            // The slots share the panel's width within one pixel and have equal heights, the
            // filled slot included.
            QVERIFY(qAbs(pictures->frame(slot)->width() - pictures->frame(0)->width()) <= 1);
        }
        QVERIFY2(pictures->frame(0)->height() <= 100,
                 qPrintable(QStringLiteral("frame %1x%2").arg(pictures->frame(0)->width()).arg(pictures->frame(0)->height())));
        // The picture panel still leaves the grid room for at least ten rows.
        QVERIFY(list.grid()->viewport()->height() >= 10 * list.grid()->rowHeight(0));

        real_input::DialogAnswers answers;
        answers.key(Qt::Key_Return);
        // Slot 1 is empty, so the click raises only the no-image message, which the queued Return
        // dismisses.
        real_input::Click(pictures->frame(1));
        QVERIFY(answers.waitAll());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("확대할 등록된 이미지가 없습니다.\n먼저 이미지를 등록하세요.")});

        QLabel* big = pictures->bigPicture();
        // Back in the list, as a window manager hands it back after the box.
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        real_input::Click(pictures->frame(0));
        QTRY_VERIFY(big->isVisible());
        QTRY_VERIFY(big->hasFocus());
        const QWidget* panel = big->parentWidget();
        QCOMPARE(panel->objectName(), QStringLiteral("pnlList"));
        // The enlarged picture lies inside the list panel, centred within one pixel on both axes.
        QVERIFY(panel->rect().contains(big->geometry()));
        QVERIFY(qAbs(big->geometry().center().x() - panel->rect().center().x()) <= 1);
        QVERIFY(qAbs(big->geometry().center().y() - panel->rect().center().y()) <= 1);
        // Taking focus away hides the enlarged picture.
        list.grid()->setFocus();
        QTRY_VERIFY(!big->isVisible());
        exec(QStringLiteral("UPDATE product_m SET pic1 = '' WHERE code = 'P1'"));
    }

    // The clerk starts from the widest choice still open.
    void productListFocusOnOpening_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("focused");
        // An empty word starts focus on the first class box; a word that lists products starts it
        // on the product grid.
        QTest::addRow("by class, two large classes") << QString() << QStringLiteral("hcClass0");
        QTest::addRow("all products") << QStringLiteral("양파") << QStringLiteral("spList");
    }
    void productListFocusOnOpening()
    {
        QFETCH(QString, word);
        QFETCH(QString, focused);
        FrmProd_sel list;
        list.FindRecords(word);
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTRY_VERIFY(HasFocusIn(list.findChild<QWidget*>(focused)));
    }

    // "추가 F2" asks for a class as the F2 key does, and opens no editor.
    void addWithoutAClass_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addRow("button") << true;
        QTest::addRow("F2") << false;
    }
    void addWithoutAClass()
    {
        QFETCH(bool, byButton);
        real_input::RealPrompter real;
        DialogScript noEditor;
        // The script has no expectations, so any dialog it sees is reported as unexpected.
        FrmProd_sel list;
        list.FindRecords(QString());
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTRY_VERIFY(HasFocusIn(list.largeClasses()));
        // 수산물 has no small class.
        real_input::Key(Qt::Key_Down);
        real_input::Key(Qt::Key_Down);
        QCOMPARE(list.largeClasses()->currentText(), QStringLiteral("02 수산물"));
        QCOMPARE(list.classGrid()->sheet()->maxRows(), 0);
        real_input::DialogAnswers answers;
        answers.key(Qt::Key_Return);
        // The button and F2 must both give the same message and open no editor.
        if (byButton) real_input::Click(list.findChild<QPushButton*>(QStringLiteral("btnRecAdd")));
        else real_input::Key(Qt::Key_F2);
        QVERIFY(answers.waitAll());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("등록된 대분류가 하나도 없습니다. 먼저, 대분류를 등록하세요.")});
        QCOMPARE(noEditor.unexpected(), QStringList());
        // The next opening starts from all classes again.
        list.largeClasses()->setCurrentIndex(0);
        Q_EMIT list.largeClasses()->activated(0);
    }

    // A click on a column header sorts the customer list and the class grid;
    // a second click turns the order round.
    void headerClickSorts()
    {
        FrmCust_sel customers;
        customers.FindRecords(QString(), QStringLiteral("1"));
        customers.show();
        QVERIFY(QTest::qWaitForWindowActive(&customers));
        const Sheet* s = customers.grid()->sheet();
        // The list is ordered by group, then alias. All M rows are group 2 and 급식01 sorts before
        // 새솔중 and 한빛초, so M01 comes first.
        QCOMPARE(s->text(3, 1), QStringLiteral("M01"));   // by group, then alias
        // Column 3 holds the codes, so ascending puts K1 first and M60 at row 62.
        ClickHeader(customers.grid(), 3);
        QCOMPARE(s->text(3, 1), QStringLiteral("K1"));
        QCOMPARE(s->text(3, 62), QStringLiteral("M60"));
        ClickHeader(customers.grid(), 3);
        QCOMPARE(s->text(3, 1), QStringLiteral("M60"));
        QVERIFY(s->spanAt(2, 1));
        // After sorting, the group column is merged again over all 62 rows, since they share one
        // group.
        QCOMPARE(s->spanAt(2, 1)->rows, 62);   // one group, merged anew
        customers.close();

        FrmProd_sel products;
        products.FindRecords(QString());
        products.show();
        QVERIFY(QTest::qWaitForWindowActive(&products));
        const Sheet* classes = products.classGrid()->sheet();
        QCOMPARE(classes->text(2, 1), QStringLiteral("신선채소"));
        ClickHeader(products.classGrid(), 2);
        // Sorting by name puts 버섯 before 신선채소. The active row follows 신선채소, so the product grid
        // still shows that class's two products.
        QCOMPARE(classes->text(2, 1), QStringLiteral("버섯"));
        QCOMPARE(classes->text(2, products.classGrid()->activeRow()), QStringLiteral("신선채소"));
        QCOMPARE(products.grid()->sheet()->maxRows(), 2);   // still that class's products
    }

    // A product moved to another class in its editor leaves a list that
    // browses by class.
    void productMovedToAnotherClass()
    {
        FrmProd_sel list;
        QCOMPARE(list.FindRecords(QString()), 2);
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        const Sheet* s = list.grid()->sheet();
        // The row order of P1 and P2 is not assumed; the onion's row is looked up.
        const int onion = s->text(3, 1) == QLatin1String("P1") ? 1 : 2;
        list.grid()->setFocus();
        list.grid()->setActiveCell(3, onion);
        DialogScript script;
        // The editor moves P1 to class 01010002. F2 then stores the change, as the database check
        // below shows.
        script.expect<FrmProd_save>(QStringLiteral("FrmProd_save"), [](FrmProd_save& editor) {
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            QVERIFY(editor.classList()->FindCODE(QStringLiteral("01010002"), true) >= 0);
            real_input::Key(Qt::Key_F2);
        });
        // The button's access key clicks it a moment later, as a click shows.
        real_input::Key(Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(script.missing(), QStringList());
        QCOMPARE(MainDb().scalar("SELECT classcode FROM product_m WHERE code = 'P1'").toString(), QStringLiteral("01010002"));
        // The list browses class 01010001, so after the move only P2 remains.
        QCOMPARE(s->maxRows(), 1);
        QCOMPARE(s->text(3, 1), QStringLiteral("P2"));
        // P1 goes back to its class, because later tests count the first class's two products.
        exec("UPDATE product_m SET classcode = '01010001' WHERE code = 'P1'");
    }

    // Each list's search bar shows every control whole at the size the
    // window opens with: the search label never stands over the record limit.
    void searchBarControlsDoNotOverlap_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addRow("customers") << QStringLiteral("FrmCust_sel");
        QTest::addRow("products") << QStringLiteral("FrmProd_sel");
        QTest::addRow("users") << QStringLiteral("FrmLUser_sel");
    }
    void searchBarControlsDoNotOverlap()
    {
        QFETCH(QString, list);
        // In the main frame at the size it opens with, as the menu opens it.
        frmMain main;
        // The frame opens at this size before the list is added, so the list gets the width it
        // would get from the menu.
        main.setGeometry(0, 0, 1366, 740);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* window = qobject_cast<FrmListBase*>(main.addChildWindow(CreateMasterWindow(list)));
        QVERIFY(window);
        QVERIFY(window->width() >= window->minimumSizeHint().width());
        QWidget* bar = window->findChild<QWidget*>(QStringLiteral("pnlTop"));
        // The bar's controls, the record limit's two parts each on its own.
        QList<QWidget*> shown = {window->recordLimit()->checkBox(), window->recordLimit()->numberBox()};
        for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w != window->recordLimit()) shown << w;
        // Each rectangle is taken in the bar's coordinates, so controls nested at different depths
        // compare alike.
        auto rectIn = [bar](QWidget* w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
        for (QWidget* a : shown)
            for (QWidget* b : shown)
                if (a != b)
                    QVERIFY2(!rectIn(a).intersects(rectIn(b)),
                             qPrintable(a->objectName() + u'/' + a->metaObject()->className() + QStringLiteral(" over ")
                                        + b->objectName() + u'/' + b->metaObject()->className()));
    }

    // The product list keeps its layout under its own suffix.
    void productListLayoutFile()
    {
        FrmProd_sel list;
        list.FindRecords(QString());
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QHeaderView* header = list.grid()->horizontalHeader();
        // The right edge of header section 6, the name column, is where a resize drag starts.
        const int edge = header->sectionViewportPosition(6) + header->sectionSize(6) - 1;   // the name column
        const QPoint at = header->viewport()->mapTo(&list, QPoint(edge, header->height() / 2));
        QWindow* window = list.windowHandle();
        // Dragging that edge 40 pixels widens the column, which makes the list write its layout.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(window, at + QPoint(20, 0));
        QTest::mouseMove(window, at + QPoint(40, 0));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 0));
        // The layout is written under the name with suffix 0, and no file is made under the plain
        // name.
        QVERIFY(QFileInfo::exists(FormIniPath(QStringLiteral("FrmProd_sel0"))));
        QVERIFY(!QFileInfo::exists(FormIniPath(QStringLiteral("FrmProd_sel"))));
    }

    void lookupBoxByKeys()
    {
        QWidget form;
        auto* box = new ucFindBox(&form);
        // Filter "1" limits the lookup to part-1 customers, as in the list tests.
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
        // AfterFind first reports false, then true once the single match fills code and alias.
        // Focus then passes to the next field.
        QCOMPARE(events, (QList<bool>{false, true}));
        QCOMPARE(Focused(), next);

        // Enter with the code known searches nothing and moves on.
        box->nameBox()->setFocus();
        // With the code already filled, Enter runs no search and keeps K1.
        PressKey(Qt::Key_Return);
        QCOMPARE(box->code(), QStringLiteral("K1"));
        QCOMPARE(Focused(), next);

        // One more character: the code is gone at once.
        box->nameBox()->setFocus();
        events.clear();
        PressKey(Qt::Key_End);
        CommitText(QStringLiteral("x"));
        QCOMPARE(box->code(), QString());
        // Adding a character clears the code at once and reports false.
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

        // An empty search clears both text and code.
        box->FindName(QString());
        QCOMPARE(box->Text(), QString());
        QCOMPARE(box->code(), QString());
        // Searching by code fills the full company name, not the alias the name search shows.
        box->FindName(QStringLiteral("K1"));
        QCOMPARE(box->Text(), QStringLiteral("한빛초등학교"));
        QCOMPARE(box->code(), QStringLiteral("K1"));
    }
};

QTEST_MAIN(TestMasterLists)
#include "tst_master_lists.moc"
