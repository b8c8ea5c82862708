/*
 * Exercises the date fields HCDat1, HCDateAdv and HCDate: the masked yyyy-MM-dd text, the refusal
 * to leave on a day that does not exist, the buttons that step one day, and the calendar dialog.
 * Refusals are read from the prompts that ControlTest's prompter records. The calendar is played
 * by a script set with SetModalHook instead of waiting for a user. A ModalHookRestorer is held in
 * each test that sets a hook.
 */
#include "support/control_form.h"
#include "ui/controls/frm_calendar.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_text.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

class TestHcDate : public ControlTest {
    Q_OBJECT

private Q_SLOTS:
    // The rows cover an impossible day, the leap day of 2004, the same day in 2003 (not a leap
    // year) and month 13.
    void onlyRealDaysLeaveTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("30 February") << QStringLiteral("20040230") << false;
        QTest::addRow("leap day") << QStringLiteral("20040229") << true;
        QTest::addRow("no leap day") << QStringLiteral("20030229") << false;
        QTest::addRow("month 13") << QStringLiteral("20041301") << false;
    }
    void onlyRealDaysLeaveTheField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        ControlForm form;
        auto* date = form.add<HCDat1>();
        auto* next = form.add<HCText>();
        QVERIFY(form.open());
        date->setFocus();
        QCOMPARE(date->Text(), TodayText());   // entered empty: today
        TypeKeys(typed);                       // digits type over the mask
        // The eight digits come back with dashes after the year and the month, so 20040230 shows
        // as 2004-02-30 even though it will be refused.
        const QString shown = typed.left(4) + QLatin1Char('-') + typed.mid(4, 2) + QLatin1Char('-') + typed.mid(6);
        QCOMPARE(date->Text(), shown);
        PressKey(Qt::Key_Tab);
        // Tab leaves only on a real day. Otherwise focus stays and exactly one prompt with this
        // caption and text is recorded.
        QCOMPARE(Focused(), accepted ? next->hWnd() : date->hWnd());
        if (accepted) {
            QVERIFY(prompter().prompts().isEmpty());
        } else {
            QCOMPARE(prompter().prompts().size(), 1);
            QCOMPARE(prompter().prompts().first().caption, QStringLiteral("날짜입력 확인"));
            QCOMPARE(prompter().prompts().first().text,
                     QStringLiteral("날짜의 입력형식이 잘못 되었거나,          \n존재하지 않는 날짜입니다."));
            PressKey(Qt::Key_Return);   // Enter is refused the same way
            QCOMPARE(Focused(), date->hWnd());
            // Each refusal adds its own prompt, so the count goes from 1 to 2.
            QCOMPARE(prompter().prompts().size(), 2);
        }
    }

    void dateLeftByMouseComesBack()
    {
        ControlForm form;
        auto* date = form.add<HCDat1>();
        auto* other = form.add<HCText>();
        QVERIFY(form.open());
        date->setFocus();
        TypeKeys(QStringLiteral("20040230"));
        // The click cannot keep the focus: it comes back to the date once the events are
        // processed, hence the QTRY. One prompt is recorded and the wrong text is kept.
        QTest::mouseClick(other->hWnd(), Qt::LeftButton);
        QTRY_COMPARE(Focused(), date->hWnd());
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-30"));   // kept for the clerk to correct
    }

    void emptyDateField()
    {
        ControlForm form;
        auto* required = form.add<HCDat1>();
        auto* optional = form.add<HCDat1>();
        auto* last = form.add<HCText>();
        optional->setAllowEmpty(true);
        // setText accepts slashes and single-digit parts and writes them out in full, so 2004/1/5
        // becomes 2004-01-05. A day that does not exist is dropped, leaving the field empty.
        required->setText(QStringLiteral("2004/1/5"));
        QCOMPARE(required->Text(), QStringLiteral("2004-01-05"));
        required->setText(QStringLiteral("2004-02-30"));
        QCOMPARE(required->Text(), QString());
        QVERIFY(form.open());
        // The required field fills in today on entry and passes. The optional one, allowed to be
        // empty, stays empty and passes too, with no prompt for either.
        required->setFocus();
        QCOMPARE(required->Text(), TodayText());
        PressKey(Qt::Key_Tab);
        QCOMPARE(Focused(), optional->hWnd());
        QCOMPARE(optional->Text(), QString());
        PressKey(Qt::Key_Tab);
        QCOMPARE(Focused(), last->hWnd());
        QVERIFY(prompter().prompts().isEmpty());
        // Cleared completely, a required field cannot be left.
        PressKey(Qt::Key_Backtab);
        // Two Backtabs return through the optional field to the required one. Selecting all and
        // pressing Delete empties it, and Tab is then refused with one prompt.
        PressKey(Qt::Key_Backtab);
        required->hWnd()->selectAll();
        PressKey(Qt::Key_Delete);
        QCOMPARE(required->Text(), QString());
        PressKey(Qt::Key_Tab);
        QCOMPARE(Focused(), required->hWnd());
        QCOMPARE(prompter().prompts().size(), 1);
    }

    void upDownButtonsStepOneDay_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::addRow("up across the year")
            << QStringLiteral("2004-12-31") << QStringLiteral("cmdUp") << QStringLiteral("2005-01-01");
        QTest::addRow("down into a leap day")
            << QStringLiteral("2004-03-01") << QStringLiteral("cmdDown") << QStringLiteral("2004-02-29");
        QTest::addRow("empty becomes today") << QString() << QStringLiteral("cmdUp") << TodayText();
    }
    void upDownButtonsStepOneDay()
    {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, result);
        ControlForm form;
        auto* date = form.add<HCDateAdv>();
        QVERIFY(form.open());
        date->setText(start);
        // The buttons are found by object name, cmdUp or cmdDown, among the field's children.
        QTest::mouseClick(date->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(date->Text(), result);
    }

    void upDownLeavesAPartlyTypedDate()
    {
        ControlForm form;
        auto* date = form.add<HCDateAdv>();
        QVERIFY(form.open());
        date->setFocus();
        date->hWnd()->selectAll();
        PressKey(Qt::Key_Delete);
        TypeKeys(QStringLiteral("2004"));
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdUp")), Qt::LeftButton);
        // With only the year typed, the mask still shows underscores, and the up button leaves
        // such a partial date as it is instead of stepping it.
        QCOMPARE(date->Text(), QStringLiteral("2004-__-__"));
    }

    void calendarPicksADay()
    {
        ModalHookRestorer restoreHook;
        ControlForm form;
        auto* date = form.add<HCDate>();
        QVERIFY(form.open());
        date->setText(QStringLiteral("2004-02-10"));
        QPoint openedAt;
        // The script runs once the calendar opens modally. It records where the calendar opened,
        // moves one day right from 10 February and confirms with Return, giving 11 February.
        SetModalHook(PlayDialog<FrmCalendar>([&](FrmCalendar& calendar) {
            openedAt = calendar.pos();
            QCOMPARE(calendar.windowTitle(), QStringLiteral("날짜 선택"));
            auto* view = calendar.calendar()->findChild<QTableView*>();
            QTest::keyClick(view, Qt::Key_Right);
            QTest::keyClick(view, Qt::Key_Return);
        }));
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdCalendar")), Qt::LeftButton);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-11"));
        QCOMPARE(Focused(), date->hWnd());
        const QPoint field = date->field()->mapToGlobal(QPoint(0, 0));
        // The calendar is expected below the field, its left edge on the field's left edge.
        QCOMPARE(openedAt.x(), field.x());
        QVERIFY(openedAt.y() > field.y());

        // A click on a day, with the calendar opened from the keyboard.
        SetModalHook(PlayDialog<FrmCalendar>([](FrmCalendar& calendar) {
            auto* view = calendar.calendar()->findChild<QTableView*>();
            // DayCell gives the cell rectangle for day 15 in the view, so the click lands on that
            // day. F4 from the focused field opens the same calendar.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, DayCell(view, 15).center());
        }));
        PressKey(Qt::Key_F4);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-15"));
    }

    void calendarLeftWithEscapeChangesNothing()
    {
        ModalHookRestorer restoreHook;
        ControlForm form;
        auto* date = form.add<HCDate>();
        date->setAllowEmpty(true);
        QVERIFY(form.open());
        // Escape closes the calendar without a choice: an empty field allowed to be empty stays
        // empty, and a set date keeps its value.
        SetModalHook(PlayDialog<FrmCalendar>([](FrmCalendar& calendar) {
            QTest::keyClick(calendar.calendar()->findChild<QTableView*>(), Qt::Key_Escape);
        }));
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdCalendar")), Qt::LeftButton);
        QCOMPARE(date->Text(), QString());
        date->setText(QStringLiteral("2004-02-10"));
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdCalendar")), Qt::LeftButton);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-10"));
    }
};

QTEST_MAIN(TestHcDate)
#include "tst_hc_date.moc"
