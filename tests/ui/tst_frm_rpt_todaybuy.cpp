#include "support/test_env.h"
#include "support/ui_driver.h"

#include "core/text.h"
#include "grid/sheet.h"
#include "orders/purchase_list.h"
#include "rules/login_user.h"
#include "ui/controls/hc_date.h"
#include "ui/grid/sheet_view.h"
#include "ui/orders/frm_rpt_todaybuy.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QDate kDay(2026, 12, 2);
} // namespace

// The purchase-list window over a real database and the day's real file:
// the quantity to buy as the clerk types the stock, and every place where
// unsaved typing could be lost.
class TestFrmRptTodaybuy : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FrmRPT_todaybuy> w;

    Sheet& list() { return *w->list()->sheet(); }
    ScriptedPrompter& prompter() { return env->prompter(); }
    std::unique_ptr<BuyListStore> store() { return BuyListStoreFor(MainDb()); }

    // The clerk types into a cell and presses Enter; the delegate commits
    // from the event loop.
    void typeInto(int col, int row, const QString& text)
    {
        const QModelIndex index = list().index(row - 1, col - 1);
        w->list()->setActiveCell(col, row);
        if (!w->list()->indexWidget(index)) w->list()->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(w->list()->indexWidget(index));
        QVERIFY(editor);
        editor->selectAll();
        // Hangul arrives through the input method, digits as keys.
        if (text.front().unicode() < 128) QTest::keyClicks(editor, text);
        else CommitText(text, editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(list().text(col, row), text);
    }
    void saveFile(const QString& text) { QVERIFY(store()->save(kDay, ToCp949(text))); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        const QStringList statements = {
            "INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('K1', 1, 1, '한빛초등학교', '한빛초')",
            "INSERT INTO customer (code, ocode, part, compname, compalias) VALUES ('S1', 1, 0, '싱싱청과', '청과')",
            "INSERT INTO product_m (code, name, norm, unit, ccode) VALUES ('P1', '양파', '국내산', 'kg', 'S1')",
            "INSERT INTO sale (code, ocode, ccode, scode, pcode, pname, pnorm, qnt, dealdate, tcode) "
            "VALUES ('261202070001', 1, 'K1', 1, 'P1', '양파', '국내산', 10, '2026-12-02', 1)",
        };
        for (const QString& s : statements) QVERIFY_DB(MainDb().exec(s));
        LoginUserInfo user;
        user.loginId = QStringLiteral("CLERK");
        user.userCode = QStringLiteral("07");
        user.officeCode = 1;
        user.officeName = QStringLiteral("본사");
        SetLoginUser(user);

        w = std::make_unique<FrmRPT_todaybuy>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->dateBox()->field()->setDate(kDay);
        QCOMPARE(w->day(), kDay);
        prompter().clear();
    }
    void cleanup()
    {
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            prompter().queue(Answer::Yes);
            w.reset();
        }
        env.reset();
    }

    // From the sales: the sale quantity is bought unless the stock covers
    // it; typing into the entry row adds a new one.
    void stockTypedGivesTheQuantityToBuy()
    {
        FrmRPT_todaybuy fresh;
        QCOMPARE(fresh.day(), QDate::currentDate());
        QCOMPARE(fresh.list()->sheet()->maxRows(), 1);
        QVERIFY(fresh.minimumSize().width() <= 300 && fresh.minimumSize().height() <= 300);
        fresh.resize(100, 100);
        QCOMPARE(fresh.size(), QSize(300, 300));

        w->copySales();
        QCOMPARE(list().maxRows(), 2);
        QCOMPARE(list().text(1, 1), QStringLiteral("청과"));
        QCOMPARE(list().text(6, 1), QStringLiteral("10"));
        QVERIFY(!w->isModified());
        QCOMPARE(w->list()->activeCol(), 5);

        typeInto(5, 1, "3");
        QCOMPARE(list().text(6, 1), QStringLiteral("7"));
        QVERIFY(w->isModified());
        typeInto(5, 1, "12");
        QCOMPARE(list().text(6, 1), QString());

        typeInto(2, 2, "두부");
        QCOMPARE(list().maxRows(), 3);
        QCOMPARE(list().text(2, 2), QStringLiteral("두부"));
    }

    // Unsaved typing is not thrown away without a question (default No):
    // a new date, loading the day's list, filling from the sales. No keeps
    // the date and the rows; Yes goes on (a new date empties the list).
    void unsavedChangesAskFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("goOn");
        for (const char* action : {"date", "load", "sales"}) {
            QTest::addRow("%s, no", action) << QString::fromLatin1(action) << false;
            QTest::addRow("%s, yes", action) << QString::fromLatin1(action) << true;
        }
    }
    void unsavedChangesAskFirst()
    {
        QFETCH(QString, action);
        QFETCH(bool, goOn);
        saveFile(QStringLiteral("청과\t양파\t국내산\t10\t4\t6\tkg\t한빛초\r\n"));
        w->loadList();
        typeInto(5, 1, "3");
        prompter().clear();
        prompter().queue(goOn ? Answer::Yes : Answer::No);
        if (action == "sales") prompter().queue(Answer::Yes);   // over the day's saved list too
        if (action == "date") w->dateBox()->field()->setDate(kDay.addDays(1));
        else if (action == "load") QTest::keyClick(w->list(), Qt::Key_F5);
        else w->copySales();
        QCOMPARE(prompter().prompts().first().text,
                 QStringLiteral("변경된 내용이 저장되지 않았습니다.\n그래도, 조회하시겠습니까?"));
        QCOMPARE(prompter().prompts().first().defaultAnswer, Answer::No);
        QCOMPARE(w->day(), goOn && action == "date" ? kDay.addDays(1) : kDay);
        QCOMPARE(w->dateBox()->field()->Date(), w->day());
        QCOMPARE(w->isModified(), !goOn);
        if (!goOn) {
            QCOMPARE(prompter().prompts().size(), 1);
            QCOMPARE(list().text(5, 1), QStringLiteral("3"));
        } else if (action == "date") {
            QCOMPARE(list().maxRows(), 1);
        } else if (action == "load") {
            QCOMPARE(list().text(5, 1), QStringLiteral("4"));   // the saved list again
        } else {
            QCOMPARE(list().text(5, 1), QString());   // the sales, no stock typed
        }
    }

    // A saved quantity with separators reloads as its value and is saved
    // again, not lost.
    void reloadsASeparatorQuantity()
    {
        saveFile(QStringLiteral("청과\t양파\t국내산\t1,500\t300\t1,200\tkg\t한빛초\r\n"));
        QTest::keyClick(w->list(), Qt::Key_F5);
        QCOMPARE(list().maxRows(), 2);
        QCOMPARE(list().number(6, 1), 1200.0);
        QVERIFY(w->saveList());
        QCOMPARE(FromCp949(*store()->load(kDay)), QStringLiteral("청과\t양파\t국내산\t1500\t300\t1200\tkg\t한빛초\r\n"));
    }

    // A day without a saved list leaves the grid as it was, silently.
    void loadingADayWithoutAFileKeepsTheGrid()
    {
        w->copySales();
        w->loadList();
        QCOMPARE(list().maxRows(), 2);
        QCOMPARE(prompter().prompts().size(), 0);
    }

    // F2 saves nothing; only the button does, with its notice.
    void onlyTheButtonSaves()
    {
        w->copySales();
        typeInto(5, 1, "3");
        QTest::keyClick(w->list(), Qt::Key_F2);
        QVERIFY(!store()->exists(kDay));
        QVERIFY(w->isModified());
        w->saveButton()->click();
        QVERIFY(store()->exists(kDay));
        QVERIFY(!w->isModified());
        QCOMPARE(prompter().prompts().last().kind, PromptKind::Float);
        QCOMPARE(prompter().prompts().last().text, QStringLiteral("자료가 저장되었습니다."));
        QCOMPARE(FromCp949(*store()->load(kDay)), QStringLiteral("청과\t양파\t국내산\t10\t3\t7\tkg\t한빛초\r\n"));
    }

    // A list that cannot be stored: the error box names the routine and the
    // window, and the typing still counts as unsaved.
    void failedSaveKeepsTheChanges()
    {
        if (TestEnv::onPostgres()) QSKIP("the day's file of a database folder");
        QVERIFY(QDir(env->dbFolder()).mkdir(BuyListFileName(kDay)));   // a folder where the file belongs
        w->copySales();
        typeInto(5, 1, "3");
        prompter().clear();
        QVERIFY(!w->saveList());
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(prompter().prompts().first().kind, PromptKind::Error);
        QVERIFY(prompter().prompts().first().text.contains(QStringLiteral("btnSave_Click")));
        QVERIFY(prompter().prompts().first().text.contains(QStringLiteral("FrmRPT_todaybuy")));
        QVERIFY(w->isModified());
    }

    // Filling from the sales over a saved day asks first; No keeps the list.
    void salesOverASavedDayAsk()
    {
        saveFile(QStringLiteral("청과\t양파\t국내산\t10\t4\t6\tkg\t한빛초\r\n"));
        w->loadList();
        prompter().queue(Answer::No);
        w->copySales();
        QCOMPARE(prompter().prompts().last().text,
                 QStringLiteral("이미 같은날에 저장된 자료가 있습니다.\n"
                                "[매출가져오기] 후 저장시 이전에 입력한 내용은 사라집니다.\n"
                                "그래도, 가져오시겠습니까?"));
        QCOMPARE(prompter().prompts().last().defaultAnswer, Answer::No);
        QCOMPARE(list().text(5, 1), QStringLiteral("4"));
    }

    // Saving a window that never loaded the day over its saved list would
    // lose the list's lines: it asks first, and No keeps the file. A list
    // loaded and then changed saves without the question.
    void saveOverUnseenLinesAsks()
    {
        const QString saved = QStringLiteral("청과\t양파\t국내산\t10\t4\t6\tkg\t한빛초\r\n"
                                             "정육\t돈육\t\t2\t\t2\tkg\t한빛초\r\n");
        saveFile(saved);
        prompter().queue(Answer::No);
        w->saveButton()->click();
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(prompter().prompts().first().text,
                 QStringLiteral("이미 같은날에 저장된 자료가 있습니다.\n저장하면 저장된 자료 중 2줄이 사라집니다.\n"
                                "그래도, 저장하시겠습니까?"));
        QCOMPARE(prompter().prompts().first().defaultAnswer, Answer::No);
        QCOMPARE(FromCp949(*store()->load(kDay)), saved);

        prompter().clear();
        QTest::keyClick(w->list(), Qt::Key_F5);
        w->list()->setActiveCell(2, 2);
        prompter().queue(Answer::Yes);
        QTest::keyClick(w->list(), Qt::Key_F4);
        QVERIFY(w->saveList());
        QCOMPARE(prompter().prompts().last().text, QStringLiteral("자료가 저장되었습니다."));
        QCOMPARE(FromCp949(*store()->load(kDay)), QStringLiteral("청과\t양파\t국내산\t10\t4\t6\tkg\t한빛초\r\n"));
    }

    // Deleting a row is a change: closing afterwards asks, and No keeps the
    // window open.
    void deleteThenCloseAsks()
    {
        w->copySales();
        w->list()->setActiveCell(2, 1);
        prompter().queue(Answer::Yes);
        QTest::keyClick(w->list(), Qt::Key_F4);
        const Prompt asked = prompter().prompts().first();
        QCOMPARE(asked.text, QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"));
        QCOMPARE(asked.caption, QStringLiteral("삭제"));
        QCOMPARE(asked.defaultAnswer, Answer::Yes);
        QCOMPARE(list().maxRows(), 1);
        QVERIFY(w->isModified());
        QVERIFY(!store()->exists(kDay));

        prompter().clear();
        prompter().queue(Answer::No);
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(prompter().prompts().first().text,
                 QStringLiteral("변경된 내용이 저장되지 않았습니다.\n그래도, 종료하시겠습니까?"));
        QCOMPARE(prompter().prompts().first().defaultAnswer, Answer::No);
        prompter().queue(Answer::Yes);
        QVERIFY(w->close());
    }

    // Ticked, the rows without a quantity to buy are hidden; cleared, all show.
    void buyOnlyHidesRowsWithoutAQuantity()
    {
        saveFile(QStringLiteral("청과\t양파\t\t10\t10\t0\tkg\t한빛초\r\n청과\t대파\t\t5\t1\t4\tkg\t한빛초\r\n"));
        w->buyOnly()->setChecked(true);
        w->loadList();
        QVERIFY(list().isRowHidden(1));
        QVERIFY(!list().isRowHidden(2));
        w->buyOnly()->setChecked(false);
        QVERIFY(!list().isRowHidden(1));
    }
};

QTEST_MAIN(TestFrmRptTodaybuy)
#include "tst_frm_rpt_todaybuy.moc"
