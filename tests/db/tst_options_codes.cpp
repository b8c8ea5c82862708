/*
 * Tests option storage, number formatting, code generators and the duplicate and in-use checks,
 * each against a fresh TestEnv made per test function. GetOption, SetOption and ReadOptions work
 * on the options table and fill Opt(). Failures show up as prompts recorded by env->prompter();
 * the tests inspect these prompts and, in duplicatesAndUse, queue answers to them in advance. The
 * generators take the largest fitting code in a table and add one. Several tests insert codes that
 * a plain text maximum would wrongly pick. On PostgreSQL two tests rebuild the database in Korean
 * collation and expect the same codes, plus the code-point indexes.
 */
#include "core/settings.h"
#include "db/codes.h"
#include "db/database.h"
#include "db/options.h"
#include "db/schema.h"
#include "support/test_env.h"

#include <QtTest>

class TestOptionsCodes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void getOptionCreatesThenReadsStored()
    {
        // A missing name returns the default and stores it as a new row; once SetOption has run,
        // the stored value wins over the default.
        QCOMPARE(GetOption(QStringLiteral("새옵션"), QStringLiteral("7")), QStringLiteral("7"));
        QCOMPARE(CountRows(QStringLiteral("options"), QStringLiteral("optname = '새옵션'")), 1);
        QVERIFY(SetOption(QStringLiteral("새옵션"), QStringLiteral("9")));
        QCOMPARE(GetOption(QStringLiteral("새옵션"), QStringLiteral("7")), QStringLiteral("9"));
        // Single quotes in both the name and the value round-trip intact.
        QVERIFY(SetOption(QStringLiteral("다른'옵션"), QStringLiteral("it's")));
        QCOMPARE(GetOption(QStringLiteral("다른'옵션"), QString()), QStringLiteral("it's"));
    }

    void emptyStoredValueIsNotTheDefault()
    {
        QVERIFY(SetOption(QStringLiteral("금액소수점수"), QString()));
        // A stored empty value is returned as empty, not replaced by the default '2'.
        QCOMPARE(GetOption(QStringLiteral("금액소수점수"), QStringLiteral("2")), QString());
        QVERIFY(SetOption(QStringLiteral("적정재고부족알림"), QString()));
        // ReadOptions reads the empty 적정재고부족알림 as 0.
        QVERIFY(ReadOptions());
        QCOMPARE(Opt().stockWarning, 0);
    }

    void setOptionReportsFailure()
    {
        // Dropping the options table makes each call fail. SetOption returns false and shows an
        // error prompt carrying number 3011. GetOption falls back to the default after a prompt
        // captioned Query. ReadOptions fails with a message naming its procedure.
        MainDb().exec(QStringLiteral("DROP TABLE options"));
        QVERIFY(!SetOption(QStringLiteral("x"), QStringLiteral("1")));
        QCOMPARE(env->prompter().prompts().last().caption, QStringLiteral("오류"));
        QVERIFY(env->prompter().prompts().last().text.startsWith(QStringLiteral("프로그램 수행도중 오류가 발생했습니다.\n오류번호 : 3011")));
        // Cleared between calls so that first() and last() refer only to the next call's prompts.
        env->prompter().clear();
        QCOMPARE(GetOption(QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
        QCOMPARE(env->prompter().prompts().first().caption, QStringLiteral("Query"));
        env->prompter().clear();
        QVERIFY(!ReadOptions());
        QVERIFY(env->prompter().prompts().last().text.contains(QStringLiteral("in procedure ReadOptions of Module modMain")));
    }

    void readOptionsFillsValues()
    {
        // '2abc' is read as 2.
        QVERIFY(SetOption(QStringLiteral("금액소수점수"), QStringLiteral("2abc")));
        QVERIFY(SetOption(QStringLiteral("세트상품처리방식"), QStringLiteral("1")));
        // showZeroDecimals comes from Settings, not from the options table.
        Settings::save(QStringLiteral("Config"), QStringLiteral("소수이하0표시"), QStringLiteral("1"));
        QVERIFY(ReadOptions());
        QCOMPARE(Opt().amountDecimals, 2);
        QCOMPARE(Opt().setProductMode, 1);
        QVERIFY(Opt().showZeroDecimals);
        QCOMPARE(Opt().officeCount, 1);
    }

    void decFormat_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<bool>("showZero");
        QTest::addColumn<QString>("pattern");
        // Thousands gives the #,## grouping, and each decimal adds a place after the point.
        // showZero puts a 0 before the point: with no decimals and no showZero the pattern is
        // #,###, so zero prints nothing.
        QTest::addRow("2 dec thousands zero") << 2 << true << true << "#,##0.00";
        QTest::addRow("0 dec thousands") << 0 << true << false << "#,###";
        QTest::addRow("0 dec plain zero") << 0 << false << true << "0";
        QTest::addRow("1 dec plain") << 1 << false << false << "0.0";
    }
    void decFormat()
    {
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(bool, showZero);
        QFETCH(QString, pattern);
        QCOMPARE(GetDecFormat(decimals, thousands, showZero), pattern);
    }

    void formatDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("showZero");
        QTest::addColumn<bool>("zeroDecimals");
        QTest::addColumn<QString>("text");
        // With zeroDecimals off, a whole number loses its .00, but a fraction keeps every place:
        // 1234.5 gives 1,234.50.
        QTest::addRow("whole, flag off") << 1234.0 << 2 << true << false << "1,234";
        QTest::addRow("whole, flag on") << 1234.0 << 2 << true << true << "1,234.00";
        QTest::addRow("fraction, flag off") << 1234.5 << 2 << true << false << "1,234.50";
        QTest::addRow("fraction, flag on") << 1234.5 << 2 << true << true << "1,234.50";
        // With showZero off, zero becomes empty text.
        QTest::addRow("zero hidden") << 0.0 << 2 << false << false << "";
        QTest::addRow("zero shown") << 0.0 << 0 << true << false << "0";
        // Halves round away from zero: -2.345 gives -2.35.
        QTest::addRow("half away from zero") << -2.345 << 2 << true << false << "-2.35";
        QTest::addRow("millions") << 1234567.0 << 0 << false << false << "1,234,567";
        // 0.4 rounds to 0 at no decimals, and the result is hidden as zero.
        QTest::addRow("rounds to a whole unit") << 0.4 << 0 << false << false << "";
    }
    void formatDecimal()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, showZero);
        QFETCH(bool, zeroDecimals);
        QFETCH(QString, text);
        // The third argument, true in every row, turns on thousands grouping.
        QCOMPARE(FormatDecimalWith(value, decimals, true, showZero, zeroDecimals), text);
    }

    void generators()
    {
        // NextNumber is the maximum plus one, or 1 on an empty table: 41 gives 42.
        QCOMPARE(NextNumber(QStringLiteral("qlty"), QStringLiteral("code")), 1);
        ExecSQL(QStringLiteral("INSERT INTO qlty (code, name) VALUES (41, 'a')"));
        QCOMPARE(NextNumber(QStringLiteral("qlty"), QStringLiteral("code")), 42);

        // Only codes of the given width count. 000012 is the sole six-character code, so the next
        // is 000013, even though 0000999 is the text maximum.
        for (const char* c : {"00009", "000012", "0000999"})
            ExecSQL(QStringLiteral("INSERT INTO product_m (code, name) VALUES ('%1', 'p')").arg(QLatin1String(c)));
        QCOMPARE(NextFixedCode(QStringLiteral("product_m"), QStringLiteral("code"), 6), QStringLiteral("000013"));
        QCOMPARE(NextFixedCode(QStringLiteral("pclass"), QStringLiteral("code"), 6), QStringLiteral("000001"));

        // On an empty table, a prefix that already fills the width is returned alone.
        QCOMPARE(NextPrefixCode(QStringLiteral("sale"), QStringLiteral("code"), 4, QStringLiteral("ABCD")),
                 QStringLiteral("ABCD"));
        // The serial takes the width minus the prefix length, here 4 digits, and starts at 0001.
        QCOMPARE(NextPrefixCode(QStringLiteral("sale"), QStringLiteral("code"), 8, QStringLiteral("2601")),
                 QStringLiteral("26010001"));
        // 2601x999 has a letter in its serial and 26020050 another prefix, so only 26010007 counts
        // for 2601, giving 26010008; for 2602, 26020050 leads to 26020051.
        for (const char* c : {"26010007", "2601x999", "26020050"})
            ExecSQL(QStringLiteral("INSERT INTO sale (code) VALUES ('%1')").arg(QLatin1String(c)));
        QCOMPARE(NextPrefixCode(QStringLiteral("sale"), QStringLiteral("code"), 8, QStringLiteral("2601")),
                 QStringLiteral("26010008"));
        QCOMPARE(NextLikeCode(QStringLiteral("sale"), QStringLiteral("code"), 8, QStringLiteral("2602")),
                 QStringLiteral("26020051"));
        // None of these calls raised a prompt.
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // A code whose serial part holds a letter sorts above the real serials
    // as text; it must not decide the next number, or that number may be
    // one already taken.
    void onlyDigitSerialsCount()
    {
        // For prefix A0, A00050 counts while A0012X is skipped for its letter, although it sorts
        // higher as text. With no prefix, 12345678 is too long and 00A999 and ZZZZZZ hold letters,
        // so 000123 leads to 000124. bcode holds the same values.
        for (const char* c : {"A00050", "A0012X", "000123", "12345678", "00A999", "ZZZZZZ"})
            ExecSQL(QStringLiteral("INSERT INTO product_m (code, bcode, name) VALUES ('%1', '%1', 'p')").arg(QLatin1String(c)));
        QCOMPARE(NextPrefixCode(QStringLiteral("product_m"), QStringLiteral("code"), 6, QStringLiteral("A0")),
                 QStringLiteral("A00051"));
        QCOMPARE(NextPrefixCode(QStringLiteral("product_m"), QStringLiteral("code"), 6, QString()),
                 QStringLiteral("000124"));
        QCOMPARE(NextFixedCode(QStringLiteral("product_m"), QStringLiteral("bcode"), 6), QStringLiteral("000124"));
        // More such codes than a first look reads.
        for (int i = 0; i < 25; ++i)
            ExecSQL(QStringLiteral("INSERT INTO product_m (code, name) VALUES ('A%1X', 'p')").arg(i + 100, 4, 10, QLatin1Char('0')));
        // Still A00051 after the 25 lettered codes A0100X to A0124X, which all sort above A00050.
        QCOMPARE(NextPrefixCode(QStringLiteral("product_m"), QStringLiteral("code"), 6, QStringLiteral("A0")),
                 QStringLiteral("A00051"));
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    void prefixSerialOverflow()
    {
        // 9999 fills the four-digit serial, so there is no next value: the result is empty and one
        // message is shown, and 0042 does not lower the maximum.
        ExecSQL(QStringLiteral("INSERT INTO customer (code) VALUES ('9999')"));
        ExecSQL(QStringLiteral("INSERT INTO customer (code) VALUES ('0042')"));
        QCOMPARE(NextPrefixCode(QStringLiteral("customer"), QStringLiteral("code"), 4, QString()), QString());
        QCOMPARE(env->prompter().texts(), QStringList{QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.")});
        ExecSQL(QStringLiteral("INSERT INTO sale (code) VALUES ('260101009999')"));
        // The same applies after prefix 26010100 at width 12.
        QCOMPARE(NextLikeCode(QStringLiteral("sale"), QStringLiteral("code"), 12, QStringLiteral("26010100")), QString());
    }

    // The prefix is taken as it is: "%" and "_" match only themselves, case
    // is ignored as in every text comparison, and a longer code that merely
    // shares the prefix's first digits is not counted.
    void nextLikeCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("next");
        // An empty table starts at serial 1, padded to 12 minus 8, that is 4 digits.
        QTest::addRow("empty table") << QStringList{} << "26010100" << "260101000001";
        // 260101010007 and 260100990099 do not begin with all eight prefix characters, so only
        // 0042 counts.
        QTest::addRow("only this prefix counts")
            << QStringList{"260101000042", "260101010007", "260100990099"} << "26010100" << "260101000043";
        QTest::addRow("percent is no wildcard") << QStringList{"AB%C0005", "ABXC0009"} << "AB%C" << "AB%C0006";
        QTest::addRow("underscore is no wildcard") << QStringList{"A_BC0003", "AXBC0007"} << "A_BC" << "A_BC0004";
        // abcd0004 matches ABCD regardless of case, and the new code spells the prefix as given.
        QTest::addRow("case is ignored") << QStringList{"abcd0004"} << "ABCD" << "ABCD0005";
        QTest::addRow("quote in prefix") << QStringList{"A'BC0001"} << "A'BC" << "A'BC0002";
        // S0007 does not start with S-, so only S-0003 counts.
        QTest::addRow("punctuation counts") << QStringList{"S-0003", "S0007"} << "S-" << "S-0004";
        // With no prefix the serial spans the whole width: 41 plus one gives 0042.
        QTest::addRow("no prefix") << QStringList{"0041", "0007"} << "" << "0042";
    }
    void nextLikeCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, prefix);
        QFETCH(QString, next);
        for (const QString& c : codes)
            MainDb().execPrepared(QStringLiteral("INSERT INTO sale (code) VALUES (?)"), {c});
        // The width is the length of the expected code.
        QCOMPARE(NextLikeCode(QStringLiteral("sale"), QStringLiteral("code"), next.size(), prefix), next);
        // The import's series, whose statements are sent together.
        NextCodeSeries series({QStringLiteral("sale")}, QStringLiteral("code"), int(next.size()));
        StatementBatch batch(MainDb());
        series.queue(batch, prefix);
        batch.run();
        QCOMPARE(series.codes(batch).value(0), next);
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // A server set up in Korean collation, as an office's often is, finds the
    // same codes: there U+FFFF weighs nothing and "-" next to nothing.
    void nextLikeCodeInKoreanCollation_data() { nextLikeCode_data(); }
    void nextLikeCodeInKoreanCollation()
    {
        // Rebuilds the database in ko_KR collation, where text does not sort by code point, then
        // runs the same rows through nextLikeCode.
        if (!TestEnv::onPostgres()) QSKIP("a server's collation");
        env->resetDatabase(QStringLiteral("ko_KR.UTF-8"));
        QVERIFY(!MainDb().sortsByCodePoint());
        nextLikeCode();
    }

    // There the slip codes get an index in code-point order, from a new
    // schema and from the upgrade to it alike.
    void codePointIndexesInKoreanCollation()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server's collation");
        const QString count = QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('ix_sale_code_cp', "
                                             "'ix_buy_code_cp')");
        // A database that already sorts by code point gets neither index.
        if (MainDb().sortsByCodePoint()) QCOMPARE(MainDb().scalar(count).toInt(), 0);
        env->resetDatabase(QStringLiteral("ko_KR.UTF-8"));
        Database& db = MainDb();
        QCOMPARE(db.scalar(count).toInt(), 2);
        // After both indexes are dropped and the version is set to 3, UpgradeSchema must recreate
        // them.
        db.exec(QStringLiteral("DROP INDEX ix_sale_code_cp"));
        db.exec(QStringLiteral("DROP INDEX ix_buy_code_cp"));
        db.exec(QStringLiteral("UPDATE dbversion SET version = 3"));
        DbError e;
        QVERIFY2(UpgradeSchema(db, &e), qPrintable(e.description));
        QCOMPARE(db.scalar(count).toInt(), 2);
    }

    void duplicatesAndUse()
    {
        // The doubled quote stores the name 한빛's.
        ExecSQL(QStringLiteral("INSERT INTO customer (code, compname, ocode) VALUES ('C1', '한빛''s', 1)"));
        // ConfirmDuplicate returns true when the save should stop: a name not found gives false.
        QVERIFY(!ConfirmDuplicate(QStringLiteral("customer"), QStringLiteral("compname"), QStringLiteral("없음"), {}, true,
                                  QStringLiteral("거래처")));
        // 'c1' finds C1 without regard to case, and with the fifth argument false the result is
        // true.
        QVERIFY(ConfirmDuplicate(QStringLiteral("customer"), QStringLiteral("code"), QStringLiteral("c1"), {}, false,
                                 QStringLiteral("거래처")));
        // The queued Yes lets the save go on, so the call returns false; the question defaults to
        // No, so the next call, with nothing queued, returns true.
        env->prompter().queue(Answer::Yes);
        QVERIFY(!ConfirmDuplicate(QStringLiteral("customer"), QStringLiteral("compname"), QStringLiteral("한빛's"),
                                  QStringLiteral("ocode = 1"), true, QStringLiteral("거래처")));
        const Prompt p = env->prompter().prompts().last();
        QCOMPARE(p.caption, QStringLiteral("동일 거래처 발견"));
        QCOMPARE(p.text, QStringLiteral("『한빛's』는 이미 등록된 거래처입니다.\n\n그래도, 등록하시겠습니까?"));
        QCOMPARE(p.defaultAnswer, Answer::No);
        QVERIFY(ConfirmDuplicate(QStringLiteral("customer"), QStringLiteral("compname"), QStringLiteral("한빛's"), {},
                                 true, QStringLiteral("거래처")));   // default No stops the save

        // NumberExists checks a numeric key; office 1 exists and office 2 does not.
        QVERIFY(NumberExists(QStringLiteral("office"), QStringLiteral("code"), 1));
        QVERIFY(!NumberExists(QStringLiteral("office"), QStringLiteral("code"), 2));
        ExecSQL(QStringLiteral("UPDATE customer SET gcode = 5"));
        env->prompter().clear();
        // gcode 5 is used by customers, so the result is true and one message naming the fifth
        // argument is shown; gcode 6 is unused.
        QVERIFY(IsInUse(QStringLiteral("customer"), QStringLiteral("gcode"), QStringLiteral("5"), false,
                        QStringLiteral("거래처관리"), true));
        QCOMPARE(env->prompter().texts(),
                 QStringList{QStringLiteral("해당 데이터가 「거래처관리」에서 사용중이기 때문에 삭제할 수 없습니다.")});
        QVERIFY(!IsInUse(QStringLiteral("customer"), QStringLiteral("gcode"), QStringLiteral("6"), false, {}, true));
    }
};

QTEST_GUILESS_MAIN(TestOptionsCodes)
#include "tst_options_codes.moc"
