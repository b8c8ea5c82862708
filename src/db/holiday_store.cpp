/*
 * Reads holiday lists from text (UTF-8 or code page 949) and keeps them in the table holiday, one
 * row per date text. ReadHolidayFile and ShippedHolidays both go through ReadHolidayText, which
 * refuses the whole text at its first bad line. SaveHoliday and ImportHolidays share savedRows,
 * which looks the date up and then inserts it, renames it or leaves it as it is. Dates are passed
 * and compared as "yyyy-mm-dd" text.
 */
#include "db/holiday_store.h"

#include "core/text.h"
#include "db/database.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
QString decoded(const QByteArray& bytes)
{
    QByteArray body = bytes;
    // A UTF-8 byte order mark is dropped before decoding; it is removed from the body used by the
    // code page 949 fallback as well.
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    // Stateless decoding lets hasError report any invalid UTF-8 sequence in the body. If there is
    // one, the whole text is decoded again with FromCp949.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(body);
    return utf8.hasError() ? FromCp949(body) : text;
}

// Sets *how and returns the rows written. When the stored name already equals the new one, nothing
// is written and 0 is returned.
int savedRows(Database& db, const Holiday& h, HolidaySaved* how)
{
    const QVariant stored = db.scalarPrepared(QStringLiteral("SELECT name FROM holiday WHERE hdate = ?"), {h.date});
    // An invalid QVariant means no row was found, so the date is new.
    if (!stored.isValid()) {
        *how = HolidaySaved::Added;
        return db.execPrepared(QStringLiteral("INSERT INTO holiday (hdate, name) VALUES (?, ?)"), {h.date, BoundText(h.name)});
    }
    if (stored.toString() == h.name) {
        *how = HolidaySaved::Unchanged;
        return 0;
    }
    *how = HolidaySaved::Renamed;
    return RenameHoliday(db, h.date, h.name);
}
} // namespace

bool IsHolidayDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern enforces the exact width, and QDate rejects days that do not exist, such as
    // month 13 or a 31st in a 30-day month.
    return form.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

HolidayFileRead ReadHolidayText(const QByteArray& bytes)
{
    HolidayFileRead out;
    static const QRegularExpression separator(QStringLiteral("[\\t,|]"));
    // Splitting on '\n' alone is enough for CRLF files, because trimmed() below removes the '\r'.
    const QStringList lines = decoded(bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // The first tab, comma or "|" ends the date. Everything after it, separators included,
        // becomes the name, so "d|a,b" gives the name "a,b".
        const qsizetype cut = line.indexOf(separator);
        const Holiday h{(cut < 0 ? line : line.left(cut)).trimmed(), cut < 0 ? QString() : line.mid(cut + 1).trimmed()};
        QString problem;
        if (!IsHolidayDate(h.date)) problem = QStringLiteral("날짜가 잘못되었습니다 (YYYY-MM-DD): ") + h.date;
        else if (h.name.isEmpty()) problem = QStringLiteral("휴일 이름이 없습니다: ") + h.date;
        // A bad line empties rows and stops the read, so callers get either every row or none.
        // badLine is 1-based: the third line of the text reports 3.
        if (!problem.isEmpty()) {
            out.rows.clear();
            out.badLine = i + 1;
            out.message = QString::number(i + 1) + QStringLiteral("행: ") + problem;
            return out;
        }
        out.rows.push_back(h);
    }
    // An empty or comment-only text is also refused through message, which makes ok() false.
    if (out.rows.empty()) out.message = QStringLiteral("휴일이 한 줄도 없습니다.");
    return out;
}

HolidayFileRead ReadHolidayFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        HolidayFileRead out;
        out.message = QStringLiteral("파일을 열 수 없습니다: ") + path;
        return out;
    }
    return ReadHolidayText(f.readAll());
}

const std::vector<Holiday>& ShippedHolidays()
{
    // The resource is read once per process. A missing or refused file leaves the list empty for
    // the rest of the run.
    static const std::vector<Holiday> rows = [] {
        QFile f(QStringLiteral(":/holidays/holidays-kr.tsv"));
        if (!f.open(QIODevice::ReadOnly)) return std::vector<Holiday>{};
        return ReadHolidayText(f.readAll()).rows;
    }();
    return rows;
}

std::vector<Holiday> ListHolidays(Database& db, const QString& from, const QString& to)
{
    QString sql = QStringLiteral("SELECT hdate, name FROM holiday WHERE hdate >= ? AND hdate <= ? ORDER BY hdate");
    Statement& q = db.prepared(sql);
    // Empty bounds become texts that sort below and above every "yyyy-mm-dd", which makes the
    // range open on that side.
    db.run(q, {from.isEmpty() ? QStringLiteral("0000-00-00") : from, to.isEmpty() ? QStringLiteral("9999-99-99") : to});
    std::vector<Holiday> rows;
    while (q.next()) rows.push_back({q.value(0).toString(), NullToEmpty(q.value(1))});
    q.finish();
    return rows;
}

QHash<int, QString> HolidaysOfMonth(Database& db, const QString& month)
{
    QHash<int, QString> out;
    // "-01" to "-31" as text covers every day of any month. The key is the day taken from
    // characters 8–9, so "…-07" gives 7.
    for (const Holiday& h : ListHolidays(db, month + QStringLiteral("-01"), month + QStringLiteral("-31")))
        out.insert(h.date.mid(8, 2).toInt(), h.name);
    return out;
}

bool HolidayExists(Database& db, const QString& date)
{
    return db.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM holiday WHERE hdate = ?"), {date}).toInt() > 0;
}

HolidaySaved SaveHoliday(Database& db, const Holiday& holiday)
{
    Transaction tx(db);
    HolidaySaved how = HolidaySaved::Unchanged;
    // The row count is not needed here, only how the row was saved.
    savedRows(db, holiday, &how);
    tx.commit();
    return how;
}

int RenameHoliday(Database& db, const QString& date, const QString& name)
{
    return db.execPrepared(QStringLiteral("UPDATE holiday SET name = ? WHERE hdate = ?"), {BoundText(name), date});
}

int MoveHoliday(Database& db, const QString& from, const QString& to)
{
    // Moving a date onto itself writes nothing and returns 0.
    if (from == to) return 0;
    Transaction tx(db);
    // This returns 0 without writing when the target date already has a holiday, so two rows never
    // share a date.
    if (HolidayExists(db, to)) return 0;
    const int moved = db.execPrepared(QStringLiteral("UPDATE holiday SET hdate = ? WHERE hdate = ?"), {to, from});
    tx.commit();
    return moved;
}

int DeleteHoliday(Database& db, const QString& date)
{
    return db.execPrepared(QStringLiteral("DELETE FROM holiday WHERE hdate = ?"), {date});
}

HolidayImport ImportHolidays(Database& db, const std::vector<Holiday>& rows)
{
    HolidayImport out;
    Transaction tx(db);
    for (const Holiday& h : rows) {
        HolidaySaved how = HolidaySaved::Unchanged;
        // Every row goes through the same lookup as SaveHoliday inside the one transaction.
        // Duplicate dates in rows are applied in order, so the last name wins.
        savedRows(db, h, &how);
        if (how == HolidaySaved::Added) ++out.added;
        if (how == HolidaySaved::Renamed) ++out.renamed;
    }
    tx.commit();
    return out;
}

int AddShippedHolidays(Database& db)
{
    int added = 0;
    // NOT EXISTS inserts only dates the table lacks and never changes an existing name. Each
    // execPrepared returns 1 or 0, which sums to the number of rows added.
    for (const Holiday& h : ShippedHolidays())
        added += db.execPrepared(QStringLiteral("INSERT INTO holiday (hdate, name) SELECT ?, ? WHERE NOT EXISTS "
                                                "(SELECT 1 FROM holiday WHERE hdate = ?)"),
                                 {h.date, BoundText(h.name), h.date});
    return added;
}
