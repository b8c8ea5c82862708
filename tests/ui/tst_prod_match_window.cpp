// The product matching window driven by keys on a real database: every
// change saved at once, the entry row, the product prompt, delete, sorting,
// the unmatched rows and their suggestions.
#include "grid/sheet.h"
#include "orders/order_fixture.h"
#include "rules/find_register.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_prod_sel.h"
#include "ui/orders/frm_prod_match.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class TestProdMatchWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FrmProd_match> w;
    // No picker is expected: each typed word names one product or none.
    std::unique_ptr<DialogScript> dialogs;

    ScriptedPrompter& prompter() { return env->prompter(); }
    Sheet* sheet() { return w->spList()->sheet(); }
    QStringList messages()
    {
        QStringList out;
        for (const Prompt& p : prompter().prompts()) out << p.text;
        return out;
    }
    QString rowText(int row)
    {
        QStringList cells;
        for (int c = 1; c <= 8; ++c) cells << sheet()->text(c, row);
        return cells.join('|');
    }
    QString db(const QString& sql) { return MainDb().scalar(sql).toString(); }
    // Types into a cell as the clerk does: the cell made active, the text
    // committed by the input method, Enter.
    void typeInto(int col, int row, const QString& text)
    {
        w->spList()->setFocus();
        w->spList()->setActiveCell(col, row);
        QWidget* editor = Focused();
        QVERIFY(editor && editor != w->spList());
        CommitText(text);
        PressKey(Qt::Key_Return);
        // The delegate commits from the event loop and closes the editor.
        QTRY_VERIFY(!w->spList()->indexWidget(w->spList()->currentIndex()));
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(LoadOrderFixture(MainDb()));
        QVERIFY_DB(MainDb().exec("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                                 "VALUES ('K1', '000000', 'A7', '깐양파', '1kg', 'kg')"));
        RegisterFindWindows();
        dialogs = std::make_unique<DialogScript>();
        // Two more onions and leeks, so that an unmatched onion has three
        // candidates worth showing.
        QVERIFY_DB(MainDb().exec("INSERT INTO product_m (code, name, norm, unit) VALUES ('P4', '적양파', '1kg', 'kg')"));
        QVERIFY_DB(MainDb().exec("INSERT INTO product_m (code, name, norm, unit) VALUES ('P5', '대파', '1단', '단')"));
        // The product list shows products with a class and a row at the office.
        QVERIFY_DB(MainDb().exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')"));
        QVERIFY_DB(MainDb().exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '채소', 2, '01010001')"));
        QVERIFY_DB(MainDb().exec("UPDATE product_m SET classcode = '01010001'"));
        for (const char* p : {"P2", "P4", "P5"})
            QVERIFY_DB(MainDb().exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('%1', 1, 1000, 1500)").arg(QLatin1String(p))));
        w = std::make_unique<FrmProd_match>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->showCustomer("K1");
        prompter().clear();
    }
    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs.reset();
        w.reset();
        FindWindows().clear();
        env.reset();
    }

    void listsUnmatchedFirstThenByName()
    {
        QCOMPARE(sheet()->maxRows(), 5);
        QCOMPARE(rowText(1), QStringLiteral("A7|깐양파|1kg|kg||||"));
        QCOMPARE(rowText(2), QStringLiteral("|돈육|1kg|kg|P2|돼지고기|앞다리|kg"));
        QCOMPARE(rowText(4), QStringLiteral("|양파(국내산)|1kg|kg|P1|양파|국내산 1kg|kg"));
        QCOMPARE(rowText(5), QStringLiteral("|||||||"));
        QVERIFY(sheet()->isColumnHidden(9));
        QVERIFY(sheet()->isLocked(5, 1) && sheet()->isLocked(7, 1) && sheet()->isLocked(8, 1));
        QVERIFY(!sheet()->isLocked(6, 1));
        QCOMPARE(sheet()->headerText(1, 1), QStringLiteral("외부데이터"));
        QCOMPARE(sheet()->headerText(5, 1), QStringLiteral("내부데이터(본프로그램)"));
    }

    void entryRowInsertsThenUpdates()
    {
        typeInto(2, 5, QStringLiteral("감자"));
        QCOMPARE(sheet()->maxRows(), 6);
        const QString key = sheet()->text(9, 5);
        QVERIFY(!key.isEmpty());
        QCOMPARE(db("SELECT pcode FROM prodmatch WHERE code = " + key), QStringLiteral("000000"));
        QCOMPARE(sheet()->text(5, 5), QString());   // unmatched rows show nothing on our side

        typeInto(3, 5, QStringLiteral("1kg"));
        QCOMPARE(sheet()->maxRows(), 6);
        QCOMPARE(db("SELECT extpnorm FROM prodmatch WHERE code = " + key), QStringLiteral("1kg"));
        QCOMPARE(db("SELECT COUNT(*) FROM prodmatch WHERE ccode = 'K1'"), QStringLiteral("5"));
        QVERIFY(messages().isEmpty());
    }

    // Another clerk deleted the mapping meanwhile: the edit is refused with
    // the message and the cell gets its text back.
    void editOfAMappingGoneMeanwhile()
    {
        MainDb().exec("DELETE FROM prodmatch WHERE ccode = 'K1' AND extpname = '돈육'");
        typeInto(3, 2, QStringLiteral("500g"));
        QCOMPARE(messages(), QStringList{QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.")});
        QCOMPARE(rowText(2), QStringLiteral("|돈육|1kg|kg|P2|돼지고기|앞다리|kg"));
    }

    void productPromptFillsColumnsFiveToEight()
    {
        typeInto(6, 1, QStringLiteral("두부"));
        QVERIFY(messages().isEmpty());
        QCOMPARE(rowText(1), QStringLiteral("A7|깐양파|1kg|kg|P3|두부|1모|모"));
        QCOMPARE(db("SELECT pcode FROM prodmatch WHERE extpname = '깐양파'"), QStringLiteral("P3"));
        QVERIFY(messages().isEmpty());
    }

    // The prompt's "not registered, use as typed" answer keeps the row
    // unmatched; Cancel puts the previous text back.
    void productPromptWithoutAProduct_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addRow("use as typed") << int(Answer::No);
        QTest::addRow("cancel") << int(Answer::Cancel);
    }
    void productPromptWithoutAProduct()
    {
        QFETCH(int, answer);
        prompter().queue(Answer(answer));
        typeInto(6, 4, QStringLiteral("없는상품"));
        if (Answer(answer) == Answer::No) {
            QCOMPARE(rowText(4), QStringLiteral("|양파(국내산)|1kg|kg||||"));
            QCOMPARE(db("SELECT pcode FROM prodmatch WHERE ccode = 'K1' AND extpname = '양파(국내산)'"),
                     QStringLiteral("000000"));
        } else {
            QCOMPARE(rowText(4), QStringLiteral("|양파(국내산)|1kg|kg|P1|양파|국내산 1kg|kg"));
            QCOMPARE(db("SELECT pcode FROM prodmatch WHERE ccode = 'K1' AND extpname = '양파(국내산)'"),
                     QStringLiteral("P1"));
        }
    }

    void deleteByF4()
    {
        w->spList()->setFocus();
        w->spList()->setActiveCell(1, 5);
        PressKey(Qt::Key_F4);
        QCOMPARE(messages(), QStringList{QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요.")});

        prompter().clear();
        prompter().queue(Answer::No);
        w->spList()->setActiveCell(1, 2);
        PressKey(Qt::Key_F4);
        QCOMPARE(db("SELECT COUNT(*) FROM prodmatch WHERE ccode = 'K1'"), QStringLiteral("4"));

        prompter().clear();
        prompter().queue(Answer::Yes);
        w->spList()->setActiveCell(1, 2);
        PressKey(Qt::Key_F4);
        QCOMPARE(prompter().prompts().first().text, QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"));
        QCOMPARE(prompter().prompts().first().caption, QStringLiteral("삭제"));
        QCOMPARE(db("SELECT COUNT(*) FROM prodmatch WHERE ccode = 'K1' AND extpname = '돈육'"), QStringLiteral("0"));
        QCOMPARE(sheet()->maxRows(), 4);
        QCOMPARE(rowText(2), QStringLiteral("|두부|부침용|가나다라마바|P3|두부|1모|모"));
        QCOMPARE(rowText(4), QStringLiteral("|||||||"));
    }

    void sortingKeepsTheEntryRowLast()
    {
        for (int col : {2, 2, 6, 1}) {
            w->spList()->sortByHeader(col);
            QCOMPARE(sheet()->maxRows(), 5);
            QCOMPARE(rowText(5), QStringLiteral("|||||||"));
        }
        w->spList()->sortByHeader(2);   // after another column: ascending again
        QCOMPARE(sheet()->text(2, 1), QStringLiteral("깐양파"));
    }

    void noCustomerNoList()
    {
        w->fbCust()->setText(QString());
        w->btnQuery()->click();
        QCOMPARE(messages(), QStringList{QStringLiteral("거래처를 먼저 입력하세요.")});
        QCOMPARE(Focused(), w->fbCust()->nameBox());
    }

    // Entering the product name of an unmatched row shows the three best
    // products; arrows move, Enter takes one, Esc leaves the row unmatched.
    void suggestionsForAnUnmatchedRow()
    {
        w->spList()->setFocus();
        w->spList()->setActiveCell(6, 1);
        QVERIFY(w->lstSuggest()->isVisible());
        QCOMPARE(w->lstSuggest()->count(), 3);
        QVERIFY(w->lstSuggest()->item(0)->text().startsWith(QStringLiteral("양파")));
        QVERIFY(w->lstSuggest()->item(1)->text().startsWith(QStringLiteral("적양파")));
        PressKey(Qt::Key_Escape);
        QVERIFY(!w->lstSuggest()->isVisible());
        QCOMPARE(db("SELECT pcode FROM prodmatch WHERE extpname = '깐양파'"), QStringLiteral("000000"));

        w->spList()->setActiveCell(5, 1);
        QVERIFY(!w->lstSuggest()->isVisible());
        w->spList()->setActiveCell(6, 1);
        QVERIFY(w->lstSuggest()->isVisible());
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Up);
        PressKey(Qt::Key_Return);
        QVERIFY(!w->lstSuggest()->isVisible());
        QCOMPARE(rowText(1), QStringLiteral("A7|깐양파|1kg|kg|P1|양파|국내산 1kg|kg"));
        QCOMPARE(db("SELECT pcode FROM prodmatch WHERE extpname = '깐양파'"), QStringLiteral("P1"));

        // A matched row offers nothing.
        w->spList()->setActiveCell(6, 2);
        QVERIFY(!w->lstSuggest()->isVisible());
    }

    // Enter alone on an unmatched row opens the product search, placed
    // under the main window's toolbar, even while suggestions show: only a
    // suggestion the clerk moved to is taken.
    void enterWithoutAChosenSuggestionSearches()
    {
        QWidget toolbar;
        toolbar.setGeometry(0, 0, 600, 30);
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        ucFindBox::setFindAnchor(&toolbar);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QRect pickerAt;
        dialogs->expect<FrmProd_sel>(QStringLiteral("FrmProd_sel"), [&](FrmProd_sel& list) {
            pickerAt = list.frameGeometry();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            list.grid()->setFocus();
            list.grid()->setActiveCell(3, 1);   // 대파, first by name
            real_input::Key(Qt::Key_Return);
        });
        real_input::Click(w->spList()->viewport(), w->spList()->visualRect(sheet()->index(0, 5)).center());
        QTRY_VERIFY(w->lstSuggest()->isVisible());
        real_input::Key(Qt::Key_Return);
        ucFindBox::setFindAnchor(nullptr);
        QCOMPARE(dialogs->missing(), QStringList());
        QCOMPARE(rowText(1), QStringLiteral("A7|깐양파|1kg|kg|P5|대파|1단|단"));
        QCOMPARE(db("SELECT pcode FROM prodmatch WHERE extpname = '깐양파'"), QStringLiteral("P5"));
        const QRect screen = toolbar.screen()->availableGeometry();
        QVERIFY2(pickerAt.top() <= toolbar.geometry().bottom() + 1 && pickerAt.top() >= screen.top()
                     && pickerAt.left() >= screen.left(),
                 qPrintable(QStringLiteral("picker at %1,%2").arg(pickerAt.left()).arg(pickerAt.top())));
    }

    // A customer found in the box leaves the clerk in its mappings.
    void foundCustomerGivesTheGridTheFocus()
    {
        real_input::Click(w->fbCust()->nameBox());
        QTRY_COMPARE(QApplication::focusWidget(), w->fbCust()->nameBox());
        QTRY_COMPARE(w->fbCust()->nameBox()->selectedText(), w->fbCust()->nameBox()->text());
        real_input::Type(QStringLiteral("OB"));
        real_input::Key(Qt::Key_Return);
        QCOMPARE(w->fbCust()->code(), QStringLiteral("K2"));
        QTRY_COMPARE(QApplication::focusWidget() == w->spList() || w->spList()->isAncestorOf(QApplication::focusWidget()),
                     true);
    }

    // While the delete question is up the whole row it is about is marked.
    void deleteQuestionMarksTheRow()
    {
        real_input::RealPrompter real;
        bool rowMarked = false;
        real_input::DialogAnswers answers;
        answers.handle([&](QMessageBox& box) {
            rowMarked = w->spList()->selectionModel()->isRowSelected(1, QModelIndex());
            QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
        });
        w->spList()->setFocus();
        w->spList()->setActiveCell(2, 2);
        real_input::Key(Qt::Key_F4);
        QVERIFY(answers.waitAll());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?")});
        QVERIFY(rowMarked);
        QCOMPARE(db("SELECT COUNT(*) FROM prodmatch WHERE ccode = 'K1' AND extpname = '돈육'"), QStringLiteral("1"));
        QVERIFY(!w->spList()->selectionModel()->isRowSelected(1, QModelIndex()));
    }
};

QTEST_MAIN(TestProdMatchWindow)
#include "tst_prod_match_window.moc"
