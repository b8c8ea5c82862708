/*
 * Tests the lookup rules: names by code, company-mark and barcode text cleanup, number formatting,
 * price and VAT calculation, barcode search with set expansion, and the choice lists that fill
 * pickers. Each slot starts from a reset database with user 01 current at office 1. Helpers insert
 * products and per-office price rows with formatted SQL. Failures surface as prompts on the
 * TestEnv prompter naming the failing procedure, and the tests check those texts alongside the
 * return values. Doubles are compared through exact(), so a difference in the last bit fails.
 */
#include "support/test_env.h"

#include "core/settings.h"
#include "db/options.h"
#include "rules/choice_lists.h"
#include "rules/login_user.h"
#include "rules/lookups.h"

#include <QtTest>

namespace {
// Runs SQL and discards whatever exec returns.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// Values are formatted in as given, so rows whose codes contain quotes are inserted through exec
// with doubled quotes instead. taxmode 1 is taxable, and setExpansion passes bmanage 2 for its set
// products. Every product's unit is EA, which shows up in the set components.
void addProduct(const QString& code, const QString& name, const QString& norm, int taxmode = 1,
                const QString& barcode = {}, int bmanage = 1, int hidden = 0)
{
    exec(QStringLiteral("INSERT INTO product_m (code, name, norm, taxmode, bcode, bmanage, hidden, unit)"
                        " VALUES ('%1', '%2', '%3', %4, '%5', %6, %7, 'EA')")
             .arg(code, name, norm)
             .arg(taxmode)
             .arg(barcode)
             .arg(bmanage)
             .arg(hidden));
}

// One price row per product and office. A product with no row for the current office is not found
// by barcode.
void addPrices(const QString& code, int office, double buy, double sale, double base)
{
    exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice, baseprice) VALUES ('%1', %2, %3, %4, %5)")
             .arg(code)
             .arg(office)
             .arg(buy)
             .arg(sale)
             .arg(base));
}

// Doubles compared bit for bit: a fuzzy compare would hide 1.0099999999999998.
QString exact(double v)
{
    // 17 significant digits tell any two doubles apart, e.g. 1.01 and 1.0099999999999998 give
    // different strings.
    return QString::number(v, 'g', 17);
}

// Only the code and the office are set; prices and the office pickers read the current office from
// here.
void loginAtOffice(int office)
{
    LoginUserInfo u;
    u.userCode = QStringLiteral("01");
    u.officeCode = office;
    SetLoginUser(u);
}
} // namespace

class TestLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void init()
    {
        env->resetDatabase();
        // Office 1 is the office whose prices and choice-list selection the slots expect unless
        // they switch.
        loginAtOffice(1);
    }
    void cleanupTestCase() { env.reset(); }

    void names()
    {
        exec(QStringLiteral("INSERT INTO local_user (code, loginid, name) VALUES ('01', 'KIM', '김철수')"));
        // The customer code contains a quote, doubled in the SQL; the lookup below finds it with
        // the raw "C'1".
        exec(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('C''1', '(주)한빛')"));
        exec(QStringLiteral("INSERT INTO delcar (code, carno) VALUES (3, '12가3456')"));
        exec(QStringLiteral("INSERT INTO constrt (code, constname) VALUES (4, '신축현장')"));
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QStringLiteral("1kg"));
        addProduct(QStringLiteral("P2"), QStringLiteral("배"), QString());
        // A code with no row yields an empty name rather than an error.
        QVERIFY_DB({
            QCOMPARE(GetName_User(QStringLiteral("01")), QStringLiteral("김철수"));
            QCOMPARE(GetName_Cust(QStringLiteral("C'1")), QStringLiteral("(주)한빛"));
            QCOMPARE(GetName_Cust(QStringLiteral("nobody")), QString());
            QCOMPARE(GetName_Car(3), QStringLiteral("12가3456"));
            QCOMPARE(GetName_Const(4), QStringLiteral("신축현장"));
            QCOMPARE(GetName_Const(5), QString());
        });
        QCOMPARE(GetName_Prod(QStringLiteral("P1")), QStringLiteral("사과"));
        // With the flag the norm is appended in parentheses, and it is left out when empty (P2
        // gives just its name).
        QCOMPARE(GetName_Prod(QStringLiteral("P1"), true), QStringLiteral("사과(1kg)"));
        QCOMPARE(GetName_Prod(QStringLiteral("P2"), true), QStringLiteral("배"));
        QCOMPARE(GetName_Prod(QStringLiteral("P' OR '1'='1"), true), QString());
        QVERIFY(env->prompter().prompts().isEmpty());

        // With product_m dropped the lookup returns empty and shows exactly one error box naming
        // GetName_Prod.
        exec(QStringLiteral("DROP TABLE product_m"));
        QCOMPARE(GetName_Prod(QStringLiteral("P1")), QString());
        QCOMPARE(env->prompter().prompts().size(), 1);
        QVERIFY(env->prompter().texts()[0].endsWith(QStringLiteral(" in procedure GetName_Prod of Module modMain_SQL")));
    }

    // StripCompanyMark removes the parenthesised and circled company marks and leaves everything
    // else. ConvBarCode drops one leading '+' or '&' only: "++880" gives "+880", a lone "+" gives
    // empty, and an inner plus stays.
    void text_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stripped");
        QTest::addColumn<QString>("barcode");
        QTest::addRow("empty") << QString() << QString() << QString();
        QTest::addRow("marks") << QStringLiteral("(주)한빛㈜식품(유)") << QStringLiteral("한빛식품") << QStringLiteral("(주)한빛㈜식품(유)");
        QTest::addRow("plus drops one") << QStringLiteral("++880") << QStringLiteral("++880") << QStringLiteral("+880");
        QTest::addRow("ampersand") << QStringLiteral("&880") << QStringLiteral("&880") << QStringLiteral("880");
        QTest::addRow("lone plus") << QStringLiteral("+") << QStringLiteral("+") << QString();
        QTest::addRow("inner plus stays") << QStringLiteral("88+0") << QStringLiteral("88+0") << QStringLiteral("88+0");
    }
    void text()
    {
        QFETCH(QString, input);
        QFETCH(QString, stripped);
        QFETCH(QString, barcode);
        QCOMPARE(StripCompanyMark(input), stripped);
        QCOMPARE(ConvBarCode(input), barcode);
    }

    // PlainNumber writes no exponent and no binary noise: 0.1 + 0.2 gives "0.3", 1e20 gives all
    // its digits, 1.2e-6 is written out in decimal, and minus zero gives "0".
    void plainNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("2.5") << 2.5 << QStringLiteral("2.5");
        QTest::addRow("-3") << -3.0 << QStringLiteral("-3");
        QTest::addRow("noise") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::addRow("big") << 1e20 << QStringLiteral("100000000000000000000");
        QTest::addRow("small") << 0.0000012 << QStringLiteral("0.0000012");
        QTest::addRow("minus zero") << -0.0 << QStringLiteral("0");
    }
    void plainNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PlainNumber(value), text);
    }

    // Office 1 holds buy 800, sale 1000 and base 900; office 2 holds 810, 1010 and 910.
    void prices()
    {
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QString());
        addPrices(QStringLiteral("P1"), 1, 800, 1000, 900);
        addPrices(QStringLiteral("P1"), 2, 810, 1010, 910);
        // The -1 starting values show whether a call wrote its output parameters.
        double sale = -1;
        double base = -1;
        // Kind 1 returns the current office's sale price: 1000 at office 1, 1010 at office 2. Kind
        // 0 returns the buy price and leaves sale at -1. Kind 2 returns the buy price and fills
        // sale and base. At office 3, which has no row, everything reads 0.
        QVERIFY_DB({
            QCOMPARE(GetProdPrice(QStringLiteral("P1"), 1), 1000.0);
            QCOMPARE(GetProdPrice(QStringLiteral("P1"), 0, &sale, &base), 800.0);
            QCOMPARE(sale, -1.0);
            QCOMPARE(GetProdPrice(QStringLiteral("P1"), 2, &sale, &base), 800.0);
            QCOMPARE(sale, 1000.0);
            QCOMPARE(base, 900.0);
            loginAtOffice(2);
            QCOMPARE(GetProdPrice(QStringLiteral("P1"), 1), 1010.0);
            loginAtOffice(3);
            QCOMPARE(GetProdPrice(QStringLiteral("P1"), 2, &sale, &base), 0.0);
            QCOMPARE(sale, 0.0);
            QCOMPARE(GetProdPrice(QStringLiteral("P'1"), 1), 0.0);
        });
    }

    // A tax-free product gives 0 for any customer, and so do a missing product and a missing
    // customer. The product code "000000" means no product, so the customer's mode decides alone.
    // A taxable product takes the customer's mode.
    void vatType_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<int>("type");
        QTest::addRow("taxable product, customer 2") << QStringLiteral("PT") << QStringLiteral("C2") << 2;
        QTest::addRow("taxable product, customer 1") << QStringLiteral("PT") << QStringLiteral("C1") << 1;
        QTest::addRow("tax-free product wins") << QStringLiteral("PF") << QStringLiteral("C2") << 0;
        QTest::addRow("missing product") << QStringLiteral("PX") << QStringLiteral("C2") << 0;
        QTest::addRow("no product: customer alone") << QStringLiteral("000000") << QStringLiteral("C1") << 1;
        QTest::addRow("missing customer") << QStringLiteral("PT") << QStringLiteral("CX") << 0;
        QTest::addRow("quote in code") << QStringLiteral("PT") << QStringLiteral("C'2") << 2;
    }
    void vatType()
    {
        QFETCH(QString, product);
        QFETCH(QString, customer);
        QFETCH(int, type);
        addProduct(QStringLiteral("PT"), QStringLiteral("과세"), QString(), 1);
        addProduct(QStringLiteral("PF"), QStringLiteral("면세"), QString(), 0);
        exec(QStringLiteral("INSERT INTO customer (code, taxmode) VALUES ('C1', 1), ('C2', 2), ('C''2', 2)"));
        // The customer code comes first, the product code second.
        QCOMPARE(GetVATType(customer, product), type);
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // Tax types by rounding modes on a real customer and product: every
    // figure written out by hand.
    void amountAndTax_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        // One row per case, with the fields in the order of the columns above.
        struct Row {
            const char* name;
            int type, rounding, decimals;
            double quantity, price, amount, tax;
        };
        const Row table[] = {
            {"none: 0.29 x 100 is 29", 0, 0, 0, 0.29, 100, 29, 0},
            {"none: 1.005 to cents", 0, 1, 2, 1.005, 1, 1.01, 0},
            {"none: 4.35 x 100 is 435", 0, 2, 0, 4.35, 100, 435, 0},
            {"included: 1000", 1, 0, 0, 1, 1000, 909, 91},
            {"included: 10.01 leaves 1.01", 1, 0, 2, 1, 10.01, 9, 1.01},
            {"included: return", 1, 2, 0, -1, 1000, -909, -91},
            {"added 1001, cut", 2, 0, 0, 1, 1001, 1001, 100},
            {"added 1001, half up", 2, 1, 0, 1, 1001, 1001, 100},
            {"added 1001, up at a tenth", 2, 2, 0, 1, 1001, 1001, 101},
            {"added 1005, cut", 2, 0, 0, 1, 1005, 1005, 100},
            {"added 1005, half up", 2, 1, 0, 1, 1005, 1005, 101},
            {"added 1000.5, up below a tenth", 2, 2, 1, 1, 1000.5, 1000.5, 100},
            {"added return -1001, cut", 2, 0, 0, -1, 1001, -1001, -100},
            {"added return -1001, up", 2, 2, 0, -1, 1001, -1001, -101},
            {"added 2.01 x 1000, cut", 2, 0, 0, 2.01, 1000, 2010, 201},
            {"added 0.29 x 1000, cut", 2, 0, 0, 0.29, 1000, 290, 29},
            {"unknown type 5: no tax", 5, 0, 0, 3, 100, 300, 0},
        };
        // The name is passed through "%s" so that it is never read as a format string.
        for (const Row& r : table)
            QTest::addRow("%s", r.name) << r.type << r.rounding << r.decimals << r.quantity << r.price << r.amount << r.tax;
    }
    void amountAndTax()
    {
        QFETCH(int, type);
        QFETCH(int, rounding);
        QFETCH(int, decimals);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, amount);
        QFETCH(double, tax);
        // The product is taxable unless the case has no tax, so the customer's mode, set to type
        // below, decides.
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QString(), type == 0 ? 0 : 1);
        exec(QStringLiteral("INSERT INTO customer (code, taxmode) VALUES ('C1', %1)").arg(type));
        // These options are global, and each case sets both before calculating.
        Opt().amountDecimals = decimals;
        Opt().vatRounding = rounding;
        double gotAmount = -1;
        double gotTax = -1;
        // Amount and tax come back through the reference parameters, starting from -1.
        CalcAmountVAT(QStringLiteral("C1"), QStringLiteral("P1"), quantity, price, gotAmount, gotTax);
        QCOMPARE(exact(gotAmount), exact(amount));
        QCOMPARE(exact(gotTax), exact(tax));
        // SplitAmountVAT takes the tax type directly, without the lookups, and its total must
        // equal amount plus tax bit for bit.
        QCOMPARE(exact(SplitAmountVAT(type, quantity, price).total()), exact(amount + tax));
    }

    // P1 and P2 share 880. P3 has 990. P4 is hidden. P5 has a price row only at office 2, so it is
    // not found from office 1.
    void barcode()
    {
        addProduct(QStringLiteral("P2"), QStringLiteral("배"), QStringLiteral("5kg"), 1, QStringLiteral("880"));
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QStringLiteral("1kg"), 1, QStringLiteral("880"));
        addProduct(QStringLiteral("P3"), QStringLiteral("감"), QString(), 1, QStringLiteral("990"));
        addProduct(QStringLiteral("P4"), QStringLiteral("숨김"), QString(), 1, QStringLiteral("770"), 1, 1);
        addProduct(QStringLiteral("P5"), QStringLiteral("지점전용"), QString(), 1, QStringLiteral("660"));
        for (const char* p : {"P1", "P2", "P3", "P4"}) addPrices(QLatin1String(p), 1, 500, 1000, 0);
        addPrices(QStringLiteral("P5"), 2, 500, 1000, 0);
        RowSet rs;
        ScriptedPrompter& prompter = env->prompter();

        // The leading '&' is dropped before the search, and rs is left on the found row.
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("&990"), false), QStringLiteral("P3"));
        QCOMPARE(rs.text(QStringLiteral("name")), QStringLiteral("감"));
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("770"), false), QString());
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("660"), false), QString());
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("+"), false), QString());
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("9'9"), false), QString());
        // A barcode that matches nothing returns empty without a box.
        QVERIFY(prompter.prompts().isEmpty());

        // Two matches ask for a number. The list is ordered by code, P1 before P2 although P2 was
        // inserted first, and shows each product as name(norm). Answering 2 picks P2; the leading
        // '+' of "+880" is dropped first.
        prompter.queueText(QStringLiteral("2"));
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("+880"), false), QStringLiteral("P2"));
        QCOMPARE(rs.text(QStringLiteral("name")), QStringLiteral("배"));
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts()[0].kind, PromptKind::Input);
        QCOMPARE(prompter.prompts()[0].text, QStringLiteral("동일한 바코드번호(880)가 발견되었습니다.\n선택할 상품 번호를 입력하세요.\n\n"
                                                            "\n1. (P1) 사과(1kg)\n2. (P2) 배(5kg)"));

        prompter.clear();
        // With no queued answer the choice is taken as cancelled and nothing is returned.
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("880"), false), QString());   // cancelled
        prompter.queueText(QStringLiteral("0"));
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("880"), false), QString());
        // 3 is beyond the two listed products, so the search ends with an error box naming
        // GetProdByBarCode.
        prompter.queueText(QStringLiteral("3"));
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("880"), false), QString());
        QCOMPARE(prompter.prompts().last().kind, PromptKind::Error);
        QVERIFY(prompter.prompts().last().text.endsWith(QStringLiteral("in procedure GetProdByBarCode of Module modMain_SQL")));
    }

    // S1 holds P2 (seq 1, quantity 0.5) and P1 (seq 2, quantity 3); S2 holds no components.
    void setExpansion()
    {
        addProduct(QStringLiteral("S1"), QStringLiteral("과일세트"), QString(), 1, QStringLiteral("555"), 2);
        addProduct(QStringLiteral("S2"), QStringLiteral("빈세트"), QString(), 1, QStringLiteral("556"), 2);
        addProduct(QStringLiteral("P1"), QStringLiteral("사과"), QStringLiteral("1kg"), 1, QStringLiteral("880"));
        addProduct(QStringLiteral("P2"), QStringLiteral("배"), QString(), 1, QStringLiteral("881"));
        for (const char* p : {"S1", "S2", "P1", "P2"}) addPrices(QLatin1String(p), 1, 500, 1000.5, 0);
        exec(QStringLiteral("INSERT INTO prodset (pcode, seq, pscode, qnt) VALUES ('S1', 2, 'P1', 3), ('S1', 1, 'P2', 0.5)"));
        RowSet rs;
        // Starting from "stale" shows that every call overwrites the out parameter.
        QString components = QStringLiteral("stale");
        // Without expansion the set's own code comes back and the component text is emptied.
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("555"), false, &components), QStringLiteral("S1"));
        QCOMPARE(components, QString());
        // With expansion the first component by seq is returned, and rs is left at position 1 on a
        // row carrying its quantity.
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("555"), true, &components), QStringLiteral("P2"));
        QCOMPARE(rs.position(), 1);
        QCOMPARE(rs.text(QStringLiteral("qnt")), QStringLiteral("0.5"));
        const QChar nul(0);
        // Each component record joins code, name, norm, barcode, sale price, unit and quantity
        // with NUL characters. The records and a segment of two NULs between them are joined by
        // '|'.
        const QString expected = QStringList({"P2", "배", "", "881", "1000.5", "EA", "0.5"}).join(nul) + QStringLiteral("|")
                                 + nul + nul + QStringLiteral("|")
                                 + QStringList({"P1", "사과", "1kg", "880", "1000.5", "EA", "3"}).join(nul);
        QCOMPARE(components, expected);

        // A set with no components returns empty and tells the user in a box.
        QCOMPARE(GetProdByBarCode(rs, QStringLiteral("556"), true, &components), QString());
        QCOMPARE(env->prompter().texts(), QStringList({"해당세트에 등록된 구성품이 하나도 없습니다."}));
    }

    void fixedChoiceLists()
    {
        // The expected item texts, data values and selected index are taken from these fixed
        // lists; no database is read.
        ChoiceList kinds = FillCustKind(true);
        QCOMPARE(kinds.count(), 4);
        QCOMPARE(kinds.items[3].text, QStringLiteral("매입.매출처"));
        QCOMPARE(kinds.items[3].data, 2);
        QCOMPARE(kinds.selected, 0);
        ChoiceList tax = FillTaxMode(false);
        QCOMPARE(tax.items[2].text, QStringLiteral("2 부가세별도"));
        QCOMPARE(tax.items[2].data, 2);
        ChoiceList ops = FillFindOp(3);
        QCOMPARE(ops.selectedText(), QStringLiteral("=  : 검색어와 일치"));
        // The find-operator list sets a fixed size, and asking for 4 selects nothing (-1).
        QCOMPARE(ops.listWidth, 2500);
        QCOMPARE(ops.listHeight, 2000);
        QCOMPARE(FillFindOp(4).selected, -1);
    }

    void databaseChoiceLists()
    {
        exec(QStringLiteral("INSERT INTO office (code, compname) VALUES (2, '가지점'), (3, '나지점')"));
        exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (2, '가창고'), (3, '다창고')"));
        exec(QStringLiteral("INSERT INTO custgroup (code, name) VALUES (2, '가그룹')"));
        exec(QStringLiteral("INSERT INTO qlty (code, name) VALUES (5, '상'), (4, '상'), (6, '특')"));
        // Office 3 becomes current, and the office list must select it.
        loginAtOffice(3);

        // The list starts with the all-offices entry. The selected item shows the name and hides
        // the office code as text.
        ChoiceList offices = FillOffices(true);
        QCOMPARE(offices.items[0].text, QStringLiteral("[전체 사업장]"));
        QCOMPARE(offices.items[1].text, QStringLiteral("가지점"));
        QCOMPARE(offices.selectedText(), QStringLiteral("나지점"));
        QCOMPARE(offices.selectedHidden(), QStringLiteral("3"));
        QCOMPARE(offices.listWidth, 0);
        QCOMPARE(offices.listHeight, 5000);

        // The requested width is passed through, and the code 3 entry is selected.
        ChoiceList stores = FillWarehouses(false, 3, 4000);
        QCOMPARE(stores.selectedText(), QStringLiteral("다창고"));
        QCOMPARE(stores.listWidth, 4000);
        QCOMPARE(stores.listHeight, 3440);
        // A code with no row falls back to the all-warehouses entry at index 0.
        stores = FillWarehouses(true, 9, 0);
        QCOMPARE(stores.selected, 0);
        QCOMPARE(stores.selectedText(), QStringLiteral("[전체창고]"));

        // The list has a header, then the groups, then a fixed unassigned entry whose data is 1.
        ChoiceList groups = FillCustGroup(1, true);
        QCOMPARE(groups.items[0].text, QStringLiteral("[그룹]"));
        QCOMPARE(groups.items[1].text, QStringLiteral("가그룹"));
        QCOMPARE(groups.items[2].text, QStringLiteral("미지정"));
        QCOMPARE(groups.items[2].data, 1);
        QCOMPARE(groups.selected, 1);

        // No quality has code 7, so nothing is selected. Items come in code order, 4 before 5,
        // even though 5 was inserted first and both share a name.
        ChoiceList qualities = FillQuality(7);
        QCOMPARE(qualities.selected, -1);
        QCOMPARE(qualities.items[0].data, 4);
        QCOMPARE(qualities.items[1].data, 5);
    }

    void classLists()
    {
        exec(QStringLiteral("INSERT INTO pclass (code, name, plevel, fullpath) VALUES"
                            " ('L1', '채소', 0, '02'), ('L2', '과일', 0, '01'),"
                            " ('M1', '사과류', 1, '0101'), ('M2', '잎채소', 1, '0201'),"
                            " ('S1', '부사', 2, '01010001'), ('S2', '상추', 2, '02010001'), ('S3', '홍옥', 2, '01010002')"));
        // Large classes are ordered by fullpath, "01" before "02" though inserted second. The text
        // shows the path and name, and the hidden value holds the class code.
        ChoiceList large = FillClassLevel(true, 9, 0);
        QCOMPARE(large.items[0].text, QStringLiteral("[대분류]"));
        QCOMPARE(large.items[1].text, QStringLiteral("01 과일"));
        QCOMPARE(large.items[1].hidden, QStringLiteral("L2"));
        QCOMPARE(large.selected, 0);
        QCOMPARE(large.listHeight, 5000);

        ChoiceList middle;
        ChoiceList small;
        // Selecting index 1 in the large list fills the middle list with that branch and selects
        // its first class. That in turn fills the small list: a header plus the two small classes,
        // shown by their last four path digits.
        FillClassChain(large, middle, &small, true, 1);
        QCOMPARE(large.selectedText(), QStringLiteral("01 과일"));
        QCOMPARE(middle.count(), 2);
        QCOMPARE(middle.selectedText(), QStringLiteral("0101 사과류"));
        QCOMPARE(small.count(), 3);
        QCOMPARE(small.items[1].text, QStringLiteral("0001 부사"));
        QCOMPARE(small.items[2].text, QStringLiteral("0002 홍옥"));

        // Each level is indented four more spaces. The text shows only that level's own digits,
        // and the hidden value holds the full path.
        ChoiceList tree = FillAllClasses(true, 0, false);
        QStringList shown;
        for (const ChoiceItem& i : tree.items) shown << i.text + QLatin1Char('=') + i.hidden;
        QCOMPARE(shown, QStringList({"[전체 분류]=", "01 과일=01", "    01 사과류=0101", "        0001 부사=01010001",
                                     "        0002 홍옥=01010002", "02 채소=02", "    01 잎채소=0201",
                                     "        0001 상추=02010001"}));
        QCOMPARE(tree.listHeight, 8000);

        // By name: classes of a branch stay together, ordered by their names.
        Settings::save(QStringLiteral("정렬기준"), QStringLiteral("대분류"), QStringLiteral("1"));
        // With the name-order setting the small classes show their full path, and the hidden value
        // holds the class code.
        ChoiceList smallByName = FillAllClasses(false, 0, true);
        QCOMPARE(smallByName.items[0].text, QStringLiteral("01010001 부사"));
        QCOMPARE(smallByName.items[0].hidden, QStringLiteral("S1"));
        QCOMPARE(FillClassLevel(false, 0, 0).items[0].text, QStringLiteral("01 과일"));
        // Level 2 narrowed to the parent path "0201" holds only one class.
        QCOMPARE(FillClassLevel(false, 0, 2, QStringLiteral("0201")).count(), 1);
        // Puts the setting back to 0, since this file's init does not clear settings.
        Settings::save(QStringLiteral("정렬기준"), QStringLiteral("대분류"), QStringLiteral("0"));
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
