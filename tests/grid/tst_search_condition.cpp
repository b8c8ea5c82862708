/*
 * Checks how typed search words become SQL condition text and how a sheet is searched for a word.
 * MakeFindOp and MakeFindCond are tested on literal strings, and FormatPhoneSearch on typed phone
 * numbers. SearchFieldList is tested on the condition it joins from its ticked fields, and on the
 * tick and operator choices it keeps in Settings under its parent name. Two cases run the built
 * condition against the database that TestEnv opens, and the last drives FindInSheet over a small
 * 4×4 Sheet. Each data-driven case pairs a _data table with a function of the same name that
 * fetches its columns.
 */
#include "core/settings.h"
#include "db/database.h"
#include "grid/find_in_sheet.h"
#include "grid/search_condition.h"
#include "grid/sheet.h"
#include "support/test_env.h"

#include <QtTest>

class TestSearchCondition : public QObject {
    Q_OBJECT

    static SearchFieldList customerFields()
    {
        SearchFieldList list;
        // The parent name prefixes every Settings key the list writes; choicesAreRemembered reads
        // those keys back as FrmCust_sel_2 and FrmCust_sel_0_OP.
        list.setParentName(QStringLiteral("FrmCust_sel"));
        // AddFItem takes a caption, one or more comma-separated columns and an operator. The
        // operator may be a bare code or a code followed by " : " and a caption, as the phone
        // field shows.
        list.AddFItem(QStringLiteral("거래처명"), QStringLiteral("c.compname"), QStringLiteral("*s*"));
        list.AddFItem(QStringLiteral("전화번호"), QStringLiteral("c.telno1,c.hpno"), QStringLiteral("*s : 검색어로 끝남"));
        list.AddFItem(QStringLiteral("코드"), QStringLiteral("c.code"), QStringLiteral("s*"));
        return list;
    }

private Q_SLOTS:
    void findOp_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        // The result starts with a space so it can follow a column name directly; the column
        // itself is added by MakeFindCond.
        QTest::addRow("contains") << "*s*" << "배추" << " LIKE '%배추%'";
        QTest::addRow("begins") << "s*" << "abc" << " LIKE 'abc%'";
        QTest::addRow("ends") << "*s" << "abc" << " LIKE '%abc'";
        QTest::addRow("equals quotes doubled") << "=" << "O'Neil" << " = 'O''Neil'";
        // Inside LIKE, each %, _, [ and the escape character ! itself gets a ! in front, and the
        // ESCAPE clause appears only when something was escaped. For example, a_b! with
        // begins-with gives 'a!_b!!%'.
        QTest::addRow("bracket escaped") << "*s*" << "a[1]" << " LIKE '%a![1]%' ESCAPE '!'";
        QTest::addRow("percent escaped") << "*s*" << "50%" << " LIKE '%50!%%' ESCAPE '!'";
        QTest::addRow("underscore and escape char") << "s*" << "a_b!" << " LIKE 'a!_b!!%' ESCAPE '!'";
        // With = nothing is escaped: only quotes are doubled, because wildcards mean nothing to an
        // equality test.
        QTest::addRow("equals has no wildcards") << "=" << "50%_[" << " = '50%_['";
        // Everything from a NUL character on is dropped, so only ab is sought.
        QTest::addRow("cut at NUL") << "*s" << QString("ab") + QChar(0) + "cd" << " LIKE '%ab'";
    }
    void findOp()
    {
        QFETCH(QString, code);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        QCOMPARE(MakeFindOp(code, word), expected);
    }

    // One column gives a bare comparison, while several comma-separated columns are each compared
    // and then ORed inside parentheses. The operator may also be passed in caption form, and
    // FindOpCode and FindOpCaption convert between the two forms.
    void findCondSplitsFields()
    {
        QCOMPARE(MakeFindCond(QStringLiteral("c.compname"), QStringLiteral("x"), QStringLiteral("=  : 검색어와 일치")),
                 QStringLiteral("c.compname = 'x'"));
        QCOMPARE(MakeFindCond(QStringLiteral("c.telno1,c.telno2,c.hpno"), QStringLiteral("12"), QStringLiteral("s*")),
                 QStringLiteral("(c.telno1 LIKE '12%' OR c.telno2 LIKE '12%' OR c.hpno LIKE '12%')"));
        QCOMPARE(FindOpCode(QStringLiteral("s* : 검색어로 시작")), QStringLiteral("s*"));
        QCOMPARE(FindOpCaption(QStringLiteral("*s")), QStringLiteral("*s : 검색어로 끝남"));
    }

    // A word made only of Hangul initial consonants is compared against HANGUL_INITIALS of each
    // column instead of the column itself. A full syllable or a vowel anywhere in the word turns
    // this off, and the plain column is compared, as the last two rows show.
    void findCondByInitials_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("expected");
        QTest::addRow("one column") << "c.compname" << "ㅇㅍ" << "*s*" << "HANGUL_INITIALS(c.compname) LIKE '%ㅇㅍ%'";
        QTest::addRow("begins") << "p.name" << "ㄲ" << "s*" << "HANGUL_INITIALS(p.name) LIKE 'ㄲ%'";
        QTest::addRow("equals") << "p.name" << "ㄷㅍ" << "=" << "HANGUL_INITIALS(p.name) = 'ㄷㅍ'";
        QTest::addRow("several columns")
            << "c.compname,c.compalias" << "ㅇㅍ" << "s*"
            << "(HANGUL_INITIALS(c.compname) LIKE 'ㅇㅍ%' OR HANGUL_INITIALS(c.compalias) LIKE 'ㅇㅍ%')";
        QTest::addRow("a syllable in the word") << "c.compname" << "ㅇ파" << "*s*" << "c.compname LIKE '%ㅇ파%'";
        QTest::addRow("vowel") << "c.compname" << "ㅏ" << "*s*" << "c.compname LIKE '%ㅏ%'";
    }
    void findCondByInitials()
    {
        QFETCH(QString, fields);
        QFETCH(QString, word);
        QFETCH(QString, op);
        QFETCH(QString, expected);
        QCOMPARE(MakeFindCond(fields, word, op), expected);
    }

    // formatted is the dashed form used in the search, and local is the part after the area code.
    // Non-digits are dropped first, so "전화 12번" leaves 12. Five digits or fewer stay as they are,
    // with no local part. 02 is a two-digit area code, while 031 and 010 take three digits. Eight
    // digits split 4-4, even when they start with 0.
    void phoneSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("local");
        QTest::addRow("five or fewer unchanged") << "12345" << "12345" << "";
        QTest::addRow("Seoul") << "0212345678" << "02-1234-5678" << "1234-5678";
        QTest::addRow("typed with dashes") << "02-123-4567" << "02-123-4567" << "123-4567";
        QTest::addRow("three-digit area") << "0311234567" << "031-123-4567" << "123-4567";
        QTest::addRow("mobile") << "01012345678" << "010-1234-5678" << "1234-5678";
        QTest::addRow("eight digits, no area") << "12345678" << "1234-5678" << "1234-5678";
        QTest::addRow("eight digits from 0") << "01234567" << "0123-4567" << "0123-4567";
        QTest::addRow("few digits left") << "전화 12번" << "12" << "";
    }
    void phoneSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, formatted);
        QFETCH(QString, local);
        const PhoneSearch p = FormatPhoneSearch(typed);
        QCOMPARE(p.formatted, formatted);
        QCOMPARE(p.local, local);
    }

    void getSqlBuildsTheCondition()
    {
        TestEnv env(false);
        SearchFieldList list = customerFields();
        // With no field ticked the result is an empty string, not a condition that matches
        // everything.
        QCOMPARE(list.GetSQL(QStringLiteral("x")), QString());
        list.setTicked(0, true);
        list.setTicked(1, true);
        // Ticked fields are ORed together. The name field gets the word as typed, while the phone
        // field, with its ends-with operator, gets the FormatPhoneSearch form, so 0212345678 is
        // sought as ending in 02-1234-5678.
        QCOMPARE(list.GetSQL(QStringLiteral("0212345678")),
                 QStringLiteral("c.compname LIKE '%0212345678%' OR (c.telno1 LIKE '%02-1234-5678' OR c.hpno LIKE '%02-1234-5678')"));
        QCOMPARE(list.GetSQL(QStringLiteral("1234")),
                 QStringLiteral("c.compname LIKE '%1234%' OR (c.telno1 LIKE '%1234' OR c.hpno LIKE '%1234')"));
        QCOMPARE(list.GetSQL(QStringLiteral("12345678")),
                 QStringLiteral("c.compname LIKE '%12345678%' OR (c.telno1 LIKE '%1234-5678' OR c.hpno LIKE '%1234-5678')"));
        // As the telephone field stores them: 0505 numbers, and short numbers kept as typed.
        QCOMPARE(list.GetSQL(QStringLiteral("050512345678")),
                 QStringLiteral("c.compname LIKE '%050512345678%' OR (c.telno1 LIKE '%0505-1234-5678' OR c.hpno LIKE '%0505-1234-5678')"));
        QCOMPARE(list.GetSQL(QStringLiteral("021234")),
                 QStringLiteral("c.compname LIKE '%021234%' OR (c.telno1 LIKE '%021234' OR c.hpno LIKE '%021234')"));
    }

    void choicesAreRemembered()
    {
        TestEnv env(false);
        {
            SearchFieldList list = customerFields();
            list.SelDefFItem(0);
            list.SelDefFItem(2);
            // With nothing saved yet, ReadSetting leaves the two SelDefFItem defaults ticked, so
            // two of the three fields are selected.
            list.ReadSetting();
            QCOMPARE(list.SelCount(), 2);
            QVERIFY(!list.allTicked());
            list.setTicked(2, false);              // the clerk unticks a default field
            list.setOperator(0, QStringLiteral("=  : 검색어와 일치"));
        }
        // Ticks are stored as "0" or "1" under the parent name plus the index. Operators are
        // stored under the same key plus _OP, as the bare code rather than the caption that was
        // passed in. The inner scope ends the first list before Settings is read.
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("FrmCust_sel_2")), QStringLiteral("0"));
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("FrmCust_sel_0_OP")), QStringLiteral("="));
        SearchFieldList again = customerFields();
        again.SelDefFItem(0);
        again.SelDefFItem(2);
        // A saved tick overrides the default set before ReadSetting. A field with no saved
        // operator keeps the code it was given in AddFItem.
        again.ReadSetting();
        QVERIFY(again.field(0).ticked);
        QVERIFY(!again.field(2).ticked);      // the default does not come back
        QCOMPARE(again.field(0).op, QStringLiteral("="));
        QCOMPARE(again.field(1).op, QStringLiteral("*s"));
        // setAllTicked also stores each field's tick, so field 1, never touched before, now reads
        // back as "1".
        again.setAllTicked(true);
        QVERIFY(again.allTicked());
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("FrmCust_sel_1")), QStringLiteral("1"));
    }

    // Run against the engine: the condition matches words literally.
    void wordsMatchLiterally_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("expected");
        // Each expected name is paired with a near miss among the inserted rows. 500 할인 would
        // match if % acted as a wildcard, axb if _ did, a1] if [1] were a character class, and 느낌표
        // if the ! were lost.
        QTest::addRow("percent") << "*s*" << "50%" << QStringList{"50% 할인"};
        QTest::addRow("underscore") << "*s*" << "a_b" << QStringList{"a_b"};
        QTest::addRow("bracket") << "*s*" << "a[1]" << QStringList{"a[1]"};
        QTest::addRow("escape char itself") << "*s" << "!표" << QStringList{"느낌!표"};
        QTest::addRow("quote") << "s*" << "O'N" << QStringList{"O'Neil"};
        // AXB finds axb but not a_b, so Latin case is ignored while _ in the stored name stays
        // literal.
        QTest::addRow("Latin case ignored") << "*s*" << "AXB" << QStringList{"axb"};
        QTest::addRow("equals") << "=" << "a_b" << QStringList{"a_b"};
    }
    void wordsMatchLiterally()
    {
        QFETCH(QString, op);
        QFETCH(QString, word);
        QFETCH(QStringList, expected);
        // TestEnv with no argument gives a database to query. Each name is quoted with SqlText
        // before it goes into the INSERT, and the running counter gives the codes C1, C2 and so
        // on.
        TestEnv env;
        int n = 0;
        for (const char* name : {"50% 할인", "500 할인", "a_b", "axb", "a[1]", "a1]", "O'Neil", "느낌!표", "느낌표"})
            QVERIFY_DB(MainDb().exec(QStringLiteral("INSERT INTO customer (code, compname, ocode, part) VALUES ('C%1', '%2', 1, 1)")
                                         .arg(++n)
                                         .arg(SqlText(QString::fromUtf8(name)))));
        RowSet rs;
        const QString sql = QStringLiteral("SELECT c.compname FROM customer AS c WHERE ")
                            + MakeFindCond(QStringLiteral("c.compname"), word, op) + QStringLiteral(" ORDER BY c.compname");
        QVERIFY2(OpenQuery(rs, sql) >= 0, qPrintable(sql));
        QStringList got;
        for (; !rs.eof(); rs.next()) got << rs.text(0);
        QCOMPARE(got, expected);
    }

    // A word longer than any name: the server finds nothing, SQLite refuses
    // the pattern; either way the clerk reads no engine's own words.
    void overlongWordIsSaidToBeTooLong()
    {
        TestEnv env;
        // A row to compare with: SQLite judges the pattern only on a row.
        QVERIFY_DB(MainDb().exec(QStringLiteral("INSERT INTO customer (code, compname, ocode, part) VALUES ('C1', '가가', 1, 1)")));
        const QString word(30000, QChar(0xAC00));   // 가가가…, 90 kB in UTF-8
        const QString sql = QStringLiteral("SELECT c.compname FROM customer AS c WHERE ")
                            + MakeFindCond(QStringLiteral("c.compname"), word, QStringLiteral("*s*"));
        // Each U+AC00 takes three bytes in UTF-8. On PostgreSQL the query runs and finds no row.
        // On any other engine the select must throw a DbError carrying the application's own
        // message. If it neither throws nor runs on PostgreSQL, the QVERIFY fails.
        try {
            QCOMPARE(MainDb().select(sql).count(), 0);
            QVERIFY(TestEnv::onPostgres());
        } catch (const DbError& e) {
            QCOMPARE(e.description, QStringLiteral("검색어가 너무 깁니다. 더 짧은 검색어로 찾으세요."));
        }
    }

    // Positions are (col, row) and 1-based. Direction 0 scans along rows and direction 1 down
    // columns, starting after the active cell and wrapping back to the top. Matching ignores case:
    // from (1,1), a whole-cell search for abc skips abcd at (3,1) and finds ABC at (2,2).
    void findInSheet_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("hiddenCol");
        QTest::addColumn<QPoint>("found");   // (0,0): nothing found
        QTest::addRow("rows, whole, case ignored") << 1 << 1 << "abc" << 0 << true << 0 << QPoint(2, 2);
        QTest::addRow("rows, partial finds abcd") << 1 << 1 << "abc" << 0 << false << 0 << QPoint(3, 1);
        QTest::addRow("rows wrap to the top") << 3 << 4 << "abc" << 0 << true << 0 << QPoint(1, 1);
        // From (1,1) the rest of column 1 comes first: q, then abc at (1,3). From (1,3), column 1
        // ends with p, so column 2 is next, and ABC is found at (2,2).
        QTest::addRow("columns, rest of column") << 1 << 1 << "abc" << 1 << true << 0 << QPoint(1, 3);
        QTest::addRow("columns, next column") << 1 << 3 << "abc" << 1 << true << 0 << QPoint(2, 2);
        // From (3,1) the only whole match for abcd is the active cell itself, and the search never
        // returns it, even after wrapping.
        QTest::addRow("only the active cell") << 3 << 1 << "abcd" << 0 << true << 0 << QPoint();
        QTest::addRow("whole abc misses abcd") << 3 << 4 << "ab" << 0 << true << 0 << QPoint();
        // With column 2 hidden, ABC at (2,2) is passed over and abc at (1,3) is found instead. In
        // the next row, though, a hidden column in the active row is still searched.
        QTest::addRow("hidden column passed over") << 1 << 1 << "abc" << 0 << true << 2 << QPoint(1, 3);
        QTest::addRow("hidden column of the active row searched") << 1 << 2 << "abc" << 0 << true << 2 << QPoint(2, 2);
        // With no active cell (0,0), the scan covers the sheet from the top left, so the first q
        // found is at (1,2).
        QTest::addRow("no active cell") << 0 << 0 << "q" << 0 << false << 0 << QPoint(1, 2);
        QTest::addRow("number as shown") << 1 << 1 << "1,500" << 0 << true << 0 << QPoint(4, 3);
        QTest::addRow("empty text") << 1 << 1 << "" << 0 << false << 0 << QPoint();
    }
    void findInSheet()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, direction);
        QFETCH(bool, whole);
        QFETCH(int, hiddenCol);
        QFETCH(QPoint, found);
        Sheet s;
        s.setMaxCols(4);
        s.setMaxRows(4);
        // cells[r][c] goes to column c+1, row r+1, so each inner list is one sheet row.
        const char* cells[4][4] = {{"abc", "x", "abcd", "y"}, {"q", "ABC", "w", "z"}, {"abc", "m", "n", ""}, {"p", "q", "abc", "r"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) s.setText(c + 1, r + 1, QString::fromUtf8(cells[r][c]));
        // Cell (4,3) becomes a 0-decimal number cell holding 1500. It is shown as 1,500, and that
        // shown text is what the "number as shown" case matches.
        s.setNumberCell(4, 3, 0);
        s.setNumber(4, 3, 1500);
        if (hiddenCol) s.setColumnHidden(hiddenCol, true);
        const auto got = FindInSheet(s, col, row, text, FindDirection(direction), whole);
        // A null result maps to QPoint(), the (0,0) that the table uses for nothing found.
        QCOMPARE(got ? QPoint(got->col, got->row) : QPoint(), found);
    }
};

QTEST_GUILESS_MAIN(TestSearchCondition)
#include "tst_search_condition.moc"
