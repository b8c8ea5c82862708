/*
 * Data-driven Qt tests for the date helpers: parsing and printing date text, the quick-period
 * table, and the period arrows. Each _data slot fills a table of named rows, and the slot of the
 * same name without the suffix runs once per row, fetching columns by name. Dates travel through
 * the tables as "yyyy-MM-dd" text and are read with ParseDateText. Results are printed back with
 * DateText, so an invalid QDate compares as the empty string.
 */
#include "core/dates.h"

#include <QtTest>

namespace {
// Reads only the strict "yyyy-MM-dd" form and yields an invalid QDate for anything else, so dates
// built directly here do not depend on the parser under test.
QDate d(const char* text)
{
    return QDate::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd"));
}
} // namespace

class TestDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty "date" column means the text must be rejected: the printed result of the failed
    // parse is compared with QString(), and IsDateText must be false.
    void parseDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::addRow("stored form") << QStringLiteral("2004-01-05") << QStringLiteral("2004-01-05");
        // Slashes with a one-digit month and day read as the same date as the stored form.
        QTest::addRow("slashes, short parts") << QStringLiteral("2004/1/5") << QStringLiteral("2004-01-05");
        // A trailing time part is ignored and only the day survives.
        QTest::addRow("with a time") << QStringLiteral("2004-01-05 12:30:00") << QStringLiteral("2004-01-05");
        QTest::addRow("leap day") << QStringLiteral("2004-02-29") << QStringLiteral("2004-02-29");
        QTest::addRow("no leap day in 2003") << QStringLiteral("2003-02-29") << QString();
        QTest::addRow("no 30 February") << QStringLiteral("2004-02-30") << QString();
        // 1900 is divisible by 4, but as a century not divisible by 400 it has no 29 February.
        QTest::addRow("no century leap day") << QStringLiteral("1900-02-29") << QString();
        QTest::addRow("month 13") << QStringLiteral("2004-13-01") << QString();
        // Underscores are unfilled places of an input mask, so a mask with nothing or only part
        // typed in is not a date.
        QTest::addRow("empty mask") << QStringLiteral("____-__-__") << QString();
        QTest::addRow("partly typed") << QStringLiteral("2004-0_-__") << QString();
        // All zeros give no date rather than some placeholder day.
        QTest::addRow("reserved empty date") << QStringLiteral("0000-00-00") << QString();
        // Both separators must be the same; one dash and one slash is rejected.
        QTest::addRow("mixed separators") << QStringLiteral("2004-01/05") << QString();
    }
    // Both directions come from one row: the printed parse must equal the expected text, and
    // IsDateText must agree with whether that text is non-empty.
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
        // Adds one row named by its first argument; passing it through "%s" keeps the name from
        // being read as a format string.
        auto row = [](const char* name, const char* today, int index, const char* from, const char* to) {
            QTest::addRow("%s", name) << QString::fromLatin1(today) << index << QString::fromLatin1(from)
                                      << QString::fromLatin1(to);
        };
        // 2024-05-15 is a Wednesday, 2024-05-19 a Sunday.
        row("this week on a Wednesday", "2024-05-15", 6, "2024-05-12", "2024-05-18");
        // A Sunday starts its own week, because weeks run Sunday to Saturday, as the Wednesday row
        // shows with 12 to 18 May.
        row("this week on a Sunday", "2024-05-19", 6, "2024-05-19", "2024-05-25");
        // A Saturday is the last day of its week, so it still belongs to 12–18 May.
        row("this week on a Saturday", "2024-05-18", 6, "2024-05-12", "2024-05-18");
        // Two weeks back from the week of 12 May gives Sunday 28 April to Saturday 4 May.
        row("week before last", "2024-05-15", 4, "2024-04-28", "2024-05-04");
        row("next week across the month", "2024-05-29", 7, "2024-06-02", "2024-06-08");
        // Two days back from 1 January 2024 lands on 30 December 2023; single-day periods have the
        // same from and to.
        row("day before yesterday across the year", "2024-01-01", 0, "2023-12-30", "2023-12-30");
        row("tomorrow", "2023-12-31", 3, "2024-01-01", "2024-01-01");
        row("last month in January", "2024-01-20", 9, "2023-12-01", "2023-12-31");
        // Two months back from February 2024 is December 2023, so the year changes too.
        row("month before last in February", "2024-02-10", 8, "2023-12-01", "2023-12-31");
        // Month periods run from the 1st to the month's last day whatever today's day is: from 31
        // January, next month ends on 29 February in 2024 and on 28 February in 2023.
        row("next month from 31 January, leap", "2024-01-31", 11, "2024-02-01", "2024-02-29");
        row("next month from 31 January", "2023-01-31", 11, "2023-02-01", "2023-02-28");
        row("next month in December", "2023-12-15", 11, "2024-01-01", "2024-01-31");
        row("this month, 30 days", "2024-04-30", 10, "2024-04-01", "2024-04-30");
        row("year before last", "2024-05-15", 12, "2022-01-01", "2022-12-31");
        row("next year", "2024-05-15", 15, "2025-01-01", "2025-12-31");
        row("third quarter", "2024-05-15", 18, "2024-07-01", "2024-09-30");
        row("second half", "2024-05-15", 21, "2024-07-01", "2024-12-31");
        // Rolling periods end on today: 1 March 2024 minus 30 days is 31 January, because February
        // 2024 has 29 days, so the range holds 31 days.
        row("last 30 days", "2024-03-01", 22, "2024-01-31", "2024-03-01");
        // One year back here is a fixed 365 days, not the same calendar date: from 2024-03-01 it
        // crosses 29 February 2024 and lands on 2023-03-02.
        row("last year is 365 days in a leap year", "2024-03-01", 26, "2023-03-02", "2024-03-01");
    }
    void quickPeriod()
    {
        QFETCH(QString, today);
        QFETCH(int, index);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Today comes from the row rather than the clock, so every row runs against a fixed day.
        const Period p = QuickPeriod(index, ParseDateText(today));
        QCOMPARE(DateText(p.from), from);
        QCOMPARE(DateText(p.to), to);
    }

    // Runs every index below kQuickPeriodCount on a leap day, the last day of a year and the first
    // day of the next, where month lengths and year changes come into play. A failure message
    // names the index.
    void everyQuickPeriodIsOrdered()
    {
        for (const QDate today : {d("2024-02-29"), d("2023-12-31"), d("2024-01-01")}) {
            for (int i = 0; i < kQuickPeriodCount; ++i) {
                const Period p = QuickPeriod(i, today);
                QVERIFY2(p.from.isValid() && p.to.isValid() && p.from <= p.to, qPrintable(QString::number(i)));
            }
        }
    }

    // In these rows an even arrow moves back and an odd one forward: 0 is a day back, 3 a week
    // forward, 4 and 5 a month, 6 and 7 a year, 8 a quarter back and 11 a half forward.
    void shiftPeriod_data()
    {
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("newFrom");
        QTest::addColumn<QString>("newTo");
        auto row = [](const char* name, int arrow, const char* from, const char* to, const char* newFrom,
                      const char* newTo) {
            QTest::addRow("%s", name) << arrow << QString::fromLatin1(from) << QString::fromLatin1(to)
                                      << QString::fromLatin1(newFrom) << QString::fromLatin1(newTo);
        };
        row("day back across the year", 0, "2024-01-01", "2024-01-01", "2023-12-31", "2023-12-31");
        // A week shift adds 7 days to both ends, here across the end of February 2024.
        row("week forward", 3, "2024-02-25", "2024-03-02", "2024-03-03", "2024-03-09");
        // A month shift covers the whole target month whatever part was selected: 15–20 March 2004
        // becomes all of February 2004, ending on the 29th.
        row("month back into a leap February", 4, "2004-03-15", "2004-03-20", "2004-02-01", "2004-02-29");
        row("month forward across the year", 5, "2023-12-05", "2023-12-20", "2024-01-01", "2024-01-31");
        // A year shift keeps month and day and clamps 29 February to the 28th in a common year.
        row("year forward from 29 February", 7, "2004-02-01", "2004-02-29", "2005-02-01", "2005-02-28");
        row("year back from 29 February", 6, "2004-02-29", "2004-02-29", "2003-02-28", "2003-02-28");
        // Only the end that falls on 29 February is clamped; 1 March stays 1 March a year on.
        row("year keeps a leap day four years on", 7, "2000-02-29", "2000-03-01", "2001-02-28", "2001-03-01");
        // Quarter and half shifts move by whole quarters and halves, here from the first quarter
        // of 2024 back to the last quarter of 2023.
        row("quarter back across the year", 8, "2024-01-01", "2024-03-31", "2023-10-01", "2023-12-31");
        row("half forward", 11, "2024-01-01", "2024-06-30", "2024-07-01", "2024-12-31");
    }
    void shiftPeriod()
    {
        QFETCH(int, arrow);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, newFrom);
        QFETCH(QString, newTo);
        // The brace pair builds the Period passed in; when both dates are valid, a result must be
        // present.
        const std::optional<Period> p = ShiftPeriod(arrow, {ParseDateText(from), ParseDateText(to)});
        QVERIFY(p.has_value());
        QCOMPARE(DateText(p->from), newFrom);
        QCOMPARE(DateText(p->to), newTo);
    }

    // If either end is an invalid QDate, ShiftPeriod returns nullopt, checked here with one
    // forward arrow and one backward arrow.
    void shiftWithoutDatesDoesNothing()
    {
        QVERIFY(!ShiftPeriod(5, {QDate(), d("2024-01-01")}).has_value());
        QVERIFY(!ShiftPeriod(0, {d("2024-01-01"), QDate()}).has_value());
    }
};

// Runs the tests with only a QCoreApplication and no GUI; the moc include after it supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
