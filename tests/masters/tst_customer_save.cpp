// The customer editor's save on the real engine: one transaction for the
// row, its opening rows and the monthly balances, or nothing at all.
#include "core/text.h"
#include "masters/customer_store.h"
#include "rules/login_user.h"
#include "support/test_env.h"

#include <QSqlQuery>
#include <QtTest>

using namespace customer_store;

namespace {
// Runs a statement on the main database of the current TestEnv, which init makes fresh for every
// slot.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

QString cell(const QString& sql)
{
    return NullToEmpty(MainDb().scalar(sql));
}

double number(const QString& sql)
{
    return MainDb().scalar(sql).toDouble();
}

// The monthly rows of a customer as "month:buy/sale" in month order.
QStringList baseRows(const QString& code)
{
    const RowSet rs = MainDb().select(QStringLiteral("SELECT yyyymm, baln_buy, baln_sale FROM cust_base WHERE ccode = '")
                                      + code + QStringLiteral("' ORDER BY yyyymm"));
    QStringList rows;
    // QString::number prints 300.0 as 300 and 500.2 as 500.2, the same way the expected strings in
    // the tests are built.
    for (int i = 0; i < rs.count(); ++i)
        rows << rs.at(i, 0).toString() + QLatin1Char(':') + QString::number(rs.at(i, 1).toDouble()) + QLatin1Char('/')
                    + QString::number(rs.at(i, 2).toDouble());
    return rows;
}

// Everything the save may touch, to compare before and after.
QString snapshot()
{
    QString s;
    // The customer columns the save writes and every monthly row, each ordered so two snapshots
    // compare as plain strings.
    for (const char* sql : {"SELECT code, compname, compalias, curn_baln_buy, curn_baln_sale, cust_base_buy,"
                            " cust_base_sale FROM customer ORDER BY code",
                            "SELECT yyyymm, ccode, baln_buy, baln_sale FROM cust_base ORDER BY yyyymm, ccode"}) {
        const RowSet rs = MainDb().select(QLatin1String(sql));
        for (int r = 0; r < rs.count(); ++r) {
            // Each value is followed by a bar and each row by a newline, so an added, removed or
            // changed row alters the string.
            for (int c = 0; c < rs.fieldCount(); ++c) s += rs.at(r, c).toString() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
    }
    return s;
}

// A failure inside the save's transaction: the engine refuses every new
// monthly row, after the customer row has been written.
void refuseBaseRows()
{
    // A raw query on the connection handle, since the trigger syntax differs by engine: PostgreSQL
    // needs a trigger function, SQLite raises the abort inside the trigger itself.
    QSqlQuery q(MainDb().handle());
    if (TestEnv::onPostgres()) {
        QVERIFY(q.exec(QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$ BEGIN RAISE EXCEPTION 'refused'; END $$")));
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse_base BEFORE INSERT ON cust_base "
                                      "FOR EACH ROW EXECUTE FUNCTION refuse_row()")));
    } else {
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse_base BEFORE INSERT ON cust_base "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
}

CustomerRecord newRecord(const QString& name)
{
    CustomerRecord r;
    r.companyName = name;
    // The alias is derived from the name with no alias typed, as a new customer gets it.
    r.alias = AliasForSave(QString(), name);
    r.part = 0;
    return r;
}
} // namespace

class TestCustomerSave : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init()
    {
        // init runs before every slot and every data row, so each starts from a fresh database
        // with the administrator logged in.
        env = std::make_unique<TestEnv>();
        LoginUserInfo administrator;
        administrator.userCode = kAdminCode;
        SetLoginUser(administrator);   // whose saves the stores allow
        // Customer 000004 has three monthly rows, the 000000 opening row and two real months; a
        // new customer is expected to get a row for each of these months.
        QVERIFY_DB({
            // Another customer's months: a new customer gets a row for each.
            exec("INSERT INTO customer (code, ocode, part, compname) VALUES ('000004', 1, 1, '기존')");
            exec("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('000000', '000004', 0, 0)");
            exec("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202601', '000004', 0, 0)");
            exec("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202602', '000004', 0, 0)");
        });
    }
    void cleanup() { env.reset(); }

    void newCustomerWithOpeningBalances()
    {
        // autoCode takes 000005, one above 000004. Its opening buy of 300 fills the two months
        // without a row as 300/0, while the leftover 7/7 row is kept unchanged. With prefix 12 the
        // next code is 120001 and CompleteCode then proposes 120002. An empty open date is stored
        // as 0000-00-00 and loads back empty, and no group loads as -1.
        QVERIFY_DB({
            // A row left behind under the code the save will take is kept.
            exec("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202602', '000005', 7, 7)");
            CustomerRecord r = newRecord(QStringLiteral("(주)싱싱청과's"));
            r.baseBuy = 300;
            r.openDate = QString();
            r.note = QStringLiteral("둘째 줄\n메모");
            CustomerSave how;
            how.autoCode = true;
            QCOMPARE(SaveCustomer(MainDb(), r, how), SaveOutcome::Saved);
            QCOMPARE(r.code, QStringLiteral("000005"));
            QCOMPARE(cell("SELECT compalias FROM customer WHERE code = '000005'"), QStringLiteral("싱싱청과's"));
            QCOMPARE(number("SELECT cust_base_buy FROM customer WHERE code = '000005'"), 300.0);
            QCOMPARE(number("SELECT curn_baln_buy FROM customer WHERE code = '000005'"), 300.0);
            QCOMPARE(cell("SELECT opendate FROM customer WHERE code = '000005'"), QStringLiteral("0000-00-00"));
            QCOMPARE(cell("SELECT regdate FROM customer WHERE code = '000005'"),
                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(cell("SELECT note FROM customer WHERE code = '000005'"), QStringLiteral("둘째 줄\n메모"));
            QCOMPARE(baseRows(QStringLiteral("000005")),
                     (QStringList{"000000:300/0", "202601:300/0", "202602:7/7"}));

            // A prefix: the serial after it, filling six characters.
            CustomerRecord second = newRecord(QStringLiteral("새솔"));
            second.code = QStringLiteral("12");
            QCOMPARE(SaveCustomer(MainDb(), second, how), SaveOutcome::Saved);
            QCOMPARE(second.code, QStringLiteral("120001"));
            QCOMPARE(CompleteCode(MainDb(), QStringLiteral("12")), QStringLiteral("120002"));

            // Loaded back as written.
            const std::optional<CustomerRecord> back = LoadCustomer(MainDb(), QStringLiteral("000005"));
            QVERIFY(back);
            QCOMPARE(back->companyName, QStringLiteral("(주)싱싱청과's"));
            QCOMPARE(back->openDate, QString());
            QCOMPARE(back->whatCode, 1);
            QCOMPARE(back->group, -1);
            QVERIFY(!LoadCustomer(MainDb(), QStringLiteral("없음")));
        });
    }

    void openingChangeMovesBalances_data()
    {
        QTest::addColumn<double>("loadedSale");
        QTest::addColumn<double>("newSale");
        QTest::addColumn<double>("change");
        // change is newSale minus loadedSale, the amount the save must add to the current sale
        // balance and to every monthly sale row.
        QTest::addRow("1000 to 1500") << 1000.0 << 1500.0 << 500.0;
        QTest::addRow("decimals") << 1000.1 << 1500.3 << 500.2;
        QTest::addRow("down below zero") << 200.0 << -50.0 << -250.0;
        QTest::addRow("unchanged") << 1000.0 << 1000.0 << 0.0;
    }
    void openingChangeMovesBalances()
    {
        QFETCH(double, loadedSale);
        QFETCH(double, newSale);
        QFETCH(double, change);
        // First data row: opening 1000 to 1500 makes change 500, so the current sale balance goes
        // from 2500 to 3000 and the monthly rows 0, 0 and 1700 become 500, 500 and 2200, while the
        // buy side stays at 90.
        QVERIFY_DB({
            exec(QStringLiteral("UPDATE customer SET cust_base_sale = %1, curn_baln_sale = 2500, cust_base_buy = 40,"
                                " curn_baln_buy = 90 WHERE code = '000004'")
                     .arg(loadedSale, 0, 'f', 2));
            exec("UPDATE cust_base SET baln_sale = 1700 WHERE ccode = '000004' AND yyyymm = '202602'");
            std::optional<CustomerRecord> r = LoadCustomer(MainDb(), QStringLiteral("000004"));
            QVERIFY(r);
            r->baseSale = newSale;
            r->alias = QStringLiteral("바뀐약칭");
            CustomerSave how;
            how.adding = false;
            QCOMPARE(SaveCustomer(MainDb(), *r, how), SaveOutcome::Saved);
            QCOMPARE(cell("SELECT compalias FROM customer WHERE code = '000004'"), QStringLiteral("바뀐약칭"));
            QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = '000004'"), 2500 + change);
            QCOMPARE(number("SELECT cust_base_sale FROM customer WHERE code = '000004'"), newSale);
            QCOMPARE(number("SELECT curn_baln_buy FROM customer WHERE code = '000004'"), 90.0);
        });
        QStringList expected;
        // Built with QString::number as baseRows does, so a change of 500.2 and a sum of 2200.2
        // print alike on both sides.
        expected << "000000:0/" + QString::number(change) << "202601:0/" + QString::number(change)
                 << "202602:0/" + QString::number(1700 + change);
        QVERIFY_DB(QCOMPARE(baseRows(QStringLiteral("000004")), expected));
    }

    // Two clerks change one customer's opening balance one after the other,
    // both from what they loaded: the monthly rows end at the last value,
    // not at the sum of both changes.
    void editsFromStaleCopiesStayConsistent()
    {
        // Both copies load opening 1000; the first saves 1200, the second 1500. The current
        // balance ends at 3000, 2500 plus 1500 - 1000, not 3200 from adding 200 and then 500, so
        // each save measures its change against the stored opening rather than the loaded copy,
        // and all monthly rows end at 1500.
        QVERIFY_DB({
            exec("UPDATE customer SET cust_base_sale = 1000, curn_baln_sale = 2500 WHERE code = '000004'");
            exec("UPDATE cust_base SET baln_sale = 1000 WHERE ccode = '000004'");
            std::optional<CustomerRecord> first = LoadCustomer(MainDb(), QStringLiteral("000004"));
            std::optional<CustomerRecord> second = LoadCustomer(MainDb(), QStringLiteral("000004"));
            QVERIFY(first && second);
            CustomerSave how;
            how.adding = false;
            first->baseSale = 1200;
            QCOMPARE(SaveCustomer(MainDb(), *first, how), SaveOutcome::Saved);
            second->baseSale = 1500;
            QCOMPARE(SaveCustomer(MainDb(), *second, how), SaveOutcome::Saved);
            QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = '000004'"), 3000.0);
            QCOMPARE(number("SELECT MIN(baln_sale) FROM cust_base WHERE ccode = '000004'"), 1500.0);
            QCOMPARE(number("SELECT MAX(baln_sale) FROM cust_base WHERE ccode = '000004'"), 1500.0);
        });
    }

    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("outcome");   // -1: the engine's error is thrown
        QTest::addRow("duplicate code") << "duplicate" << int(SaveOutcome::CodeExists);
        QTest::addRow("failure after the row was written") << "refused" << -1;
        QTest::addRow("edited row gone") << "gone" << int(SaveOutcome::NotWritten);
    }
    void failedSaveChangesNothing()
    {
        // The trigger is set before the snapshot, so only the save's own writes could differ.
        // duplicate reuses code 000004, refused sets autoCode so the customer row is written
        // before the monthly insert fails, and gone edits code K9, which no row has.
        QFETCH(QString, failure);
        QFETCH(int, outcome);
        if (failure == QLatin1String("refused")) refuseBaseRows();
        const QString before = snapshot();
        CustomerRecord r = newRecord(QStringLiteral("한빛식품"));
        r.baseBuy = 100;
        r.baseSale = 200;
        CustomerSave how;
        if (failure == QLatin1String("duplicate")) r.code = QStringLiteral("000004");
        else if (failure == QLatin1String("refused")) how.autoCode = true;
        else {
            how.adding = false;
            r.code = QStringLiteral("K9");
        }
        // A thrown DbError counts as outcome -1, the value the refused row expects.
        int got = -1;
        try {
            got = int(SaveCustomer(MainDb(), r, how));
        } catch (const DbError&) {
            got = -1;
        }
        QCOMPARE(got, outcome);
        // Depth 0 shows the save closed its transaction on every path, a thrown error included.
        QCOMPARE(MainDb().transactionDepth(), 0);
        QVERIFY_DB(QCOMPARE(snapshot(), before));
    }

    // Two connections adding customers at the same moment never compute one
    // code twice: every save succeeds, every code is new.
    void concurrentSavesTakeDistinctCodes()
    {
        constexpr int perConnection = 15;
        // Each worker opens its own connection at this location, named by its index so the two
        // names differ.
        const DbLocation location = env->location();
        // Each worker appends only to the element its index selects, so the two workers never
        // write the same list.
        QStringList errors[2];
        QStringList codes[2];
        RunSideBySide([&](int n) {
            Database db(QStringLiteral("adder%1").arg(n));
            DbError error;
            if (!db.open(location, &error)) {
                errors[n] << error.description;
                return;
            }
            for (int i = 0; i < perConnection; ++i) {
                CustomerRecord r = newRecord(QStringLiteral("동시%1-%2").arg(n).arg(i));
                CustomerSave how;
                how.autoCode = true;
                try {
                    // Only a Saved outcome records a code; any other outcome or a thrown error
                    // goes to the worker's error list.
                    if (SaveCustomer(db, r, how) == SaveOutcome::Saved) codes[n] << r.code;
                    else errors[n] << QStringLiteral("not saved");
                } catch (const DbError& e) {
                    errors[n] << e.description;
                }
            }
            db.close();
        });
        // Comparing with an empty list prints every collected error when it fails.
        QCOMPARE(errors[0] + errors[1], QStringList());
        QStringList all = codes[0] + codes[1];
        // Had any code been taken twice, removing duplicates would leave fewer than 30.
        all.removeDuplicates();
        QCOMPARE(all.size(), 2 * perConnection);
        // The count in the database confirms all 30 rows were written, not only reported as saved.
        QVERIFY_DB(QCOMPARE(MainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE compname LIKE '동시%'")).toInt(),
                            2 * perConnection));
    }

    // The duplicate checks the editor asks before saving: the customer's
    // own row never counts, the office limits the names, the engine
    // compares Latin letters without their case.
    void otherCustomerHas_data()
    {
        // office 0 searches every office, and exceptCode names a row that never counts. 000007 is
        // in office 2, so its name is missed with office 1 but found with office 0; hb01 matches
        // its HB01 without regard to case unless 000007 itself is excepted.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("exceptCode");
        QTest::addColumn<int>("office");
        QTest::addColumn<bool>("found");
        QTest::addRow("name in the office") << "compname" << "기존" << "" << 1 << true;
        QTest::addRow("own row") << "compname" << "기존" << "000004" << 1 << false;
        QTest::addRow("another office's name") << "compname" << "한빛's" << "" << 1 << false;
        QTest::addRow("any office") << "compname" << "한빛's" << "" << 0 << true;
        QTest::addRow("alias") << "compalias" << "한빛" << "" << 2 << true;
        QTest::addRow("order id in other case") << "loginid" << "hb01" << "000004" << 0 << true;
        QTest::addRow("order id of the row itself") << "loginid" << "HB01" << "000007" << 0 << false;
        QTest::addRow("code") << "code" << "000007" << "" << 0 << true;
        QTest::addRow("unknown code") << "code" << "000008" << "" << 0 << false;
    }

    void otherCustomerHas()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, exceptCode);
        QFETCH(int, office);
        QFETCH(bool, found);
        // The quote in the name is doubled inside the SQL literal, so the stored name equals the
        // data's value.
        QVERIFY_DB({
            exec("INSERT INTO customer (code, ocode, part, compname, compalias, loginid)"
                 " VALUES ('000007', 2, 1, '한빛''s', '한빛', 'HB01')");
            QCOMPARE(OtherCustomerHas(MainDb(), column, value, exceptCode, office), found);
        });
    }

    // derived is what AliasOf leaves once the company marks are stripped; saved is what a blank
    // alias becomes. Only (주) alone derives empty, and the save then keeps the full name.
    void aliases_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("derived");
        QTest::addColumn<QString>("saved");
        QTest::addRow("(주) before") << "(주)한빛식품" << "한빛식품" << "한빛식품";
        QTest::addRow("(유) after, spaced") << "새솔 (유)" << "새솔" << "새솔";
        QTest::addRow("㈜ and (주) both") << "㈜푸른들(주)" << "푸른들" << "푸른들";
        QTest::addRow("only (주)") << "(주)" << "" << "(주)";
        QTest::addRow("plain") << "싱싱청과" << "싱싱청과" << "싱싱청과";
        QTest::addRow("empty") << "" << "" << "";
    }
    void aliases()
    {
        QFETCH(QString, name);
        QFETCH(QString, derived);
        QFETCH(QString, saved);
        QCOMPARE(AliasOf(name), derived);
        QCOMPARE(AliasForSave(QString(), name), saved);
        // An alias of spaces counts as blank, while a typed alias is kept whatever the name.
        QCOMPARE(AliasForSave(QStringLiteral("  "), name), saved);
        QCOMPARE(AliasForSave(QStringLiteral("내약칭"), name), QStringLiteral("내약칭"));
        // The alias follows the name while blank or still derived from it,
        // never once the clerk typed one of their own.
        QVERIFY(AliasFollowsName(QString(), name));
        // Following the name also holds when the alias equals what a blank would have saved, such
        // as (주) for the name (주).
        QVERIFY(AliasFollowsName(saved, name));
        QVERIFY(!AliasFollowsName(QStringLiteral("내약칭"), name));
    }
};

QTEST_GUILESS_MAIN(TestCustomerSave)
#include "tst_customer_save.moc"
