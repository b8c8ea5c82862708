#pragma once
#include <QDate>
#include <QString>
#include <optional>

// Dates travel as the text "YYYY-MM-DD", the form the database keeps.

// "YYYY-MM-DD", or "" for a date that is not valid.
QString DateText(const QDate& date);
// The day a text names: "2004-01-05", "2004/1/5" or "2004.1.5", a time after
// a blank being ignored. Invalid when the text names no real day
// ("2004-02-30", "____-__-__", "0000-00-00").
QDate ParseDateText(const QString& text);
bool IsDateText(const QString& text);

// Weeks run from Sunday to Saturday.
QDate SundayOfWeek(const QDate& day);
// The first and last day of the month `months` away from the day's month.
QDate FirstOfMonth(const QDate& day, int months = 0);
QDate LastOfMonth(const QDate& day, int months = 0);

struct Period {
    QDate from;
    QDate to;
    bool operator==(const Period&) const = default;
};

// The periods of the quick-period dialog, by button index: 0-3 the day
// before yesterday to tomorrow, 4-7 weeks, 8-11 months, 12-15 years, 16-19
// quarters, 20-21 halves, 22-26 the last 30, 60, 90, 180 and 365 days.
inline constexpr int kQuickPeriodCount = 27;
Period QuickPeriod(int index, const QDate& today);

// The arrow buttons, even indexes back and odd ones forward, by day, week,
// month, year, quarter and half. A year's move keeps month and day, so 29
// February lands on 28 February. Nothing when either date is not a day.
inline constexpr int kPeriodShiftCount = 12;
std::optional<Period> ShiftPeriod(int arrow, const Period& period);
