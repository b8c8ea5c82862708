/*
 * Checks TranslateJetSql, which rewrites Jet-style SQL for SQLite or PostgreSQL. Each translate
 * row gives a Jet statement, the exact SQLite text expected from it, and a row count that the Jet
 * text itself must produce when run on MainDb(). This covers both the text rewrite and the
 * execution. initTestCase builds one TestEnv for the whole class and seeds the rows that every
 * count depends on. nullsSortAsJetDoes checks where PostgreSQL gets NULLS FIRST or NULLS LAST and
 * how nulls order on the live engine. functionsOnValues runs the Jet functions as plain SELECTs.
 */
#include "db/database.h"
#include "db/dialect.h"
#include "support/test_env.h"

#include <QtTest>

// Each Jet text, what it becomes on SQLite, and that the result runs on a
// real database with the rows it should give.
class TestDialect : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void initTestCase()
    {
        // The environment is made once per class rather than per test function, so inserted rows
        // and any later changes persist across every data row; nullsSortAsJetDoes puts back what
        // it alters for this reason.
        env = std::make_unique<TestEnv>();
        Database& db = MainDb();
        // Five customers C1 to C5, all with ocode 1, names 'Name n' and aliases 'aln'; the counts
        // below follow from this: 5 for LEFT/RIGHT, 1 for DISTINCT ocode, 2 for TOP 2.
        QVERIFY_DB({
            db.exec(QStringLiteral("INSERT INTO delcar (ocode, carno) VALUES (1, '12가3456')"));
            for (int i = 1; i <= 5; ++i)
                db.exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, `note`, ocode) "
                                       "VALUES ('C%1', 'Name %1', 'al%1', 'memo', 1)")
                            .arg(i));
        });
    }
    void cleanupTestCase() { env.reset(); }

    void translate_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<int>("rows");   // rows the statement returns, -1 for no check

        // TOP n moves to a LIMIT n placed after ORDER BY, the only position SQLite accepts.
        QTest::addRow("top") << "SELECT TOP 2 code FROM customer ORDER BY code DESC"
                             << "SELECT code FROM customer ORDER BY code DESC LIMIT 2" << 2;
        QTest::addRow("top distinct") << "SELECT DISTINCT TOP 1 ocode FROM customer"
                                      << "SELECT DISTINCT ocode FROM customer LIMIT 1" << 1;
        // The LIMIT is inserted before a trailing semicolon, not after it.
        QTest::addRow("top with trailing semicolon") << "SELECT TOP 3 code FROM customer;"
                                                     << "SELECT code FROM customer LIMIT 3;" << 3;
        // A LIMIT in a compound SELECT would bind to the whole union, so the TOP member is wrapped
        // as a subquery aliased jet_top; one row plus C5 gives 2.
        QTest::addRow("top in union member")
            << "SELECT TOP 1 code FROM customer UNION ALL SELECT code FROM customer WHERE code = 'C5'"
            << "SELECT * FROM (SELECT code FROM customer LIMIT 1) AS jet_top UNION ALL SELECT code FROM customer "
               "WHERE code = 'C5'"
            << 2;
        // The final ORDER BY belongs to the union and stays outside the wrapped member; C1 plus
        // two rows under UNION ALL gives 3.
        QTest::addRow("top in last member keeps union order")
            << "SELECT code FROM customer WHERE code = 'C1' UNION ALL SELECT TOP 2 code FROM customer ORDER BY code"
            << "SELECT code FROM customer WHERE code = 'C1' UNION ALL SELECT * FROM (SELECT code FROM customer "
               "LIMIT 2) AS jet_top ORDER BY code"
            << 3;
        // Inside parentheses the LIMIT goes before the closing bracket; COUNT(*) yields a single
        // row, hence 1.
        QTest::addRow("top in subquery")
            << "SELECT COUNT(*) FROM customer WHERE code IN (SELECT TOP 2 code FROM customer ORDER BY code)"
            << "SELECT COUNT(*) FROM customer WHERE code IN (SELECT code FROM customer ORDER BY code LIMIT 2)" << 1;
        // Text inside single-quoted literals is skipped by every rewrite; no customer has this
        // name, so 0 rows.
        QTest::addRow("TOP inside a literal untouched")
            << "SELECT code FROM customer WHERE compname = 'SELECT TOP 5 x'"
            << "SELECT code FROM customer WHERE compname = 'SELECT TOP 5 x'" << 0;
        // Backtick and bracket identifiers both become double-quoted identifiers.
        QTest::addRow("backticks") << "SELECT `note` FROM customer WHERE code = 'C1'"
                                   << "SELECT \"note\" FROM customer WHERE code = 'C1'" << 1;
        QTest::addRow("brackets") << "SELECT [note] FROM customer WHERE code = 'C1'"
                                  << "SELECT \"note\" FROM customer WHERE code = 'C1'" << 1;
        // LEFT( and RIGHT( calls become JET_LEFT and JET_RIGHT, also without a space after the
        // comma; all five codes start with C.
        QTest::addRow("left right functions")
            << "SELECT LEFT(code, 1), RIGHT(code, 1) FROM customer WHERE LEFT(code,1) = 'C'"
            << "SELECT JET_LEFT(code, 1), JET_RIGHT(code, 1) FROM customer WHERE JET_LEFT(code,1) = 'C'" << 5;
        // LEFT as a join keyword is not followed by a parenthesis and is kept.
        QTest::addRow("left join keyword kept")
            << "SELECT c.code FROM customer AS c LEFT JOIN custgroup AS g ON c.gcode = g.code"
            << "SELECT c.code FROM customer AS c LEFT JOIN custgroup AS g ON c.gcode = g.code" << 5;
        // UCASE, LEN and ISNUMERIC keep their names, so SQLite must know them as functions; only
        // the nested RIGHT is renamed.
        QTest::addRow("ucase len isnumeric")
            << "SELECT UCASE(compalias), LEN(compname) FROM customer WHERE ISNUMERIC(RIGHT(code, 1)) <> 0"
            << "SELECT UCASE(compalias), LEN(compname) FROM customer WHERE ISNUMERIC(JET_RIGHT(code, 1)) <> 0" << 5;
        // A doubled quote stays inside the literal, so LEFT( and the backticks after it are not
        // rewritten.
        QTest::addRow("quote inside literal") << "SELECT code FROM customer WHERE compname = 'it''s LEFT(x) `a`'"
                                              << "SELECT code FROM customer WHERE compname = 'it''s LEFT(x) `a`'" << 0;
        // On SQLite @@Identity maps to last_insert_rowid(); a scalar select gives one row.
        QTest::addRow("identity") << "SELECT @@Identity" << "SELECT last_insert_rowid()" << 1;
        // The text is unchanged, yet 'AL1' must find the alias 'al1', so comparisons on the engine
        // must ignore case as Jet's do.
        QTest::addRow("case blind compare") << "SELECT code FROM customer WHERE compalias = 'AL1'"
                                            << "SELECT code FROM customer WHERE compalias = 'AL1'" << 1;
        // rows -1 makes translate run this through exec instead of select; the '+ -5' must survive
        // untouched.
        QTest::addRow("negative increment")
            << "UPDATE customer SET curn_baln_sale = curn_baln_sale + -5 WHERE code = 'C1'"
            << "UPDATE customer SET curn_baln_sale = curn_baln_sale + -5 WHERE code = 'C1'" << -1;
    }

    void translate()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QFETCH(int, rows);
        // Only the SQLite form is compared whatever engine MainDb uses, while the execution below
        // sends the original Jet text.
        QCOMPARE(TranslateJetSql(jet, SqlEngine::SQLite), sqlite);
        Database& db = MainDb();
        // A non-negative count means a SELECT whose rows are counted; -1 means a statement without
        // a result set.
        if (rows >= 0) {
            RowSet rs;
            QVERIFY_DB(rs = db.select(jet));
            QCOMPARE(rs.count(), rows);
        } else {
            QVERIFY_DB(db.exec(jet));
        }
    }

    void postgresForms()
    {
        // PostgreSQL has its own LEFT, so only @@IDENTITY changes there, to lastval().
        QCOMPARE(TranslateJetSql(QStringLiteral("SELECT @@IDENTITY"), SqlEngine::PostgreSQL),
                 QStringLiteral("SELECT lastval()"));
        QCOMPARE(TranslateJetSql(QStringLiteral("SELECT LEFT(a, 2) FROM t"), SqlEngine::PostgreSQL),
                 QStringLiteral("SELECT LEFT(a, 2) FROM t"));
    }

    // Nulls sort as Jet sorts them: before every value going up, after
    // every value going down; a key that names its own order keeps it.
    void nullsSortAsJetDoes_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("postgres");
        // Unmarked and ASC keys get NULLS FIRST, DESC keys get NULLS LAST, each key on its own.
        QTest::addRow("keys up and down")
            << "SELECT a FROM t ORDER BY g.name, c.code DESC, x ASC"
            << "SELECT a FROM t ORDER BY g.name NULLS FIRST, c.code DESC NULLS LAST, x ASC NULLS FIRST";
        // Commas inside COALESCE do not split keys, and the NULLS clause goes before the LIMIT
        // made from TOP.
        QTest::addRow("function keys and limit")
            << "SELECT TOP 3 a FROM t ORDER BY COALESCE(a, b), UCASE(c) DESC"
            << "SELECT a FROM t ORDER BY COALESCE(a, b) NULLS FIRST, UCASE(c) DESC NULLS LAST LIMIT 3";
        // The subquery's ORDER BY is handled too, the quoted 'ORDER BY x' is not, and a key
        // already naming NULLS LAST is left as it is.
        QTest::addRow("subquery and literal")
            << "SELECT a FROM (SELECT a FROM t ORDER BY a) AS s WHERE b = 'ORDER BY x' ORDER BY a NULLS LAST"
            << "SELECT a FROM (SELECT a FROM t ORDER BY a NULLS FIRST) AS s WHERE b = 'ORDER BY x' ORDER BY a NULLS LAST";
    }
    void nullsSortAsJetDoes()
    {
        QFETCH(QString, jet);
        QFETCH(QString, postgres);
        QCOMPARE(TranslateJetSql(jet, SqlEngine::PostgreSQL), postgres);
        // The SQLite output contains NULLS only when the Jet text did, since SQLite already sorts
        // nulls first ascending and last descending.
        QCOMPARE(TranslateJetSql(jet, SqlEngine::SQLite).contains(QLatin1String("NULLS")), jet.contains(QLatin1String("NULLS")));
        // And on the engine in use: a null first going up, last going down.
        Database& db = MainDb();
        // With C3's alias null, C3 must come first ascending; descending, 'al5' is highest, so C5
        // leads and the null goes last.
        QVERIFY_DB(db.exec(QStringLiteral("UPDATE customer SET compalias = NULL WHERE code = 'C3'")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT TOP 1 code FROM customer ORDER BY compalias")).toString(), QStringLiteral("C3"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT TOP 1 code FROM customer ORDER BY compalias DESC")).toString(), QStringLiteral("C5"));
        // Restores the alias because every later test in this class shares the data.
        QVERIFY_DB(db.exec(QStringLiteral("UPDATE customer SET compalias = 'al3' WHERE code = 'C3'")));
    }

    void functionsOnValues_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
        // UCASE upper-cases Latin letters and leaves Hangul as it is.
        QTest::addRow("ucase latin and hangul") << "UCASE('abc가')" << "ABC가";
        // LEN counts characters rather than bytes: two syllables and a letter give 3.
        QTest::addRow("len counts characters") << "LEN('가나a')" << "3";
        QTest::addRow("left of hangul") << "LEFT('가나다', 2)" << "가나";
        QTest::addRow("right") << "RIGHT('260101000012', 4)" << "0012";
        QTest::addRow("isnumeric digits") << "ISNUMERIC('0012')" << "1";
        // ISNUMERIC accepts surrounding blanks and a sign with a decimal point.
        QTest::addRow("isnumeric decimal") << "ISNUMERIC(' -1.5 ')" << "1";
        QTest::addRow("isnumeric letters") << "ISNUMERIC('12a')" << "0";
        QTest::addRow("isnumeric empty") << "ISNUMERIC('')" << "0";
        // LEN of NULL gives null, which arrives as empty text.
        QTest::addRow("len null") << "LEN(NULL)" << "";
    }
    void functionsOnValues()
    {
        QFETCH(QString, expr);
        QFETCH(QString, expected);
        QString got;
        // ExecScalar returns the first value as text, so each expression becomes a one-column
        // query.
        QVERIFY_DB(got = ExecScalar(QStringLiteral("SELECT ") + expr));
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
