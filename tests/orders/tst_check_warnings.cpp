/*
 * Runs the order importer's check pass against a February 2027 sheet for kitchen K1 and compares
 * the warnings it logs with each expected list. Every test starts from a fresh environment with
 * the shared fixture, an extra tofu match, and four months of imports that form the history. The
 * check is driven by a table of cases, each naming the rows, any extra SQL, the warning switches
 * and the exact warning lines. A last test runs a full import to confirm the clerk is asked before
 * anything is written.
 */
#include "core/prompter.h"
#include "db/database.h"
#include "db/options.h"
#include "orders/order_import.h"
#include "support/test_env.h"
#include "order_fixture.h"

#include <QtTest>

// The check pass's warnings about a kitchen's slips, against a history made
// by three months of imports: an order on a Sunday or holiday, a quantity
// far from what the kitchen orders, a price far from what it is charged.
namespace {

const QString kMonth = QStringLiteral("2027-02");

// A sheet of February 2027 (days 1..14), what the database holds besides
// the history, which warnings are switched on, and the lines the check adds.
struct WarningCase {
    explicit WarningCase(const char* caseName) : name(caseName) {}
    const char* name;
    QString customer = QStringLiteral("K1");
    std::vector<QStringList> rows;
    QStringList setup;
    bool holidays = true, quantities = true, prices = true;
    QStringList warnings;
};

// Builds the 14 day cells of a row with only `day` filled. Day d sits in sheet column 7 + d,
// 1-based, after the seven fixed columns, so day 2 gives "Col:9" and day 8 gives "Col:15".
QStringList days(int day, const QString& qty)
{
    QStringList d(14);
    d[day - 1] = qty;
    return d;
}

// Each name and spec must match a prodmatch of K1 exactly, so that the row resolves to P1, P3 or
// P2 and is compared with that product's history.
QStringList onion(const QStringList& cells, const QString& price = QStringLiteral("1800"))
{
    return OrderRow("청과", "양파(국내산)", "1kg", "kg", price, cells);
}
QStringList tofu(const QStringList& cells)
{
    return OrderRow("청과", "두부(국산)", "1모", "모", "4000", cells);
}
QStringList pork(const QStringList& cells)
{
    return OrderRow("정육", "돈육", "1kg", "kg", "12000", cells);
}

// The vector is rebuilt on every call, both for the data rows and inside the test, so it must come
// out in the same order each time for an index to pick the same case.
std::vector<WarningCase> cases()
{
    std::vector<WarningCase> c;
    {
        WarningCase k{"a month like the others warns of nothing"};
        k.rows = {onion(days(2, "3")), tofu(days(3, "2")), pork(days(4, "1"))};
        c.push_back(k);
    }
    {
        WarningCase k{"public holiday, named"};
        k.rows = {onion(days(8, "3"))};
        k.warnings = {"Row:1 Col:15 휴일에 주문이 있습니다.(2027-02-08 설날 다음 날)"};
        c.push_back(k);
    }
    {
        WarningCase k{"Sunday"};
        k.rows = {onion(days(14, "3"))};
        k.warnings = {"Row:1 Col:21 휴일에 주문이 있습니다.(2027-02-14 일요일)"};
        c.push_back(k);
    }
    {
        WarningCase k{"a Sunday that is a holiday is named by the holiday"};
        k.rows = {onion(days(7, "3"))};
        k.warnings = {"Row:1 Col:14 휴일에 주문이 있습니다.(2027-02-07 설날)"};
        c.push_back(k);
    }
    {
        WarningCase k{"an ordinary Saturday is no holiday"};
        k.rows = {onion(days(13, "3"))};
        c.push_back(k);
    }
    {
        WarningCase k{"a holiday the office added"};
        k.setup = {"INSERT INTO holiday (hdate, name) VALUES ('2027-02-10', '창립기념일')"};
        k.rows = {onion(days(10, "3"))};
        k.warnings = {"Row:1 Col:17 휴일에 주문이 있습니다.(2027-02-10 창립기념일)"};
        c.push_back(k);
    }
    {
        // The onion history holds 3s and 4s, so its median is 3 and 30 is far above it.
        WarningCase k{"30 for 3"};
        k.rows = {onion(days(2, "30"))};
        k.warnings = {"Row:1 Col:9 수량이 평소보다 많습니다.(30, 최근 3개월 중앙값 3)"};
        c.push_back(k);
    }
    {
        // Pork's median is 1, so 8 is more than five times it but only 7 above. This case and the
        // next show that neither condition alone raises a warning.
        WarningCase k{"five times but not ten units above"};
        k.rows = {pork(days(2, "8"))};
        c.push_back(k);
    }
    {
        WarningCase k{"ten units above but not five times"};
        k.rows = {onion(days(2, "14"))};
        c.push_back(k);
    }
    {
        // Only the tofu history holds a negative quantity, so a negative onion is flagged and a
        // negative tofu in the next case is not.
        WarningCase k{"negative, never returned"};
        k.rows = {onion(days(2, "-2"))};
        k.warnings = {"Row:1 Col:9 반품한 적이 없는 상품의 음수 수량입니다.(-2)"};
        c.push_back(k);
    }
    {
        WarningCase k{"negative, returned before"};
        k.rows = {tofu(days(2, "-1"))};
        c.push_back(k);
    }
    {
        // K2 has no imported history, so neither a large quantity nor a negative one is warned of.
        WarningCase k{"first import of a kitchen"};
        k.customer = QStringLiteral("K2");
        k.rows = {onion(days(2, "30")), onion(days(3, "-2"))};
        c.push_back(k);
    }
    {
        // The price column is 1-based column 7. 2000 against the current 1800 is about 11% above.
        WarningCase k{"price more than 10% above"};
        k.rows = {onion(days(2, "3"), "2000")};
        k.warnings = {"Row:1 Col:7 단가가 지금 단가와 10% 넘게 다릅니다.(시트 2000, 지금 1800)"};
        c.push_back(k);
    }
    {
        // 1620 is exactly 10% below 1800, and the case shows that this does not count as more than
        // 10%.
        WarningCase k{"price just within 10%"};
        k.rows = {onion(days(2, "3"), "1620")};
        c.push_back(k);
    }
    {
        // A price is compared only on a row that has an order, so 900 on an empty row passes.
        WarningCase k{"price of a row without orders"};
        k.rows = {onion(QStringList(14), "900")};
        c.push_back(k);
    }
    {
        // With price level 1 set for K1, P1 costs 2500. The first row's 1800 is now the one that
        // differs, and the second row's 2500 matches.
        WarningCase k{"the kitchen's price level is what it is charged"};
        k.setup = {"UPDATE customer SET multypriceno = 1 WHERE code = 'K1'",
                   "INSERT INTO multy_price (ocode, part, pcode, pseq, price, pricetype) VALUES (1, 1, 'P1', 1, 2500, 0)"};
        k.rows = {onion(days(2, "3")), onion(days(3, "3"), "2500")};
        k.warnings = {"Row:1 Col:7 단가가 지금 단가와 10% 넘게 다릅니다.(시트 1800, 지금 2500)"};
        c.push_back(k);
    }
    // One onion row that trips all three checks: day 8 is a holiday, 30 is far above the median,
    // and 2000 is far from 1800.
    const std::vector<QStringList> everything = {onion(days(8, "30"), "2000")};
    const QString holiday = QStringLiteral("Row:1 Col:15 휴일에 주문이 있습니다.(2027-02-08 설날 다음 날)");
    const QString quantity = QStringLiteral("Row:1 Col:15 수량이 평소보다 많습니다.(30, 최근 3개월 중앙값 3)");
    const QString price = QStringLiteral("Row:1 Col:7 단가가 지금 단가와 10% 넘게 다릅니다.(시트 2000, 지금 1800)");
    {
        WarningCase k{"every warning of a sheet, in row order"};
        k.rows = everything;
        k.rows.push_back(tofu(days(14, "-5")));
        // Within row 1 the day-column warnings come before the price warning. The tofu row gets
        // only its Sunday warning, because tofu has been returned before.
        k.warnings = {holiday, quantity, price, "Row:2 Col:21 휴일에 주문이 있습니다.(2027-02-14 일요일)"};
        c.push_back(k);
    }
    {
        WarningCase k{"holidays switched off"};
        k.rows = everything;
        k.holidays = false;
        k.warnings = {quantity, price};
        c.push_back(k);
    }
    {
        WarningCase k{"quantities switched off"};
        k.rows = everything;
        k.quantities = false;
        k.warnings = {holiday, price};
        c.push_back(k);
    }
    {
        WarningCase k{"prices switched off"};
        k.rows = everything;
        k.prices = false;
        k.warnings = {holiday, quantity};
        c.push_back(k);
    }
    return c;
}

// The display name is set to the code itself. The sheet name is the same for every import.
OrderImportParams params(const QString& customer, const QString& month)
{
    OrderImportParams p;
    p.customer = customer;
    p.customerDisplay = customer;
    p.month = month;
    p.sheetName = QStringLiteral("발주서");
    return p;
}

// Writes the three switches to the options table and reads the options back, so the importer sees
// the new values.
void setWarnings(bool holidays, bool quantities, bool prices)
{
    SetOption(QStringLiteral("휴일주문경고"), holidays ? QStringLiteral("1") : QStringLiteral("0"));
    SetOption(QStringLiteral("주문수량경고"), quantities ? QStringLiteral("1") : QStringLiteral("0"));
    SetOption(QStringLiteral("단가차이경고"), prices ? QStringLiteral("1") : QStringLiteral("0"));
    QVERIFY(ReadOptions());
}

} // namespace

class TestCheckWarnings : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // History imports use a three-day sheet. Enough Yes answers are queued for each prompt a run
    // may raise, and whatever is left is cleared afterwards so it cannot answer a prompt in the
    // test itself.
    void importMonth(const QString& month, const std::vector<QStringList>& rows)
    {
        RecordingObserver obs;
        for (int i = 0; i < 3; ++i) env->prompter().queue(Answer::Yes);
        const OrderGrid grid(OrderHeaders(3), rows);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params(QStringLiteral("K1"), month))),
                 int(ImportOutcome::Completed));
        env->prompter().clear();
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(LoadOrderFixture(MainDb()));
        QVERIFY_DB(MainDb().exec("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                                 "VALUES ('K1', 'P3', '', '두부(국산)', '1모', '모')"));
        // Three months of the kitchen: onions 3 or 4 a day, tofu 2 with one
        // returned, pork 1. The month before them is outside the three.
        QVERIFY_DB(importMonth("2026-10", {onion({"40", "40", "40"})}));
        QVERIFY_DB(importMonth("2026-11", {onion({"3", "3", "4"}), tofu({"2", "2", ""}), pork({"1", "1", ""})}));
        QVERIFY_DB(importMonth("2026-12", {onion({"3", "4", "3"}), tofu({"2", "2", ""}), pork({"1", "", "1"})}));
        QVERIFY_DB(importMonth("2027-01", {onion({"3", "3", ""}), tofu({"2", "-1", ""}), pork({"1", "1", "1"})}));
    }
    void cleanup() { env.reset(); }

    void checkWarnsOfSlips_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<WarningCase> all = cases();
        // The case name becomes the data row's tag, and the index is what the test receives.
        for (int i = 0; i < int(all.size()); ++i) QTest::addRow("%s", all[size_t(i)].name) << i;
    }
    void checkWarnsOfSlips()
    {
        QFETCH(int, index);
        const WarningCase k = cases()[size_t(index)];
        for (const QString& s : k.setup) QVERIFY_DB(MainDb().exec(s));
        setWarnings(k.holidays, k.quantities, k.prices);
        const OrderGrid grid(OrderHeaders(14), k.rows);
        RecordingObserver obs;
        OrderImporter importer(MainDb(), grid, obs);
        QCOMPARE(int(importer.check(params(k.customer, kMonth))), int(ImportOutcome::Checked));
        // The first logged line is skipped; the rest must be exactly the expected warnings, in
        // order.
        QCOMPARE(obs.lines.mid(1), k.warnings);
        QCOMPARE(importer.checkWarnings(), int(k.warnings.size()));
        // The check pass alone must never ask the clerk anything.
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // The clerk is asked before anything is written; the default No writes
    // nothing, Yes imports the sheet as it is.
    void warningsAskBeforeWriting()
    {
        setWarnings(true, true, true);
        const OrderGrid grid(OrderHeaders(14), {onion(days(8, "30"))});
        // The sale count is taken once. The No run must leave it unchanged, and the later Yes run
        // must add one row to it.
        const int before = MainDb().scalar("SELECT COUNT(*) FROM sale").toInt();
        for (const bool yes : {false, true}) {
            RecordingObserver obs;
            env->prompter().clear();
            // Only the start prompt is answered Yes in the No run. In the Yes run a second Yes
            // answers the warnings prompt, which leads to a third prompt at the end.
            env->prompter().queue(Answer::Yes);
            if (yes) env->prompter().queue(Answer::Yes);
            const ImportOutcome outcome = OrderImporter(MainDb(), grid, obs).run(params(QStringLiteral("K1"), kMonth));
            QCOMPARE(env->prompter().prompts().size(), yes ? 3 : 2);   // the start, the warnings, the end
            // The second prompt is the one about warnings, and its default answer must be No.
            const Prompt& asked = env->prompter().prompts().at(1);
            QCOMPARE(asked.text, QStringLiteral("자료검사도중 문제가 발견되었습니다.\n그래도 가져오기를 하시겠습니까?"));
            QCOMPARE(int(asked.defaultAnswer), int(Answer::No));
            QCOMPARE(int(outcome), int(yes ? ImportOutcome::Completed : ImportOutcome::Stopped));
            QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM sale").toInt(), before + (yes ? 1 : 0));
        }
    }
};

QTEST_GUILESS_MAIN(TestCheckWarnings)
#include "tst_check_warnings.moc"
