// The order import window driven by keys on the demo database, compared
// with what the command line writes for the same sheet.
#include "db/database.h"
#include "grid/sheet.h"
#include "orders/demo_data.h"
#include "rules/find_register.h"
#include "rules/login.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/uc_find_box.h"
#include "ui/controls/window_registry.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/app/frm_main.h"
#include "core/settings.h"
#include "ui/orders/frm_import_runs.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/orders/frm_tool_batch_sale2.h"
#include "ui/orders/frm_unmatched_list.h"
#include "ui/orders/import_windows.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// The example workbook is found from the test data folder set at build time; the window and the
// command line both read this one file, so their databases can be compared table by table.
const QString kExample = QStringLiteral(TAMARACK_TEST_DATA "/../../examples/order_2026-12.xlsx");

// The tables an import writes, in a stable order; the order book's entry
// time is the moment of the run and is left out.
const QStringList kCompared = {
    "SELECT code, ocode, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, total, dealdate, charge, "
    "regucode, prnbigo FROM sale ORDER BY code",
    "SELECT code, ocode, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, total, dealdate, charge, "
    "regucode, prnbigo FROM buy ORDER BY code",
    "SELECT part, route, ordstate, ocode, ccode, orddate, deldate, bigo FROM ordbook_m",
    "SELECT seq, pcode, pname, pnorm, unit, ordqnt, price, bigo, dealdate, parentseq, deltype, delqnt FROM ordbook_d "
    "ORDER BY seq",
    "SELECT * FROM invn_real ORDER BY pcode, scode",
};

// The day cells shown bold: the cells the import wrote.
int boldDayCells(const Sheet* sheet)
{
    // Day columns start at column 8, whose header reads 1, so the leading descriptive columns are
    // skipped; rows and columns both run from 1 to the sheet's last. A full import of the example
    // gives 160, one per written cell.
    int bold = 0;
    for (int r = 1; r <= sheet->maxRows(); ++r)
        for (int c = 8; c <= sheet->maxCols(); ++c) bold += sheet->font(c, r).bold() ? 1 : 0;
    return bold;
}
} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Gives the command-line program a home of its own, so its database stays apart from the
    // window's and is removed along with the test object.
    QTemporaryDir cliHomes;

    ScriptedPrompter& prompter() { return env->prompter(); }
    // Questions are left out because each test queues their answers itself; what remains are the
    // notices the clerk only acknowledges, in the order they came.
    QStringList messages()
    {
        QStringList out;
        for (const Prompt& p : prompter().prompts())
            if (p.kind != PromptKind::Question) out << p.text;
        return out;
    }

    // The window as the clerk leaves it before pressing "가져오기": the
    // kitchen chosen by its name and Enter, December, the example sheet.
    std::unique_ptr<FrmTool_BatchSale2> preparedWindow()
    {
        // Each step goes through focus and key presses rather than setters, so the window's own
        // handling runs: Enter in the name box resolves the customer, and Space on the file button
        // raises the file prompt and loads the sheet. The file must be queued before that press,
        // since the prompter answers from its queue.
        auto w = std::make_unique<FrmTool_BatchSale2>();
        w->show();
        w->activateWindow();
        // Only a warning, so the test goes on and the comparisons that follow report what went
        // wrong.
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("import window not active");
        w->fbCust()->nameBox()->setFocus();
        CommitText(QStringLiteral("한빛초등학교"));
        PressKey(Qt::Key_Return);
        w->txtYYYYMM()->setFocus();
        // Selecting first makes the typed month replace whatever the box held instead of being
        // added to it.
        w->txtYYYYMM()->selectAll();
        TypeText(QStringLiteral("2026-12"));
        prompter().queueFile(kExample);
        w->btnGetXLSFile()->setFocus();
        PressKey(Qt::Key_Space);
        return w;
    }

private Q_SLOTS:
    void init()
    {
        // Each test starts from a fresh environment with the demo data, logged in as ADMIN; the
        // find windows are registered so a name typed into a find box can resolve to a code.
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(LoadDemoData(MainDb()));
        QVERIFY(GetLoginUserInfo(QStringLiteral("ADMIN")));
        RegisterFindWindows();
    }
    void cleanup()
    {
        // The factory and find-window registrations are global, so they are cleared before the
        // environment goes, keeping one test's windows out of the next.
        SetWindowFactory(QStringLiteral("FrmTool_BatchSale2"), nullptr);
        FindWindows().clear();
        env.reset();
    }

    void importByKeysWritesWhatTheCommandLineWrites()
    {
        auto w = preparedWindow();
        // The name typed in preparedWindow must have resolved to K0001.
        QCOMPARE(w->fbCust()->code(), QStringLiteral("K0001"));
        // The last prompt is the file chooser raised by Space on the file button; its filter must
        // offer both workbook formats.
        const Prompt picked = prompter().prompts().last();
        QCOMPARE(int(picked.kind), int(PromptKind::OpenFile));
        QCOMPARE(picked.caption, QStringLiteral("엑셀파일 선택"));
        QVERIFY(picked.text.contains(QStringLiteral("*.xls")) && picked.text.contains(QStringLiteral("*.xlsx")));
        // The row count label reads 22, and the grid's first day column is headed 1.
        QCOMPARE(w->lblDataCnt()->text(), QStringLiteral("22"));
        QCOMPARE(w->spList()->sheet()->headerText(8), QStringLiteral("1"));

        // The first Yes goes to the start question; a second is queued for any further question
        // the run asks, and the notice check that follows shows that the closing notice was the
        // only non-question.
        prompter().clear();
        prompter().queue(Answer::Yes);
        prompter().queue(Answer::Yes);
        w->btnImport()->setFocus();
        PressKey(Qt::Key_Space);
        QCOMPARE(messages(), QStringList{QStringLiteral("작업이 완료되었습니다.")});
        // The log opens with the check pass line and must report the 160 written cells; the
        // progress bar ends at 22, the sheet's row count.
        const QStringList log = w->txtLog()->toPlainText().split('\n');
        QCOMPARE(log.first(), QStringLiteral("자료검사중..."));
        QVERIFY(log.contains(QStringLiteral("160건의 자료를 가져오기 하였습니다.")));
        QCOMPARE(w->ProgressBar1()->value(), 22);

        // The command line gets its own home, is set up with the same demo data and imports the
        // same sheet for the same customer, warehouse and month, answering yes to everything.
        const QString cliHome = cliHomes.path() + QStringLiteral("/cli");
        QCOMPARE(RunCli(cliHome, {"init", "--demo"}).exitCode, 0);
        QCOMPARE(RunCli(cliHome, {"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "--month",
                                  "2026-12", "--yes", kExample})
                     .exitCode,
                 0);
        // Each query runs twice through the command line, once against the window's database
        // through --db and once against its own. The outputs must match line by line, and the
        // command-line result must have more than one line, so two empty tables cannot pass as
        // equal.
        for (const QString& q : kCompared) {
            const CliResult window = RunCli(cliHome, {"sql", "--user", "ADMIN", "--db", env->location().text, q});
            const CliResult cli = RunCli(cliHome, {"sql", "--user", "ADMIN", q});
            QCOMPARE(window.exitCode, 0);
            QVERIFY2(cli.out.count('\n') > 1, qPrintable(q));
            QCOMPARE(window.out.split(QLatin1Char('\n')), cli.out.split(QLatin1Char('\n')));
        }

        // Row 1 (양파) has 3 kg on the 1st; every written cell is bold, an
        // empty one is not.
        Sheet* sheet = w->spList()->sheet();
        // The 160 bold day cells match the 160 cells the log reports as written; column 8 of row 1
        // is a written cell, and column 1 holds descriptive text that is never bold.
        const int bold = boldDayCells(sheet);
        QCOMPARE(bold, 160);
        QVERIFY(sheet->font(8, 1).bold());
        QVERIFY(!sheet->font(1, 1).bold());
    }

    // "중지" during a pass: every other input of the program waits; in the
    // import pass it ends the pass after the cell being written and the
    // closing message says the import ended early; in the check pass it
    // ends the run before anything is written.
    void stopDuringAPass_data()
    {
        // One row stops during the import pass and one during the check pass; the log line 가져오기작업
        // 시작 tells the handler which pass is running.
        QTest::addColumn<bool>("duringImport");
        QTest::addRow("import pass") << true;
        QTest::addRow("check pass") << false;
    }
    void stopDuringAPass()
    {
        QFETCH(bool, duringImport);
        auto w = preparedWindow();
        prompter().clear();
        prompter().queue(Answer::Yes);
        prompter().queue(Answer::Yes);
        bool stopped = false;
        // Runs on each progress step. When the bar reaches 2 in the chosen pass, it clicks the
        // close button and types 9 into the start-row box, both of which the running pass must
        // ignore, and then presses 중지. The stopped flag limits this to a single stop even if 2 is
        // signalled again.
        connect(w->ProgressBar1(), &QProgressBar::valueChanged, w.get(), [&](int value) {
            const bool importing = w->txtLog()->toPlainText().contains(QStringLiteral("가져오기작업 시작"));
            if (stopped || value != 2 || importing != duringImport) return;
            stopped = true;
            QTest::mouseClick(w->btnClose(), Qt::LeftButton);
            QTest::keyClick(w->txtStartRow(), Qt::Key_9);
            QTest::mouseClick(w->btnStop(), Qt::LeftButton);
        });
        w->btnImport()->setFocus();
        // The pass runs inside this key press, so once it returns the pass has ended and the
        // handler has already run.
        PressKey(Qt::Key_Space);
        QVERIFY(stopped);
        QVERIFY(w->isVisible());
        // The window is still shown and the start row still reads 1: the close click and the 9
        // typed during the pass had no effect. 중지 is disabled again once the pass is over.
        QCOMPARE(w->txtStartRow()->text(), QStringLiteral("1"));
        QVERIFY(!w->btnStop()->isEnabled());
        const QString log = w->txtLog()->toPlainText();
        Sheet* sheet = w->spList()->sheet();
        const int bold = boldDayCells(sheet);
        // A stop in the check pass writes nothing: there is no notice, the log ends with 작업중단!, no
        // cell is bold and there are no sales.
        if (!duringImport) {
            QVERIFY(messages().isEmpty());
            QCOMPARE(log.split('\n').last(), QStringLiteral("작업중단!"));
            QCOMPARE(bold, 0);
            QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(), 0);
            return;
        }
        QCOMPARE(messages(), QStringList{QStringLiteral("가져오기가 중간에 중단되었습니다. 로그를 확인하세요.")});
        // The log names row 3 as where writing stopped. The bold count equals both the sales rows
        // and the order detail rows, one of each per written cell, and row 4 has no bold day cell.
        QVERIFY2(log.contains(QStringLiteral("Row:3 Col:")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("건의 자료를 가져오기 하였습니다.")));
        QVERIFY(log.contains(QStringLiteral("가져오기작업 종료 ")));
        QVERIFY(bold > 0);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(), bold);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM ordbook_d").toInt(), bold);
        for (int c = 8; c <= sheet->maxCols(); ++c) QVERIFY(!sheet->font(c, 4).bold());
    }

    // The menu entry and the toolbar button open the window inside the
    // main window after the authority check; closing the program while a
    // pass runs asks to stop the pass instead.
    void mainWindowOpensItAndWaitsForThePass()
    {
        // The import window's factory is registered so the main window's function action can build
        // it; cleanup clears this registration again.
        RegisterImportWindows();
        frmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QAction* action = main.functionAction(QStringLiteral("FrmTool_BatchSale2"));
        QVERIFY(action && action->isEnabled());
        // Mnemonic ampersands are removed before the action text is compared.
        QCOMPARE(action->text().remove('&'), QStringLiteral("엑셀가져오기(Norvale 전용)"));
        QVERIFY(main.toolBar()->actions().contains(action));
        action->trigger();
        // Triggering the action must add exactly one subwindow to the MDI area, and its widget
        // must be the import window.
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        auto* w = qobject_cast<FrmTool_BatchSale2*>(main.mdiArea()->subWindowList().first()->widget());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("엑셀자료 가져오기 - Norvale 전용"));

        w->fbCust()->nameBox()->setFocus();
        CommitText(QStringLiteral("한빛초등학교"));
        PressKey(Qt::Key_Return);
        // Here the month and the file are set by setText and click instead of keys; only the
        // customer goes through the find box as in preparedWindow.
        w->txtYYYYMM()->setText(QStringLiteral("2026-12"));
        prompter().queueFile(kExample);
        w->btnGetXLSFile()->click();
        prompter().clear();
        prompter().queue(Answer::Yes);   // start
        prompter().queue(Answer::Yes);   // stop the pass?
        bool closing = false;
        // When the import pass reaches 2, the main window is asked to close. The second queued Yes
        // answers the stop question, so the close becomes a stop and both windows stay open.
        connect(w->ProgressBar1(), &QProgressBar::valueChanged, w, [&](int value) {
            if (closing || value != 2 || !w->txtLog()->toPlainText().contains(QStringLiteral("가져오기작업 시작"))) return;
            closing = true;
            main.close();
        });
        w->btnImport()->click();
        QVERIFY(closing);
        QVERIFY(main.isVisible());
        QVERIFY(w->isVisible());
        QStringList asked;
        for (const Prompt& p : prompter().prompts()) asked << p.text;
        // Exactly three prompts, in order: the start question, the stop question raised by the
        // close, and the early-end notice. Sales written before the stop are kept.
        QCOMPARE(asked, (QStringList{QStringLiteral("엑셀자료 가져오기를 시작하시겠습니까?"),
                                     QStringLiteral("가져오기 작업중입니다. 작업을 중지하시겠습니까?"),
                                     QStringLiteral("가져오기가 중간에 중단되었습니다. 로그를 확인하세요.")}));
        QVERIFY(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt() > 0);
    }

    // After a failed check, "미등록 자료" lists every problem of the sheet at
    // once and sends the unmatched products to the matching window, where
    // they come first without a product; nothing is imported.
    void unmatchedRowsGoToTheMatchingWindow()
    {
        // Three of K0001's product matches are removed and a supplier's alias is changed, so the
        // check pass has four problems to report.
        MainDb().exec("DELETE FROM prodmatch WHERE ccode = 'K0001' AND pcode IN ('000003', '000029', '000059')");
        MainDb().exec("UPDATE customer SET compalias = 'old' WHERE code = 'S0006'");
        auto w = preparedWindow();
        // The unmatched-list button stays disabled until a check has failed; one Yes covers the
        // start question, and the failed check then ends the run with its notice.
        QVERIFY(!w->btnUnmatched()->isEnabled());
        prompter().clear();
        prompter().queue(Answer::Yes);
        w->btnImport()->click();
        QCOMPARE(messages(), QStringList{QStringLiteral("자료검사중 문제가 발생했습니다. 해결후 다시 처리하세요.")});
        QVERIFY(w->btnUnmatched()->isEnabled());

        QStringList listed;
        DialogScript dialogs;
        // The list dialog is expected by its object name; each of its rows is read from columns 1,
        // 2 and 5, and then its send button passes the unmatched products to the matching window.
        dialogs.expect<FrmUnmatchedList>("FrmUnmatchedList", [&](FrmUnmatchedList& list) {
            Sheet* s = list.spList()->sheet();
            for (int r = 1; r <= s->maxRows(); ++r) listed << s->text(1, r) + ":" + s->text(2, r) + ":" + s->text(5, r);
            list.btnSendMatch()->click();
        });
        w->btnUnmatched()->setFocus();
        PressKey(Qt::Key_Space);
        QCOMPARE(dialogs.missing(), QStringList());
        QCOMPARE(listed, (QStringList{"미등록 매입처:방앗간:11", "미등록 상품:감자(수미):3", "미등록 상품:닭정육(다리살):14",
                                      "미등록 상품:조미김(도시락):22"}));
        // Sending adds one prodmatch row for each unmatched product with the product code 000000,
        // three in all, and no sale is written.
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM prodmatch WHERE ccode = 'K0001' AND pcode = '000000'").toInt(), 3);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(), 0);

        FrmProd_match* match = nullptr;
        // The matching window is found among the visible top-level widgets. It must be open for
        // K0001 with the unmatched products first, their product column 5 empty, and a matched
        // product after them.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<FrmProd_match*>(top); m && m->isVisible()) match = m;
        QVERIFY(match);
        QCOMPARE(match->fbCust()->code(), QStringLiteral("K0001"));
        Sheet* s = match->spList()->sheet();
        QCOMPARE(s->text(2, 1), QStringLiteral("감자(수미)"));
        QCOMPARE(s->text(2, 3), QStringLiteral("조미김(도시락)"));
        QCOMPARE(s->text(5, 3), QString());
        QVERIFY(!s->text(5, 4).isEmpty());
        match->close();
    }

    // The same sheet a second time is warned about and stopped by the
    // default No, goes in with Yes, and comes out again from "가져오기 내역".
    void secondImportWarnedAndUndoneFromTheRunsList()
    {
        auto w = preparedWindow();
        // Each attempt clears the prompts and queues its own answers, so afterwards the prompter
        // holds only that attempt's questions and notices.
        auto importWith = [&](QList<Answer> answers) {
            prompter().clear();
            for (Answer a : answers) prompter().queue(a);
            w->btnImport()->click();
        };
        auto sales = [] { return MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(); };
        importWith({Answer::Yes, Answer::Yes});
        QCOMPARE(sales(), 160);
        // This second import of the same sheet has only one Yes, for the start. With no second
        // answer queued, the duplicate warning's default No applies, and the log's second line
        // names run 1 as the earlier import.
        importWith({Answer::Yes});
        const QStringList log = w->txtLog()->toPlainText().split('\n');
        QVERIFY2(log.value(1).startsWith(QStringLiteral("이미 가져온 시트입니다.(가져오기번호 1: ")), qPrintable(log.value(1)));
        QCOMPARE(log.last(), QStringLiteral("작업중단!"));
        const Prompt warned = prompter().prompts().last();
        QCOMPARE(warned.text, QStringLiteral("자료검사도중 문제가 발견되었습니다.\n그래도 가져오기를 하시겠습니까?"));
        QCOMPARE(int(warned.defaultAnswer), int(Answer::No));
        QCOMPARE(sales(), 160);
        // With a second Yes the duplicate goes in, and the sales double to 320.
        importWith({Answer::Yes, Answer::Yes});
        QCOMPARE(sales(), 320);

        prompter().clear();
        // One Yes answers the undo question; the second click on the undo button finds run 2
        // already undone.
        prompter().queue(Answer::Yes);
        QStringList states;
        DialogScript dialogs;
        dialogs.expect<FrmImportRuns>("FrmImportRuns", [&](FrmImportRuns& runs) {
            Sheet* s = runs.spList()->sheet();
            QCOMPARE(s->maxRows(), 2);
            // Row 2 is run 2. The first click asks and undoes it; the second click gets only the
            // already-undone notice.
            runs.spList()->setActiveCell(1, 2);
            runs.btnUndo()->click();
            runs.btnUndo()->click();
            // Each row is read as run number, cell count and the first three characters of its
            // state.
            for (int r = 1; r <= s->maxRows(); ++r) states << s->text(1, r) + ":" + s->text(10, r) + ":" + s->text(11, r).left(3);
        });
        w->btnRuns()->click();
        QCOMPARE(dialogs.missing(), QStringList());
        // The import stopped at the warning never began a run.
        QCOMPARE(states, (QStringList{"1:160:완료", "2:160:취소됨"}));
        QStringList asked;
        for (const Prompt& p : prompter().prompts()) asked << p.text;
        QCOMPARE(asked, (QStringList{QStringLiteral("가져오기 2번(K0001 2026-12, 160건)을 취소하시겠습니까?"),
                                     QStringLiteral("가져오기를 취소하였습니다.(번호 2, K0001 2026-12, 매출 160건, 매입 160건, 주문 160건)"),
                                     QStringLiteral("이미 취소된 가져오기입니다.(번호 2)")}));
        // The undo question defaults to No; undoing run 2 removes its 160 sales and leaves the 160
        // from run 1.
        QCOMPARE(int(prompter().prompts().first().defaultAnswer), int(Answer::No));
        QCOMPARE(sales(), 160);
    }

    // Without a customer the runs list has nothing to list.
    void runsListNeedsACustomer()
    {
        // A new window has no customer, so the runs button is refused with a notice and no dialog
        // opens.
        FrmTool_BatchSale2 w;
        DialogScript dialogs;
        w.btnRuns()->click();
        QCOMPARE(messages(), QStringList{QStringLiteral("거래처는 필수입니다.")});
        QCOMPARE(dialogs.unexpected(), QStringList());
    }

    // A stored path whose file has gone: shown, nothing loaded, no message.
    void storedPathOfAFileThatHasGone()
    {
        // Even though the file is gone, the stored path is shown with the platform's separators;
        // no sheet is listed, the count stays 0 and no prompt appears.
        Settings::save(QStringLiteral("DataImp"), QStringLiteral("ExcelFilePath"), env->home() + "/gone.xlsx");
        FrmTool_BatchSale2 w;
        QCOMPARE(w.txtPathExcel()->text(), QDir::toNativeSeparators(env->home() + "/gone.xlsx"));
        QCOMPARE(w.cmbSheet()->count(), 0);
        QCOMPARE(w.lblDataCnt()->text(), QStringLiteral("0"));
        QVERIFY(prompter().prompts().isEmpty());
    }

    // A stored path to a file that is no workbook: its message comes once
    // the window it concerns is on screen.
    void storedPathOfANonWorkbookToldOverTheWindow()
    {
        // A text file with a workbook extension is stored as the path. The real prompter shows
        // actual message boxes, and the handler records whether the window was already visible
        // when the box came, then closes it with Return.
        const QString path = env->home() + QStringLiteral("/notes.xlsx");
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a workbook\n");
        text.close();
        Settings::save(QStringLiteral("DataImp"), QStringLiteral("ExcelFilePath"), path);
        real_input::RealPrompter real;
        bool windowShown = false;
        real_input::DialogAnswers answers;
        std::unique_ptr<FrmTool_BatchSale2> w;
        answers.handle([&](QMessageBox& box) {
            windowShown = w && w->isVisible();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        // w is assigned only here, so if the box came during construction the handler would find
        // it null and record false.
        w = std::make_unique<FrmTool_BatchSale2>();
        w->show();
        QVERIFY(answers.waitAll());
        QVERIFY(windowShown);
        QVERIFY(answers.texts().first().startsWith(QStringLiteral("엑셀파일이 아니거나, 지원되지 않는 버전입니다.")));
        QCOMPARE(w->cmbSheet()->count(), 0);
    }

    void badRangeIsRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The start row must be a whole number of 1 or more; the end row may be empty or a whole
        // number of 0 or more. Each bad case names the field that must get the focus back.
        const QString startMsg = QStringLiteral("작업범위의 시작행이 잘못입력되었습니다. 1 이상의 정수를 입력하세요.");
        const QString endMsg = QStringLiteral("작업범위의 끝행이 잘못입력되었습니다. 비워두거나 0 이상의 정수를 입력하세요.");
        QTest::addRow("start 0") << "0" << "" << startMsg << "txtStartRow";
        QTest::addRow("start text") << "abc" << "" << startMsg << "txtStartRow";
        QTest::addRow("start fraction") << "1.5" << "" << startMsg << "txtStartRow";
        QTest::addRow("start empty") << "" << "" << startMsg << "txtStartRow";
        QTest::addRow("end negative") << "1" << "-1" << endMsg << "txtEndRow";
        QTest::addRow("end text") << "1" << "끝" << endMsg << "txtEndRow";
    }
    void badRangeIsRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto w = preparedWindow();
        w->txtStartRow()->setText(start);
        w->txtEndRow()->setText(end);
        prompter().clear();
        w->btnImport()->click();
        QCOMPARE(messages(), QStringList{message});
        // The refused field is checked by its object name; no answer was queued, the refusal
        // notice is the only prompt, and no sale is written.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(), 0);
    }

    // An end row of 0 is a whole number: nothing is processed.
    void endRowZeroImportsNothing()
    {
        // An end row of 0 is accepted; with one Yes for the start, the run ends with the normal
        // notice but writes no sale.
        auto w = preparedWindow();
        w->txtEndRow()->setText(QStringLiteral("0"));
        prompter().clear();
        prompter().queue(Answer::Yes);
        w->btnImport()->click();
        QCOMPARE(messages(), QStringList{QStringLiteral("작업이 완료되었습니다.")});
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(), 0);
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_import_window.moc"
