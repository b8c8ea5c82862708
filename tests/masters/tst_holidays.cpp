/*
 * Checks the holiday store against a fresh database for each test. It covers three things: the
 * shipped public holidays a new database holds, the reader that turns holiday file bytes into rows
 * or a Korean error message, and the office's own edits. The texts helper flattens rows into "date
 * name" strings so that each list compares in one QCOMPARE. officeKeepsItsHolidays runs its steps
 * in order on one database, and each step relies on the rows the earlier steps left.
 */
#include "core/text.h"
#include "db/database.h"
#include "db/holiday_store.h"
#include "support/test_env.h"

#include <QtTest>

// The holidays: shipped with every new database, read from files, kept by
// the office.
class TestHolidays : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Flattens rows to "date name" strings in the order given, so a whole list of holidays
    // compares as one QStringList and a failure prints readable text.
    static QStringList texts(const std::vector<Holiday>& rows)
    {
        QStringList out;
        for (const Holiday& h : rows) out << h.date + QLatin1Char(' ') + h.name;
        return out;
    }

private Q_SLOTS:
    // Each test function builds its own TestEnv and drops it afterwards, because
    // newDatabaseHasThePublicHolidays counts rows that officeKeepsItsHolidays changes.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void newDatabaseHasThePublicHolidays()
    {
        std::vector<Holiday> all;
        QVERIFY_DB(all = ListHolidays(MainDb()));
        // The shipped list holds 191 rows, and front and back show they come in date order from
        // 2018-01-01 to 2027-12-27.
        QCOMPARE(int(all.size()), 191);
        QCOMPARE(all.front(), (Holiday{"2018-01-01", "1월 1일"}));
        QCOMPARE(all.back(), (Holiday{"2027-12-27", "대체공휴일(기독탄신일)"}));
        QHash<int, QString> february;
        // HolidaysOfMonth keys its result by day of month, so 8 and 9 here stand for 2027-02-08
        // and 2027-02-09.
        QVERIFY_DB(february = HolidaysOfMonth(MainDb(), "2027-02"));
        QCOMPARE(february.size(), 4);
        QCOMPARE(february.value(8), QStringLiteral("설날 다음 날"));
        QCOMPARE(february.value(9), QStringLiteral("대체공휴일(설날)"));
    }

    void readsHolidayFiles_data()
    {
        // Each row gives raw file bytes, the "date name" texts expected back and the expected
        // message, which is empty when the file reads cleanly.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::addRow("tabs, a comment, an empty line")
            << QByteArray("# 2028\n2028-01-01\t1월 1일\n\n2028-01-26\t설날 전날\n") << QStringList{"2028-01-01 1월 1일", "2028-01-26 설날 전날"}
            << "";
        // A comma or a bar also works as the separator, and the space after the comma is not kept
        // in the name. The leading byte-order mark and the carriage returns do not reach the rows.
        QTest::addRow("commas and bars, a byte-order mark, CRLF")
            << QByteArray("\xEF\xBB\xBF" "2028-05-01, 노동절\r\n2028-05-05|어린이날\r\n")
            << QStringList{"2028-05-01 노동절", "2028-05-05 어린이날"} << "";
        // ToCp949 encodes the text in code page 949, so the reader must accept bytes that are not
        // UTF-8.
        QTest::addRow("code page 949") << ToCp949(QStringLiteral("2028-10-03\t개천절\n")) << QStringList{"2028-10-03 개천절"} << "";
        // One bad line rejects the whole file: the first line is valid, yet no rows come back, and
        // the message numbers the failing line counting from 1.
        QTest::addRow("a day that does not exist")
            << QByteArray("2028-02-28\t가\n2028-02-30\t나\n") << QStringList{}
            << "2행: 날짜가 잘못되었습니다 (YYYY-MM-DD): 2028-02-30";
        QTest::addRow("no name") << QByteArray("2028-03-01\n") << QStringList{} << "1행: 휴일 이름이 없습니다: 2028-03-01";
        // A file of only comment lines yields no rows and its own message, not an empty success.
        QTest::addRow("nothing") << QByteArray("# 비어 있음\n") << QStringList{} << "휴일이 한 줄도 없습니다.";
    }
    void readsHolidayFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        // ReadHolidayText takes bytes rather than a string, so the reader itself decides the
        // encoding.
        const HolidayFileRead read = ReadHolidayText(bytes);
        QCOMPARE(texts(read.rows), rows);
        QCOMPARE(read.message, message);
    }

    void officeKeepsItsHolidays()
    {
        Database& db = MainDb();
        // The date is the key: a new date gives Added, the same date with another name gives
        // Renamed, and saving that same pair again gives Unchanged.
        QVERIFY_DB(QCOMPARE(int(SaveHoliday(db, {"2027-05-20", "창립기념일"})), int(HolidaySaved::Added)));
        QVERIFY_DB(QCOMPARE(int(SaveHoliday(db, {"2027-05-20", "창립 기념일"})), int(HolidaySaved::Renamed)));
        QVERIFY_DB(QCOMPARE(int(SaveHoliday(db, {"2027-05-20", "창립 기념일"})), int(HolidaySaved::Unchanged)));
        // A move onto a date that is a holiday already is refused.
        QVERIFY_DB(QCOMPARE(MoveHoliday(db, "2027-05-20", "2027-05-05"), 0));
        // Moving to a free date changes one row, and the range listing that follows shows the
        // holiday only under its new date.
        QVERIFY_DB(QCOMPARE(MoveHoliday(db, "2027-05-20", "2027-05-21"), 1));
        QVERIFY_DB(QCOMPARE(texts(ListHolidays(db, "2027-05-15", "2027-05-31")), QStringList{"2027-05-21 창립 기념일"}));
        QVERIFY_DB(QCOMPARE(DeleteHoliday(db, "2027-05-21"), 1));

        HolidayImport done;
        // Of the three imported rows, only 2028-01-01 lies past the last shipped date, so it is
        // the one added. One of the other two carries a name that differs from its shipped row and
        // counts as renamed; the third counts as neither.
        QVERIFY_DB(done = ImportHolidays(db, {{"2028-01-01", "1월 1일"}, {"2027-12-25", "성탄절"}, {"2027-10-09", "한글날"}}));
        QCOMPARE(done.added, 1);
        QCOMPARE(done.renamed, 1);
        // The start of the range is inclusive: 2027-12-25 shows, then the shipped 2027-12-27, then
        // the new 2028-01-01.
        QVERIFY_DB(QCOMPARE(texts(ListHolidays(db, "2027-12-25", "2028-12-31")),
                            (QStringList{"2027-12-25 성탄절", "2027-12-27 대체공휴일(기독탄신일)", "2028-01-01 1월 1일"})));

        // A name with a quote is a name; the shipped rows come back only
        // where a date is missing.
        QVERIFY_DB(SaveHoliday(db, {"2028-02-02", "O'Brien's day"}));
        // 2027-02-08 is a shipped date, deleted here so that AddShippedHolidays has exactly one
        // gap to fill.
        QVERIFY_DB(QCOMPARE(DeleteHoliday(db, "2027-02-08"), 1));
        // It returns 1 because only the deleted shipped date comes back. The renamed 2027-12-25
        // keeps the office's name and the office's own dates stay, as the two listings after it
        // show.
        QVERIFY_DB(QCOMPARE(AddShippedHolidays(db), 1));
        QVERIFY_DB(QCOMPARE(texts(ListHolidays(db, "2027-12-25", "2027-12-25")), QStringList{"2027-12-25 성탄절"}));
        QVERIFY_DB(QCOMPARE(texts(ListHolidays(db, "2028-02-02", "2028-02-02")), QStringList{"2028-02-02 O'Brien's day"}));
    }
};

QTEST_GUILESS_MAIN(TestHolidays)
#include "tst_holidays.moc"
