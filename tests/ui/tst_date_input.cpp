// The date field under real input: a click and typing through the window
// system, as the clerk enters a date.
#include "support/real_input.h"
#include "ui/controls/hc_date.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class TestDateInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Wherever the click that enters the field puts the caret, the typed
    // digits fill the date from its start; a click inside the field that
    // has the focus puts the caret where the clerk goes on typing.
    void typedDigitsFillTheDateFromItsStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clickAgain");
        QTest::addColumn<QString>("expected");
        QTest::addRow("a whole date") << "20261214" << false << "2026-12-14";
        QTest::addRow("the year only") << "2031" << false << "2031-05-20";
        QTest::addRow("clicked again at the end") << "7" << true << "2026-05-20";
    }
    void typedDigitsFillTheDateFromItsStart()
    {
        QFETCH(QString, typed);
        QFETCH(bool, clickAgain);
        QFETCH(QString, expected);
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* date = new HCDat1(&form);
        layout->addWidget(first);
        layout->addWidget(date);
        date->setText(QStringLiteral("2026-05-20"));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QLineEdit* box = date->hWnd();
        const QPoint middle(box->width() / 2, box->height() / 2);
        real_input::Click(box, middle);
        QTRY_VERIFY(box->hasFocus());
        QVERIFY(box->cursorPosition() > 2);
        if (clickAgain) real_input::Click(box, QPoint(box->width() - 2, box->height() / 2));
        real_input::Type(typed);
        QCOMPARE(date->Text(), expected);
    }
};

QTEST_MAIN(TestDateInput)
#include "tst_date_input.moc"
