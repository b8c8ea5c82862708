/*
 * Exercises HCTerm, a from/to date pair, and FrmEasyDate, the dialog opened by its cmdEasyDate
 * button or by F4 to pick a period. The dialog is played by a script set with SetModalHook.
 * Results are compared with QuickPeriod for the same index and for the today the dialog itself
 * used, so both sides work from the same day.
 */
#include "core/dates.h"
#include "support/control_form.h"
#include "ui/controls/frm_easy_date.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_term.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestHcTerm : public ControlTest {
    Q_OBJECT

private Q_SLOTS:
    void periodButtonFillsBothDates_data()
    {
        QTest::addColumn<int>("index");
        // Each row is named after the trimmed caption of one of a sample of period buttons.
        for (int i : {2, 6, 9, 11, 17, 26})
            QTest::addRow("%s", qPrintable(FrmEasyDate::periodCaption(i).trimmed())) << i;
    }
    void periodButtonFillsBothDates()
    {
        QFETCH(int, index);
        ModalHookRestorer restoreHook;
        ControlForm form;
        auto* term = form.add<HCTerm>();
        QVERIFY(form.open());
        QDate dialogToday;
        SetModalHook(PlayDialog<FrmEasyDate>([&](FrmEasyDate& dialog) {
            dialogToday = dialog.today();
            QTest::mouseClick(dialog.periodButton(index), Qt::LeftButton);
        }));
        QTest::mouseClick(term->findChild<QPushButton*>(QStringLiteral("cmdEasyDate")), Qt::LeftButton);
        const Period expected = QuickPeriod(index, dialogToday);
        QCOMPARE(term->Text1(), DateText(expected.from));
        QCOMPARE(term->Text2(), DateText(expected.to));
        // After a period is picked, focus lands in the from field.
        QCOMPARE(Focused(), term->fromField()->hWnd());
    }

    void arrowsShiftThePeriodShown()
    {
        ModalHookRestorer restoreHook;
        ControlForm form;
        auto* term = form.add<HCTerm>();
        // Right-aligned, the dialog's right edge sits on the term's right edge, which the last
        // comparison checks in global coordinates.
        term->setEasyDateShowPos(HCTerm::ShowRightAligned);
        QVERIFY(form.open());
        form.move(450, 150);   // room on the left for the dialog right-aligned with the period
        term->setText1(QStringLiteral("2004-03-15"));
        term->setText2(QStringLiteral("2004-03-20"));
        QStringList seen;
        int rightEdge = -1;
        SetModalHook(PlayDialog<FrmEasyDate>([&](FrmEasyDate& dialog) {
            rightEdge = dialog.frameGeometry().right();
            QTest::mouseClick(dialog.arrowButton(4), Qt::LeftButton);   // month back
            seen << dialog.Text1() + QLatin1Char('~') + dialog.Text2();
            QTest::mouseClick(dialog.arrowButton(7), Qt::LeftButton);   // year forward from 29 February
            seen << dialog.Text1() + QLatin1Char('~') + dialog.Text2();
            // The arrows leave the dialog open; cmdOK closes it and writes the shown period back
            // to the term.
            QVERIFY(dialog.isVisible());
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        }));
        PressKey(Qt::Key_F4);   // from the focused date field
        // The month step turns 15–20 March into all of February 2004, ending on the leap day. The
        // year step keeps the month and ends on 2005-02-28, since 2005 has no 29 February.
        QCOMPARE(seen, (QStringList{QStringLiteral("2004-02-01~2004-02-29"), QStringLiteral("2005-02-01~2005-02-28")}));
        QCOMPARE(term->Text1(), QStringLiteral("2005-02-01"));
        QCOMPARE(term->Text2(), QStringLiteral("2005-02-28"));
        QCOMPARE(rightEdge, term->mapToGlobal(QPoint(term->width() - 1, 0)).x());
    }

    void quickPeriodDialogClosedLeavesThePeriod()
    {
        ModalHookRestorer restoreHook;
        ControlForm form;
        auto* term = form.add<HCTerm>();
        QVERIFY(form.open());
        term->setText1(QStringLiteral("2004-03-15"));
        term->setText2(QStringLiteral("2004-03-20"));
        bool ok = true;
        SetModalHook(PlayDialog<FrmEasyDate>([&](FrmEasyDate& dialog) {
            QTest::mouseClick(dialog.arrowButton(1), Qt::LeftButton);
            // Escape cancels: OK() reads false, and the term keeps its period although an arrow
            // had changed the dialog's dates.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            ok = dialog.OK();
        }));
        QTest::mouseClick(term->findChild<QPushButton*>(QStringLiteral("cmdEasyDate")), Qt::LeftButton);
        QVERIFY(!ok);
        QCOMPARE(term->Text1(), QStringLiteral("2004-03-15"));
        QCOMPARE(term->Text2(), QStringLiteral("2004-03-20"));
    }

    void arrowWithoutDatesDoesNotFail()
    {
        FrmEasyDate dialog;
        // With the from date emptied, arrow 5 leaves both dates as they were instead of stepping
        // from nothing.
        dialog.findChild<HCDateAdv*>(QStringLiteral("dtFrom"))->setText(QString());
        dialog.setText2(QStringLiteral("2004-03-20"));
        QTest::mouseClick(dialog.arrowButton(5), Qt::LeftButton);
        QCOMPARE(dialog.Text1(), QString());
        QCOMPARE(dialog.Text2(), QStringLiteral("2004-03-20"));
    }
};

QTEST_MAIN(TestHcTerm)
#include "tst_hc_term.moc"
