/*
 * Tests the zip-code store along its path. ReadZipText turns delimited bytes into ZipRow values or
 * names the first bad line. ImportZipRows writes such rows to the zip set at the environment's
 * location, replacing what was there. ZipSearch opens that set to search, or to take a single hit
 * at once into post and addr. Every test starts from a fresh TestEnv, and most load sampleRows
 * first, so searches see exactly those eight rows; warnings reach the environment's prompter,
 * whose recorded texts and kinds the tests compare.
 */
#include "core/paths.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"
#include "masters/zip_store.h"
#include "orders/demo_data.h"
#include "support/test_env.h"

#include <QFile>
#include <QtTest>

// The zip codes: reading the delivered text file, loading it beside the
// database in use (a file of its own on SQLite, a table on PostgreSQL), and
// the search and pick rules of the editors' zip buttons.
class TestZipStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Two rows share a town under 133110 and 04780, a six-digit and a five-digit code. 143-190
    // keeps its dash. The towns of 555555 and 666666 hold % and _ for the search rules.
    static std::vector<ZipRow> sampleRows()
    {
        return {
            {"133110", "서울특별시", "성동구", "성수동1가", "1~699"},
            {"133120", "서울특별시", "성동구", "성수동2가", "1~999"},
            {"04780", "서울특별시", "성동구", "성수동1가", "1~699"},
            {"143-190", "서울특별시", "광진구", "자양동", "1~800"},
            {"472050", "경기도", "남양주시", "금곡동", "1~300"},
            {"05510", "서울특별시", "송파구", "잠실동", "1~100"},
            {"555555", "서울특별시", "중구", "50%할인동", ""},
            {"666666", "서울특별시", "중구", "수_동", ""},
        };
    }

    // Each import replaces the whole zip set, so a test may load twice. If the import fails, the
    // message ImportZipRows filled is shown.
    void load(const std::vector<ZipRow>& rows = sampleRows())
    {
        QString message;
        QVERIFY2(ImportZipRows(env->location(), rows, &message), qPrintable(message));
    }

    // Keeps the search's row order, so the comparisons check that order too. The expected lists
    // run in ascending string order of the code, with 04780 before 133110.
    static QStringList zipCodes(const ZipSearch& search)
    {
        QStringList out;
        for (int i = 0; i < search.rowCount(); ++i) out << search.row(i).zipCode;
        return out;
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // Delimiter and encoding are judged from the bytes. The CRLF case has a blank line between its
    // rows and still counts 2. The heading after the byte-order mark is not a row. The quoted lot
    // range keeps its commas, without the quotes.
    void readsDelimitedText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("count");
        QTest::addRow("tab, UTF-8")
            << QString("04780\t서울특별시\t성동구\t성수동1가\t1~699\n133120\t서울특별시\t성동구\t성수동2가\t\n").toUtf8()
            << QStringList{"04780", "서울특별시", "성동구", "성수동1가", "1~699"} << 2;
        QTest::addRow("comma, code page 949, CRLF")
            << ToCp949("133-110,서울특별시,성동구,성수동1가,1~699\r\n\r\n04780,서울특별시,성동구,성수동1가,\r\n")
            << QStringList{"133-110", "서울특별시", "성동구", "성수동1가", "1~699"} << 2;
        QTest::addRow("pipe with heading and byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + QString("우편번호|시도|구군|동|번지\n05510|서울특별시|송파구|잠실동|1~100\n").toUtf8()
            << QStringList{"05510", "서울특별시", "송파구", "잠실동", "1~100"} << 1;
        QTest::addRow("quoted field holding commas")
            << QString("472050,경기도,남양주시,금곡동,\"1, 3, 5~9\"\n").toUtf8()
            << QStringList{"472050", "경기도", "남양주시", "금곡동", "1, 3, 5~9"} << 1;
    }
    void readsDelimitedText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, first);
        QFETCH(int, count);
        const ZipFileRead read = ReadZipText(bytes);
        QVERIFY2(read.ok(), qPrintable(read.message));
        QCOMPARE(int(read.rows.size()), count);
        const ZipRow& r = read.rows.front();
        QCOMPARE((QStringList{r.zipCode, r.sido, r.gugun, r.dong, r.bunji}), first);
    }

    void refusesABadLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("says");
        const QByteArray good = QString("04780\t서울특별시\t성동구\t성수동1가\t1~699\n").toUtf8();
        QTest::addRow("four columns") << good + good + QString("04781\t서울특별시\t성동구\t성수동2가\n").toUtf8() << 3
                                      << "3번째 줄: 항목이 4개입니다.";
        QTest::addRow("zip of four digits") << good + QString("\n0478\t서울\t성동구\t성수동\t\n").toUtf8() << 3
                                            << "3번째 줄: 우편번호가 잘못되었습니다(0478).";
        QTest::addRow("letters in the zip") << QString("12a456,서울,중구,명동,\n").toUtf8() << 1
                                            << "1번째 줄: 우편번호가 잘못되었습니다(12a456).";
        QTest::addRow("no town") << good + QString("04781\t서울특별시\t성동구\t\t1\n").toUtf8() << 2
                                 << "2번째 줄: 동/면이 비어 있습니다.";
        QTest::addRow("unclosed quote") << QString("04781,서울,성동구,\"성수동,1\n").toUtf8() << 1
                                        << "1번째 줄: 따옴표가 닫히지 않았습니다.";
        // QByteArray(data, size) with sizeof minus one keeps the NUL inside the town and drops
        // only the closing one. A plain C-string constructor would stop at the first NUL.
        static const char withNul[] = "04781\t서울특별시\t성동구\t성수\0동\t\n";
        QTest::addRow("NUL inside a town") << good + QByteArray(withNul, sizeof withNul - 1) << 2
                                           << "2번째 줄: 제어 문자(0x00)가 있습니다.";
        // The escape comes before the bell, and the message names the first control character,
        // 0x1B.
        QTest::addRow("escape and bell") << QString("04781,서울,성동구,성수\x1b동\x07,\n").toUtf8() << 1
                                         << "1번째 줄: 제어 문자(0x1B)가 있습니다.";
        const QByteArray cp949 = ToCp949("04780,서울특별시,성동구,성수동1가,\n");
        QTest::addRow("UTF-8 line in a code page 949 file")
            << cp949 + cp949 + QString("04781,서울특별시,성동구,성수동2가,\n").toUtf8() << 3
            << "3번째 줄: CP949로 읽을 수 없는 글자가 있습니다.";
        QTest::addRow("code page 949 line in a UTF-8 file")
            << good + good + cp949 << 3 << "3번째 줄: UTF-8로 읽을 수 없는 글자가 있습니다.";
        QTest::addRow("bytes of neither") << QByteArray("04781,\xff\xfe\xfd,성동구,성수동,\n") << 1
                                          << "1번째 줄: CP949로 읽을 수 없는 글자가 있습니다.";
        // A heading alone yields no rows: badLine is 0 and the message has no line prefix.
        QTest::addRow("nothing but a heading") << QString("우편번호,시도,구군,동,번지\n").toUtf8() << 0
                                               << "가져올 우편번호가 없습니다.";
    }
    // startsWith lets the message continue past the expected text. Rows read before the bad line
    // are not kept.
    void refusesABadLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, says);
        const ZipFileRead read = ReadZipText(bytes);
        QVERIFY(!read.ok());
        QCOMPARE(read.badLine, line);
        QVERIFY2(read.message.startsWith(says), qPrintable(read.message));
        QVERIFY(read.rows.empty());
    }

    void searchRules_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("six digits") << "133110" << true << QStringList{"133110"};
        // Dashes are ignored on both sides: 133-110 finds 133110, and in the next row 143190 finds
        // 143-190.
        QTest::addRow("typed with a dash, stored without") << "133-110" << true << QStringList{"133110"};
        QTest::addRow("typed without, stored with a dash") << "143190" << false << QStringList{"143-190"};
        QTest::addRow("five digits") << "04780" << true << QStringList{"04780"};
        // A zip code must match whole.
        QTest::addRow("part of a zip code finds nothing") << "1331" << true << QStringList{};
        QTest::addRow("quick: town starts with") << "성수" << true << QStringList{"04780", "133110", "133120"};
        // Quick search wants the town to start with the word, so a match inside the town is found
        // only without quick.
        QTest::addRow("quick: not inside") << "수동" << true << QStringList{};
        QTest::addRow("contains") << "수동" << false << QStringList{"04780", "133110", "133120"};
        // % and _ match only themselves.
        QTest::addRow("percent is a letter") << "%" << false << QStringList{"555555"};
        QTest::addRow("underscore is a letter") << "_동" << false << QStringList{"666666"};
        QTest::addRow("quote") << "성'수" << false << QStringList{};
        // The word matches 자양동 by the initial consonants of its syllables.
        QTest::addRow("initial consonants") << "ㅈㅇ" << true << QStringList{"143-190"};
        QTest::addRow("empty word lists all") << "" << true
                                              << QStringList{"04780", "05510", "133110", "133120", "143-190", "472050",
                                                             "555555", "666666"};
    }
    // No search, not even one with no hits, may raise a prompt.
    void searchRules()
    {
        QFETCH(QString, word);
        QFETCH(bool, quick);
        QFETCH(QStringList, expected);
        load();
        ZipSearch search;
        QVERIFY(search.open(env->location()));
        QVERIFY(search.search(word, quick));
        QCOMPARE(zipCodes(search), expected);
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // A single hit is taken: addr joins province, district and town with spaces, and post takes
    // FormatPost's form, so 133-120 finds the stored 133120 and 05510 stays as it is. clearPick
    // empties post, and several hits only list. A missing word gives NotFound without a prompt. An
    // empty word lists no rows, and picking from that empty list fails with a prompt each time.
    void startTakesOneRowAtOnce()
    {
        load();
        ZipSearch search;
        QVERIFY(search.open(env->location()));
        QCOMPARE(search.start(QStringLiteral("자양"), true), ZipSearch::Start::Taken);
        QCOMPARE(search.post(), QStringLiteral("143-190"));   // seven characters: unchanged
        QCOMPARE(search.addr(), QStringLiteral("서울특별시 광진구 자양동"));
        QCOMPARE(search.start(QStringLiteral("133-120"), true), ZipSearch::Start::Taken);
        QCOMPARE(search.post(), QStringLiteral("133-120"));
        QCOMPARE(search.addr(), QStringLiteral("서울특별시 성동구 성수동2가"));
        QCOMPARE(search.start(QStringLiteral("05510"), true), ZipSearch::Start::Taken);
        QCOMPARE(search.post(), QStringLiteral("05510"));

        search.clearPick();
        QCOMPARE(search.start(QStringLiteral("성수"), true), ZipSearch::Start::ShowList);
        QCOMPARE(search.rowCount(), 3);
        QCOMPARE(search.post(), QString());
        QCOMPARE(search.start(QStringLiteral("없는동"), true), ZipSearch::Start::NotFound);
        QCOMPARE(search.start(QString(), true), ZipSearch::Start::ShowList);
        QCOMPARE(search.rowCount(), 0);
        QVERIFY(env->prompter().prompts().isEmpty());

        QVERIFY(!search.pick(-1));
        QVERIFY(!search.pick(0));
        QCOMPARE(env->prompter().texts(), (QStringList{"리스트에서 선택하세요.", "리스트에서 선택하세요."}));
    }

    void rowWithoutZipCodeIsNotTaken()
    {
        // The first row lacks a zip code, so the one hit for its town is refused with a warning
        // instead of being taken. 100011 then comes back as 100-011.
        load({{"", "서울특별시", "중구", "명동", ""}, {"100011", "서울특별시", "중구", "을지로", ""}});
        ZipSearch search;
        QVERIFY(search.open(env->location()));
        QCOMPARE(search.start(QStringLiteral("명동"), true), ZipSearch::Start::NotFound);
        QCOMPARE(env->prompter().texts(), QStringList{"데이터에 문제가 있어 우편번호를 찾을 수 없습니다."});
        QCOMPARE(search.post(), QString());
        QCOMPARE(search.start(QStringLiteral("을지로"), true), ZipSearch::Start::Taken);
        QCOMPARE(search.post(), QStringLiteral("100-011"));
    }

    void postFormat_data()
    {
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("post");
        // Six characters of any kind are split three and three; five and seven characters come
        // back unchanged.
        QTest::addRow("six") << "133110" << "133-110";
        QTest::addRow("five") << "04780" << "04780";
        QTest::addRow("seven") << "133-110" << "133-110";
        QTest::addRow("six letters") << "ABCDEF" << "ABC-DEF";
    }
    void postFormat()
    {
        QFETCH(QString, zip);
        QFETCH(QString, post);
        QCOMPARE(ZipSearch::FormatPost(zip), post);
    }

    // With nothing loaded, open fails and warns with the place it looked: the location plus (Post)
    // on PostgreSQL, and dbs/dbPost.db under the environment's home otherwise. to_regclass gives
    // NULL for a missing relation, so the last check shows that no post table was made.
    void missingZipCodesWarnWhereTheyWereLookedFor()
    {
        ZipSearch search;
        QVERIFY(!search.open(env->location()));
        QVERIFY(!search.isOpen());
        const QString where = TestEnv::onPostgres() ? env->location().display() + QStringLiteral(" (Post)")
                                                    : env->home() + QStringLiteral("/dbs/dbPost.db");
        QCOMPARE(env->prompter().texts(), QStringList{QStringLiteral("우편번호 DB를 찾을 수 없습니다.\n") + where});
        QCOMPARE(env->prompter().prompts().first().kind, PromptKind::Warning);
        // Looking did not create them.
        QVERIFY(!QFile::exists(env->home() + QStringLiteral("/dbs/dbPost.db")));
        if (TestEnv::onPostgres()) QCOMPARE(ExecScalar(QStringLiteral("SELECT to_regclass('post') IS NULL")), QStringLiteral("true"));
    }

    // After the second load, only its one row remains.
    void importReplacesEverything()
    {
        load();
        load({{"04765", "서울특별시", "성동구", "행당동", "1~400"}});
        ZipSearch search;
        QVERIFY(search.open(env->location()));
        QVERIFY(search.search(QString(), true));
        QCOMPARE(zipCodes(search), QStringList{"04765"});
        // The zip codes are not part of the main database file.
        if (!TestEnv::onPostgres()) QVERIFY_DB(QVERIFY(!HasZipTable(MainDb())));
    }

    // The inner block ends the search before resetDatabase. Off PostgreSQL, a zip set loaded
    // before the demo data is all that remains afterwards, so the demo data did not replace it.
    void demoDataBringsZipCodesButNeverReplacesThem()
    {
        QVERIFY_DB(LoadDemoData(MainDb()));
        {
            ZipSearch search;
            QVERIFY(search.open(env->location()));
            QCOMPARE(search.start(QStringLiteral("성수"), true), ZipSearch::Start::ShowList);
            const QStringList codes = zipCodes(search);
            QVERIFY2(codes.contains(QStringLiteral("04780")) && codes.contains(QStringLiteral("133110")),
                     qPrintable(codes.join(u' ')));
        }
        env->resetDatabase();
        if (!TestEnv::onPostgres()) {
            // The program folder's zip codes belong to no one database.
            load({{"04765", "서울특별시", "성동구", "행당동", "1~400"}});
            QVERIFY_DB(LoadDemoData(MainDb()));
            ZipSearch search;
            QVERIFY(search.open(env->location()));
            QVERIFY(search.search(QString(), true));
            QCOMPARE(zipCodes(search), QStringList{"04765"});
        }
    }

    // A fresh environment reads the setting as on. Turning it off stores 0 under Config, and the
    // next read gives off.
    void quickSearchSettingDefaultsOn()
    {
        QVERIFY(ZipSearch::QuickSearchSetting());
        ZipSearch::SaveQuickSearchSetting(false);
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("빠른검색")), QStringLiteral("0"));
        QVERIFY(!ZipSearch::QuickSearchSetting());
    }
};

QTEST_GUILESS_MAIN(TestZipStore)
#include "tst_zip_store.moc"
