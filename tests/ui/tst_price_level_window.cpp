// The price-level window driven by keys on a real database.
#include "db/options.h"
#include "grid/sheet.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_mlty_price.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

int levelCount(int side = 1)
{
    return MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM multy_price WHERE pcode = 'P1' AND ocode = 1 AND part = %1").arg(side)).toInt();
}

// Makes the cell active (its editor opens) and returns the editor.
template <class Editor>
Editor* openCell(FrmMltyPrice& w, int col, int row)
{
    Sheet* s = w.grid()->sheet();
    w.grid()->setActiveCell(col == 1 ? 2 : 1, row);
    w.grid()->setActiveCell(col, row);
    auto* editor = qobject_cast<Editor*>(w.grid()->indexWidget(s->index(row - 1, col - 1)));
    if (editor) editor->setFocus();
    return editor;
}

// Types into a cell and leaves it with Enter, as the clerk does.
void typeCell(FrmMltyPrice& w, int col, int row, const QString& text)
{
    auto* editor = openCell<QLineEdit>(w, col, row);
    QVERIFY(editor);
    editor->selectAll();
    // Committed as the input method does, so that Hangul arrives as typed.
    CommitText(text, editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the cell's value once the key has been handled.
    QCoreApplication::processEvents();
}

// Drops the method list down with Space, moves `steps` in it and picks.
void stepMethod(FrmMltyPrice& w, int row, int steps)
{
    auto* box = openCell<QComboBox>(w, 3, row);
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(box->view()->isVisible());
    for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(box->view(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The offscreen platform leaves the closed list as the active window,
    // where a window manager gives the activation back.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

class TestPriceLevelWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    ScriptedPrompter& prompter() { return env->prompter(); }

    void openOn(FrmMltyPrice& w, int side)
    {
        w.InitForm(QStringLiteral("P1"), QStringLiteral("양파(1kg)"), side);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB({
            exec("INSERT INTO office (code, compname) VALUES (2, '지점')");
            exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')");
            exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
            exec("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit) VALUES ('P1', '양파', '1kg', '01010001', 1, 'kg')");
            exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice, baseprice) VALUES ('P1', 1, 700, 1000, 999)");
            exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice, baseprice) VALUES ('P1', 2, 700, 1000, 999)");
            // Another office's level is never listed here.
            exec("INSERT INTO multy_price (ocode, part, pcode, pseq, price, pricetype, bigo) VALUES (2, 1, 'P1', 1, 5, 0, '')");
        });
        LoginUserInfo user;
        user.userCode = QStringLiteral("00");
        user.officeCode = 1;
        SetLoginUser(user);
        Opt().priceDecimals = 0;
        Opt().multiPriceBase = 1;   // the sale price
        QVERIFY(SetOption(QStringLiteral("다중단가계산기준"), QStringLiteral("1")));
        RegisterFindWindows();
    }
    void cleanup()
    {
        FindWindows().clear();
        env.reset();
    }

    void levelsByKeys()
    {
        FrmMltyPrice w;
        openOn(w, 1);
        Sheet* s = w.grid()->sheet();
        QCOMPARE(w.basisPricesLabel()->text(), QStringLiteral("매입 700  매출 1,000  기준 999"));
        QCOMPARE(s->headerText(2), QStringLiteral("매출단가"));
        // Only the entry row: number 1, value 0, the method chosen last.
        QCOMPARE(s->maxRows(), 1);
        QCOMPARE(s->text(1, 1), QStringLiteral("1"));
        QCOMPARE(s->text(2, 1), QStringLiteral("0"));
        QCOMPARE(s->text(3, 1), QStringLiteral("직접"));

        typeCell(w, 2, 1, QStringLiteral("200"));
        QCOMPARE(levelCount(), 1);
        QCOMPARE(s->maxRows(), 2);
        QCOMPARE(s->text(1, 2), QStringLiteral("2"));
        stepMethod(w, 1, 1);   // "단가+": the sale price plus 200
        QCOMPARE(MainDb().scalar("SELECT pricetype FROM multy_price WHERE pseq = 1 AND ocode = 1").toInt(), 1);
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("1,200"));

        // A new entry row proposes the method chosen last.
        QCOMPARE(s->text(3, 2), QStringLiteral("직접"));
        typeCell(w, 2, 2, QStringLiteral("95"));
        QCOMPARE(s->text(3, 3), QStringLiteral("단가+"));
        stepMethod(w, 2, 2);   // "단가%"
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("950"));
        typeCell(w, 2, 3, QStringLiteral("880"));
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("1,880"));
        stepMethod(w, 3, -1);   // "직접"
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("880"));
        typeCell(w, 4, 3, QStringLiteral("급식's"));
        QCOMPARE(MainDb().scalar("SELECT bigo FROM multy_price WHERE pseq = 3 AND ocode = 1").toString(), QStringLiteral("급식's"));
        QCOMPARE(levelCount(), 3);
        QCOMPARE(s->maxRows(), 4);

        // Moving to a level shows its price; the arrow keys move between
        // rows in the method column too, changing nothing.
        w.grid()->setActiveCell(2, 1);
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("1,200"));
        auto* box = openCell<QComboBox>(w, 3, 1);
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(w.grid()->activeRow(), 2);
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("950"));
        QCOMPARE(s->text(3, 1), QStringLiteral("단가+"));
        QCOMPARE(MainDb().scalar("SELECT pricetype FROM multy_price WHERE pseq = 1 AND ocode = 1").toInt(), 1);

        // Only the last level goes, after a question; the entry row is no level.
        prompter().clear();
        w.grid()->setActiveCell(2, 2);
        PressKey(Qt::Key_F4);
        w.grid()->setActiveCell(2, 4);
        PressKey(Qt::Key_F4);
        QCOMPARE(prompter().texts(), (QStringList{"입력된 마지막 자료만 삭제 가능합니다.", "입력된 마지막 자료만 삭제 가능합니다."}));
        prompter().clear();
        prompter().queue(Answer::No);
        w.grid()->setActiveCell(2, 3);
        PressKey(Qt::Key_F4);
        QCOMPARE(levelCount(), 3);
        prompter().queue(Answer::Yes);
        w.grid()->setActiveCell(2, 3);
        PressKey(Qt::Key_F4);
        QCOMPARE(prompter().prompts().at(0).caption, QStringLiteral("다중단가"));
        QCOMPARE(prompter().prompts().at(0).text, QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"));
        QCOMPARE(prompter().prompts().at(0).defaultAnswer, Answer::No);
        QCOMPARE(prompter().texts().last(), QStringLiteral("자료를 삭제하였습니다."));
        QCOMPARE(levelCount(), 2);
        QCOMPARE(s->maxRows(), 3);
        QCOMPARE(s->text(1, 3), QStringLiteral("3"));

        // The purchase side has levels of its own.
        w.sideButton(0)->click();
        QCOMPARE(s->headerText(2), QStringLiteral("매입단가"));
        QCOMPARE(s->maxRows(), 1);
        w.sideButton(1)->click();
        QCOMPARE(s->maxRows(), 3);
    }

    // The insert of a new level fails: the error is shown and the typed row
    // stays the entry row, to be tried again.
    void failedInsertKeepsTheEntryRow()
    {
        SQLITE_ONLY();
        exec("CREATE TRIGGER refuse_levels BEFORE INSERT ON multy_price BEGIN SELECT RAISE(ABORT, 'refused'); END");
        FrmMltyPrice w;
        openOn(w, 1);
        Sheet* s = w.grid()->sheet();
        typeCell(w, 2, 1, QStringLiteral("500"));
        QCOMPARE(prompter().prompts().size(), 1);
        QVERIFY(prompter().prompts().at(0).text.contains(QStringLiteral("refused")));
        QCOMPARE(s->maxRows(), 1);
        QCOMPARE(s->text(2, 1), QStringLiteral("500"));
        QCOMPARE(s->text(5, 1), QStringLiteral("0"));

        exec("DROP TRIGGER refuse_levels");
        typeCell(w, 4, 1, QStringLiteral("다시"));
        QCOMPARE(levelCount(), 1);
        QCOMPARE(MainDb().scalar("SELECT price FROM multy_price WHERE ocode = 1").toDouble(), 500.0);
        QCOMPARE(s->maxRows(), 2);
    }

    // Another computer added a level since the window filled its grid: the
    // new one takes the next number and the grid shows both.
    void staleRowNumbers()
    {
        FrmMltyPrice w;
        openOn(w, 1);
        exec("INSERT INTO multy_price (ocode, part, pcode, pseq, price, pricetype, bigo) VALUES (1, 1, 'P1', 1, 10, 0, '')");
        typeCell(w, 2, 1, QStringLiteral("20"));
        QCOMPARE(MainDb().scalar("SELECT pseq FROM multy_price WHERE ocode = 1 AND price = 20").toInt(), 2);
        Sheet* s = w.grid()->sheet();
        QCOMPARE(s->maxRows(), 3);
        QCOMPARE(s->text(2, 1), QStringLiteral("10"));
        QCOMPARE(s->text(2, 2), QStringLiteral("20"));
    }

    void basisQuestion()
    {
        FrmMltyPrice w;
        openOn(w, 1);
        typeCell(w, 2, 1, QStringLiteral("50"));
        stepMethod(w, 1, 2);   // "단가%" of the sale price
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("500"));

        prompter().clear();
        prompter().queue(Answer::No);
        w.basisList()->setCurrentIndex(2);
        Q_EMIT w.basisList()->activated(2);
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(prompter().prompts().at(0).defaultAnswer, Answer::No);
        QVERIFY(prompter().prompts().at(0).text.startsWith(QStringLiteral("계산기준 변경시 입력된 모든 상품의 단가에 적용됩니다.\n정말 변경하시겠습니까?")));
        QCOMPARE(w.basisList()->currentIndex(), 1);
        QCOMPARE(GetOption(QStringLiteral("다중단가계산기준"), QStringLiteral("0")), QStringLiteral("1"));

        prompter().queue(Answer::Yes);
        w.basisList()->setCurrentIndex(2);
        Q_EMIT w.basisList()->activated(2);
        QCOMPARE(GetOption(QStringLiteral("다중단가계산기준"), QStringLiteral("0")), QStringLiteral("2"));
        QCOMPARE(Opt().multiPriceBase, 2);
        // 50% of the standard price 999 is 499.5, which rounds up.
        w.grid()->setActiveCell(2, 1);
        QCOMPARE(w.resultLabel()->text(), QStringLiteral("500"));
    }

    // Typing in the product box drops the product; Enter finds another.
    void productBox()
    {
        FrmMltyPrice w;
        openOn(w, 1);
        w.productBox()->setFocus();
        w.productBox()->selectAll();
        CommitText(QStringLiteral("양파"));
        QCOMPARE(w.product(), QString());
        QCOMPARE(w.grid()->sheet()->maxRows(), 0);
        QCOMPARE(w.basisPricesLabel()->text(), QString());
        PressKey(Qt::Key_Return);
        QCOMPARE(w.product(), QStringLiteral("P1"));
        QCOMPARE(w.productBox()->text(), QStringLiteral("양파(1kg)"));
        QCOMPARE(w.grid()->sheet()->maxRows(), 1);
    }
};

QTEST_MAIN(TestPriceLevelWindow)
#include "tst_price_level_window.moc"
