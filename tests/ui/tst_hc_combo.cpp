/*
 * Exercises HCCombo, a combo box that keeps a hidden code and an integer item data beside each
 * visible text. It also exercises the CmbFill, CmbGetItemData and CmbFindItemData helpers for a
 * plain QComboBox. Each test adds controls to a ControlForm in the order the keys reach them,
 * opens it, then drives them by calls or by keys. Counting the Click signal shows which calls
 * select an item and fire it, and which only look.
 */
#include "rules/choice_lists.h"
#include "support/control_form.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

class TestHcCombo : public ControlTest {
    Q_OBJECT

private Q_SLOTS:
    void comboKeepsHiddenCodesAndItemData()
    {
        ControlForm form;
        auto* combo = form.add<HCCombo>();
        QVERIFY(form.open());
        int clicks = 0;
        connect(combo, &HCCombo::Click, combo, [&] { ++clicks; });
        // Index -1 appends. No data is passed, yet the test expects ItemData to read 12 for "12"
        // and 0 for "0 면세".
        combo->AddItem(QStringLiteral("12"), -1, QStringLiteral("A1"));
        combo->AddItem(QStringLiteral("0 면세"), -1, QStringLiteral("a1"));
        combo->addItem(QStringLiteral("과세"), QStringLiteral("A1"), 7);
        // Index 0 inserts ahead of the rest, so the list ends as 처음, 12, 0 면세, 과세 and NewIndex
        // reports 0, the slot last filled. No add selects an item or fires Click.
        combo->AddItem(QStringLiteral("처음"), 0, QStringLiteral("B"));
        QCOMPARE(combo->ListIndex(), -1);
        QCOMPARE(combo->NewIndex(), 0);
        QCOMPARE(clicks, 0);
        QCOMPARE(combo->ItemData(1), 12);
        QCOMPARE(combo->ItemData(2), 0);
        QCOMPARE(combo->ItemData(3), 7);
        // FindItemData only reports the index; ListIndex stays -1.
        QCOMPARE(combo->FindItemData(7), 3);
        QCOMPARE(combo->ListIndex(), -1);
        // Codes A1 sit at 1 and 3, so the lower index wins.
        QCOMPARE(combo->FindCODE(QStringLiteral("A1")), 1);   // the first of two
        QCOMPARE(combo->FindCODE(QStringLiteral("b")), -1);   // letter case counts
        // With true the match is also selected, which fires Click once and sets Text and Text2 to
        // that item's text and code.
        QCOMPARE(combo->FindCODE(QStringLiteral("a1"), true), 2);
        QCOMPARE(combo->Text(), QStringLiteral("0 면세"));
        QCOMPARE(combo->Text2(), QStringLiteral("a1"));
        QCOMPARE(clicks, 1);
        // Selecting the index already current fires Click again, taking the count from 1 to 2.
        combo->setListIndex(2);
        QCOMPARE(clicks, 2);
        // -1 clears the selection, after which Text and Text2 read empty and an out-of-range
        // ItemData reads 0.
        combo->setListIndex(-1);
        QCOMPARE(combo->Text2(), QString());
        QCOMPARE(combo->Text(), QString());
        QCOMPARE(combo->ItemData(-2), 0);
    }

    void choiceListsFillBothKindsOfCombo()
    {
        ChoiceList list;
        list.items = {{QStringLiteral("전체"), QString(), 0}, {QStringLiteral("본사"), QStringLiteral("1"), 1},
                      {QStringLiteral("지점"), QStringLiteral("2"), 2}};
        list.selected = 2;
        list.listHeight = 3000;
        ControlForm form;
        auto* system = form.add<HCCombo>();
        auto* plain = form.add<QComboBox>();
        QVERIFY(form.open());
        int clicks = 0;
        connect(system, &HCCombo::Click, system, [&] { ++clicks; });
        // Fill loads the three items, selects index 2 (지점) and fires Click once. A listHeight of
        // 3000 still leaves more than one visible row.
        system->Fill(list);
        QCOMPARE(system->listcount(), 3);
        QCOMPARE(system->Text(), QStringLiteral("지점"));
        QCOMPARE(system->Text2(), QStringLiteral("2"));
        QCOMPARE(system->ItemData(1), 1);
        QCOMPARE(clicks, 1);
        QVERIFY(system->maxVisibleItems() > 1);

        // On a plain QComboBox CmbFill selects the same index. CmbFindItemData returns the index
        // whose data matches and moves the current item only when its third argument is true. Data
        // 9 matches nothing and gives -1.
        CmbFill(plain, list);
        QCOMPARE(CmbGetItemData(plain), 2);
        QCOMPARE(CmbFindItemData(plain, 1), 1);
        QCOMPARE(plain->currentIndex(), 2);
        QCOMPARE(CmbFindItemData(plain, 1, true), 1);
        QCOMPARE(plain->currentText(), QStringLiteral("본사"));
        QCOMPARE(CmbFindItemData(plain, 9), -1);
        plain->setCurrentIndex(-1);
        // With no current item, CmbGetItemData falls back to the default passed, here -5.
        QCOMPARE(CmbGetItemData(plain, -5), -5);
    }

    void comboDropsDownAndMovesOn()
    {
        ControlForm form;
        auto* before = form.add<HCText>();
        auto* combo = form.add<HCCombo>();
        auto* after = form.add<HCText>();
        for (const char* name : {"본사창고", "제2창고", "냉동창고"})
            combo->addItem(QString::fromUtf8(name), QString::fromUtf8(name).left(2));
        combo->setListIndex(0);
        QVERIFY(form.open());
        before->setFocus();
        // Return in the field before moves focus into the combo, which drops its list on arrival.
        // Down then Return in the list picks the second item, closes the list and moves on to the
        // next field.
        PressKey(Qt::Key_Return);
        QCOMPARE(Focused(), combo);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QVERIFY(!combo->view()->isVisible());
        QTRY_COMPARE(form.focusWidget(), after->hWnd());
        QCOMPARE(combo->Text(), QStringLiteral("제2창고"));
        // Text2 is the code stored beside the text, here the first two characters of the name.
        QCOMPARE(combo->Text2(), QStringLiteral("제2"));
        // The offscreen platform does not hand the activation back after a
        // popup closes, as a desktop does.
        QVERIFY(form.open());

        // Escape closes the list without moving focus. Once the form is active again, focus stays
        // in the combo and the list does not drop a second time.
        PressKey(Qt::Key_Up);   // back into the combo from the text field
        QCOMPARE(Focused(), combo);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QVERIFY(!combo->view()->isVisible());
        QVERIFY(form.open());
        QCOMPARE(Focused(), combo);
        QVERIFY(!combo->view()->isVisible());   // coming back does not drop it again
        // Left and Right move between fields as Up and Down do. Tab from the field before drops
        // the list just as Return did.
        PressKey(Qt::Key_Left);
        QCOMPARE(Focused(), before->hWnd());
        PressKey(Qt::Key_Tab);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QVERIFY(form.open());
        PressKey(Qt::Key_Right);
        QCOMPARE(Focused(), after->hWnd());

        // With automatic showing off, the list stays closed when Backtab arrives. Down then steps
        // the selection from 제2창고 to 냉동창고 instead of leaving the combo.
        combo->setAutoShowItem(false);
        PressKey(Qt::Key_Backtab);
        QCOMPARE(Focused(), combo);
        // Leaves time for a drop-down that might be posted late, before checking that none
        // appeared.
        QTest::qWait(20);
        QVERIFY(!combo->view()->isVisible());
        PressKey(Qt::Key_Down);   // moves through the list
        QCOMPARE(combo->Text(), QStringLiteral("냉동창고"));
    }
};

QTEST_MAIN(TestHcCombo)
#include "tst_hc_combo.moc"
