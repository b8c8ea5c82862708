/*
 * Runs the command-line program as a child process against demo databases and checks what it
 * prints and what it leaves in the database, reading the database back through the program's own
 * sql command. Each test calls freshHome for its own seeded home under one temporary folder, so
 * tests never share data. importArgs builds the usual import call for customer K0001, warehouse 1
 * and month 2026-12. sql returns stdout, which is a header line and then one tab-separated line
 * per row, each ending in a newline.
 */
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <optional>

// The command-line import on the demo database with the example sheets.
class TestCliImport : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // The example sheets sit two directories above the test data directory.
    QString examples = QStringLiteral(TAMARACK_TEST_DATA "/../../examples");

    // The home is a subdirectory named after the caller, so each name must be unique to the test.
    // A failed init is only warned about, and the test's later count checks then fail on the empty
    // or missing database.
    QString freshHome(const QString& name)
    {
        const QString home = tmp.path() + QLatin1Char('/') + name;
        const CliResult r = RunCli(home, {"init", "--demo"});
        if (r.exitCode != 0) qWarning() << r.err;
        return home;
    }
    QString sql(const QString& home, const QString& statement)
    {
        // Only stdout is kept. A count query comes back as "COUNT(*)\n160\n", so expected strings
        // include the header and the trailing newline.
        return RunCli(home, {"sql", "--user", "ADMIN", statement}).out;
    }
    QStringList importArgs(const QString& file, const QStringList& extra = {})
    {
        // The file comes last, after the extra options. badInput relies on this when it splices
        // its own options in before the file.
        return QStringList{"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "--month",
                           "2026-12"}
               + extra + QStringList{file};
    }

private Q_SLOTS:
    void exampleImportsCleanly()
    {
        const QString home = freshHome("xlsx");
        // --yes answers the confirmation question that would otherwise stop the import.
        const CliResult r = RunCli(home, importArgs(examples + "/order_2026-12.xlsx", {"--yes"}));
        QCOMPARE(r.exitCode, 0);
        // SkipEmptyParts drops the empty piece after the final newline, so last() is the closing
        // rule of dashes.
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("자료검사중..."));
        QVERIFY(lines.contains(QStringLiteral("160건의 자료를 가져오기 하였습니다.")));
        QVERIFY(lines.last().startsWith(QStringLiteral("----")));
        // The completion message goes to stderr, not stdout.
        QVERIFY(r.err.contains(QStringLiteral("작업이 완료되었습니다.")));

        // Each of the 160 imported cells gives one sale slip, one purchase slip and one order
        // line, and the order lines' seq reaches 160.
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n160\n"));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM buy"), QStringLiteral("COUNT(*)\n160\n"));
        QCOMPARE(sql(home, "SELECT COUNT(*), MAX(seq) FROM ordbook_d"), QStringLiteral("COUNT(*)\tMAX(seq)\n160\t160\n"));
        // One order header for the sheet, carrying the sheet's grade and the first day of the
        // month.
        QCOMPARE(sql(home, "SELECT bigo, orddate FROM ordbook_m"), QStringLiteral("bigo\torddate\n우수\t2026-12-01\n"));
        // Row 18, 진간장: 6 bottles on the 2nd, the tenth cell of that day.
        // Sale: 6 x 8,200 = 49,200 plus 10 % = 4,920. Purchase from 식자재
        // (prices include tax): 6 x 6,900 = 41,400 = 37,636 + 3,764.
        QCOMPARE(sql(home, "SELECT ccode, pcode, qnt, amount, tax, total, prnbigo FROM sale WHERE code = '261202000010'"),
                 QStringLiteral("ccode\tpcode\tqnt\tamount\ttax\ttotal\tprnbigo\n"
                                "K0001\t000041\t6\t49200\t4920\t54120\t한빛초\n"));
        // The purchase slip shares its sale's code. The code is the date 261202, the user code 00
        // and the cell number 0010, and the slip goes to supplier S0004.
        QCOMPARE(sql(home, "SELECT ccode, amount, tax, total FROM buy WHERE code = '261202000010'"),
                 QStringLiteral("ccode\tamount\ttax\ttotal\nS0004\t37636\t3764\t41400\n"));
        // Row 1, 양파, tax free: 3 kg on the 1st at 1,800.
        QCOMPARE(sql(home, "SELECT qnt, amount, tax, total FROM sale WHERE code = '261201000001'"),
                 QStringLiteral("qnt\tamount\ttax\ttotal\n3\t5400\t0\t5400\n"));
        // Balances carry exactly what the slips say; every product bought
        // what it sold, so the stock is back at its opening 30.
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM customer WHERE code = 'K0001' AND curn_baln_sale = "
                           "(SELECT SUM(total) FROM sale)"),
                 QStringLiteral("COUNT(*)\n1\n"));
        // COALESCE gives 0 to part-0 customers with no purchases, so those customers must also
        // have a zero balance.
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM customer WHERE part = 0 AND curn_baln_buy <> "
                           "(SELECT COALESCE(SUM(total), 0) FROM buy WHERE buy.ccode = customer.code)"),
                 QStringLiteral("COUNT(*)\n0\n"));
        // Every stock row must still hold 30, because each product bought exactly what it sold.
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM invn_real WHERE qnt <> 30"), QStringLiteral("COUNT(*)\n0\n"));
    }

    void xlsAndXlsxWriteTheSameRows()
    {
        const QString a = freshHome("same-a");
        const QString b = freshHome("same-b");
        QCOMPARE(RunCli(a, importArgs(examples + "/order_2026-12.xlsx", {"--yes"})).exitCode, 0);
        QCOMPARE(RunCli(b, importArgs(examples + "/order_2026-12.xls", {"--yes"})).exitCode, 0);
        // Sales and purchases go into one text ordered by code and customer. Comparing that whole
        // text checks every listed field across both file formats.
        const QString rows = "SELECT code, ccode, pcode, qnt, price, amount, tax, total, dealdate FROM sale "
                             "UNION ALL SELECT code, ccode, pcode, qnt, price, amount, tax, total, dealdate FROM buy "
                             "ORDER BY 1, 2";
        const QString fromXlsx = sql(a, rows);
        // 160 sales plus 160 purchases plus the header line gives 321 newlines.
        QCOMPARE(fromXlsx.count('\n'), 321);
        QCOMPARE(sql(b, rows), fromXlsx);
    }

    void withoutYesNothingIsImported()
    {
        const QString home = freshHome("no-yes");
        const CliResult r = RunCli(home, importArgs(examples + "/order_2026-12.xlsx"));
        // A declined question exits with 1, and the sale count shows nothing was written.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("엑셀자료 가져오기를 시작하시겠습니까?")));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n0\n"));
    }

    // --yes answers the ordinary questions but never the warning that the
    // sheet was imported before: a script run twice cannot double a month.
    // The second run goes in with --again and comes out again by undo.
    void secondImportNeedsAgainAndUndoTakesItBack()
    {
        const QString home = freshHome("again");
        const QString xlsx = examples + "/order_2026-12.xlsx";
        // The ledger gathers balances, stock and the slip and order counts into one sorted text,
        // so a single comparison covers everything an import touches. It holds no slip codes or
        // run numbers.
        const QString ledger = "SELECT code, curn_baln_sale, curn_baln_buy FROM customer UNION ALL "
                               "SELECT pcode, scode, qnt FROM invn_real UNION ALL "
                               "SELECT 'slips', COUNT(*), SUM(qnt) FROM sale UNION ALL SELECT 'orders', COUNT(*), 0 FROM ordbook_d "
                               "ORDER BY 1, 2";
        QCOMPARE(RunCli(home, importArgs(xlsx, {"--yes"})).exitCode, 0);
        const QString once = sql(home, ledger);

        // The .xls holds the same sheet as the imported .xlsx and is still refused as already
        // imported, so the check does not go by file name or format.
        CliResult r = RunCli(home, importArgs(examples + "/order_2026-12.xls", {"--yes"}));
        QCOMPARE(r.exitCode, 1);
        // The refusal names the earlier run, its user and its 160 rows, and then prints the abort
        // line.
        QVERIFY2(r.out.contains(QStringLiteral("이미 가져온 시트입니다.(가져오기번호 1: ")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral(", 관리자, 160건)\n작업중단!\n")));
        QVERIFY(r.err.contains(QStringLiteral("이미 가져온 시트입니다. 다시 가져오려면 --again 을 함께 주세요.")));
        // Under --yes alone the override question is never even asked.
        QVERIFY(!r.err.contains(QStringLiteral("그래도 가져오기를 하시겠습니까?")));
        QCOMPARE(sql(home, ledger), once);

        // With --again the override question is asked and --yes answers it, which doubles the
        // sales to 320.
        r = RunCli(home, importArgs(xlsx, {"--yes", "--again"}));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.contains(QStringLiteral("그래도 가져오기를 하시겠습니까?")));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n320\n"));

        // The refused .xls attempt left no run, so the --again import is number 2. Header plus
        // runs 1 and 2 makes three lines.
        r = RunCli(home, {"import", "runs", "--user", "ADMIN", "--customer", "K0001", "--month", "2026-12"});
        QCOMPARE(r.exitCode, 0);
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("번호\t거래처\t약칭\t거래월\t등급\t창고\t시트\t파일\t사용자\t시작\t종료\t건수\t상태"));
        // The user column shows the user code 00, not the login name.
        QVERIFY(lines.at(2).startsWith(QStringLiteral("2\tK0001\t한빛초\t2026-12\t우수\t1\t12월 한빛초(우수)\torder_2026-12.xlsx\t00\t")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral("\t160\t완료")));
        // A month with no runs prints only the header line.
        QCOMPARE(RunCli(home, {"import", "runs", "--user", "ADMIN", "--month", "2026-11"}).out.count('\n'), 1);

        // Without --yes and without a terminal the question takes its default, No.
        r = RunCli(home, {"import", "undo", "2", "--user", "ADMIN"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("가져오기 2번(K0001 2026-12, 160건)을 취소하시겠습니까?")));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n320\n"));

        r = RunCli(home, {"import", "undo", "2", "--user", "ADMIN", "--yes"});
        QCOMPARE(r.exitCode, 0);
        // The undo reports how many sale, purchase and order rows it removed.
        QCOMPARE(r.out, QStringLiteral("가져오기를 취소하였습니다.(번호 2, K0001 2026-12, 매출 160건, 매입 160건, 주문 160건)\n"));
        // Balances and stock are restored exactly, not just the slips deleted.
        QCOMPARE(sql(home, ledger), once);
        // The undone run stays in the listing, with its status followed by a space and further
        // text.
        QVERIFY(RunCli(home, {"import", "runs", "--user", "ADMIN"}).out.contains(QStringLiteral("\t160\t취소됨 ")));

        // A second undo of the same run, and an undo of an unknown run, both fail with exit 1 and
        // their own messages.
        r = RunCli(home, {"import", "undo", "2", "--user", "ADMIN", "--yes"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("이미 취소된 가져오기입니다.(번호 2)")));
        r = RunCli(home, {"import", "undo", "7", "--user", "ADMIN", "--yes"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("가져오기 내역이 없습니다.(번호 7)")));
        // A non-numeric run number and a month without a year are usage errors, exit 2.
        QCOMPARE(RunCli(home, {"import", "undo", "x", "--user", "ADMIN"}).exitCode, 2);
        QCOMPARE(RunCli(home, {"import", "runs", "--user", "ADMIN", "--month", "12"}).exitCode, 2);
        // None of the failed calls changed anything.
        QCOMPARE(sql(home, ledger), once);
    }

    // An undo killed at any moment leaves its run whole or undone, never
    // part of it: the process is killed at growing delays, and after each
    // kill the figures are those of one import or of two, matching the
    // run's mark.
    void killedUndoLeavesRunWholeOrUndone()
    {
        const QString home = freshHome("kill-undo");
        const QString xlsx = examples + "/order_2026-12.xlsx";
        const QString ledger = "SELECT code, curn_baln_sale, curn_baln_buy FROM customer UNION ALL "
                               "SELECT pcode, scode, qnt FROM invn_real UNION ALL "
                               "SELECT 'slips', COUNT(*), SUM(qnt) FROM sale UNION ALL SELECT 'orders', COUNT(*), 0 FROM ordbook_d "
                               "ORDER BY 1, 2";
        QCOMPARE(RunCli(home, importArgs(xlsx, {"--yes"})).exitCode, 0);
        const QString once = sql(home, ledger);
        QString twice;
        // run is the number of the newest import run. Starting at 1 forces a second import before
        // the first kill.
        int run = 1;
        bool sawWhole = false, sawUndone = false;
        for (int delay : {0, 40, 80, 120, 160, 200, 260, 320}) {
            // A fresh second run whenever the last one is gone.
            if (run == 1 || sql(home, QStringLiteral("SELECT COUNT(*) FROM importrun WHERE runno = %1 AND undoneat = ''").arg(run))
                                == QStringLiteral("COUNT(*)\n0\n")) {
                QCOMPARE(RunCli(home, importArgs(xlsx, {"--yes", "--again"})).exitCode, 0);
                ++run;
                // Because the ledger holds no codes or run numbers, every later second import
                // yields this same text, so it is captured only once.
                if (twice.isEmpty()) twice = sql(home, ledger);
            }
            // The program is started directly rather than through RunCli, so that it can be killed
            // mid-run.
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TAMARACK_HOME", home);
            env.insert("QT_QPA_PLATFORM", "offscreen");
            // The password variable is cleared so the child sees only the environment set here.
            env.remove("TAMARACK_PASSWORD");
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TAMARACK_CLI_PATH), {"import", "undo", QString::number(run), "--user", "ADMIN", "--yes"});
            QVERIFY(p.waitForStarted());
            // qSleep blocks the test thread. Delay 0 kills almost at once, and the longer delays
            // land during or after the undo.
            QTest::qSleep(delay);
            p.kill();
            p.waitForFinished();
            // The run's own mark decides which figures must hold. A half-done undo would match
            // neither once nor twice.
            const bool undone = sql(home, QStringLiteral("SELECT COUNT(*) FROM importrun WHERE runno = %1 AND undoneat <> ''")
                                              .arg(run))
                                == QStringLiteral("COUNT(*)\n1\n");
            QCOMPARE(sql(home, ledger), undone ? once : twice);
            (undone ? sawUndone : sawWhole) = true;
        }
        // Timing decides which outcomes occur, so they are only logged, not asserted.
        qInfo() << "killed while whole:" << sawWhole << "after undo:" << sawUndone;
    }

    void checkOnlyWritesNothing()
    {
        const QString home = freshHome("check");
        // --check reads and validates the sheet without importing, so no --yes is needed.
        const CliResult r = RunCli(home, importArgs(examples + "/order_2026-12.xls", {"--check"}));
        QCOMPARE(r.exitCode, 0);
        // 22 sheet rows give 160 importable cells.
        QCOMPARE(r.out, QStringLiteral("자료검사중...\n자료검사 통과: 22행, 160건을 가져올 수 있습니다.\n"));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n0\n"));
    }

    // Three suppliers renamed and five mappings gone: one run lists all of
    // them, each once with its rows, writes nothing and fails.
    void checkAllListsEveryProblemAtOnce()
    {
        const QString home = freshHome("check-all");
        // Changing the suppliers' aliases stops the sheet's supplier names from matching. Deleting
        // five K0001 mappings leaves five sheet items unmatched.
        for (const char* s : {"S0001", "S0002", "S0006"})
            RunCli(home, {"sql", "--user", "ADMIN", QStringLiteral("UPDATE customer SET compalias = 'old-%1' WHERE code = '%1'").arg(s)});
        RunCli(home, {"sql", "--user", "ADMIN", "DELETE FROM prodmatch WHERE ccode = 'K0001' AND pcode IN "
                             "('000003', '000021', '000024', '000029', '000059')"});
        const CliResult check = RunCli(home, importArgs(examples + "/order_2026-12.xlsx", {"--check"}));
        QCOMPARE(check.exitCode, 1);
        // Without --all, checking stops at the first problem: the progress line plus one problem
        // line.
        QCOMPARE(check.out.count('\n'), 2);   // the first problem only

        const CliResult r = RunCli(home, importArgs(examples + "/order_2026-12.xlsx", {"--check", "--all"}));
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.filter(QStringLiteral("등록되지 않은 매입처\t")).size(), 3);
        QCOMPARE(lines.filter(QStringLiteral("등록되지 않은 상품\t")).size(), 5);
        // A problem line gives the item's name, spec, unit and sheet row.
        QVERIFY(lines.contains(QStringLiteral("등록되지 않은 상품\t감자(수미)\t1kg\tkg\tRow:3")));
        // The last line totals the suppliers and products found.
        QCOMPARE(lines.last(), QStringLiteral("매입처 3건, 상품 5건"));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n0\n"));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM ordbook_m"), QStringLiteral("COUNT(*)\n0\n"));

        // The likeliest products for the five, best first.
        const CliResult suggest = RunCli(home, {"match", "suggest", "--user", "ADMIN", "--customer", "K0001", examples + "/order_2026-12.xlsx"});
        QCOMPARE(suggest.exitCode, 0);
        const QStringList out = suggest.out.split('\n', Qt::SkipEmptyParts);
        // Four lines per item, the item line and its ranked candidates, plus one closing total
        // line.
        QCOMPARE(out.size(), 5 * 4 + 1);
        const int potato = int(out.indexOf(QStringLiteral("Row:3\t감자(수미)\t1kg\tkg")));
        QVERIFY2(potato >= 0, qPrintable(suggest.out));
        // The best candidate for the potato row, ranked 1, is the product whose mapping was
        // deleted.
        QVERIFY2(out[potato + 1].startsWith(QStringLiteral("\t1\t000003\t감자\t")), qPrintable(out[potato + 1]));
        QCOMPARE(out.last(), QStringLiteral("상품 5건"));
        // Suggesting adds no mapping row with pcode 000000.
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM prodmatch WHERE ccode = 'K0001' AND pcode = '000000'"),
                 QStringLiteral("COUNT(*)\n0\n"));
    }

    void rowsSelectPartOfTheSheet()
    {
        const QString home = freshHome("rows");
        // --rows 18:18 takes only sheet row 18, the soy-sauce row with product 000041. --no-grade
        // gives the order header a different grade from the sheet's own.
        const CliResult r = RunCli(home, importArgs(examples + "/order_2026-12.xlsx", {"--yes", "--rows", "18:18", "--no-grade"}));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(sql(home, "SELECT DISTINCT pcode FROM sale"), QStringLiteral("pcode\n000041\n"));
        QCOMPARE(sql(home, "SELECT bigo FROM ordbook_m"), QStringLiteral("bigo\n일반\n"));
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString xlsx = examples + "/order_2026-12.xlsx";
        // Malformed ranges are usage errors, exit 2, and their text is not checked.
        QTest::addRow("reversed range") << QStringList{"--rows", "5:2"} << xlsx << 2 << "";
        QTest::addRow("letters range") << QStringList{"--rows", "a:b"} << xlsx << 2 << "";
        QTest::addRow("month 13") << QStringList{"--month", "2026-13"} << xlsx << 1 << "거래월이 잘못입력되었습니다.";
        // A code containing a quote is reported as unknown, echoed back as given.
        QTest::addRow("unknown customer") << QStringList{"--customer", "X'1"} << xlsx << 1 << "등록되지 않은 매출처입니다.(X'1)";
        QTest::addRow("unknown warehouse") << QStringList{"--warehouse", "9"} << xlsx << 1 << "등록되지 않은 창고입니다.(9)";
        QTest::addRow("missing sheet") << QStringList{"--sheet", "없는시트"} << xlsx << 1 << "시트가 없습니다";
        QTest::addRow("empty sheet") << QStringList{"--sheet", "메모"} << xlsx << 1 << "자료가 없습니다";
        QTest::addRow("not a workbook") << QStringList{} << QStringLiteral(TAMARACK_TEST_DATA "/word_document.doc") << 1
                                        << "엑셀파일이 아니거나, 지원되지 않는 버전입니다.";
        QTest::addRow("text file") << QStringList{} << QStringLiteral(TAMARACK_TEST_DATA "/../../README.md") << 1
                                   << "엑셀파일이 아니거나, 지원되지 않는 버전입니다.";
        QTest::addRow("damaged xls") << QStringList{} << QStringLiteral(TAMARACK_TEST_DATA "/damaged-order-sheet.xls") << 1
                                     << "파일이 손상되었거나";
        // One cell moved to XFD1048576: refused from the cells, not built as a table that large.
        QTest::addRow("data past an order sheet's bounds")
            << QStringList{} << QStringLiteral(TAMARACK_TEST_DATA "/last-cell-reference.xlsx") << 1
            << "시트가 너무 커서 열 수 없습니다. (최대 20,000행 × 200열) XFD1048576 칸에 자료가 있습니다.";
    }
    void badInput()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The static home is created on the first data row and shared by all rows. The empty-sales
        // check in each row also catches a leak from an earlier row.
        static QString home = freshHome("bad");
        QStringList args = importArgs(file, QStringList{"--yes"});
        // Later options replace the defaults given before them.
        args = args.mid(0, args.size() - 1) + extra + QStringList{file};
        const CliResult r = RunCli(home, args);
        QCOMPARE(r.exitCode, exitCode);
        if (!message.isEmpty()) QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(sql(home, "SELECT COUNT(*) FROM sale"), QStringLiteral("COUNT(*)\n0\n"));
    }

    void wrongPasswordIsRefused()
    {
        const QString home = freshHome("pwd");
        const QStringList args = {"import", "--user", "CLERK", "--customer", "K0001", "--warehouse", "1",
                                  "--month", "2026-12", "--yes", examples + "/order_2026-12.xlsx"};
        // RunCli's third argument is the password. CLERK with a wrong one is refused with exit 1.
        QCOMPARE(RunCli(home, args, "wrong").exitCode, 1);
        QCOMPARE(RunCli(home, {"rights", "grant", "--user", "ADMIN", "--to", "01", "--menu", "FrmTool_BatchSale2"}).exitCode,
                 0);
        // Once the import menu is granted to user 01, the right password lets the import through.
        QCOMPARE(RunCli(home, args, "1234").exitCode, 0);
        // The seventh and eighth characters of a slip code hold the importing user's code, as 00
        // does for ADMIN in 261202000010. So 01 shows the clerk wrote every slip.
        QCOMPARE(sql(home, "SELECT DISTINCT SUBSTR(code, 7, 2) FROM sale"), QStringLiteral("SUBSTR(code, 7, 2)\n01\n"));
    }

    // Two clerks importing at the same moment: both complete, and no code is
    // given twice; on the embedded file and on a shared server.
    void concurrentImportsBothComplete_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addRow("sqlite") << false;
        QTest::addRow("postgresql") << true;
    }
    void concurrentImportsBothComplete()
    {
        QFETCH(bool, server);
        // The server row gets its own home, and its data lives in the test database named by --db.
        QString home = tmp.path() + QStringLiteral("/concurrent-") + (server ? "pg" : "sqlite");
        QStringList db;
        std::optional<ScopedPgTestDatabase> serverDatabase;
        if (server) {
            // On CI a missing server variable fails the test, so the server row cannot pass by
            // skipping.
            if (qEnvironmentVariableIsEmpty("TAMARACK_TEST_PG")) {
                if (!qEnvironmentVariableIsEmpty("CI")) QFAIL("TAMARACK_TEST_PG is not set: the server test must run");
                QSKIP("no PostgreSQL test server");
            }
            // The optional holds the test database only for the server row and keeps it until the
            // test returns.
            serverDatabase.emplace();
            // These options go on every call, init and sql included, so all of them use the same
            // database.
            db = QStringList{"--db", serverDatabase->uri()};
            QCOMPARE(RunCli(home, QStringList{"init", "--demo"} + db).exitCode, 0);
        } else {
            home = freshHome("concurrent");
        }
        // Queries the shared database with ADMIN, adding the server options when present.
        auto query = [&](const QString& statement) { return RunCli(home, QStringList{"sql", "--user", "ADMIN"} + db + QStringList{statement}).out; };
        QProcess p1, p2;
        // Both processes are started before either is waited on, so their imports overlap.
        for (QProcess* p : {&p1, &p2}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TAMARACK_HOME", home);
            env.insert("QT_QPA_PLATFORM", "offscreen");
            p->setProcessEnvironment(env);
            // The same sheet twice on purpose: --again lets the second in.
            p->start(QStringLiteral(TAMARACK_CLI_PATH),
                     importArgs(examples + "/order_2026-12.xlsx", QStringList{"--yes", "--again"} + db));
        }
        // Each process gets up to two minutes.
        QVERIFY(p1.waitForFinished(120000));
        QVERIFY(p2.waitForFinished(120000));
        QCOMPARE(p1.exitCode(), 0);
        QCOMPARE(p2.exitCode(), 0);
        // As many distinct codes as slips means no code was handed out twice.
        QCOMPARE(query("SELECT COUNT(*) AS n, COUNT(DISTINCT code) AS d FROM sale"), QStringLiteral("n\td\n320\t320\n"));
        QCOMPARE(query("SELECT COUNT(*) AS n, COUNT(DISTINCT code) AS d FROM buy"), QStringLiteral("n\td\n320\t320\n"));
        // One order header per run.
        QCOMPARE(query("SELECT COUNT(*) AS n FROM ordbook_m"), QStringLiteral("n\n2\n"));
        QCOMPARE(query("SELECT COUNT(*) AS n FROM ordbook_d"), QStringLiteral("n\n320\n"));
        // Each cell twice: the day's order of 6 bottles of 진간장 on the 2nd is
        // there from both runs, and the balances hold exactly both runs.
        QCOMPARE(query("SELECT COUNT(*) AS n, SUM(total) AS t FROM sale WHERE pcode = '000041' AND dealdate = '2026-12-02'"),
                 QStringLiteral("n\tt\n2\t108240\n"));
        QCOMPARE(query("SELECT COUNT(*) AS n FROM customer WHERE code = 'K0001' AND curn_baln_sale = (SELECT SUM(total) FROM sale)"),
                 QStringLiteral("n\n1\n"));
        QCOMPARE(query("SELECT COUNT(*) AS n FROM customer WHERE part = 0 AND curn_baln_buy <> "
                       "(SELECT COALESCE(SUM(total), 0) FROM buy WHERE buy.ccode = customer.code)"),
                 QStringLiteral("n\n0\n"));
        // Stock is back at 30 after both runs, as after one.
        QCOMPARE(query("SELECT COUNT(*) AS n FROM invn_real WHERE qnt <> 30"), QStringLiteral("n\n0\n"));
    }

    void serverLocationErrors()
    {
        if (qEnvironmentVariableIsEmpty("TAMARACK_TEST_PG")) QSKIP("no PostgreSQL test server");
        const QString home = tmp.path() + QStringLiteral("/pg-errors");
        // A database that does not exist fails the connection with exit 1, and the error names the
        // database.
        CliResult r = RunCli(home, {"sql", "--user", "ADMIN", "--db", PgUri("no_such_database"), "SELECT 1"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("DB 연결 실패")) && r.err.contains(QStringLiteral("no_such_database")),
                 qPrintable(r.err));
        QString withPassword = PgUri("no_such_database");
        // A password is put into the user part of the URI. The error output must not echo it.
        withPassword.replace("postgres@", "postgres:s3cret@");
        r = RunCli(home, {"sql", "--user", "ADMIN", "--db", withPassword, "SELECT 1"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.contains(QStringLiteral("s3cret")));
        // init refuses a database that already holds tables.
        const ScopedPgTestDatabase existing;
        // The first init on an empty database succeeds, and the second must find tables and
        // refuse.
        QCOMPARE(RunCli(home, {"init", "--db", existing.uri()}).exitCode, 0);
        r = RunCli(home, {"init", "--db", existing.uri()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("이미 테이블이 있는 데이터베이스입니다")));
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cli_import.moc"
