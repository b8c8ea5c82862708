/*
 * Formats and parses yyyy-MM-dd date text, and builds the date periods picked by index or shifted
 * by an arrow. QuickPeriod relies on SundayOfWeek, and both it and ShiftPeriod use FirstOfMonth
 * and LastOfMonth, so every month-based period covers whole months. An unknown index or arrow
 * gives an empty result rather than a guess.
 */
#include "core/dates.h"

#include <QRegularExpression>

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate ParseDateText(const QString& text)
{
    // The year has four digits, the same separator (-, / or .) must appear twice, and month and
    // day have one or two digits. "2026/1/5" parses, while "2026-1/5" does not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // Anything after the first blank is dropped, so "2026-12-01 09:30" parses as 2026-12-01.
    if (blank > 0) t.truncate(blank);
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch()) return {};
    // Numbers that match but name no real day, such as 2026-02-30, give an invalid QDate.
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

bool IsDateText(const QString& text)
{
    return ParseDateText(text).isValid();
}

QDate SundayOfWeek(const QDate& day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 makes Sunday 0. A Wednesday
    // therefore moves back 3 days, and weeks run from Sunday to Saturday.
    return day.addDays(-(day.dayOfWeek() % 7));
}

QDate FirstOfMonth(const QDate& day, int months)
{
    const QDate first(day.year(), day.month(), 1);
    return first.addMonths(months);
}

QDate LastOfMonth(const QDate& day, int months)
{
    // The month after the target minus one day gives the month's end. Within February 2027 this
    // yields 2027-02-28.
    return FirstOfMonth(day, months + 1).addDays(-1);
}

Period QuickPeriod(int index, const QDate& today)
{
    const QDate sunday = SundayOfWeek(today);
    const int year = today.year();
    auto sameDay = [](const QDate& d) { return Period{d, d}; };
    auto month = [&](int shift) { return Period{FirstOfMonth(today, shift), LastOfMonth(today, shift)}; };
    auto wholeYear = [](int y) { return Period{QDate(y, 1, 1), QDate(y, 12, 31)}; };
    auto ofYear = [year](int m1, int d1, int m2, int d2) { return Period{QDate(year, m1, d1), QDate(year, m2, d2)}; };
    switch (index) {
    case 0: return sameDay(today.addDays(-2));
    case 1: return sameDay(today.addDays(-1));
    case 2: return sameDay(today);
    case 3: return sameDay(today.addDays(1));
    case 4: return {sunday.addDays(-14), sunday.addDays(-8)};
    case 5: return {sunday.addDays(-7), sunday.addDays(-1)};
    case 6: return {sunday, sunday.addDays(6)};
    case 7: return {sunday.addDays(7), sunday.addDays(13)};
    case 8: return month(-2);
    case 9: return month(-1);
    case 10: return month(0);
    case 11: return month(1);
    case 12: return wholeYear(year - 2);
    case 13: return wholeYear(year - 1);
    case 14: return wholeYear(year);
    case 15: return wholeYear(year + 1);
    case 16: return ofYear(1, 1, 3, 31);
    case 17: return ofYear(4, 1, 6, 30);
    case 18: return ofYear(7, 1, 9, 30);
    case 19: return ofYear(10, 1, 12, 31);
    case 20: return ofYear(1, 1, 6, 30);
    case 21: return ofYear(7, 1, 12, 31);
    case 22: return {today.addDays(-30), today};
    case 23: return {today.addDays(-60), today};
    case 24: return {today.addDays(-90), today};
    case 25: return {today.addDays(-180), today};
    case 26: return {today.addDays(-365), today};
    // An index outside 0 to 26 gives a period with two invalid dates.
    default: return {};
    }
}

std::optional<Period> ShiftPeriod(int arrow, const Period& period)
{
    if (!period.from.isValid() || !period.to.isValid() || arrow < 0 || arrow >= kPeriodShiftCount) return std::nullopt;
    // Even arrows move back and odd arrows move forward. arrow / 2 chooses the unit: day, week,
    // month, year, three months, then six months.
    const int sign = arrow % 2 == 0 ? -1 : 1;
    auto byMonths = [&](int months) {
        // Month shifts widen the period to whole months. For example 2026-12-10 to 2026-12-20
        // moved back one month becomes 2026-11-01 to 2026-11-30.
        return Period{FirstOfMonth(period.from, sign * months), LastOfMonth(period.to, sign * months)};
    };
    switch (arrow / 2) {
    case 0: return Period{period.from.addDays(sign), period.to.addDays(sign)};
    case 1: return Period{period.from.addDays(sign * 7), period.to.addDays(sign * 7)};
    case 2: return byMonths(1);
    case 3: return Period{period.from.addYears(sign), period.to.addYears(sign)};
    case 4: return byMonths(3);
    default: return byMonths(6);
    }
}
