/*
 * Exercises the stock, balance and user-log posting rules against a database that is reset before
 * every test. Each test seeds tables with raw SQL helpers and calls a posting function such as
 * AddStock, AddCustBalance, CreateCustBaseRows, CreateStockRows or WriteUserLog. It then reads the
 * tables back and checks what the environment's prompter recorded. The TestEnv built once in
 * initTestCase owns the database and the prompter, and init logs in as user 01 at office 1 before
 * every case. Low-stock notices are checked both as prompter texts and, through a sink, as
 * StockNotice values whose delivery depends on the transaction commit.
 */
#include "support/test_env.h"

#include "core/text.h"
#include "db/options.h"
#include "rules/login_user.h"
#include "rules/postings.h"

#include <QDate>
#include <QtTest>

namespace {
// Runs a statement on the main database and discards its result, so a failing seed shows up only
// through later checks.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// Reads qnt of one stock row; the default office 1 and warehouse 1 are where addProduct puts its
// row.
double stockOf(const QString& product, int office = 1, int warehouse = 1)
{
    const QVariant v = MainDb().scalar(QStringLiteral("SELECT qnt FROM invn_real WHERE pcode = '%1' AND ocode = %2 AND scode = %3")
                                           .arg(product)
                                           .arg(office)
                                           .arg(warehouse));
    // -9999 marks a missing row, a value no test expects, so a check against a real quantity fails
    // when the row was never created.
    return v.isValid() ? v.toDouble() : -9999;
}

int rows(const QString& table, const QString& where = {})
{
    return CountRows(table, where);
}

// A product with its per-office row and a stock row at office 1, warehouse 1.
void addProduct(const QString& code, const QString& name, const QString& norm, double safe, double stock, int bmanage = 1)
{
    // taxmode is fixed at 1; bmanage defaults to 1, and setProducts passes 2 for its set product.
    exec(QStringLiteral("INSERT INTO product_m (code, name, norm, bmanage, taxmode) VALUES ('%1', '%2', '%3', %4, 1)")
             .arg(code, name, norm)
             .arg(bmanage));
    // safeqnt is the proper stock level that the low-stock notices compare against, as the
    // expected texts show.
    exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, safeqnt) VALUES ('%1', 1, %2)").arg(code).arg(safe));
    exec(QStringLiteral("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, '%1', %2)").arg(code).arg(stock));
}

// Builds a move for the database-level AddStock overload; bmanage keeps StockMove's default unless
// a test sets it.
StockMove stockMove(const QString& product, double change, int warehouse = 1, int office = 1)
{
    StockMove m;
    m.product = product;
    m.change = change;
    m.warehouse = warehouse;
    m.office = office;
    return m;
}

// Shared text placed before the option name at the end of every low-stock notice.
const QString kHide = QStringLiteral("※이 메시지를 숨기고 싶을 경우 [환경설정]의 [전표]탭 부분에 있는\n");
} // namespace

class TestPostings : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Installs the login user the posting rules read; the login id is the code prefixed with T,
    // and office is the one an office of -1 resolves to.
    void loginAs(const QString& code, int office = 1)
    {
        LoginUserInfo u;
        u.loginId = QStringLiteral("T") + code;
        u.userCode = code;
        u.officeCode = office;
        SetLoginUser(u);
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void init()
    {
        // Reset before logging in, so each case starts with only the rows it seeds itself.
        env->resetDatabase();
        loginAs(QStringLiteral("01"));
    }
    void cleanupTestCase() { env.reset(); }

    // Each row sets the stockWarning option, the proper quantity, the stock before and the change;
    // the rows show 3 warning both below proper and when out of stock, 2 only when out of stock, 1
    // reporting negatives as below proper, and 0 never.
    void lowStockNotices_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<double>("safe");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("expected");   // "" for no notice
        // 10 - 6 leaves 4 against a proper 10, so the shortage line reads 10 - 4 = 6.
        const QString below6 = QStringLiteral("『사과(1kg)』의 재고가 적정 보유량 보다 적습니다!\n\n현재 재고량: 4\n적정 보유량: 10\n\n"
                                              "부족 재고량: 6\n\n")
                               + kHide + QStringLiteral("[재고량이【적정보유량】미만이 될 경우 알림]의 체크를 해제하세요.");
        // 3 - 5 gives -2, which yields the out-of-stock text with no proper-level line.
        const QString out2 = QStringLiteral("『사과(1kg)』의 재고가 없습니다!\n\n현재 재고량: -2\n\n") + kHide
                             + QStringLiteral("[재고가 없을 경우 알림]의 체크를 해제하세요.");
        QTest::addRow("3: below proper, shortage 6") << 3 << 10.0 << 10.0 << -6.0 << below6;
        QTest::addRow("3: negative is out of stock") << 3 << 10.0 << 3.0 << -5.0 << out2;
        // Exactly zero still counts as below proper: only a negative result counts as out of
        // stock.
        QTest::addRow("3: zero stock is below proper") << 3 << 10.0 << 2.0 << -2.0 << QStringLiteral("적정 보유량 보다");
        QTest::addRow("2: stock 4 says nothing") << 2 << 10.0 << 10.0 << -6.0 << QString();
        QTest::addRow("2: negative is out of stock") << 2 << 10.0 << 3.0 << -5.0 << out2;
        // Under option 1 the -2 result is reported as below proper, with shortage 10 - (-2) = 12.
        QTest::addRow("1: negative is below proper") << 1 << 10.0 << 3.0 << -5.0 << QStringLiteral("부족 재고량: 12");
        QTest::addRow("0: never") << 0 << 10.0 << 3.0 << -5.0 << QString();
        // A positive change raises no notice even though stock stays negative at -1.
        QTest::addRow("incoming never warns") << 3 << 10.0 << -5.0 << 4.0 << QString();
        // With safe 0 the drop to 4 is not below proper, and 4 is not negative, so neither notice
        // appears.
        QTest::addRow("safe 0: no below-proper") << 3 << 0.0 << 5.0 << -1.0 << QString();
        // The remaining stock must print as 0.8 and the shortage as 0.2, without rounding noise
        // from the double arithmetic.
        QTest::addRow("fractions without noise") << 3 << 1.0 << 1.1 << -0.3
                                                 << QStringLiteral("현재 재고량: 0.8\n적정 보유량: 1\n\n부족 재고량: 0.2\n");
    }
    // Uses the overload taking product, change and warehouse, which shows any notice through the
    // prompter as an Info prompt.
    void lowStockNotices()
    {
        QFETCH(int, option);
        QFETCH(double, safe);
        QFETCH(double, before);
        QFETCH(double, change);
        QFETCH(QString, expected);
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QStringLiteral("1kg"), safe, before);
        Opt().stockWarning = option;
        QVERIFY(AddStock(QStringLiteral("P1"), change, 1));
        QCOMPARE(stockOf(QStringLiteral("P1")), before + change);
        const QStringList shown = env->prompter().texts();
        // An empty expected demands no prompt at all; otherwise exactly one, matched by substring
        // so a row can give just the telling part.
        if (expected.isEmpty()) {
            QCOMPARE(shown, QStringList());
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].contains(expected), qPrintable(shown[0]));
            QCOMPARE(env->prompter().prompts()[0].kind, PromptKind::Info);
        }
    }

    // Never a box while the write lock is held: notices wait for the commit,
    // go to a sink when one is given, and vanish with a rollback.
    void noticesWaitForTheCommit()
    {
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QString(), 10, 5);
        Database& db = MainDb();
        QList<StockNotice> got;
        int depthSeen = -1;
        // Records each notice and the transaction depth when it arrives; a depth of 0 proves
        // delivery came after the commit.
        const StockNoticeSink sink = [&](const StockNotice& n) {
            got << n;
            depthSeen = db.transactionDepth();
        };
        {
            Transaction t(db);
            // 5 - 7 = -2 against a proper 10 must yield one OutOfStock notice, yet nothing may
            // reach the sink while the transaction is open.
            QVERIFY_DB(AddStock(db, stockMove(QStringLiteral("P1"), -7), sink));
            QVERIFY(got.isEmpty());
            t.commit();
        }
        QCOMPARE(got.size(), 1);
        QCOMPARE(depthSeen, 0);
        QCOMPARE(got[0].kind, StockNotice::Kind::OutOfStock);
        QCOMPARE(got[0].product, QStringLiteral("P1"));
        QCOMPARE(got[0].stock, -2.0);
        QCOMPARE(got[0].proper, 10.0);
        // A notice handed to a sink is not also shown through the prompter.
        QVERIFY(env->prompter().prompts().isEmpty());

        {
            Transaction t(db);
            // With no sink the notice would go to the prompter, but this Transaction leaves scope
            // uncommitted, so the change and the notice are both discarded.
            QVERIFY_DB(AddStock(db, stockMove(QStringLiteral("P1"), -1)));
            QVERIFY(env->prompter().prompts().isEmpty());
        }   // rolled back: no stock change, no notice
        QCOMPARE(stockOf(QStringLiteral("P1")), -2.0);
        QVERIFY(env->prompter().prompts().isEmpty());

        {
            // The same move committed: -2 - 1 = -3, and this time the notice reaches the prompter
            // after the commit.
            Transaction t(db);
            QVERIFY_DB(AddStock(db, stockMove(QStringLiteral("P1"), -1)));
            QVERIFY(env->prompter().prompts().isEmpty());
            t.commit();
        }
        QCOMPARE(env->prompter().prompts().size(), 1);
        QVERIFY(env->prompter().texts()[0].contains(QStringLiteral("현재 재고량: -3")));
    }

    // A zero change and the product code 000000 are both refused: AddStock returns false, writes
    // no stock row and shows nothing.
    void nothingToPost()
    {
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QString(), 10, 5);
        QVERIFY_DB(QVERIFY(!AddStock(MainDb(), stockMove(QStringLiteral("P1"), 0))));
        QVERIFY_DB(QVERIFY(!AddStock(MainDb(), stockMove(QStringLiteral("000000"), -3))));
        QCOMPARE(stockOf(QStringLiteral("P1")), 5.0);
        QCOMPARE(rows(QStringLiteral("invn_real"), QStringLiteral("pcode = '000000'")), 0);
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // known is copied into StockMove::bmanage, and -1 leaves AddStock to read bmanage from
    // product_m, where S1 has 2. Under setProductMode 1 S1 keeps its stock of 5; under mode 0 it
    // is posted like any product, 5 - 3 = 2.
    void setProducts_data()
    {
        QTest::addColumn<int>("setMode");
        QTest::addColumn<int>("known");   // bmanage given by the caller, -1 read
        QTest::addColumn<double>("after");
        QTest::addRow("mode 1 keeps no set stock") << 1 << -1 << 5.0;
        QTest::addRow("mode 1, bmanage given") << 1 << 2 << 5.0;
        QTest::addRow("mode 0 posts the set itself") << 0 << -1 << 2.0;
    }
    void setProducts()
    {
        QFETCH(int, setMode);
        QFETCH(int, known);
        QFETCH(double, after);
        addProduct(QStringLiteral("S1"), QStringLiteral("선물세트"), QString(), 0, 5, 2);
        Opt().setProductMode = setMode;
        StockMove m = stockMove(QStringLiteral("S1"), -3);
        m.bmanage = known;
        QVERIFY_DB(AddStock(MainDb(), m));
        QCOMPARE(stockOf(QStringLiteral("S1")), after);
    }

    void missingStockRowIsCreated()
    {
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QString(), 0, 5);
        exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (2, '냉동창고')"));
        loginAs(QStringLiteral("01"), 3);
        // Office -1 is the logged-in user's office, which has no row yet.
        QVERIFY(AddStock(QStringLiteral("P1"), -4, 2));
        // Office 3 had no row for warehouse 2, so the first post must insert one holding -4 rather
        // than fail.
        QCOMPARE(stockOf(QStringLiteral("P1"), 3, 2), -4.0);
        // The fourth argument names office 3 explicitly and updates the same row: -4 + 1.5 = -2.5.
        QVERIFY(AddStock(QStringLiteral("P1"), 1.5, 2, 3));
        QCOMPARE(stockOf(QStringLiteral("P1"), 3, 2), -2.5);
        // Office 1's row is untouched, and only two stock rows exist, so no row was made for
        // office 1, warehouse 2.
        QCOMPARE(stockOf(QStringLiteral("P1")), 5.0);
        QCOMPARE(rows(QStringLiteral("invn_real")), 2);
    }

    // true posts to the sale balance and false to the buy balance: sale 1500.5 - 500 = 1000.5, buy
    // 700.
    void balances()
    {
        exec(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('C1', '한빛급식')"));
        // The SQL doubles the quote to store the code C'2, so the posting must find a customer
        // whose code holds a quote.
        exec(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('C''2', '따옴표상사')"));
        QVERIFY(AddCustBalance(QStringLiteral("C1"), 1500.5, true));
        QVERIFY(AddCustBalance(QStringLiteral("C1"), -500, true));
        QVERIFY(AddCustBalance(QStringLiteral("C1"), 700, false));
        QVERIFY(AddCustBalance(QStringLiteral("C'2"), 10, false));
        // A zero amount through the database overload returns 0 and leaves both balances as they
        // were.
        QVERIFY_DB(QCOMPARE(AddCustBalance(MainDb(), QStringLiteral("C1"), 0, BalanceSide::Sale), 0));
        // code = 'C1' is 1 for C1 and 0 for C'2, so sorting it descending puts C1 in row 0.
        const RowSet rs = MainDb().select(
            QStringLiteral("SELECT curn_baln_sale, curn_baln_buy FROM customer ORDER BY code = 'C1' DESC"));
        QCOMPARE(rs.at(0, 0).toDouble(), 1000.5);
        QCOMPARE(rs.at(0, 1).toDouble(), 700.0);
        QCOMPARE(rs.at(1, 0).toDouble(), 0.0);
        QCOMPARE(rs.at(1, 1).toDouble(), 10.0);
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    void newCustomerGetsEveryMonth()
    {
        exec(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode) VALUES ('000000', 'C1')"));
        exec(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode) VALUES ('202602', 'C1')"));
        exec(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode) VALUES ('202601', 'C1')"));
        exec(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode) VALUES ('202601', 'C3')"));
        // C2 gets one row per distinct month already present, here 000000, 202601 and 202602, with
        // 100 as buy and 250.5 as sale balance.
        QVERIFY(CreateCustBaseRows(QStringLiteral("C2"), 100, 250.5));
        const RowSet rs = MainDb().select(
            QStringLiteral("SELECT yyyymm, baln_buy, baln_sale FROM cust_base WHERE ccode = 'C2' ORDER BY yyyymm"));
        QCOMPARE(rs.count(), 3);
        QStringList months;
        for (int i = 0; i < rs.count(); ++i) {
            months << rs.at(i, 0).toString();
            QCOMPARE(rs.at(i, 1).toDouble(), 100.0);
            QCOMPARE(rs.at(i, 2).toDouble(), 250.5);
        }
        QCOMPARE(months, QStringList({"000000", "202601", "202602"}));

        // The row for the current month, formatted yyyyMM, must exist for the new customer C9.
        QVERIFY(AddCustBase(QStringLiteral("C9"), 1, 2));
        QCOMPARE(rows(QStringLiteral("cust_base"),
                      QStringLiteral("ccode = 'C9' AND yyyymm = '") + QDate::currentDate().toString(QStringLiteral("yyyyMM"))
                          + QLatin1Char('\'')),
                 1);
        // Rows the customer already has are skipped, not an error: they keep
        // their balances, and the months it lacked are still added.
        exec(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202603', 'C1', 0, 0)"));
        QVERIFY(CreateCustBaseRows(QStringLiteral("C2"), 0, 0));
        QCOMPARE(env->prompter().prompts().size(), 0);
        // The three earlier rows still hold 250.5, and 202603, now present through C1, is added
        // with 0.
        QCOMPARE(rows(QStringLiteral("cust_base"), QStringLiteral("ccode = 'C2' AND baln_sale = 250.5")), 3);
        QCOMPARE(rows(QStringLiteral("cust_base"), QStringLiteral("ccode = 'C2' AND yyyymm = '202603' AND baln_sale = 0")), 1);
    }

    // The six expected rows are two offices times three storehouses, counting office 1 and
    // storehouse 1 that the reset database already holds.
    void newProductGetsEveryStockRow()
    {
        exec(QStringLiteral("INSERT INTO office (code, compname) VALUES (2, '지점')"));
        exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (2, '냉동')"));
        exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (3, '냉장')"));
        // Records every progress callback so the test can check one start with the total, one
        // setValue per row counted from 1, then finish.
        struct Recorder : ProgressSink {
            QStringList events;
            void start(int maximum) override { events << QStringLiteral("start %1").arg(maximum); }
            void setValue(int value) override { events << QString::number(value); }
            void finish() override { events << QStringLiteral("finish"); }
        } progress;
        QVERIFY(CreateStockRows(QStringLiteral("P1"), 1200, &progress, 0));
        QCOMPARE(progress.events, QStringList({"start 6", "1", "2", "3", "4", "5", "6", "finish"}));
        QCOMPARE(rows(QStringLiteral("invn_real"), QStringLiteral("pcode = 'P1' AND qnt = 0")), 6);
        // Each stock row also gets one invn_base row with the fixed yyyymm and indate values,
        // price 1200 and quantity 0.
        QCOMPARE(rows(QStringLiteral("invn_base"), QStringLiteral("pcode = 'P1' AND yyyymm = '000000' AND indate = '0000-00-00'"
                                                                 " AND price = 1200 AND qnt = 0")),
                 6);
        QCOMPARE(rows(QStringLiteral("invn_real"), QStringLiteral("pcode = 'P1' AND ocode = 2 AND scode = 3")), 1);
    }

    // Only the exact code 00 skips the log; 0 and AB are written.
    void userLog_data()
    {
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<int>("written");
        QTest::addRow("administrator 00") << QStringLiteral("00") << 0;
        QTest::addRow("code 0 is not the administrator") << QStringLiteral("0") << 1;
        QTest::addRow("code AB") << QStringLiteral("AB") << 1;
    }
    void userLog()
    {
        QFETCH(QString, userCode);
        QFETCH(int, written);
        loginAs(userCode);
        // The embedded NUL must cut the text: only the part before it ends up in bigo.
        const QString text = QStringLiteral("상품 '추가'/수정") + QChar(0) + QStringLiteral("뒤");
        QVERIFY(WriteUserLog(text));
        QCOMPARE(rows(QStringLiteral("userlog")), written);
        if (!written) return;
        const RowSet rs = MainDb().select(QStringLiteral("SELECT ucode, logdate, logtime, bigo FROM userlog"));
        QCOMPARE(rs.text(0), userCode);
        QCOMPARE(rs.text(1), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // The time is stored as HH:mm on a 24-hour clock.
        QVERIFY(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$")).match(rs.text(2)).hasMatch());
        QCOMPARE(rs.text(3), QStringLiteral("상품 '추가'/수정"));
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestPostings)
#include "tst_postings.moc"
