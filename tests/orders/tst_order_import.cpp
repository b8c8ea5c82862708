/*
 * Drives OrderImporter against a fixture database and checks what it logs, asks and writes for
 * small order sheets. Each test builds an OrderGrid, queues the clerk's answers on the
 * environment's prompter and runs the importer with a RecordingObserver. It then counts rows in
 * sale, buy, ordbook_m and ordbook_d and reads back balances and stock. The table-driven cases
 * share one pattern in `sheets`. The named tests cover exact figures, serial numbering, rollback
 * of a failing cell, lost connections, lock waits, duplicate keys, the unmatched report and cells
 * read from workbook files. init gives each test a fresh TestEnv with the fixture loaded, and
 * cleanup drops it, so no test sees another's writes.
 */
#include "core/prompter.h"
#include "core/text.h"
#include "db/database.h"
#include "db/options.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"
#include "orders/prod_match_store.h"
#include "support/test_env.h"
#include "order_fixture.h"

#include <QtTest>

namespace {

// Thirty-six dashes, the rule line that frames the start and end banners in the observer's log.
const QString kDash = QString(36, QLatin1Char('-'));

// Log lines a run writes once the check has passed and before any cell: the check notice, then the
// start banner between two rules, then an empty line.
QStringList opening()
{
    return {"자료검사중...", kDash, "가져오기작업 시작 *", kDash, ""};
}
// Log lines that close a run that got past the check, whether it completed or ended early;
// failingCellRollsBackWhole expects them after a failed cell too.
QStringList closing()
{
    return {"", kDash, "가져오기작업 종료 *", kDash};
}

// One small sheet, what the clerk answers, and what the run must leave.
struct ImportCase {
    explicit ImportCase(const char* caseName) : name(caseName) {}
    const char* name;
    // Three day columns unless a case sets its own headers.
    QStringList headers = OrderHeaders(3);
    std::vector<QStringList> rows;
    QString month = QStringLiteral("2026-03");
    // Given as text, so cases and badRangeIsRefusedBeforeAnything can pass values the importer has
    // to refuse.
    QString startRow = QStringLiteral("1");
    // Left empty, the run reads to the last row; "end row 0 writes nothing" shows that "0" is not
    // treated the same as empty.
    QString endRow;
    // Queued in order on the prompter: the first answers the start question, the second the
    // question asked after check warnings, as "warnings and No stop the run" shows.
    QList<Answer> answers = {Answer::Yes, Answer::Yes};
    ImportOutcome outcome = ImportOutcome::Completed;
    QStringList log;
    int sales = 0;          // rows in sale (and in buy, and order lines)
    QStringList messages;   // Prompter texts after the start question
};

// Builds the table-driven cases fresh on each call, so `sheets` can take a case by index without
// sharing state between rows.
std::vector<ImportCase> cases()
{
    const QStringList onion = {"청과", "양파(국내산)", "1kg", "kg", "1800"};
    // Spreads a five-field product list into OrderRow, so the same onion line can be reused with
    // different day cells.
    auto row = [](const QStringList& f, const QStringList& days) { return OrderRow(f[0], f[1], f[2], f[3], f[4], days); };
    std::vector<ImportCase> c;
    {
        ImportCase k{"two rows, three cells"};
        // The count of 3 holds only if the empty, "0" and "abc" cells write nothing: the first row
        // gives cells for 3 and 1, and the second gives one for 2.
        k.rows = {row(onion, {"3", "", "1"}), OrderRow("정육", "돈육", "1kg", "kg", "12000", {"0", "2", "abc"})};
        k.log = opening() + QStringList{"3건의 자료를 가져오기 하였습니다."} + closing();
        k.sales = 3;
        c.push_back(k);
    }
    {
        ImportCase k{"end row 0 writes nothing"};
        k.rows = {row(onion, {"3", "", ""})};
        k.endRow = "0";
        k.log = opening() + QStringList{"0건의 자료를 가져오기 하였습니다."} + closing();
        c.push_back(k);
    }
    {
        ImportCase k{"start row skips earlier rows"};
        // The first row names a supplier that is not registered, yet the run passes the check, so
        // rows before startRow are not checked at all.
        k.rows = {OrderRow("없음", "x", "", "", "1", {"1"}), row(onion, {"1", "1", "1"})};
        k.startRow = "2";
        k.log = opening() + QStringList{"3건의 자료를 가져오기 하였습니다."} + closing();
        k.sales = 3;
        c.push_back(k);
    }
    {
        ImportCase k{"day block ends at a text header"};
        // Two day columns, a text header, then a column headed "3": only the cells under the first
        // two headers are written (2 sales), so the 99 and the 5 are never read.
        k.headers = OrderHeaders(2) << "합계" << "3";
        k.rows = {row(onion, {"1", "1", "99", "5"})};
        k.log = opening() + QStringList{"2건의 자료를 가져오기 하였습니다."} + closing();
        k.sales = 2;
        c.push_back(k);
    }
    {
        ImportCase k{"header 32 ends the row where it holds a quantity"};
        // Row one holds 4 under header 32 and yields only its day-1 cell. Row two leaves that cell
        // empty and goes on to day 2, giving 1 + 2 = 3 sales.
        k.headers = OrderHeaders(1) << "32" << "2";
        k.rows = {row(onion, {"1", "4", "1"}), row(onion, {"1", "", "1"})};
        k.log = opening() + QStringList{"3건의 자료를 가져오기 하였습니다."} + closing();
        k.sales = 3;
        c.push_back(k);
    }
    {
        ImportCase k{"30 February stops before anything is written"};
        k.headers = OrderHeaders(30);
        // Thirty day cells, with only the first and the last filled; the last falls on a day
        // February 2026 does not have.
        QStringList days(30);
        days[0] = "1";
        days[29] = "2";
        k.rows = {row(onion, days)};
        k.month = "2026-02";
        k.outcome = ImportOutcome::CheckFailed;
        // The column is 37 because day cells start at column 8 (see the Col:8 quantity refusal in
        // exponentCells_data), and day 30 is 29 columns later.
        k.log = {"자료검사중...", "Row:1 Col:37 일자형식이 잘못되었습니다.(2026-02-30)"};
        k.messages = {QStringLiteral("자료검사중 문제가 발생했습니다. 해결후 다시 처리하세요.")};
        c.push_back(k);
    }
    {
        ImportCase k{"negative and thousands-separated quantities"};
        // The "-2" and the "1,000" each write a cell, so a negative quantity is accepted and the
        // comma is read as a thousands separator. The stock notice comes from the negative or
        // large move.
        k.rows = {row(onion, {"-2", "1,000", ""})};
        k.log = opening() + QStringList{"『양파(국내산 1kg)』의 재고가 없습니다!", "2건의 자료를 가져오기 하였습니다."}
                + closing();
        k.sales = 2;
        c.push_back(k);
    }
    {
        ImportCase k{"unregistered supplier stops the check at that row"};
        // The third row's supplier is also unknown, yet only row 2 is logged: the check stops at
        // its first refusal.
        k.rows = {row(onion, {"1"}), OrderRow("없는곳", "양파(국내산)", "1kg", "kg", "1", {"1"}),
                  OrderRow("또없음", "양파(국내산)", "1kg", "kg", "1", {"1"})};
        k.outcome = ImportOutcome::CheckFailed;
        k.log = {"자료검사중...", "Row:2 등록되지 않은 매입처입니다.(없는곳)"};
        k.messages = {QStringLiteral("자료검사중 문제가 발생했습니다. 해결후 다시 처리하세요.")};
        c.push_back(k);
    }
    {
        ImportCase k{"supplier of another office is unknown"};
        k.rows = {OrderRow("타지점", "양파(국내산)", "1kg", "kg", "1", {"1"})};
        k.outcome = ImportOutcome::CheckFailed;
        k.log = {"자료검사중...", "Row:1 등록되지 않은 매입처입니다.(타지점)"};
        k.messages = {QStringLiteral("자료검사중 문제가 발생했습니다. 해결후 다시 처리하세요.")};
        c.push_back(k);
    }
    {
        ImportCase k{"match keys compare with their spaces"};
        // The trailing space in "1kg " is enough to miss the match, so match keys are not trimmed
        // before comparing.
        k.rows = {OrderRow("청과", "양파(국내산)", "1kg ", "kg", "1", {"1"})};
        k.outcome = ImportOutcome::CheckFailed;
        k.log = {"자료검사중...", "Row:1 등록되지 않은 상품(양파(국내산))"};
        k.messages = {QStringLiteral("자료검사중 문제가 발생했습니다. 해결후 다시 처리하세요.")};
        c.push_back(k);
    }
    {
        ImportCase k{"long unit warns in both passes and goes on"};
        k.rows = {OrderRow("청과", "두부", "부침용", "가나다라마바", "4000", {"1"})};
        // The same warning line is expected once in the check and again in the write pass; the
        // cell is still written.
        const QString warn = "Row:1 단위 길이가 너무 깁니다.(최대 10자) 길이만큼 자동으로 짤립니다. -> 가나다라마바";
        k.log = QStringList{"자료검사중...", warn, kDash, "가져오기작업 시작 *", kDash, "", warn,
                            "『두부(1모)』의 재고가 없습니다!", "1건의 자료를 가져오기 하였습니다."}
                + closing();
        k.sales = 1;
        c.push_back(k);
    }
    {
        ImportCase k{"warnings and No stop the run"};
        k.rows = {OrderRow("청과", "두부", "부침용", "가나다라마바", "4000", {"1"})};
        // The second answer refuses to go on after the warnings, so the log ends with the stop
        // line and no start banner is written.
        k.answers = {Answer::Yes, Answer::No};
        k.outcome = ImportOutcome::Stopped;
        k.log = {"자료검사중...",
                 "Row:1 단위 길이가 너무 깁니다.(최대 10자) 길이만큼 자동으로 짤립니다. -> 가나다라마바", "작업중단!"};
        c.push_back(k);
    }
    {
        ImportCase k{"start question answered No"};
        k.rows = {row(onion, {"1"})};
        // Refused at the start question: no log line, no message and no row.
        k.answers = {Answer::No};
        k.outcome = ImportOutcome::Declined;
        c.push_back(k);
    }
    {
        ImportCase k{"month 2026-13 refused"};
        k.rows = {row(onion, {"1"})};
        k.month = "2026-13";
        k.outcome = ImportOutcome::Invalid;
        // The month is refused before the start question, so this is the only prompt text and no
        // answer is used.
        k.messages = {"거래월이 잘못입력되었습니다."};
        c.push_back(k);
    }
    return c;
}

} // namespace

class TestOrderImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Default parameters for customer K1 and warehouse 1. Tests change single fields on the copy
    // they get back.
    OrderImportParams params(const QString& month = QStringLiteral("2026-03"))
    {
        OrderImportParams p;
        p.customer = QStringLiteral("K1");
        p.customerDisplay = QStringLiteral("한빛초등학교");
        p.warehouse = 1;
        p.month = month;
        return p;
    }
    // Reads one value of a query as a double, for balances, stock and money figures.
    double number(const QString& sql) { return MainDb().scalar(sql).toDouble(); }
    // Makes the database refuse (or, with `kill`, drop the connection on)
    // the order lines that match the condition, on either engine.
    void refuseOrderLines(const QString& condition, bool kill = false)
    {
        // PostgreSQL needs a trigger function. With `kill` it ends its own backend, so the insert
        // loses the connection instead of raising an error.
        if (TestEnv::onPostgres()) {
            const QString action = kill ? QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid());")
                                        : QStringLiteral("RAISE EXCEPTION 'refused';");
            MainDb().exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN IF ")
                          + condition + QStringLiteral(" THEN ") + action + QStringLiteral(" END IF; RETURN NEW; END$f$"));
            MainDb().exec("CREATE TRIGGER refuse AFTER INSERT ON ordbook_d FOR EACH ROW EXECUTE FUNCTION refuse()");
        } else {
            // SQLite puts the condition in the trigger's WHEN clause and aborts the statement; it
            // has no `kill` form, so the lost-connection tests are skipped there.
            MainDb().exec(QStringLiteral("CREATE TRIGGER refuse AFTER INSERT ON ordbook_d WHEN ") + condition
                          + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
    // Reads one value as text; a null comes back as an empty string, so comparisons need no null
    // case.
    QString text(const QString& sql) { return NullToEmpty(MainDb().scalar(sql)); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Every test starts from the same fixture, which the hand-worked figures below depend on.
        QVERIFY_DB(LoadOrderFixture(MainDb()));
    }
    void cleanup() { env.reset(); }

    void sheets_data()
    {
        QTest::addColumn<int>("index");
        const auto all = cases();
        // Each data row holds only the case index, and the case name becomes the row's label.
        for (size_t i = 0; i < all.size(); ++i) QTest::addRow("%s", all[i].name) << int(i);
    }
    void sheets()
    {
        QFETCH(int, index);
        const ImportCase k = cases()[size_t(index)];
        OrderGrid grid(k.headers, k.rows);
        RecordingObserver obs;
        // Answers are queued before the run, in the order the importer asks.
        for (Answer a : k.answers) env->prompter().queue(a);
        OrderImporter importer(MainDb(), grid, obs);
        OrderImportParams p = params(k.month);
        p.startRow = k.startRow;
        p.endRow = k.endRow;
        QCOMPARE(int(importer.run(p)), int(k.outcome));
        // On a mismatch, prints the whole actual log, one line each, before QCOMPARE reports only
        // that the lists differ.
        if (obs.normalized() != k.log) qInfo().noquote() << obs.normalized().join(QLatin1Char('\n'));
        QCOMPARE(obs.normalized(), k.log);
        // Each written cell adds one sale, one purchase and one order line, and at most one order
        // header is made per run.
        QCOMPARE(CountRows("sale"), k.sales);
        QCOMPARE(CountRows("buy"), k.sales);
        QCOMPARE(CountRows("ordbook_d"), k.sales);
        QCOMPARE(CountRows("ordbook_m"), k.sales > 0 ? 1 : 0);
        // The observer records one entry per written cell, so a cell that is rolled back leaves
        // none.
        QCOMPARE(obs.cells.size(), k.sales);
        QStringList messages;
        for (const Prompt& pr : env->prompter().prompts())
            if (pr.kind != PromptKind::Question) messages << pr.text;
        // Every completed run ends with the same done message, so it is dropped here rather than
        // listed in each case.
        if (k.outcome == ImportOutcome::Completed) messages.removeAll(QStringLiteral("작업이 완료되었습니다."));
        QCOMPARE(messages, k.messages);
    }

    // Every figure below is worked out by hand from the fixture: the kitchen
    // adds tax (type 2), the onion supplier's prices include it (type 1).
    void oneCellWritesWhatItShould()
    {
        // The spec has a leading space, and prodmatch is set to the same text below, so the row
        // matches only because keys compare as written.
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", " 1kg", "kg", "1800", {"", "3", ""})});
        MainDb().exec("UPDATE prodmatch SET extpnorm = ' 1kg' WHERE extpname = '양파(국내산)'");
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        OrderImporter importer(MainDb(), grid, obs);
        OrderImportParams p = params();
        // goodGrade shows up as the header remark checked further down, and warehouse 2 moves
        // stock in a warehouse with no stock row.
        p.goodGrade = true;
        p.warehouse = 2;
        QCOMPARE(int(importer.run(p)), int(ImportOutcome::Completed));

        RowSet s = MainDb().select("SELECT * FROM sale");
        QCOMPARE(s.count(), 1);
        // The code is the deal date as yymmdd (260302), then regucode 07, then the first serial of
        // that day, 0001.
        QCOMPARE(s.text("code"), QStringLiteral("260302070001"));
        QCOMPARE(s.integer("ocode"), 1);
        QCOMPARE(s.text("ccode"), QStringLiteral("K1"));
        QCOMPARE(s.integer("scode"), 2);
        QCOMPARE(s.text("pcode"), QStringLiteral("P1"));
        QCOMPARE(s.text("pname"), QStringLiteral("양파"));
        QCOMPARE(s.text("pnorm"), QStringLiteral("국내산 1kg"));
        // Quantity 3 at 1800 gives 5400. The kitchen's tax type adds 10% (540), so the total is
        // 5940, which is also the customer's balance below.
        QCOMPARE(s.number("qnt"), 3.0);
        QCOMPARE(s.number("price"), 1800.0);
        QCOMPARE(s.number("amount"), 5400.0);
        QCOMPARE(s.number("tax"), 540.0);
        QCOMPARE(s.number("total"), 5940.0);
        QCOMPARE(s.text("dealdate"), QStringLiteral("2026-03-02"));
        QCOMPARE(s.text("charge"), QStringLiteral("03"));
        QCOMPARE(s.text("regucode"), QStringLiteral("07"));
        QCOMPARE(s.integer("tcode"), 1);
        QCOMPARE(s.text("prnbigo"), QStringLiteral("한빛초등학교"));

        RowSet b = MainDb().select("SELECT * FROM buy");
        QCOMPARE(b.text("code"), QStringLiteral("260302070001"));
        QCOMPARE(b.text("ccode"), QStringLiteral("S1"));
        // The purchase price is the supplier's 1450: 3 × 1450 = 4350 is the total, tax included,
        // split as 3955 + 395.
        QCOMPARE(b.number("price"), 1450.0);
        QCOMPARE(b.number("amount"), 3955.0);   // 4350 / 1.1 = 3954.5454..., rounded
        QCOMPARE(b.number("tax"), 395.0);
        QCOMPARE(b.number("total"), 4350.0);

        QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = 'K1'"), 5940.0);
        QCOMPARE(number("SELECT curn_baln_buy FROM customer WHERE code = 'S1'"), 4350.0);
        // Warehouse 2 had no stock row: the sale takes 3 out, the purchase puts 3 back.
        QCOMPARE(number("SELECT qnt FROM invn_real WHERE ocode = 1 AND scode = 2 AND pcode = 'P1'"), 0.0);
        // Warehouse 1 keeps its 100, since this run moved stock only in warehouse 2.
        QCOMPARE(number("SELECT qnt FROM invn_real WHERE ocode = 1 AND scode = 1 AND pcode = 'P1'"), 100.0);

        RowSet m = MainDb().select("SELECT * FROM ordbook_m");
        QCOMPARE(m.count(), 1);
        QCOMPARE(m.integer("part"), 1);
        QCOMPARE(m.text("ccode"), QStringLiteral("K1"));
        // The order and delivery dates are the first of the month, while the line's deal date is
        // the day of its cell, the 2nd.
        QCOMPARE(m.text("orddate"), QStringLiteral("2026-03-01"));
        QCOMPARE(m.text("deldate"), QStringLiteral("2026-03-01"));
        QCOMPARE(m.text("bigo"), QStringLiteral("우수"));
        QCOMPARE(m.text("ordtime").size(), 10);
        RowSet d = MainDb().select("SELECT * FROM ordbook_d");
        QCOMPARE(d.integer("ordno"), m.integer("ordno"));
        QCOMPARE(d.integer("seq"), 1);
        QCOMPARE(d.integer("parentseq"), 1);
        // The order line keeps the sheet's name, unit and trimmed spec rather than the matched
        // product's fields.
        QCOMPARE(d.text("pcode"), QStringLiteral("000000"));
        QCOMPARE(d.text("pname"), QStringLiteral("양파(국내산)"));
        QCOMPARE(d.text("pnorm"), QString());
        QCOMPARE(d.text("unit"), QStringLiteral("kg"));
        QCOMPARE(d.text("bigo"), QStringLiteral("1kg"));   // trimmed remark
        QCOMPARE(d.number("ordqnt"), 3.0);
        QCOMPARE(d.number("delqnt"), 3.0);
        QCOMPARE(d.number("price"), 1800.0);
        QCOMPARE(d.integer("deltype"), 1);
        QCOMPARE(d.text("dealdate"), QStringLiteral("2026-03-02"));
    }

    void serialsCountPerTableAndDay()
    {
        // Day 1 has two cells (one from each row) and day 2 has one, so sales get serials 0001 and
        // 0002 on the 1st and 0001 on the 2nd.
        OrderGrid grid(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "0", {"1", "1"}),
                                         OrderRow("청과", "양파(국내산)", "1kg", "kg", "0", {"2", ""})});
        // A stored purchase serial 0005 on the 1st makes purchases go on from 0006, while sales
        // start at 0001: serials are counted per table and per day.
        MainDb().exec("INSERT INTO buy (code) VALUES ('260301070005')");
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        OrderImporter(MainDb(), grid, obs).run(params());
        RowSet s = MainDb().select("SELECT code FROM sale ORDER BY code");
        QStringList codes;
        for (; !s.eof(); s.next()) codes << s.text(0);
        QCOMPARE(codes, QStringList({"260301070001", "260301070002", "260302070001"}));
        RowSet b = MainDb().select("SELECT code FROM buy WHERE regucode = '07' ORDER BY code");
        codes.clear();
        for (; !b.eof(); b.next()) codes << b.text(0);
        // The 2nd starts again at 0001 because its serial is counted from that day's rows only.
        QCOMPARE(codes, QStringList({"260301070006", "260301070007", "260302070001"}));
        // A price of 0: nothing owed, the stock still moves.
        QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = 'K1'"), 0.0);
        QCOMPARE(number("SELECT SUM(total) FROM sale"), 0.0);
    }

    void productWithoutPriceAtOfficeBuysAtZero()
    {
        // 12,000 × 2 = 24000; the buying side records zero because the product has no price at
        // this office.
        OrderGrid grid(OrderHeaders(1), {OrderRow("정육", "돈육", "1kg", "kg", "12,000", {"2"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        OrderImporter(MainDb(), grid, obs).run(params());
        QCOMPARE(number("SELECT price FROM buy"), 0.0);
        QCOMPARE(number("SELECT total FROM buy"), 0.0);
        QCOMPARE(number("SELECT curn_baln_buy FROM customer WHERE code = 'S2'"), 0.0);
        // Product tax mode 0: no tax on the sale whatever the kitchen's type.
        QCOMPARE(number("SELECT amount FROM sale"), 24000.0);
        QCOMPARE(number("SELECT tax FROM sale"), 0.0);
    }

    void twoRunsMakeTwoHeadersWithOwnLines()
    {
        OrderGrid grid(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1", {"1", "1"})});
        // Runs the same sheet twice against one database, so the second run finds the first one's
        // order book.
        for (int run = 0; run < 2; ++run) {
            RecordingObserver obs;
            env->prompter().queue(Answer::Yes);
            // The second run is warned of the first and answered Yes.
            if (run == 1) env->prompter().queue(Answer::Yes);
            QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Completed));
        }
        QCOMPARE(CountRows("ordbook_m"), 2);
        // Each header gets its own lines numbered from 1, so seq restarts for the second run
        // rather than going on to 3 and 4.
        QCOMPARE(CountRows("ordbook_d", "seq = 1"), 2);
        QCOMPARE(CountRows("ordbook_d", "seq = 2"), 2);
        QCOMPARE(CountRows("sale"), 4);
    }

    void apostropheInCustomerName()
    {
        OrderGrid grid(OrderHeaders(1), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "10", {"1"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        OrderImportParams p = params();
        p.customer = QStringLiteral("K2");
        // Quotes in the display name must reach the sale remark unchanged.
        p.customerDisplay = QStringLiteral("O'Brien's Kitchen");
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(p)), int(ImportOutcome::Completed));
        QCOMPARE(text("SELECT prnbigo FROM sale"), QStringLiteral("O'Brien's Kitchen"));
        QCOMPARE(text("SELECT charge FROM sale"), QStringLiteral("00"));
    }

    // A write that fails inside a cell takes the whole cell back with it and
    // ends the pass; the cells before it stay.
    void failingCellRollsBackWhole()
    {
        // Refuses the order line of the 2nd, the second of three cells, so one cell is written,
        // one fails and one is never tried.
        refuseOrderLines("NEW.dealdate = '2026-03-02'");
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"1", "2", "3"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Ended));
        QCOMPARE(obs.normalized(), opening() + QStringList{"Row:1 주문전표저장중 오류발생"} + closing());
        // The closing message tells of the early end rather than "done".
        QCOMPARE(env->prompter().prompts().last().text, QStringLiteral("가져오기가 중간에 중단되었습니다. 로그를 확인하세요."));
        QCOMPARE(CountRows("sale"), 1);
        QCOMPARE(CountRows("buy"), 1);
        QCOMPARE(CountRows("ordbook_d"), 1);
        QCOMPARE(obs.cells.size(), 1);
        // The first cell's 1000 plus 10% tax, 1100, stays on the balance; none of the failed
        // cell's amounts do.
        QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = 'K1'"), 1100.0);
        // The kept cell's sale and purchase cancel out in warehouse 1, so its stock stays at 100.
        QCOMPARE(number("SELECT qnt FROM invn_real WHERE scode = 1 AND pcode = 'P1'"), 100.0);
    }

    void failureInFirstCellLeavesNoHeader()
    {
        // A condition that always holds refuses the very first order line, so nothing at all can
        // be written.
        refuseOrderLines("1 = 1");
        OrderGrid grid(OrderHeaders(1), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"1"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        OrderImporter(MainDb(), grid, obs).run(params());
        // The order header goes back with the first cell, so a run that writes no cell leaves no
        // header.
        QCOMPARE(CountRows("ordbook_m"), 0);
        QCOMPARE(CountRows("sale"), 0);
        QCOMPARE(number("SELECT curn_baln_buy FROM customer WHERE code = 'S1'"), 0.0);
    }

    // The server goes away in the middle of a cell: the import ends there,
    // the cells before it stay, nothing of that cell is left, and the next
    // statement connects again.
    void lostConnectionEndsAtThatCell()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server connection");
        // Ends the main connection during the insert of the 2nd's line, so the rollback happens on
        // the server's side.
        refuseOrderLines("NEW.dealdate = '2026-03-02'", true);
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"1", "2", "3"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Ended));
        QVERIFY(obs.lines.contains(QStringLiteral("Row:1 주문전표저장중 오류발생")));
        // The connection loss is shown exactly once, however many statements fail after it.
        QVERIFY(env->prompter().texts().filter(QStringLiteral("Error 91: ")).size() == 1);
        QCOMPARE(CountRows("sale"), 1);
        QCOMPARE(CountRows("buy"), 1);
        QCOMPARE(CountRows("ordbook_d"), 1);
        QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = 'K1'"), 1100.0);
    }

    // Between two cells another connection takes what the next cell needs
    // and keeps it past the wait: that cell fails like any failed cell, the
    // pass ends, and the program goes on.
    void lockHeldPastTheWaitFailsTheCell()
    {
        Database other(QStringLiteral("lock-holder"));
        DbError e;
        QVERIFY(other.open(env->location(), &e));
        // Sets how long the main connection waits for a lock, so the blocked cell fails rather
        // than hanging the test.
        MainDb().setLockWait(200);
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"1", "2", "3"})});
        RecordingObserver obs;
        obs.afterCell = [&] {
            // The depth check begins the holding transaction only once, after the first cell, and
            // keeps it open through the later cells.
            if (other.transactionDepth() > 0) return;
            other.begin();
            // SQLite's write lock is taken by the transaction itself; on the
            // server a table lock stops the next slip.
            if (TestEnv::onPostgres()) other.exec(QStringLiteral("LOCK TABLE sale IN EXCLUSIVE MODE"));
        };
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Ended));
        // Releases the other connection's lock only after the run has ended.
        other.rollback();
        // The failure is logged as a slip save error rather than an order line error, since the
        // blocked step here is the slip write.
        QVERIFY(obs.lines.contains(QStringLiteral("Row:1 전표저장중 오류발생")));
        QCOMPARE(env->prompter().texts().filter(QStringLiteral("Error 3261: ")).size(), 1);
        QCOMPARE(CountRows("sale"), 1);
        QCOMPARE(CountRows("buy"), 1);
        QCOMPARE(CountRows("ordbook_d"), 1);
        QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = 'K1'"), 1100.0);
    }

    // The server drops the connection between two cells: the next cell's
    // transaction cannot begin, and that ends the pass like a failed cell.
    void lostConnectionBetweenCells()
    {
        if (!TestEnv::onPostgres()) QSKIP("a server connection");
        Database other(QStringLiteral("killer"));
        DbError e;
        QVERIFY(other.open(env->location(), &e));
        // The main connection's own server pid, read before the run so the other connection can
        // end it.
        const QString pid = text("SELECT pg_backend_pid()");
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"1", "2", "3"})});
        RecordingObserver obs;
        obs.afterCell = [&] {
            // Ends the main connection right after the first cell, so the second cell's
            // transaction cannot begin.
            if (obs.cells.size() == 1) other.scalar(QStringLiteral("SELECT pg_terminate_backend(") + pid + QLatin1Char(')'));
        };
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Ended));
        QVERIFY(obs.lines.contains(QStringLiteral("Row:1 전표저장중 오류발생")));
        QCOMPARE(env->prompter().texts().filter(QStringLiteral("Error 91: ")).size(), 1);
        QCOMPARE(CountRows("sale"), 1);
        QCOMPARE(CountRows("ordbook_d"), 1);
    }

    void exhaustedSerialEndsThePass()
    {
        // The day's serial is already at its four-digit top, 9999, so the first sale of the 1st
        // has no serial left.
        MainDb().exec("INSERT INTO sale (code) VALUES ('260301079999')");
        OrderGrid grid(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1", {"1", "1"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Ended));
        QVERIFY(obs.lines.contains("Row:1 해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다."));
        QCOMPARE(CountRows("sale"), 1);   // only the stored one
        // No sale is stored with an empty code in place of the serial that could not be made.
        QCOMPARE(CountRows("sale", "code = ''"), 0);
    }

    void duplicatesRefuseTheRow()
    {
        // A second supplier with the same alias makes the alias lookup ambiguous, and the check
        // refuses the row.
        MainDb().exec("INSERT INTO customer (code, ocode, compalias) VALUES ('S5', 1, '청과')");
        OrderGrid grid(OrderHeaders(1), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1", {"1"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::CheckFailed));
        QCOMPARE(obs.lines.last(), QStringLiteral("Row:1 매입처 약칭이 중복됩니다.(청과)"));

        // With the alias made unique again, a second K1 mapping with the same external keys makes
        // the product match ambiguous instead.
        MainDb().exec("DELETE FROM customer WHERE code = 'S5'");
        MainDb().exec("INSERT INTO prodmatch (ccode, pcode, extpname, extpnorm, extunit) "
                      "VALUES ('K1', 'P3', '양파(국내산)', '1kg', 'kg')");
        RecordingObserver obs2;
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs2).run(params())), int(ImportOutcome::CheckFailed));
        QCOMPARE(obs2.lines.last(), QStringLiteral("Row:1 상품매치가 중복됩니다.(양파(국내산))"));
        QCOMPARE(CountRows("sale"), 0);
    }

    void lowStockNoticesAreLoggedOncePerProduct()
    {
        // A safety quantity above the stock makes every cell of this product low on stock.
        MainDb().exec("UPDATE product_d SET safeqnt = 500 WHERE pcode = 'P1'");
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1", {"1", "1", "1"})});
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(params())), int(ImportOutcome::Completed));
        // Three cells, yet only one notice for the product, and it goes to the log rather than to
        // a prompt.
        const QStringList notices = obs.lines.filter(QStringLiteral("양파"));
        QCOMPARE(notices.size(), 1);
        for (const Prompt& p : env->prompter().prompts())
            QVERIFY2(!p.text.contains(QStringLiteral("양파")), qPrintable(p.text));
    }

    // One run lists every problem of the sheet: three unknown suppliers and
    // five unmatched products, each once with all its rows, in the order of
    // their first row; matched rows and the order book stay untouched.
    void everyUnmatchedRowAtOnce()
    {
        const auto days = QStringList{"1", "", "2"};
        OrderGrid grid(OrderHeaders(3),
                       {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1800", days),      // 1 matched
                        OrderRow("수산", "고등어", "1손", "손", "9000", days),            // 2 supplier, product
                        OrderRow("청과", "감자", "1kg", "kg", "1500", days),              // 3 product
                        OrderRow("수산", "고등어", "1손", "손", "9000", days),            // 4 the same twice
                        OrderRow("청과", "양파(국내산)", "1kg ", "kg", "1800", days),     // 5 spec with a space
                        OrderRow(" 건어물 ", "멸치", "", "", "", days),                    // 6 supplier, product
                        OrderRow("정육", "돈육", "1kg", "kg", "12000", days),             // 7 matched
                        OrderRow("양곡", "찹쌀", "4kg", "포", "", days),                   // 8 supplier, product
                        OrderRow("건어물", "돈육", "1kg", "kg", "", days)});               // 9 supplier only
        RecordingObserver obs;
        OrderImporter importer(MainDb(), grid, obs);
        // findUnmatched only reads the sheet and the database: no prompts, no rows written.
        const std::optional<UnmatchedReport> report = importer.findUnmatched(params());
        QVERIFY(report);
        QStringList suppliers;
        for (const UnmatchedSupplier& s : report->suppliers) {
            QStringList rows;
            for (int r : s.rows) rows << QString::number(r);
            suppliers << s.alias + ":" + rows.join(',');
        }
        // The padded " 건어물 " in row 6 and the plain one in row 9 share one entry, so supplier
        // aliases are trimmed before grouping, unlike product keys.
        QCOMPARE(suppliers, (QStringList{"수산:2,4", "건어물:6,9", "양곡:8"}));
        QStringList products;
        for (const UnmatchedProduct& p : report->products) {
            QStringList rows;
            for (int r : p.rows) rows << QString::number(r);
            products << p.name + "|" + p.spec + "|" + p.unit + ":" + rows.join(',');
        }
        // Row 9 is absent from the products because the product is matched whatever its supplier
        // column says; row 5 keeps its trailing space.
        QCOMPARE(products, (QStringList{"고등어|1손|손:2,4", "감자|1kg|kg:3", "양파(국내산)|1kg |kg:5", "멸치||:6",
                                        "찹쌀|4kg|포:8"}));
        QCOMPARE(CountRows("sale"), 0);
        QCOMPARE(CountRows("ordbook_m"), 0);
        QCOMPARE(env->prompter().prompts().size(), 0);

        // Sent to the matching: five mappings without a product, listed
        // first with empty product columns; sending again adds none.
        ProdMatchStore store(MainDb());
        QList<ProdMatchRow> external;
        for (const UnmatchedProduct& p : report->products) {
            ProdMatchRow r;
            r.extName = p.name;
            r.extSpec = p.spec;
            r.extUnit = p.unit;
            external << r;
        }
        // Adds one mapping per unmatched product. Sending the same list again adds none, so
        // entries are not duplicated.
        QCOMPARE(store.addUnmatched("K1", external), 5);
        QCOMPARE(store.addUnmatched("K1", external), 0);
        const QList<ProdMatchRow> listed = store.list("K1");
        // The five new mappings plus the three the fixture already holds.
        QCOMPARE(listed.size(), 8);
        QStringList order;
        for (const ProdMatchRow& r : listed) order << r.extName + "=" + r.product + "/" + r.productName;
        // Mappings without a product come first, then the matched ones, and each group is in name
        // order.
        QCOMPARE(order, (QStringList{"감자=/", "고등어=/", "멸치=/", "양파(국내산)=/", "찹쌀=/", "돈육=P2/돼지고기",
                                     "두부=P3/두부", "양파(국내산)=P1/양파"}));
        // Mappings without a product are stored with the all-zero product code.
        QCOMPARE(CountRows("prodmatch", "pcode = '000000'"), 5);
    }

    void badRangeIsRefusedBeforeAnything_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("field");
        // Neither zero nor a fraction is a valid start row; an end row must be a number of zero or
        // more.
        QTest::addRow("start 0") << "0" << "" << int(ImportField::StartRow);
        QTest::addRow("start 2.5") << "2.5" << "" << int(ImportField::StartRow);
        QTest::addRow("end -1") << "1" << "-1" << int(ImportField::EndRow);
        QTest::addRow("end x") << "1" << "x" << int(ImportField::EndRow);
    }
    void badRangeIsRefusedBeforeAnything()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, field);
        OrderGrid grid(OrderHeaders(3), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1800", {"1", "", ""})});
        RecordingObserver obs;
        OrderImporter importer(MainDb(), grid, obs);
        OrderImportParams p = params();
        p.startRow = start;
        p.endRow = end;
        // The importer reports which field it refused, for the caller to point the clerk at.
        QCOMPARE(int(importer.run(p)), int(ImportOutcome::Invalid));
        QCOMPARE(int(importer.invalidField()), field);
        QVERIFY(obs.lines.isEmpty());
        // The one prompt is the only thing shown: no start question is asked and the log stays
        // empty.
        QCOMPARE(env->prompter().prompts().size(), 1);
        QCOMPARE(CountRows("sale"), 0);
    }

    // A numeric cell is its number whatever its written form; a value no
    // order holds is refused by the check with its place, before anything
    // is written.
    void exponentCells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        // An empty refusal means the sheet imports.
        QTest::addColumn<QString>("refusal");   // "" when the sheet imports
        // Each sheet is read from both workbook formats, which must give the same numbers.
        for (const char* file : {"exponents.xlsx", "exponents.xls"}) {
            QTest::addRow("%s small and written forms", file) << file << "작은수" << "";
            // 1e+300 and 1e308 parse as numbers, so they are refused with their cell's place
            // rather than treated as text.
            QTest::addRow("%s huge price", file) << file << "큰단가" << "Row:1 Col:7 단가가 허용 범위를 벗어났습니다.(1e+300)";
            QTest::addRow("%s huge text quantity", file)
                << file << "글자수량" << "Row:1 Col:8 수량이 허용 범위를 벗어났습니다.(1e308)";
        }
    }
    void exponentCells()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, refusal);
        OrderSheetFile workbook;
        // The workbook comes from the test data directory fixed at build time.
        QVERIFY(workbook.open(QStringLiteral(TAMARACK_TEST_DATA "/") + file));
        OrderGrid grid;
        QVERIFY(workbook.loadSheet(workbook.sheetIndex(sheet), &grid));
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        OrderImporter importer(MainDb(), grid, obs);
        if (!refusal.isEmpty()) {
            QCOMPARE(int(importer.run(params())), int(ImportOutcome::CheckFailed));
            QCOMPARE(obs.normalized(), (QStringList{"자료검사중...", refusal}));
            // A refused cell stops the run at the check, so nothing is written.
            QCOMPARE(CountRows("sale"), 0);
            return;
        }
        QCOMPARE(int(importer.run(params())), int(ImportOutcome::Completed));
        const RowSet rs = MainDb().select(QStringLiteral("SELECT qnt, price FROM sale ORDER BY dealdate"));
        QCOMPARE(rs.count(), 3);
        // The three cells in date order, each sold at 150: a very small quantity, one written so
        // that it reads as 1000, and one as 150.
        const double quantities[] = {1e-07, 1000, 150};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rs.at(i, 0).toDouble(), quantities[i]);
            QCOMPARE(rs.at(i, 1).toDouble(), 150.0);
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestOrderImport)
#include "tst_order_import.moc"
