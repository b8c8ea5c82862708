/*
 * Checks HCLimit, a checkbox and a number box that together give a SQL TOP clause. It also checks
 * that the checked state is kept per window name in the file at LimitRecIniPath. The file is
 * removed first, so the first form starts unchecked. Each form lives in its own braces, and the
 * file is read only after the form is destroyed.
 */
#include "core/ini_file.h"
#include "core/paths.h"
#include "support/control_form.h"
#include "ui/controls/hc_limit.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>
#include <QtTest>

class TestHcLimit : public ControlTest {
    Q_OBJECT

private Q_SLOTS:
    void recordLimitRememberedPerWindow()
    {
        QFile::remove(LimitRecIniPath());
        {
            ControlForm customers(QStringLiteral("FrmCust_sel"));
            auto* limit = customers.add<HCLimit>();
            QVERIFY(customers.open());
            QCOMPARE(limit->CheckLimit(), 0);
            QCOMPARE(limit->GetSQLTop(), QString());
            QTest::mouseClick(limit->checkBox(), Qt::LeftButton);
            // Checking the box alone gives TOP 50.
            QCOMPARE(limit->GetSQLTop(), QStringLiteral("TOP 50 "));
            limit->numberBox()->setFocus();
            // Typing 050 still gives 50. Selecting all and typing 0 makes the count zero, which
            // yields no clause at all rather than TOP 0.
            TypeKeys(QStringLiteral("050"));
            QCOMPARE(limit->GetSQLTop(), QStringLiteral("TOP 50 "));
            limit->numberBox()->selectAll();
            TypeKeys(QStringLiteral("0"));
            QCOMPARE(limit->GetSQLTop(), QString());
            limit->numberBox()->setValue(100);
            limit->numberBox()->stepBy(1);
            // One step from 100 gives 150, so a step is 50.
            QCOMPARE(limit->GetSQLTop(), QStringLiteral("TOP 150 "));
        }
        QCOMPARE(IniFile(LimitRecIniPath()).read(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel")),
                 QStringLiteral("1"));
        {
            ControlForm products(QStringLiteral("FrmProd_sel"));
            auto* limit = products.add<HCLimit>();
            QVERIFY(products.open());
            // Another window name keeps its own entry and starts unchecked.
            QCOMPARE(limit->CheckLimit(), 0);
        }
        {
            ControlForm customers(QStringLiteral("FrmCust_sel"));
            auto* limit = customers.add<HCLimit>();
            QVERIFY(customers.open());
            // Reopened as FrmCust_sel, the box comes back checked with 50. Unchecking it writes 0
            // for that window.
            QCOMPARE(limit->CheckLimit(), 1);
            QCOMPARE(limit->numberBox()->value(), 50);
            QTest::mouseClick(limit->checkBox(), Qt::LeftButton);
        }
        QCOMPARE(IniFile(LimitRecIniPath()).read(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel")),
                 QStringLiteral("0"));
    }
};

QTEST_MAIN(TestHcLimit)
#include "tst_hc_limit.moc"
