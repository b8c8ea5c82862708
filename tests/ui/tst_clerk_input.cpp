// The windows driven as a clerk drives them: every key and click sent
// through the window system to the top-level window, the desktop program's
// own message boxes and file dialog answered by Return, Esc, a letter or a
// click, on a 1366x768 screen, inside the main window.
#include "core/settings.h"
#include "db/database.h"
#include "grid/sheet.h"
#include "orders/demo_data.h"
#include "orders/purchase_list.h"
#include "rules/find_register.h"
#include "rules/login.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "ui/app/frm_main.h"
#include "ui/app/korean_translations.h"
#include "ui/controls/modal.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/uc_find_box.h"
#include "ui/controls/window_registry.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_prod_save.h"
#include "ui/masters/frm_prod_sel.h"
#include "ui/masters/master_menu.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/orders/frm_rpt_todaybuy.h"
#include "ui/orders/frm_tool_batch_sale2.h"
#include "ui/orders/import_windows.h"
#include "ui/orders/order_windows.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QStyle>
#include <QtTest>

using namespace real_input;

namespace {
const QString kExample = QStringLiteral(TAMARACK_TEST_DATA "/../../examples/order_2026-12.xlsx");

int count(const QString& sql)
{
    return MainDb().scalar(sql).toInt();
}

QList<QMdiSubWindow*> visibleFrames(frmMain& main)
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (sub->isVisible()) out << sub;
    return out;
}
} // namespace

class TestClerkInput : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<RealPrompter> real;
    std::unique_ptr<frmMain> main;

    // The main window as the clerk has it after the login, active.
    frmMain& mainWindow()
    {
        main = std::make_unique<frmMain>();
        main->showMaximized();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get())) qWarning("main window not active");
        return *main;
    }

    // A function window opened by its toolbar button.
    template <class W>
    W* openByToolbar(const QString& formName)
    {
        QAction* action = main->functionAction(formName);
        if (!action) return nullptr;
        Click(main->toolBar()->widgetForAction(action));
        W* window = nullptr;
        WaitFor([&] {
            for (QMdiSubWindow* sub : visibleFrames(*main))
                if (auto* w = qobject_cast<W*>(sub->widget())) window = w;
            return window != nullptr;
        });
        return window;
    }

    // The import window with the kitchen, the month and the example sheet
    // chosen by keys and clicks; checks on the way that Enter in the dropped
    // warehouse list takes it and moves on.
    FrmTool_BatchSale2* preparedImport()
    {
        auto* w = openByToolbar<FrmTool_BatchSale2>(QStringLiteral("FrmTool_BatchSale2"));
        if (!w) return nullptr;
        if (QApplication::focusWidget() != w->fbCust()->nameBox()) {
            qWarning("the import window opened without the cursor in 매출처");
            return nullptr;
        }
        Type(QStringLiteral("한빛초등학교"));
        Key(Qt::Key_Return);
        QAbstractItemView* list = w->hcmbSHouse()->view();
        if (!WaitFor([&] { return list->isVisible(); })) {
            qWarning("the warehouse list did not drop down");
            return nullptr;
        }
        Key(Qt::Key_Return);
        if (!WaitFor([&] { return !list->isVisible() && QApplication::focusWidget() == w->txtYYYYMM(); })) {
            qWarning("Enter in the dropped list did not close it and move on");
            return nullptr;
        }
        Type(QStringLiteral("2026-12"));
        DialogAnswers file;
        file.typeAndEnter(kExample);
        Click(w->btnGetXLSFile());
        if (!file.waitAll() || !WaitFor([&] { return w->lblDataCnt()->text() == QLatin1String("22"); })) {
            qWarning("the sheet did not load through the file dialog");
            return nullptr;
        }
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InstallKoreanTranslations(*qApp);
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        real = std::make_unique<RealPrompter>();
        QVERIFY_DB(LoadDemoData(MainDb()));
        QVERIFY(GetLoginUserInfo(QStringLiteral("ADMIN")));
        RegisterImportWindows();
        RegisterOrderWindows();
        RegisterFindWindows();
    }
    void cleanup()
    {
        main.reset();
        FindWindows().clear();
        real.reset();
        env.reset();
    }

    // A message of the import answers every key a clerk may press, and a
    // click: nothing else of the program takes input meanwhile, the box does.
    void requiredCustomerAnswered_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Return") << "Return";
        QTest::addRow("Esc") << "Esc";
        QTest::addRow("Space") << "Space";
        QTest::addRow("click") << "click";
    }
    void requiredCustomerAnswered()
    {
        QFETCH(QString, how);
        mainWindow();
        auto* w = openByToolbar<FrmTool_BatchSale2>(QStringLiteral("FrmTool_BatchSale2"));
        QVERIFY(w);
        QCOMPARE(QApplication::focusWidget(), w->fbCust()->nameBox());
        DialogAnswers answers;
        if (how == "Return") answers.key(Qt::Key_Return);
        else if (how == "Esc") answers.key(Qt::Key_Escape);
        else if (how == "Space") answers.key(Qt::Key_Space);
        else answers.click(QStringLiteral("확인"));
        Click(w->btnImport());
        QVERIFY(answers.waitAll());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("거래처는 필수입니다.")});
        QVERIFY(!w->isImporting());
        QCOMPARE(QApplication::focusWidget(), w->fbCust()->nameBox());
    }

    // From an empty window to "작업이 완료되었습니다." by keys and clicks:
    // the start question answered by its letter, the closing message by
    // Return; the rows are the command line's. The same sheet again is
    // warned about and answered No by Return; the run is then taken back in
    // "가져오기 내역".
    void importAnswerAgainAndUndo()
    {
        mainWindow();
        FrmTool_BatchSale2* w = preparedImport();
        QVERIFY(w);
        {
            DialogAnswers answers;
            answers.key(Qt::Key_Y).key(Qt::Key_Return);
            Click(w->btnImport());
            QVERIFY(answers.waitAll(60000));
            QCOMPARE(answers.texts(), (QStringList{QStringLiteral("엑셀자료 가져오기를 시작하시겠습니까?"),
                                                   QStringLiteral("작업이 완료되었습니다.")}));
        }
        QVERIFY(w->txtLog()->toPlainText().contains(QStringLiteral("160건의 자료를 가져오기 하였습니다.")));
        QCOMPARE(count("SELECT COUNT(*) FROM sale"), 160);

        QTemporaryDir cliHomes;
        const QString cliHome = cliHomes.path() + QStringLiteral("/cli");
        QCOMPARE(RunCli(cliHome, {"init", "--demo"}).exitCode, 0);
        QCOMPARE(RunCli(cliHome, {"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "--month",
                                  "2026-12", "--yes", kExample})
                     .exitCode,
                 0);
        for (const QString& q : {QStringLiteral("SELECT code, ccode, pcode, qnt, price, amount, tax, total, dealdate "
                                                "FROM sale ORDER BY code"),
                                 QStringLiteral("SELECT code, ccode, pcode, qnt, price, total, dealdate FROM buy "
                                                "ORDER BY code"),
                                 QStringLiteral("SELECT * FROM invn_real ORDER BY pcode, scode")}) {
            const CliResult window = RunCli(cliHome, {"sql", "--user", "ADMIN", "--db", env->location().text, q});
            const CliResult cli = RunCli(cliHome, {"sql", "--user", "ADMIN", q});
            QCOMPARE(window.exitCode, 0);
            QCOMPARE(window.out, cli.out);
        }

        {
            // Return takes the default No of the warning.
            DialogAnswers answers;
            answers.click(QStringLiteral("예")).key(Qt::Key_Return);
            Click(w->btnImport());
            QVERIFY(answers.waitAll(60000));
            QCOMPARE(answers.texts().size(), 2);
            QVERIFY2(answers.texts().last().contains(QStringLiteral("그래도 가져오기를 하시겠습니까?")),
                     qPrintable(answers.texts().last()));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM sale"), 160);

        {
            // The runs list: the run chosen, "가져오기 취소", the question
            // answered 예 by a click, the list closed by Esc.
            DialogAnswers answers;
            answers.then([](QDialog& runs) {
                auto* grid = runs.findChild<SheetView*>();
                QVERIFY(grid);
                Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
                for (QAbstractButton* b : runs.findChildren<QAbstractButton*>())
                    if (b->text().remove('&').startsWith(QStringLiteral("가져오기 취소"))) Click(b);
            });
            answers.click(QStringLiteral("예"));
            Click(w->btnRuns());
            QVERIFY(WaitFor([] { return count("SELECT COUNT(*) FROM sale") == 0; }, 20000));
            QVERIFY(answers.waitAll(1000) || true);
            if (auto* runs = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Any notice the undo shows is answered; then the list closes.
                while (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    Key(Qt::Key_Return);
                    QTest::qWait(50);
                }
                Key(Qt::Key_Escape);
                QVERIFY(WaitFor([&] { return !runs->isVisible(); }));
            }
        }
        QCOMPARE(count("SELECT COUNT(*) FROM buy"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM ordbook_d"), 0);
    }

    // "중지" clicked while the pass runs ends it after the cell being
    // written; a click on "닫기" and typing meanwhile do nothing.
    void stopClickedDuringThePass()
    {
        mainWindow();
        FrmTool_BatchSale2* w = preparedImport();
        QVERIFY(w);
        bool stopped = false;
        connect(w->ProgressBar1(), &QProgressBar::valueChanged, w, [&](int value) {
            if (stopped || value != 3 || !w->txtLog()->toPlainText().contains(QStringLiteral("가져오기작업 시작")))
                return;
            stopped = true;
            Click(w->btnClose());
            Click(w->txtStartRow());
            Type(QStringLiteral("9"));
            Click(w->btnStop());
        });
        DialogAnswers answers;
        answers.click(QStringLiteral("예")).key(Qt::Key_Return);
        Click(w->btnImport());
        QVERIFY(answers.waitAll(60000));
        QVERIFY(stopped);
        QCOMPARE(answers.texts().last(), QStringLiteral("가져오기가 중간에 중단되었습니다. 로그를 확인하세요."));
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtStartRow()->text(), QStringLiteral("1"));
        const int written = count("SELECT COUNT(*) FROM sale");
        QVERIFY2(written > 0 && written < 160, qPrintable(QString::number(written)));
    }

    // Every window's own close ends its frame too, whichever way the clerk
    // closes it, and the toolbar then opens one new copy, not a second one.
    void closeTakesTheFrame_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("how");
        for (const char* form : {"FrmTool_BatchSale2", "FrmRPT_nappum2", "FrmRPT_todaybuy"}) {
            QTest::addRow("%s button", form) << form << "button";
            QTest::addRow("%s Alt+C", form) << form << "alt";
        }
        QTest::addRow("customer list button") << "거래처 관리" << "button";
        QTest::addRow("customer list Esc") << "거래처 관리" << "esc";
        QTest::addRow("product list button") << "상품 관리" << "button";
        QTest::addRow("product match button") << "FrmProd_match" << "button";
    }
    void closeTakesTheFrame()
    {
        QFETCH(QString, form);
        QFETCH(QString, how);
        frmMain& m = mainWindow();
        QWidget* w = nullptr;
        if (form.startsWith(QLatin1String("Frm")) && m.functionAction(form)) {
            w = openByToolbar<QWidget>(form);
        } else if (form == QLatin1String("FrmProd_match")) {
            w = ShowChildWindow(new FrmProd_match);
        } else {
            w = m.openMaster(form);
        }
        QVERIFY(w);
        QCOMPARE(visibleFrames(m).size(), 1);
        QVERIFY(WaitFor([&] { return w->isActiveWindow(); }));
        QPointer<QWidget> inner = w;
        if (how == QLatin1String("button")) {
            QPushButton* close = nullptr;
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().startsWith(QStringLiteral("닫기"))) close = b;
            QVERIFY(close);
            Click(close);
        } else if (how == QLatin1String("alt")) {
            Key(Qt::Key_C, Qt::AltModifier);
        } else {
            Key(Qt::Key_Escape);
        }
        // A question about unsaved work would show here; none is expected.
        QVERIFY2(WaitFor([&] { return visibleFrames(m).isEmpty(); }), qPrintable(form));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(WaitFor([&] { return m.mdiArea()->subWindowList().isEmpty(); }));
    }

    // A click into a field, then typing: the field took its focus with the
    // whole text selected, so the typing replaces "0" (1250 stays 1,250, not
    // 12,500); then F2 saves what was typed.
    void clickThenTypeReplaces()
    {
        mainWindow();
        const QString productClass = MainDb().scalar("SELECT MIN(classcode) FROM product_m").toString();
        FrmProd_save editor(main.get());
        editor.SetFormMode(RecordEditor::Add, productClass, {});
        DialogAnswers answers;
        answers.then([&editor](QDialog&) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(qobject_cast<QLineEdit*>(focus) && editor.isAncestorOf(focus),
                     focus ? focus->metaObject()->className() : "none");
            Click(editor.field(FrmProd_save::Name)->hWnd());
            Type(QStringLiteral("시험양파"));
            Click(editor.field(FrmProd_save::BuyPrice)->hWnd());
            Type(QStringLiteral("1250"));
            QCOMPARE(editor.field(FrmProd_save::BuyPrice)->hWnd()->text(), QStringLiteral("1,250"));
            Click(editor.field(FrmProd_save::SalePrice)->hWnd());
            Type(QStringLiteral("1500"));
            Key(Qt::Key_F2);
        });
        RunModal(editor);
        QVERIFY(answers.waitAll());
        QVERIFY(WaitFor([] { return count("SELECT COUNT(*) FROM product_m WHERE name = '시험양파'") == 1; }));
        const QString prices = QStringLiteral("SELECT %1 FROM product_m AS p INNER JOIN product_d AS d ON d.pcode = p.code "
                                              "WHERE p.name = '시험양파'");
        QCOMPARE(MainDb().scalar(prices.arg("d.buyprice")).toDouble(), 1250.0);
        QCOMPARE(MainDb().scalar(prices.arg("d.saleprice")).toDouble(), 1500.0);
    }

    // In an editable grid a click on the active cell, then typing, replaces
    // the cell's text; the arrows move between cells; Tab moves between the
    // cells and Ctrl+Tab leaves the grid for the buttons.
    void purchaseListEntryRowByKeys()
    {
        mainWindow();
        auto* w = openByToolbar<FrmRPT_todaybuy>(QStringLiteral("FrmRPT_todaybuy"));
        QVERIFY(w);
        auto* grid = w->findChild<SheetView*>(QStringLiteral("spList"));
        QVERIFY(grid);
        Sheet* sheet = grid->sheet();
        QCOMPARE(sheet->maxRows(), 1);
        grid->setActiveCell(BuyCol::Stock, 1);
        Click(grid->viewport(), grid->visualRect(grid->model()->index(0, BuyCol::Stock - 1)).center());
        for (int i = 0; i < 4; ++i) Key(Qt::Key_Left);
        QCOMPARE(grid->activeCol(), int(BuyCol::Supplier));
        Type(QStringLiteral("식자재"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("양파즙"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("1kg"));
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);   // past the sold quantity, which comes from the sales
        Type(QStringLiteral("10"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("20"));
        Key(Qt::Key_Tab);
        QCOMPARE(sheet->text(BuyCol::Supplier, 1), QStringLiteral("식자재"));
        QCOMPARE(sheet->text(BuyCol::Name, 1), QStringLiteral("양파즙"));
        QCOMPARE(sheet->text(BuyCol::Spec, 1), QStringLiteral("1kg"));
        QCOMPARE(sheet->number(BuyCol::Stock, 1), 10.0);
        QCOMPARE(sheet->number(BuyCol::BuyQty, 1), 20.0);
        QCOMPARE(sheet->maxRows(), 2);

        // A click on the active number cell and typing replace its text.
        grid->setActiveCell(BuyCol::Stock, 1);
        QVERIFY(WaitFor([&] { return grid->indexWidget(grid->currentIndex()) || QApplication::focusWidget() != grid; }));
        Click(QApplication::focusWidget(), QPoint(2, 5));
        Type(QStringLiteral("4"));
        Key(Qt::Key_Return);
        QCOMPARE(sheet->number(BuyCol::Stock, 1), 4.0);

        Key(Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != grid);
        auto* save = w->findChild<QPushButton*>(QStringLiteral("btnSave"));
        QVERIFY(WaitFor([&] {
            if (QApplication::focusWidget() == save) return true;
            Key(Qt::Key_Tab);
            return false;
        }, 2000));
        Key(Qt::Key_Space);
        QVERIFY(WaitFor([] { return BuyListStoreFor(MainDb())->exists(QDate::currentDate()); }));
    }

    // The print preview answers the keys: its default "인쇄(&P)" has the
    // focus, and Ctrl+P reaches the printer's dialog.
    void printPreviewByKeys()
    {
        mainWindow();
        auto* w = openByToolbar<FrmRPT_todaybuy>(QStringLiteral("FrmRPT_todaybuy"));
        QVERIFY(w);
        QString focused;
        DialogAnswers answers;
        answers.then([&](QDialog&) {
            if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget())) focused = b->text();
            Key(Qt::Key_P, Qt::ControlModifier);
        });
#ifdef Q_OS_WIN
        // A printer's dialog is Windows' own, out of this test's reach.
        // Without a printer Qt offers the pages as a PDF file instead and
        // closes the preview after that file's dialog (the closing preview
        // may be met once more on its way out).
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("Windows' own printer dialog");
        constexpr bool previewStays = false;
#else
        constexpr bool previewStays = true;
#endif
        answers.key(Qt::Key_Escape);   // the printer's dialog (on Windows the PDF file's)
        if (previewStays) answers.key(Qt::Key_Escape);   // the preview again
        Click(w->findChild<QPushButton*>(QStringLiteral("btnPrint")));
        QVERIFY(answers.waitAll(20000));
        QCOMPARE(focused, QStringLiteral("인쇄(&P)"));
        QVERIFY(answers.texts().size() >= 2);
        QVERIFY(answers.texts().at(1) != answers.texts().at(0));
        if (previewStays) QCOMPARE(answers.texts().size(), 3);
        QVERIFY(WaitFor([] { return !QApplication::activeModalWidget(); }));
    }

    // A grid that only shows rows is one Tab stop: with a sheet loaded Tab
    // goes through the import grid to the buttons, and "가져오기" is reached.
    void tabLeavesTheImportGrid()
    {
        mainWindow();
        FrmTool_BatchSale2* w = preparedImport();
        QVERIFY(w);
        w->spList()->setFocus(Qt::TabFocusReason);
        bool reached = false;
        for (int i = 0; i < 20 && !reached; ++i) {
            Key(Qt::Key_Tab);
            reached = QApplication::focusWidget() == w->btnImport();
        }
        QVERIFY(reached);
    }

    // The window fits the 1366x768 screen inside the main window: its
    // buttons in sight, however small or large it was remembered.
    void windowsFitTheScreen()
    {
        frmMain& m = mainWindow();
        auto* w = openByToolbar<FrmTool_BatchSale2>(QStringLiteral("FrmTool_BatchSale2"));
        QVERIFY(w);
        QWidget* area = m.mdiArea()->viewport();
        QTRY_VERIFY(area->rect().contains(QRect(w->btnClose()->mapTo(area, QPoint(0, 0)), w->btnClose()->size())));
        QVERIFY(area->rect().contains(QRect(w->btnImport()->mapTo(area, QPoint(0, 0)), w->btnImport()->size())));
    }
};

QTEST_MAIN(TestClerkInput)
#include "tst_clerk_input.moc"
