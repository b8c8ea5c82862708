// The list windows' queries, run against the real engine.
#include "masters/customer_store.h"
#include "masters/product_store.h"
#include "masters/user_store.h"
#include "rules/login_user.h"
#include "core/text.h"
#include "support/test_env.h"

#include <QtTest>

namespace {
// Runs fixture SQL on the main database and returns nothing; initTestCase wraps the whole load in
// a catch for DbError and reports the failing statement's SQL.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// The first column of every row of the query.
QStringList codes(const ListQuery& q, const QString& field = QStringLiteral("code"))
{
    // Looks the field up by name on each row rather than by position. NULL becomes an empty
    // string, so every row still gives one entry.
    const RowSet rs = MainDb().select(q.sql());
    QStringList out;
    for (int r = 0; r < rs.count(); ++r) out << NullToEmpty(rs.at(r, rs.fieldIndex(field)));
    return out;
}
// Rows shared by every test of the class: a second office, a customer group, user 01, seven
// customers across offices and parts, a five-class tree, and five products priced per office. From
// the expectations, part 0 is a supplier (S), part 1 a sales customer (K) and part 2 both (B).
void loadFixture()
{
    exec("INSERT INTO office (code, compname) VALUES (2, '지점')");
    exec("INSERT INTO custgroup (code, name) VALUES (2, '학교급식')");
    exec("INSERT INTO local_user (code, loginid, name, telno, hpno, addr1, addr2) "
         "VALUES ('01', 'KIM', '김철수', '', '010-1234-5678', '서울시', '')");
    // code, office, part, company, alias, group, telephone, address line 2, make type
    const char* customers[] = {
        "'S1', 1, 0, '싱싱청과', '청과', 1, '02-2214-0001', '1층', 0",
        "'S2', 1, 0, '한우정육', '정육', 1, '0505-1234-5678', '', 1",
        "'K1', 1, 1, '한빛초등학교', '한빛초', 2, '021234', '', 0",
        "'K2', 1, 1, '가나유치원', '가나', 2, '', '', 0",
        "'B1', 1, 2, '양쪽상사', '양쪽', 9, '', '', 0",
        "'X1', 2, 1, '타지점학교', '타지점', 2, '', '', 0",
    };
    for (const char* c : customers)
        exec(QStringLiteral("INSERT INTO customer (code, ocode, part, compname, compalias, gcode, telno1, addr2, "
                            "maketype, addr1, charge) VALUES (%1, '서울', '01')")
                 .arg(QString::fromUtf8(c)));
    // H1 is in office 1 and part 1 but hidden, and no filter or search below returns it.
    exec("INSERT INTO customer (code, ocode, part, compname, compalias, hidden) VALUES ('H1', 1, 1, '숨김', '숨김', 1)");

    // Class codes grow by level: two characters at level 0, four at level 1 and eight at level 2.
    // 02010001 has no level-1 parent row.
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('0101', '채소', 1, '0101')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('02', '축산물', 0, '02')");
    exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('02010001', '정육', 2, '02010001')");
    const char* products[] = {
        "'P1', '양파', '1kg', '01010001', 0, 'kg'",
        "'P2', '양파즙', '30포', '01010001', 1, '박스'",
        "'P3', '돼지고기', '앞다리', '02010001', 1, 'kg'",
        "'P4', '선물세트', '', '01010001', 2, '세트'",
        "'P5', '대파', '', '01010001', 1, 'kg'",
    };
    for (const char* p : products)
        exec(QStringLiteral("INSERT INTO product_m (code, name, norm, classcode, bmanage, unit) VALUES (%1)")
                 .arg(QString::fromUtf8(p)));
    // P5 has a price row of office 2 only: office 1 does not list it.
    exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('P1', 1, 1450, 1800)");
    exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('P2', 1, 9000, 12000)");
    exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('P3', 1, 9900, 13000)");
    exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('P4', 1, 1, 2)");
    exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('P5', 2, 1, 2)");
}
} // namespace

class TestListStores : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    // The fixture is loaded once for the whole class and no test writes, so all tests read the
    // same rows. A DbError fails the run with its description and SQL.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        try {
            loadFixture();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.description + QStringLiteral(" [") + e.sql + QLatin1Char(']')));
        }
    }
    void cleanupTestCase() { env.reset(); }

    void customerFilters_data()
    {
        // filter is the NUL-separated text that ParseFilter reads, order is the numeric
        // customer_store::Order, and expected holds the codes in result order.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        const QString nul(QChar(0));
        // Grouped by group name first: group 9 does not exist and sorts first.
        QTest::addRow("sales customers and both") << "1" << 1 << QStringList{"B1", "K2", "K1"};
        // Kind 0 keeps parts 0 and 2, and by alias 정육 (S2) sorts before 청과 (S1).
        QTest::addRow("suppliers and both") << "0" << 1 << QStringList{"B1", "S2", "S1"};
        QTest::addRow("every kind of the office") << "2" << 0 << QStringList{"B1", "S1", "S2", "K1", "K2"};
        // A third field of 0 lifts the office limit, which brings office 2's X1 in between 가나 and
        // 한빛초 by alias.
        QTest::addRow("office 0 lists every office") << "1" + nul + "0" + nul + "0" << 1 << QStringList{"B1", "K2", "X1", "K1"};
        // A second field of 1 leaves only S2, the one customer whose make type is 1.
        QTest::addRow("make type 1") << "0" + nul + "1" << 1 << QStringList{"S2"};
    }
    void customerFilters()
    {
        QFETCH(QString, filter);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // Fields the text leaves out keep these defaults, so office 1 applies unless the filter
        // overrides it. X1 stays out of every row except the office-0 one.
        customer_store::Filter defaults;
        defaults.office = 1;
        const auto f = customer_store::ParseFilter(filter, defaults);
        QCOMPARE(codes(customer_store::Query(f, customer_store::Order(order), {}, {})), expected);
    }

    void customerSearchAndColumns()
    {
        customer_store::Filter f;
        f.kind = 2;
        f.office = 1;
        // Searches every kind of office-1 customer in code order, with DefaultSearchCondition over
        // the fields marked byDefault.
        auto search = [&](const QString& word) {
            return codes(customer_store::Query(f, customer_store::Order::Code, {},
                                               DefaultSearchCondition(customer_store::SearchFields(), word)));
        };
        QCOMPARE(search(QStringLiteral("한빛")), QStringList{"K1"});
        // The code prefix matches S1 and S2 whatever the case, and matches neither B1 nor K1.
        QCOMPARE(search(QStringLiteral("s")), (QStringList{"S1", "S2"}));          // code starts with, any case
        // No customer holds the text 100%, so the empty result shows that '%' is not treated as a
        // wildcard.
        QCOMPARE(search(QStringLiteral("100%")), QStringList());                   // a literal word
        // The third argument, here "TOP 2 ", caps the five matching office-1 customers at two.
        QCOMPARE(codes(customer_store::Query(f, customer_store::Order::Code, QStringLiteral("TOP 2 "), {})).size(), 2);

        // Telephone numbers are found as the field stores them.
        std::vector<ListSearchField> phone = {customer_store::SearchFields()[4]};
        // Marking the copy byDefault makes DefaultSearchCondition search the telephone field
        // alone.
        phone[0].byDefault = true;
        // The digits-only word finds S2, whose number is stored as 0505-1234-5678, and 021234
        // finds K1's number, which is stored without hyphens.
        QCOMPARE(codes(customer_store::Query(f, customer_store::Order::Code, {}, DefaultSearchCondition(phone, "050512345678"))),
                 QStringList{"S2"});
        QCOMPARE(codes(customer_store::Query(f, customer_store::Order::Code, {}, DefaultSearchCondition(phone, "021234"))),
                 QStringList{"K1"});

        // The address column: line 1, a blank, line 2 (a blank even when line 2 is empty).
        RowSet walk = MainDb().select(customer_store::Query(f, customer_store::Order::Code, {}, {}).sql());
        QStringList addresses;
        for (; !walk.eof(); walk.next()) addresses << customer_store::Columns()[customer_store::kColAddress - 1].text(walk);
        QVERIFY(addresses.contains(QStringLiteral("서울 1층")));
        QVERIFY(addresses.contains(QStringLiteral("서울 ")));
    }

    void users()
    {
        // User 01 is found by the name part 철수, while user 00 comes from the new database, not the
        // fixture.
        QCOMPARE(codes(user_store::Query({}, DefaultSearchCondition(user_store::SearchFields(), QStringLiteral("철수")))),
                 QStringList{"01"});
        RowSet rs = MainDb().select(user_store::Query({}, DefaultSearchCondition(user_store::SearchFields(), QStringLiteral("01"))).sql());
        QCOMPARE(rs.count(), 1);
        // Columns() text reads the current row of rs, here its only row. It gives the mobile
        // number 010-1234-5678 for the phone column, since telno is empty.
        QCOMPARE(user_store::Columns()[user_store::kColPhone - 1].text(rs), QStringLiteral("010-1234-5678"));
        QCOMPARE(codes(user_store::Query({}, {})), (QStringList{"00", "01"}));   // by name: 관리자 before 김철수
    }

    void products()
    {
        using namespace product_store;
        // In class 01010001 only P1 and P2 list for office 1: P4 is a set product (bmanage 2) and
        // P5 has no office-1 price.
        QCOMPARE(codes(Query(QStringLiteral("01010001"), false, 1, Order::Code, {}, {})),
                 (QStringList{"P1", "P2"}));   // no set product, no product without a price here
        // With the flag true, P3 of class 02010001 lists too, so the class no longer limits the
        // rows. Name order then gives 돼지고기, 양파, 양파즙.
        QCOMPARE(codes(Query(QStringLiteral("01010001"), true, 1, Order::Name, {}, {})), (QStringList{"P3", "P1", "P2"}));
        QCOMPARE(codes(Query({}, false, 2, Order::Code, {}, {})), QStringList{"P5"}); // prices per office
        // The default search finds P2 by the name part 즙.
        QCOMPARE(codes(Query({}, true, 1, Order::Code, {}, DefaultSearchCondition(SearchFields(), QStringLiteral("즙")))),
                 QStringList{"P2"});

        // There are two level-0 classes, 01 and 02, and ClassEntryText joins code and name with a
        // space.
        const auto large = LargeClasses(MainDb(), false);
        QCOMPARE(int(large.size()), 2);
        QCOMPARE(ClassEntryText(large[0]), QStringLiteral("01 농산물"));
        QCOMPARE(int(MiddleClasses(MainDb(), QStringLiteral("01"), false).size()), 1);
        QCOMPARE(int(SmallClasses(MainDb(), QStringLiteral("0101"), false).size()), 1);
        // With the flag true and no parent, both level-2 classes, 01010001 and 02010001, come
        // back.
        QCOMPARE(int(SmallClasses(MainDb(), {}, true).size()), 2);
        // ItemText ends each of its six fields with a NUL, the last one included.
        QCOMPARE(ItemText("P1", "양파", "1kg", "880", "1800", "kg"),
                 QStringLiteral("P1") + QChar(0) + "양파" + QChar(0) + "1kg" + QChar(0) + "880" + QChar(0) + "1800" + QChar(0) + "kg" + QChar(0));
    }
};

QTEST_GUILESS_MAIN(TestListStores)
#include "tst_list_stores.moc"
