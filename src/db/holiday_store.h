#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

class Database;

// The days the office does not deliver: the national public holidays the
// program ships (substitute and election days included) and whatever the
// office adds, one row per date. The order sheets shade them and the
// import's check warns of orders on them.
struct Holiday {
    QString date;   // "yyyy-mm-dd"
    QString name;
    bool operator==(const Holiday&) const = default;
};

// A holidays file read whole: one "date<TAB>name" a line (a comma or "|"
// also separates), UTF-8 or code page 949; empty lines and lines starting
// with "#" are skipped. Every date must be a real day and carry a name.
struct HolidayFileRead {
    std::vector<Holiday> rows;
    int badLine = 0;    // 1-based; 0 when the whole file was read
    QString message;    // why the file or that line was refused, in Korean
    bool ok() const { return message.isEmpty(); }
};
HolidayFileRead ReadHolidayText(const QByteArray& bytes);
HolidayFileRead ReadHolidayFile(const QString& path);

// The holidays delivered with the program.
const std::vector<Holiday>& ShippedHolidays();

// True for "yyyy-mm-dd" naming a real day.
bool IsHolidayDate(const QString& text);

// In date order, optionally only from..to (inclusive). Throws DbError.
std::vector<Holiday> ListHolidays(Database& db, const QString& from = {}, const QString& to = {});
// The names of the holidays of one month ("yyyy-mm") by day of the month.
// Throws DbError.
QHash<int, QString> HolidaysOfMonth(Database& db, const QString& month);

// Throws DbError.
bool HolidayExists(Database& db, const QString& date);

enum class HolidaySaved { Added, Renamed, Unchanged };
// Adds the date, or gives an existing one the new name. Throws DbError.
HolidaySaved SaveHoliday(Database& db, const Holiday& holiday);
// Renames the holiday of `date`; rows changed. Throws DbError.
int RenameHoliday(Database& db, const QString& date, const QString& name);
// Moves a holiday to another date; 0 when `to` is taken already or `from`
// is gone. Throws DbError.
int MoveHoliday(Database& db, const QString& from, const QString& to);
// Rows deleted. Throws DbError.
int DeleteHoliday(Database& db, const QString& date);

struct HolidayImport {
    int added = 0;
    int renamed = 0;
};
// Every row saved in one transaction: all of them or, on an error, none.
// Dates not in the rows are kept. Throws DbError.
HolidayImport ImportHolidays(Database& db, const std::vector<Holiday>& rows);
// The shipped holidays whose dates the table lacks, added; the number
// added. Runs when the table is made: later, a date the office deleted on
// purpose would come back. Throws DbError.
int AddShippedHolidays(Database& db);
