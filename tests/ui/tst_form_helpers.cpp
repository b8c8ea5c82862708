/*
 * Exercises the shared form helpers on widgets in a ControlForm: CheckRequired's prompt and focus,
 * PlaceFormAt's popup position against an anchor, CloseOtherForms choosing forms by name, and the
 * edit and list keys moving focus between two line edits. The messages are read back from the
 * prompter that ControlTest provides.
 */
#include "support/control_form.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/hc_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestFormHelpers : public ControlTest {
    Q_OBJECT

private Q_SLOTS:
    void checkRequiredNamesTheField()
    {
        ControlForm form;
        auto* first = form.add<HCText>();
        auto* price = form.add<HCText>();
        price->setAcceptType(HCText::AcceptNumber);
        QVERIFY(form.open());
        first->setFocus();
        // Across these two calls on the empty price field exactly one prompt is recorded, worded
        // with the name passed in.
        QVERIFY(!CheckRequired(price, QStringLiteral("단가")));
        QVERIFY(CheckRequired(price, QStringLiteral("단가"), true));
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(prompter().prompts().first().caption, QStringLiteral("필수입력"));
        QCOMPARE(prompter().prompts().first().text, QStringLiteral("[단가]은(는) 필수 입력 사항입니다."));
        // Focus ends on the field's inner editor, not on the HCText itself.
        QCOMPARE(Focused(), price->hWnd());
        QVERIFY(CheckRequired(first, QString()));
        QCOMPARE(prompter().prompts().last().text, QStringLiteral("필수 입력사항을 입력하지 않았습니다."));
    }

    void placeFormAtCorners()
    {
        ControlForm form;
        auto* anchor = form.add<QLabel>();
        anchor->setFixedSize(120, 24);
        QVERIFY(form.open());
        QWidget popup(nullptr, Qt::Tool);
        popup.resize(200, 80);
        PlaceFormAt(&popup, anchor, PlaceRightAligned, PlaceAbove);
        const QPoint a = anchor->mapToGlobal(QPoint(0, 0));
        // bottomRight of a QRect is inclusive, so adding (1, 1) gives the corner just past the
        // frame, which must meet the anchor's top-right corner.
        QCOMPARE(popup.frameGeometry().bottomRight() + QPoint(1, 1), a + QPoint(anchor->width(), 0));
        PlaceFormAt(&popup, anchor, PlaceCentredH, PlaceBelow, 5, 7);
        // Centring the 200-pixel popup on the 120-pixel anchor puts it 40 to the left, so x is -40
        // + 5 = -35 and y is 24 + 7 = 31 from the anchor's top-left.
        QCOMPARE(popup.pos(), a + QPoint(-(200 - 120) / 2 + 5, anchor->height() + 7));
    }

    void closeOtherFormsKeepsTheNamedOne()
    {
        ControlForm main(QStringLiteral("frmMain"));
        ControlForm list(QStringLiteral("FrmCust_sel"));
        ControlForm editor(QStringLiteral("FrmCust_save"));
        for (ControlForm* f : {&main, &list, &editor}) f->show();
        // The name is given in capitals, so the match against frmMain ignores case.
        CloseOtherForms(QStringLiteral("FRMMAIN"));
        QVERIFY(main.isVisible());
        QVERIFY(!list.isVisible());
        QVERIFY(!editor.isVisible());
    }

    void navKeysOfListsAndEditors()
    {
        ControlForm form;
        auto* a = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        form.layout()->addWidget(a);
        form.layout()->addWidget(b);
        QVERIFY(form.open());
        a->setFocus();
        QVERIFY(!EditNavKey(Qt::Key_Down));
        QVERIFY(EditNavKey(Qt::Key_Right));
        QCOMPARE(Focused(), b);
        QVERIFY(ListNavKey(Qt::Key_Up));
        QCOMPARE(Focused(), a);
        QVERIFY(ListNavKey(Qt::Key_Return));
        QCOMPARE(Focused(), b);
        a->setText(QStringLiteral("abc"));
        // Focus is on b here; Left brings it back to a, whose whole text SelectActiveText then
        // selects.
        QVERIFY(EditNavKey(Qt::Key_Left));
        SelectActiveText();
        QCOMPARE(a->selectedText(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestFormHelpers)
#include "tst_form_helpers.moc"
