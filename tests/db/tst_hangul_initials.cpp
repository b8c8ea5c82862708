/*
 * Tests the conversion of Hangul syllables to their initial consonants, both in the C++
 * HangulInitials and in the database function HANGUL_INITIALS, and checks that the two agree. init
 * and cleanup make a fresh TestEnv per test function, so each test inserts its own customers and
 * schema edits do not carry over. names() runs a WHERE condition on customer and returns the
 * matching names in code order; this is how the SQL from SearchFieldList is checked. The upgrade
 * tests rewrite dbversion to make UpgradeSchema redo or refuse its steps.
 */
#include "core/text.h"
#include "db/database.h"
#include "db/schema.h"
#include "grid/search_condition.h"
#include "support/test_env.h"

#include <QtTest>

// Initial-consonant search on the engine in use: HANGUL_INITIALS, the
// schema upgrade that brings it to older PostgreSQL databases, and the
// conditions of the search-field list run as real queries.
class TestHangulInitials : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Returns compname of each match ordered by code; when OpenQuery reports failure with a
    // negative result, it returns a one-item list holding the SQL, so the QCOMPARE output shows
    // the failing query.
    QStringList names(const QString& condition)
    {
        RowSet rs;
        const QString sql = QStringLiteral("SELECT c.compname FROM customer AS c WHERE ") + condition
                            + QStringLiteral(" ORDER BY c.code");
        if (OpenQuery(rs, sql) < 0) return {QStringLiteral("query failed: ") + sql};
        QStringList out;
        for (; !rs.eof(); rs.next()) out << rs.text(0);
        return out;
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void function_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each syllable yields its initial and final consonants are dropped, so 즙 gives ㅈ.
        QTest::addRow("syllables") << "양파" << "ㅇㅍ";
        QTest::addRow("finals do not matter") << "양파즙" << "ㅇㅍㅈ";
        // Tense initials map to the double jamo, and blanks stay where they are.
        QTest::addRow("double consonants") << "까치 똠양꿍 빵 쌀 짜장" << "ㄲㅊ ㄸㅇㄲ ㅃ ㅆ ㅉㅈ";
        // 가 and 힣 bound the syllable block, so both ends of the range are covered.
        QTest::addRow("first and last syllable") << "가힣" << "ㄱㅎ";
        // Anything that is not a Hangul syllable passes through unchanged.
        QTest::addRow("mixed text kept") << "CJ 양파즙(1kg)" << "CJ ㅇㅍㅈ(1kg)";
        QTest::addRow("jamo unchanged") << "ㅇㅍ ㅏ" << "ㅇㅍ ㅏ";
        QTest::addRow("other scripts") << "漢字 かな é" << "漢字 かな é";
        QTest::addRow("empty") << "" << "";
    }
    void function()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The same input must give the same text from the C++ function and from the SQL function;
        // SqlText prepares the text for the quoted literal.
        QCOMPARE(HangulInitials(text), expected);
        QVariant got;
        QVERIFY_DB(got = MainDb().scalar(QStringLiteral("SELECT HANGUL_INITIALS('") + SqlText(text) + QStringLiteral("')")));
        QCOMPARE(got.toString(), expected);
    }

    void functionKeepsNull()
    {
        QVariant got;
        // A null argument gives null rather than empty text, both as a literal and when read from
        // a column.
        QVERIFY_DB(got = MainDb().scalar(QStringLiteral("SELECT HANGUL_INITIALS(NULL)")));
        QVERIFY(got.isNull());
        QVERIFY_DB(MainDb().exec(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('C1', NULL)")));
        QVERIFY_DB(got = MainDb().scalar(QStringLiteral("SELECT HANGUL_INITIALS(compname) FROM customer")));
        QVERIFY(got.isNull());
    }

    void initialsWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("initials");
        // IsHangulInitialsWord decides whether a search word is treated as initials: it must be
        // non-empty, have no blanks and contain only consonant jamo that can start a syllable.
        QTest::addRow("initials") << "ㅇㅍ" << true;
        QTest::addRow("double consonant") << "ㄲ" << true;
        QTest::addRow("with a syllable") << "ㅇ파" << false;
        QTest::addRow("vowel jamo") << "ㅏ" << false;
        // ㄳ can only end a syllable, so it is not accepted as an initial.
        QTest::addRow("final-only jamo") << "ㄳ" << false;
        QTest::addRow("blank inside") << "ㅇ ㅍ" << false;
        QTest::addRow("empty") << "" << false;
    }
    void initialsWord()
    {
        QFETCH(QString, word);
        QFETCH(bool, initials);
        QCOMPARE(IsHangulInitialsWord(word), initials);
    }

    // Every field the list searches, with its own match pattern.
    void searchFieldListFindsByInitials_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("expected");
        // op is the match pattern with s standing for the word: *s* contains, s* begins, *s ends,
        // = equals.
        QTest::addRow("contains") << "*s*" << "ㅇㅍ" << QStringList{"양파상회", "햇양파즙"};
        QTest::addRow("begins") << "s*" << "ㅇㅍ" << QStringList{"양파상회"};
        QTest::addRow("ends") << "*s" << "ㅍㅈ" << QStringList{"햇양파즙"};
        QTest::addRow("equals") << "=" << "ㄷㅍㅁㅌ" << QStringList{"대파마트"};
        // 오이농장 is found through its alias 오이 (ㅇㅇ), because the field covers compalias as well as
        // compname.
        QTest::addRow("alias column") << "=" << "ㅇㅇ" << QStringList{"오이농장"};
        QTest::addRow("double consonant") << "s*" << "ㄲ" << QStringList{"깐마늘"};
        // A word of full syllables is still matched as plain text.
        QTest::addRow("plain word as before") << "*s*" << "양파" << QStringList{"양파상회", "햇양파즙"};
        // A mix of jamo and syllables is not taken as initials and matches no text, so nothing is
        // found.
        QTest::addRow("jamo mixed with a syllable") << "*s*" << "ㅇ파" << QStringList{};
    }
    void searchFieldListFindsByInitials()
    {
        QFETCH(QString, op);
        QFETCH(QString, word);
        QFETCH(QStringList, expected);
        // Name and alias pairs inserted as C1 to C5; the expected lists follow code order because
        // names() sorts by c.code.
        const char* rows[][2] = {{"양파상회", "양파"}, {"햇양파즙", "즙"}, {"대파마트", "대파"}, {"깐마늘", "마늘"},
                                 {"오이농장", "오이"}};
        int n = 0;
        for (const auto& r : rows)
            QVERIFY_DB(MainDb().exec(QStringLiteral("INSERT INTO customer (code, compname, compalias) VALUES ('C%1', '%2', '%3')")
                                         .arg(++n)
                                         .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]))));
        SearchFieldList list;
        list.setParentName(QStringLiteral("TestList"));
        // A single field covering both columns with this row's pattern, ticked before GetSQL
        // builds the condition from the word.
        list.AddFItem(QStringLiteral("거래처명"), QStringLiteral("c.compname,c.compalias"), op);
        list.setTicked(0, true);
        QCOMPARE(names(list.GetSQL(word)), expected);
    }

    // A database made before initial-consonant search is brought up to date
    // when it is opened; the step can run again without harm.
    void upgradeFromVersionOne()
    {
        // Version 1 comes before initials search; on PostgreSQL the function is dropped as well,
        // so the upgrade has to create it again.
        QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE dbversion SET version = 1")));
        if (MainDb().engine() == SqlEngine::PostgreSQL)
            QVERIFY_DB(MainDb().exec(QStringLiteral("DROP FUNCTION hangul_initials(text)")));
        QCOMPARE(SchemaVersion(MainDb()), 1);
        DbError e;
        QVERIFY2(UpgradeSchema(MainDb(), &e), qPrintable(e.description));
        QCOMPARE(SchemaVersion(MainDb()), kSchemaVersion);
        QCOMPARE(ExecScalar(QStringLiteral("SELECT HANGUL_INITIALS('양파')")), QStringLiteral("ㅇㅍ"));
        // dbversion still holds exactly one row after the upgrade.
        QCOMPARE(CountRows(QStringLiteral("dbversion")), 1);

        // Upgrading from 1 again with the function already present must succeed, and a further
        // call at the current version must change nothing.
        QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE dbversion SET version = 1")));
        QVERIFY2(UpgradeSchema(MainDb(), &e), qPrintable(e.description));
        QCOMPARE(SchemaVersion(MainDb()), kSchemaVersion);
        QVERIFY2(UpgradeSchema(MainDb(), &e), qPrintable(e.description));
        QCOMPARE(SchemaVersion(MainDb()), kSchemaVersion);
    }

    void newerDatabaseIsRefused()
    {
        // A stored version above kSchemaVersion is refused with a message and left as it is.
        QVERIFY_DB(MainDb().exec(QStringLiteral("UPDATE dbversion SET version = %1").arg(kSchemaVersion + 1)));
        DbError e;
        QVERIFY(!UpgradeSchema(MainDb(), &e));
        QVERIFY(e.description.contains(QStringLiteral("프로그램을 업데이트하세요")));
        QCOMPARE(SchemaVersion(MainDb()), kSchemaVersion + 1);
    }
};

QTEST_GUILESS_MAIN(TestHangulInitials)
#include "tst_hangul_initials.moc"
