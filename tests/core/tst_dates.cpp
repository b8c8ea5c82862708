#include "core/dates.h"

#include <QtTest>

namespace {
QDate d(const char* text)
{
    return QDate::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd"));
}
} // namespace

class TestDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::addRow("stored form") << QStringLiteral("2004-01-05") << QStringLiteral("2004-01-05");
        QTest::addRow("slashes, short parts") << QStringLiteral("2004/1/5") << QStringLiteral("2004-01-05");
        QTest::addRow("with a time") << QStringLiteral("2004-01-05 12:30:00") << QStringLiteral("2004-01-05");
        QTest::addRow("leap day") << QStringLiteral("2004-02-29") << QStringLiteral("2004-02-29");
        QTest::addRow("no leap day in 2003") << QStringLiteral("2003-02-29") << QString();
        QTest::addRow("no 30 February") << QStringLiteral("2004-02-30") << QString();
        QTest::addRow("no century leap day") << QStringLiteral("1900-02-29") << QString();
        QTest::addRow("month 13") << QStringLiteral("2004-13-01") << QString();
        QTest::addRow("empty mask") << QStringLiteral("____-__-__") << QString();
        QTest::addRow("partly typed") << QStringLiteral("2004-0_-__") << QString();
        QTest::addRow("reserved empty date") << QStringLiteral("0000-00-00") << QString();
        QTest::addRow("mixed separators") << QStringLiteral("2004-01/05") << QString();
    }
    void parseDateText()
    {
        QFETCH(QString, text);
        QFETCH(QString, date);
        QCOMPARE(DateText(ParseDateText(text)), date);
        QCOMPARE(IsDateText(text), !date.isEmpty());
    }

    void quickPeriod_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // 2024-05-15 is a Wednesday, 2024-05-19 a Sunday.
        QTest::addRow("this week on a Wednesday") << QStringLiteral("2024-05-15") << 6 << QStringLiteral("2024-05-12") << QStringLiteral("2024-05-18");
        QTest::addRow("this week on a Sunday") << QStringLiteral("2024-05-19") << 6 << QStringLiteral("2024-05-19") << QStringLiteral("2024-05-25");
        QTest::addRow("this week on a Saturday") << QStringLiteral("2024-05-18") << 6 << QStringLiteral("2024-05-12") << QStringLiteral("2024-05-18");
        QTest::addRow("week before last") << QStringLiteral("2024-05-15") << 4 << QStringLiteral("2024-04-28") << QStringLiteral("2024-05-04");
        QTest::addRow("next week across the month") << QStringLiteral("2024-05-29") << 7 << QStringLiteral("2024-06-02") << QStringLiteral("2024-06-08");
        QTest::addRow("day before yesterday across the year") << QStringLiteral("2024-01-01") << 0 << QStringLiteral("2023-12-30") << QStringLiteral("2023-12-30");
        QTest::addRow("tomorrow") << QStringLiteral("2023-12-31") << 3 << QStringLiteral("2024-01-01") << QStringLiteral("2024-01-01");
        QTest::addRow("last month in January") << QStringLiteral("2024-01-20") << 9 << QStringLiteral("2023-12-01") << QStringLiteral("2023-12-31");
        QTest::addRow("month before last in February") << QStringLiteral("2024-02-10") << 8 << QStringLiteral("2023-12-01") << QStringLiteral("2023-12-31");
        QTest::addRow("next month from 31 January, leap") << QStringLiteral("2024-01-31") << 11 << QStringLiteral("2024-02-01") << QStringLiteral("2024-02-29");
        QTest::addRow("next month from 31 January") << QStringLiteral("2023-01-31") << 11 << QStringLiteral("2023-02-01") << QStringLiteral("2023-02-28");
        QTest::addRow("next month in December") << QStringLiteral("2023-12-15") << 11 << QStringLiteral("2024-01-01") << QStringLiteral("2024-01-31");
        QTest::addRow("this month, 30 days") << QStringLiteral("2024-04-30") << 10 << QStringLiteral("2024-04-01") << QStringLiteral("2024-04-30");
        QTest::addRow("year before last") << QStringLiteral("2024-05-15") << 12 << QStringLiteral("2022-01-01") << QStringLiteral("2022-12-31");
        QTest::addRow("next year") << QStringLiteral("2024-05-15") << 15 << QStringLiteral("2025-01-01") << QStringLiteral("2025-12-31");
        QTest::addRow("third quarter") << QStringLiteral("2024-05-15") << 18 << QStringLiteral("2024-07-01") << QStringLiteral("2024-09-30");
        QTest::addRow("second half") << QStringLiteral("2024-05-15") << 21 << QStringLiteral("2024-07-01") << QStringLiteral("2024-12-31");
        QTest::addRow("last 30 days") << QStringLiteral("2024-03-01") << 22 << QStringLiteral("2024-01-31") << QStringLiteral("2024-03-01");
        QTest::addRow("last year is 365 days in a leap year") << QStringLiteral("2024-03-01") << 26 << QStringLiteral("2023-03-02") << QStringLiteral("2024-03-01");
    }
    void quickPeriod()
    {
        QFETCH(QString, today);
        QFETCH(int, index);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const Period p = QuickPeriod(index, ParseDateText(today));
        QCOMPARE(DateText(p.from), from);
        QCOMPARE(DateText(p.to), to);
    }

    void everyQuickPeriodIsOrdered()
    {
        for (const QDate today : {d("2024-02-29"), d("2023-12-31"), d("2024-01-01")}) {
            for (int i = 0; i < kQuickPeriodCount; ++i) {
                const Period p = QuickPeriod(i, today);
                QVERIFY2(p.from.isValid() && p.to.isValid() && p.from <= p.to, qPrintable(QString::number(i)));
            }
        }
    }

    void shiftPeriod_data()
    {
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("newFrom");
        QTest::addColumn<QString>("newTo");
        QTest::addRow("day back across the year") << 0 << QStringLiteral("2024-01-01") << QStringLiteral("2024-01-01") << QStringLiteral("2023-12-31") << QStringLiteral("2023-12-31");
        QTest::addRow("week forward") << 3 << QStringLiteral("2024-02-25") << QStringLiteral("2024-03-02") << QStringLiteral("2024-03-03") << QStringLiteral("2024-03-09");
        QTest::addRow("month back into a leap February") << 4 << QStringLiteral("2004-03-15") << QStringLiteral("2004-03-20") << QStringLiteral("2004-02-01") << QStringLiteral("2004-02-29");
        QTest::addRow("month forward across the year") << 5 << QStringLiteral("2023-12-05") << QStringLiteral("2023-12-20") << QStringLiteral("2024-01-01") << QStringLiteral("2024-01-31");
        QTest::addRow("year forward from 29 February") << 7 << QStringLiteral("2004-02-01") << QStringLiteral("2004-02-29") << QStringLiteral("2005-02-01") << QStringLiteral("2005-02-28");
        QTest::addRow("year back from 29 February") << 6 << QStringLiteral("2004-02-29") << QStringLiteral("2004-02-29") << QStringLiteral("2003-02-28") << QStringLiteral("2003-02-28");
        QTest::addRow("year keeps a leap day four years on") << 7 << QStringLiteral("2000-02-29") << QStringLiteral("2000-03-01") << QStringLiteral("2001-02-28") << QStringLiteral("2001-03-01");
        QTest::addRow("quarter back across the year") << 8 << QStringLiteral("2024-01-01") << QStringLiteral("2024-03-31") << QStringLiteral("2023-10-01") << QStringLiteral("2023-12-31");
        QTest::addRow("half forward") << 11 << QStringLiteral("2024-01-01") << QStringLiteral("2024-06-30") << QStringLiteral("2024-07-01") << QStringLiteral("2024-12-31");
    }
    void shiftPeriod()
    {
        QFETCH(int, arrow);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, newFrom);
        QFETCH(QString, newTo);
        const std::optional<Period> p = ShiftPeriod(arrow, {ParseDateText(from), ParseDateText(to)});
        QVERIFY(p.has_value());
        QCOMPARE(DateText(p->from), newFrom);
        QCOMPARE(DateText(p->to), newTo);
    }

    void shiftWithoutDatesDoesNothing()
    {
        QVERIFY(!ShiftPeriod(5, {QDate(), d("2024-01-01")}).has_value());
        QVERIFY(!ShiftPeriod(0, {d("2024-01-01"), QDate()}).has_value());
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
