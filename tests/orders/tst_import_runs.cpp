#include "core/prompter.h"
#include "core/text.h"
#include "db/database.h"
#include "db/options.h"
#include "orders/import_runs.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"
#include "support/test_env.h"
#include "order_fixture.h"

#include <QtTest>

// The record of imports: the warning against importing a sheet twice, the
// month a sheet's name names, and the undo of a run.
class TestImportRuns : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    OrderImportParams params(const QString& customer = QStringLiteral("K1"), const QString& month = QStringLiteral("2026-03"),
                             int warehouse = 1)
    {
        OrderImportParams p;
        p.customer = customer;
        p.customerDisplay = customer;
        p.warehouse = warehouse;
        p.month = month;
        p.sheetName = QStringLiteral("발주서");
        p.fileName = QStringLiteral("order.xlsx");
        return p;
    }
    // One run answered Yes to every question; its outcome.
    ImportOutcome import(const OrderGrid& grid, const OrderImportParams& p, QStringList* log = nullptr)
    {
        RecordingObserver obs;
        for (int i = 0; i < 3; ++i) env->prompter().queue(Answer::Yes);
        const ImportOutcome outcome = OrderImporter(MainDb(), grid, obs).run(p);
        env->prompter().clear();
        if (log) *log = obs.lines;
        return outcome;
    }
    double number(const QString& sql) { return MainDb().scalar(sql).toDouble(); }
    QString rows(const QString& sql)
    {
        RowSet rs = MainDb().select(sql);
        QStringList out;
        for (; !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c) cells << rs.text(c);
            out << cells.join(QLatin1Char(' '));
        }
        return out.join(QStringLiteral(" | "));
    }
    // Every balance, stock row and slip count the import touches, as one text.
    QString ledger()
    {
        return rows("SELECT code, curn_baln_sale, curn_baln_buy FROM customer ORDER BY code") + " # "
               + rows("SELECT ocode, scode, pcode, qnt FROM invn_real ORDER BY ocode, scode, pcode") + " # "
               + rows("SELECT (SELECT COUNT(*) FROM sale), (SELECT COUNT(*) FROM buy), (SELECT COUNT(*) FROM ordbook_m), "
                      "(SELECT COUNT(*) FROM ordbook_d)");
    }
    static QString withoutTimes(QString line)
    {
        static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        return line.replace(stamp, QStringLiteral("*"));
    }
    static OrderGrid onionSheet(const QStringList& days = {"2", "1"})
    {
        return OrderGrid(OrderHeaders(int(days.size())), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", days)});
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(LoadOrderFixture(MainDb()));
        // Every product has its stock rows, as the product editor makes them.
        QVERIFY_DB(MainDb().exec("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 2, 'P1', 50)"));
        QVERIFY_DB(MainDb().exec("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 1, 'P2', 20)"));
        QVERIFY_DB(MainDb().exec("INSERT INTO invn_real (ocode, scode, pcode, qnt) VALUES (1, 2, 'P2', 10)"));
        QVERIFY_DB(MainDb().exec("INSERT INTO product_d (pcode, ocode, buyprice) VALUES ('P2', 1, 4000)"));
        QVERIFY_DB(MainDb().exec("INSERT INTO local_user (code, loginid, name, ocode) VALUES ('07', 'CLERK', '이수진', 1)"));
    }
    void cleanup() { env.reset(); }

    // The first run of a sheet, then the same sheet again with what the
    // clerk (or the command line) answers to the warning.
    void secondImportOfTheSameSheet_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<int>("sales");
        QTest::addRow("answer No (the default)") << "no" << int(ImportOutcome::Stopped) << true << 3;
        QTest::addRow("answer Yes") << "yes" << int(ImportOutcome::Completed) << true << 6;
        QTest::addRow("refused outright, without --again") << "refuse" << int(ImportOutcome::Repeated) << true << 3;
        QTest::addRow("first run undone") << "undone" << int(ImportOutcome::Completed) << false << 3;
        QTest::addRow("another range is another sheet") << "range" << int(ImportOutcome::Completed) << false << 5;
        QTest::addRow("another month") << "month" << int(ImportOutcome::Completed) << false << 6;
    }
    void secondImportOfTheSameSheet()
    {
        QFETCH(QString, case_);
        QFETCH(int, outcome);
        QFETCH(bool, warned);
        QFETCH(int, sales);
        OrderGrid grid(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"2", "1"}),
                                         OrderRow("정육", "돈육", "1kg", "kg", "5000", {"", "1"})});
        QCOMPARE(int(import(grid, params())), int(ImportOutcome::Completed));
        if (case_ == "undone") QCOMPARE(int(UndoImportRun(MainDb(), 1, LoginUser()).result), int(UndoResult::Undone));

        OrderImportParams p = params(QStringLiteral("K1"), case_ == "month" ? QStringLiteral("2026-04") : QStringLiteral("2026-03"));
        if (case_ == "range") p.endRow = QStringLiteral("1");
        if (case_ == "refuse") p.repeats = OrderImportParams::Repeats::Refuse;
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        if (case_ != "no") env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(p)), outcome);

        const QString warning = QStringLiteral("이미 가져온 시트입니다.(가져오기번호 1: *, 이수진, 3건)");
        QCOMPARE(obs.lines.size() > 1 && withoutTimes(obs.lines.at(1)) == warning, warned);
        QStringList questions;
        for (const Prompt& pr : env->prompter().prompts())
            if (pr.kind == PromptKind::Question) questions << pr.text;
        const QString warningsQuestion = QStringLiteral("자료검사도중 문제가 발견되었습니다.\n그래도 가져오기를 하시겠습니까?");
        QCOMPARE(questions.contains(warningsQuestion), warned && case_ != "refuse");
        for (const Prompt& pr : env->prompter().prompts())
            if (pr.text == warningsQuestion) QCOMPARE(int(pr.defaultAnswer), int(Answer::No));
        QCOMPARE(CountRows("sale"), sales);
        QCOMPARE(CountRows("buy"), sales);
        QCOMPARE(CountRows("ordbook_d"), sales);
    }

    // The same sheet imported elsewhere between this run's check and its
    // start: the run ends before writing, unless repeats were allowed.
    void sameSheetImportedElsewhereAfterTheCheck_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("sales");
        QTest::addRow("asked") << int(OrderImportParams::Repeats::Ask) << int(ImportOutcome::Repeated) << 2;
        QTest::addRow("allowed (--again)") << int(OrderImportParams::Repeats::Allow) << int(ImportOutcome::Completed) << 4;
    }
    void sameSheetImportedElsewhereAfterTheCheck()
    {
        QFETCH(int, repeats);
        QFETCH(int, outcome);
        QFETCH(int, sales);
        const OrderGrid grid = onionSheet();
        // The month warning is logged after the check has looked for earlier
        // imports: the other clerk's import goes in at that moment.
        struct Observer : OrderImportObserver {
            std::function<void(const QString&)> onLog;
            QStringList lines;
            void log(const QString& line) override
            {
                lines << line;
                if (onLog) onLog(line);
            }
        } obs;
        bool otherDone = false;
        obs.onLog = [&](const QString& line) {
            if (otherDone || !line.startsWith(QStringLiteral("시트명의"))) return;
            otherDone = true;
            RecordingObserver other;
            QCOMPARE(int(OrderImporter(MainDb(), grid, other).run(params())), int(ImportOutcome::Completed));
        };
        for (int i = 0; i < 3; ++i) env->prompter().queue(Answer::Yes);
        OrderImportParams p = params();
        p.sheetName = QStringLiteral("2026-04 발주");
        p.repeats = OrderImportParams::Repeats(repeats);
        QCOMPARE(int(OrderImporter(MainDb(), grid, obs).run(p)), outcome);
        QVERIFY(otherDone);
        QCOMPARE(obs.lines.contains(QStringLiteral("같은 시트를 방금 다른 곳에서 가져왔습니다.")), sales == 2);
        QCOMPARE(CountRows("sale"), sales);
        QCOMPARE(CountRows("importrun"), sales / 2);
    }

    // Every earlier run is named once, and a third import lists both.
    void everyEarlierRunIsNamed()
    {
        const OrderGrid grid = onionSheet();
        QCOMPARE(int(import(grid, params())), int(ImportOutcome::Completed));
        QCOMPARE(int(import(grid, params())), int(ImportOutcome::Completed));
        QStringList log;
        QCOMPARE(int(import(grid, params(), &log)), int(ImportOutcome::Completed));
        QCOMPARE(withoutTimes(log.at(1)), QStringLiteral("이미 가져온 시트입니다.(가져오기번호 1: *, 이수진, 2건)"));
        QCOMPARE(withoutTimes(log.at(2)), QStringLiteral("이미 가져온 시트입니다.(가져오기번호 2: *, 이수진, 2건)"));
        QCOMPARE(log.at(3), QString(36, QLatin1Char('-')));
    }

    void monthNamedBySheetName_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("warning");
        QTest::addRow("12월 for November") << "12월 한빛초(우수)" << "2026-11"
                                           << "시트명의 거래월(12월)이 선택한 거래월(2026-11)과 다릅니다.(시트명: 12월 한빛초(우수))";
        QTest::addRow("12월 for December") << "12월 한빛초(우수)" << "2026-12" << "";
        QTest::addRow("2026-12 for November") << "발주 2026-12" << "2026-11"
                                              << "시트명의 거래월(2026-12)이 선택한 거래월(2026-11)과 다릅니다.(시트명: 발주 2026-12)";
        QTest::addRow("2025.12 for December 2026") << "2025.12 발주" << "2026-12"
                                                   << "시트명의 거래월(2025-12)이 선택한 거래월(2026-12)과 다릅니다.(시트명: 2025.12 발주)";
        QTest::addRow("2026년 1월 for January") << "2026년 1월" << "2026-01" << "";
        QTest::addRow("2026년 3월 for February") << "2026년 3월" << "2026-02"
                                                << "시트명의 거래월(2026-03)이 선택한 거래월(2026-02)과 다릅니다.(시트명: 2026년 3월)";
        QTest::addRow("no month named") << "Sheet1" << "2026-03" << "";
        QTest::addRow("13월 is no month") << "13월" << "2026-03" << "";
    }
    void monthNamedBySheetName()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, month);
        QFETCH(QString, warning);
        OrderImportParams p = params(QStringLiteral("K1"), month);
        p.sheetName = sheet;
        RecordingObserver obs;
        env->prompter().queue(Answer::Yes);
        const ImportOutcome outcome = OrderImporter(MainDb(), onionSheet(), obs).run(p);
        // Without a warning nothing is asked after the start; with one the
        // default No stops the run before anything is written.
        QCOMPARE(int(outcome), int(warning.isEmpty() ? ImportOutcome::Completed : ImportOutcome::Stopped));
        QCOMPARE(obs.lines.size() > 1 ? obs.lines.at(1) : QString(), warning.isEmpty() ? QString(36, QLatin1Char('-')) : warning);
        QCOMPARE(CountRows("sale"), warning.isEmpty() ? 2 : 0);
    }

    // The same sheet saved as .xls and as .xlsx; cells added or dropped at
    // the edges; a changed quantity.
    void fingerprint()
    {
        const QString examples = QStringLiteral(TAMARACK_TEST_DATA "/../../examples/order_2026-12.");
        OrderSheetFile xls, xlsx;
        OrderGrid a, b;
        QVERIFY(xls.open(examples + "xls") && xls.loadSheet(0, &a));
        QVERIFY(xlsx.open(examples + "xlsx") && xlsx.loadSheet(0, &b));
        QCOMPARE(SheetFingerprint(a, 1, a.rowCount()), SheetFingerprint(b, 1, b.rowCount()));

        const QString base = SheetFingerprint(onionSheet(), 1, 1);
        const OrderGrid padded(OrderHeaders(2) << "", {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"2", "1", ""}),
                                                     QStringList{}});
        QCOMPARE(SheetFingerprint(padded, 1, 2), base);
        QVERIFY(SheetFingerprint(onionSheet({"2", "3"}), 1, 1) != base);
        QVERIFY(SheetFingerprint(onionSheet({"", "2", "1"}), 1, 1) != base);
    }

    // Run A, then B and C after it; undoing A leaves what B and C alone
    // would have left. Worked out from the fixture: K1 adds 10 % tax on the
    // onion (taxable), none on pork; K2 computes no tax; the onion's
    // supplier S1 sells at 1,450 tax included, pork's S2 at 4,000 tax free.
    //   A: K1 2026-03, warehouse 1: onion 2+1 at 1,000, pork 1 at 5,000
    //   B: K2 2026-03, warehouse 1: onion 3 at 2,000
    //   C: K1 2026-04, warehouse 2: onion 1+1 at 1,000, pork 2 at 5,000
    // Balances after B and C: K1 2,200 + 10,000 = 12,200; K2 6,000;
    // S1 (3 + 2) x 1,450 = 7,250; S2 2 x 4,000 = 8,000. Every cell sells
    // what it buys in one warehouse, so the stock stays as it was.
    void undoAfterTwoLaterRuns()
    {
        const QString stockBefore = rows("SELECT ocode, scode, pcode, qnt FROM invn_real ORDER BY ocode, scode, pcode");
        OrderGrid a(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"2", "1"}),
                                      OrderRow("정육", "돈육", "1kg", "kg", "5000", {"1", ""})});
        OrderGrid b(OrderHeaders(1), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "2000", {"3"})});
        OrderGrid c(OrderHeaders(2), {OrderRow("청과", "양파(국내산)", "1kg", "kg", "1000", {"1", "1"}),
                                      OrderRow("정육", "돈육", "1kg", "kg", "5000", {"", "2"})});
        QCOMPARE(int(import(a, params())), int(ImportOutcome::Completed));
        QCOMPARE(int(import(b, params("K2"))), int(ImportOutcome::Completed));
        QCOMPARE(int(import(c, params("K1", "2026-04", 2))), int(ImportOutcome::Completed));
        QCOMPARE(number("SELECT curn_baln_sale FROM customer WHERE code = 'K1'"), 20500.0);
        const int logRows = CountRows("userlog");

        const UndoOutcome undo = UndoImportRun(MainDb(), 1, LoginUser());
        QCOMPARE(int(undo.result), int(UndoResult::Undone));
        QCOMPARE(undo.message, QStringLiteral("가져오기를 취소하였습니다.(번호 1, K1 2026-03, 매출 3건, 매입 3건, 주문 3건)"));
        QCOMPARE(rows("SELECT code, curn_baln_sale, curn_baln_buy FROM customer WHERE code IN ('K1', 'K2', 'S1', 'S2') "
                      "ORDER BY code"),
                 QStringLiteral("K1 12200 0 | K2 6000 0 | S1 0 7250 | S2 0 8000"));
        QCOMPARE(rows("SELECT ocode, scode, pcode, qnt FROM invn_real ORDER BY ocode, scode, pcode"), stockBefore);
        QCOMPARE(rows("SELECT COUNT(*), SUM(qnt) FROM sale"), QStringLiteral("4 7"));
        QCOMPARE(rows("SELECT COUNT(*), SUM(qnt) FROM buy"), QStringLiteral("4 7"));
        QCOMPARE(rows("SELECT ccode, runno FROM ordbook_m ORDER BY ordno"), QStringLiteral("K2 2 | K1 3"));
        QCOMPARE(rows("SELECT COUNT(*) FROM ordbook_d"), QStringLiteral("4"));
        QCOMPARE(rows("SELECT COUNT(*) FROM sale WHERE runno = 1 OR runno = 0"), QStringLiteral("0"));

        const QList<ImportRun> runs = ListImportRuns(MainDb(), QStringLiteral("K1"));
        QCOMPARE(runs.size(), 2);
        QCOMPARE(RunStateText(runs.at(0)), QStringLiteral("취소됨"));
        QCOMPARE(runs.at(0).undoneBy, QStringLiteral("07"));
        QCOMPARE(RunStateText(runs.at(1)), QStringLiteral("완료"));
        QCOMPARE(runs.at(1).cells, 3);
        QCOMPARE(CountRows("userlog"), logRows + 1);
        QVERIFY(NullToEmpty(MainDb().scalar("SELECT bigo FROM userlog ORDER BY logdate DESC, logtime DESC"))
                    .startsWith(QStringLiteral("◈가져오기취소(번호 1, K1 2026-03")));
    }

    // A product without stock rows gets them from its first posting; undo
    // takes away only the rows no other run has posted to since.
    void undoTakesAwayStockRowsOnlyItsRunMade()
    {
        const QString before = ledger();
        const OrderGrid tofu(OrderHeaders(1), {OrderRow("청과", "두부", "부침용", "가나다라마바", "4000", {"1"})});
        QCOMPARE(int(import(tofu, params())), int(ImportOutcome::Completed));
        QCOMPARE(int(import(tofu, params("K1", "2026-04", 2))), int(ImportOutcome::Completed));
        QCOMPARE(int(import(tofu, params("K1", "2026-05"))), int(ImportOutcome::Completed));
        QCOMPARE(rows("SELECT scode, qnt FROM invn_real WHERE pcode = 'P3' ORDER BY scode"), QStringLiteral("1 0 | 2 0"));
        QCOMPARE(int(UndoImportRun(MainDb(), 2, LoginUser()).result), int(UndoResult::Undone));
        QCOMPARE(int(UndoImportRun(MainDb(), 1, LoginUser()).result), int(UndoResult::Undone));
        QCOMPARE(rows("SELECT scode, qnt FROM invn_real WHERE pcode = 'P3' ORDER BY scode"), QStringLiteral("1 0"));
        QCOMPARE(int(UndoImportRun(MainDb(), 3, LoginUser()).result), int(UndoResult::Undone));
        QCOMPARE(ledger(), before);
    }

    // The set-product mode in force when the run posted decides what undo
    // reverses, whichever mode is set by then: a set product the run did
    // not stock is not stocked back, a stocked one is.
    void undoFollowsTheSetProductModeOfItsRun_data()
    {
        QTest::addColumn<int>("modeAtImport");
        QTest::addColumn<int>("modeAtUndo");
        QTest::addRow("set products kept no stock") << 1 << 0;
        QTest::addRow("set products were stocked") << 0 << 1;
    }
    void undoFollowsTheSetProductModeOfItsRun()
    {
        QFETCH(int, modeAtImport);
        QFETCH(int, modeAtUndo);
        QVERIFY_DB(MainDb().exec("UPDATE product_m SET bmanage = 2 WHERE code = 'P2'"));
        const QString before = ledger();
        Opt().setProductMode = modeAtImport;
        const OrderGrid pork(OrderHeaders(1), {OrderRow("정육", "돈육", "1kg", "kg", "5000", {"3"})});
        // A sale of 3 and a purchase of 3 leave the stock as it was, so the
        // purchase and what it posted are taken back by hand first, leaving
        // the sale's posting to be seen: 20 - 3, or nothing for a set product.
        QCOMPARE(int(import(pork, params())), int(ImportOutcome::Completed));
        QVERIFY_DB(MainDb().exec("DELETE FROM buy"));
        QVERIFY_DB(MainDb().exec("UPDATE customer SET curn_baln_buy = 0"));
        if (modeAtImport == 0) QVERIFY_DB(MainDb().exec("UPDATE invn_real SET qnt = qnt - 3 WHERE pcode = 'P2' AND scode = 1"));
        QCOMPARE(number("SELECT qnt FROM invn_real WHERE scode = 1 AND pcode = 'P2'"), modeAtImport == 1 ? 20.0 : 17.0);
        Opt().setProductMode = modeAtUndo;
        QCOMPARE(int(UndoImportRun(MainDb(), 1, LoginUser()).result), int(UndoResult::Undone));
        Opt().setProductMode = 0;
        QCOMPARE(ledger(), before);
    }

    void undoRefused_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addRow("no such run") << 9 << "07" << int(UndoResult::NoSuchRun) << "가져오기 내역이 없습니다.(번호 9)";
        QTest::addRow("slips from before runs were kept") << 0 << "00" << int(UndoResult::NoSuchRun)
                                                         << "가져오기 내역이 없습니다.(번호 0)";
        QTest::addRow("already undone") << 1 << "07" << int(UndoResult::AlreadyUndone) << "이미 취소된 가져오기입니다.(번호 1)";
        QTest::addRow("another user's run") << 2 << "08" << int(UndoResult::NotPermitted)
                                            << "다른 사용자의 가져오기는 관리자나 가져온 사용자만 취소할 수 있습니다.(번호 2, 가져온 사용자 07)";
    }
    void undoRefused()
    {
        QFETCH(int, run);
        QFETCH(QString, user);
        QFETCH(int, result);
        QFETCH(QString, message);
        // A slip written before runs were kept, then run 1 (undone) and run 2.
        QVERIFY_DB(MainDb().exec("INSERT INTO sale (code, ccode, pcode, qnt, total) VALUES ('old', 'K1', 'P1', 1, 1)"));
        QCOMPARE(int(import(onionSheet(), params())), int(ImportOutcome::Completed));
        QCOMPARE(int(UndoImportRun(MainDb(), 1, LoginUser()).result), int(UndoResult::Undone));
        QCOMPARE(int(import(onionSheet({"1", "1"}), params())), int(ImportOutcome::Completed));
        const QString before = ledger();
        const int logRows = CountRows("userlog");

        LoginUserInfo who = LoginUser();
        who.userCode = user;
        const UndoOutcome out = UndoImportRun(MainDb(), run, who);
        QCOMPARE(int(out.result), result);
        QCOMPARE(out.message, message);
        QCOMPARE(ledger(), before);
        QCOMPARE(CountRows("userlog"), logRows);
        QCOMPARE(CountRows("importrun", "undoneat <> ''"), 1);
    }

    // The administrator may undo any clerk's run.
    void administratorUndoesAnyRun()
    {
        const QString before = ledger();
        QCOMPARE(int(import(onionSheet(), params())), int(ImportOutcome::Completed));
        LoginUserInfo admin = LoginUser();
        admin.userCode = QStringLiteral("00");
        QCOMPARE(int(UndoImportRun(MainDb(), 1, admin).result), int(UndoResult::Undone));
        QCOMPARE(ledger(), before);
        QCOMPARE(NullToEmpty(MainDb().scalar("SELECT undoneby FROM importrun")), QStringLiteral("00"));
    }

    // A failure late in the undo (the order headers cannot be deleted)
    // takes every reversal back with it: the run stays whole.
    void failedUndoChangesNothing()
    {
        QCOMPARE(int(import(onionSheet(), params())), int(ImportOutcome::Completed));
        const QString before = ledger();
        if (TestEnv::onPostgres()) {
            QVERIFY_DB(MainDb().exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$f$BEGIN RAISE EXCEPTION 'refused'; END$f$"));
            QVERIFY_DB(MainDb().exec("CREATE TRIGGER refuse BEFORE DELETE ON ordbook_m FOR EACH ROW EXECUTE FUNCTION refuse()"));
        } else {
            QVERIFY_DB(MainDb().exec("CREATE TRIGGER refuse BEFORE DELETE ON ordbook_m BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        bool threw = false;
        try {
            UndoImportRun(MainDb(), 1, LoginUser());
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(ledger(), before);
        QCOMPARE(CountRows("importrun", "undoneat = ''"), 1);
        QCOMPARE(CountRows("sale", "runno = 1"), 2);
    }

    // A run undone from another computer while it is still writing takes
    // no more cells: the import ends at the next one and nothing is left.
    void runUndoneWhileWritingEnds()
    {
        const QString before = ledger();
        RecordingObserver obs;
        obs.afterCell = [&] {
            if (obs.cells.size() == 1) UndoImportRun(MainDb(), 1, LoginUser());
        };
        env->prompter().queue(Answer::Yes);
        QCOMPARE(int(OrderImporter(MainDb(), onionSheet({"1", "1", "1"}), obs).run(params())), int(ImportOutcome::Ended));
        QVERIFY(obs.lines.contains(QStringLiteral("가져오기 내역이 취소되어 가져오기를 중단합니다.")));
        QCOMPARE(ledger(), before);
        QCOMPARE(RunStateText(*FindImportRun(MainDb(), 1)), QStringLiteral("취소됨"));
    }

    // What the run keeps of itself.
    void runRecord()
    {
        OrderImportParams p = params();
        p.goodGrade = true;
        p.warehouse = 2;
        p.sheetName = QStringLiteral("3월 우수");
        const OrderGrid grid = onionSheet();
        QCOMPARE(int(import(grid, p)), int(ImportOutcome::Completed));
        const ImportRun r = *FindImportRun(MainDb(), 1);
        QCOMPARE(r.customer, QStringLiteral("K1"));
        QCOMPARE(r.customerName, QStringLiteral("한빛초"));
        QCOMPARE(r.month, QStringLiteral("2026-03"));
        QCOMPARE(r.grade, QStringLiteral("우수"));
        QCOMPARE(r.warehouse, 2);
        QCOMPARE(r.sheetName, QStringLiteral("3월 우수"));
        QCOMPARE(r.fileName, QStringLiteral("order.xlsx"));
        QCOMPARE(r.fingerprint, SheetFingerprint(grid, 1, 1));
        QCOMPARE(r.userName, QStringLiteral("이수진"));
        QCOMPARE(r.userCode, QStringLiteral("07"));
        QVERIFY(!r.startedAt.isEmpty() && r.endedAt >= r.startedAt);
        QCOMPARE(r.cells, 2);
        QCOMPARE(RunStateText(r), QStringLiteral("완료"));
        QCOMPARE(rows("SELECT DISTINCT runno FROM sale UNION SELECT DISTINCT runno FROM buy UNION "
                      "SELECT runno FROM ordbook_m"),
                 QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestImportRuns)
#include "tst_import_runs.moc"
