/*
 * Checks that commands run for a user are refused to the demo clerk until the matching menu right
 * is granted, and that sql and zip import need the administrator. The home is a temporary
 * directory that initTestCase seeds with demo data and a one-line postal file. Each data row runs
 * its command as CLERK with password 1234 and expects exit 1, the refusal on stderr, empty stdout
 * and an unchanged state(). It then grants the right to user 01, runs the command again, and
 * revokes the right so the next row starts without it.
 */
#include "support/test_env.h"

#include <QFile>
#include <QtTest>

// Every command that acts for a user asks what the desktop program asks
// before the window doing the same work: the demo clerk, who holds no
// right, is refused with the window's text and exit 1 and nothing changes;
// once granted, the same call goes through. `sql` and `zip import` stay the
// administrator's.
class TestCliRights : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    const QString examples = QStringLiteral(TAMARACK_TEST_DATA "/../../examples");

    QString sql(const QString& statement)
    {
        // Returns the line after the header, the first row's value.
        return RunCli(home.path(), {"sql", "--user", "ADMIN", statement}).out.section(u'\n', 1, 1);
    }
    QString state()
    {
        // Joins the sale count, the mapping count and office 1's name with slashes, so one
        // comparison spots a change to any of them.
        return sql(QStringLiteral("SELECT (SELECT COUNT(*) FROM sale) || '/' || (SELECT COUNT(*) FROM prodmatch) || '/' "
                                  "|| (SELECT compname FROM office WHERE code = 1)"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(RunCli(home.path(), {"init", "--demo"}).exitCode, 0);
        QFile zip(home.path() + QStringLiteral("/zip.txt"));
        QVERIFY(zip.open(QIODevice::WriteOnly));
        // One tab-separated postal line for the zip import row to read.
        zip.write("04780\t서울특별시\t성동구\t성수동1가\t\n");
    }

    void clerkWithoutTheRightIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refusal");
        // The right is a menu name passed to rights grant.
        QTest::addColumn<QString>("right");   // "" for the administrator's commands
        const QString import = QStringLiteral("해당메뉴[엑셀가져오기(Norvale전용)] 사용권한이 없습니다.");
        const QString match = QStringLiteral("해당메뉴[외부상품매칭] 사용권한이 없습니다.");
        QTest::addRow("import") << QStringList{"import", "--customer", "K0001", "--warehouse", "1", "--month", "2026-12",
                                               "--yes", examples + "/order_2026-12.xlsx"}
                                << import << "FrmTool_BatchSale2";
        QTest::addRow("import runs") << QStringList{"import", "runs"} << import << "FrmTool_BatchSale2";
        QTest::addRow("import undo") << QStringList{"import", "undo", "1", "--yes"} << import << "FrmTool_BatchSale2";
        QTest::addRow("notes") << QStringList{"notes", "list", "--from", "2026-12-01", "--to", "2026-12-05"}
                               << QStringLiteral("해당메뉴[납품서(Norvale전용)] 사용권한이 없습니다.") << "FrmRPT_nappum2";
        QTest::addRow("buylist") << QStringList{"buylist", "--date", "2026-12-02"}
                                 << QStringLiteral("해당메뉴[구매할 상품 등록] 사용권한이 없습니다.") << "FrmRPT_todaybuy";
        QTest::addRow("match add") << QStringList{"match", "add", "--customer", "K0001", "--name", "새 이름", "--product",
                                                  "000001"}
                                   << match << "FrmProd_match";
        QTest::addRow("match list") << QStringList{"match", "list", "--customer", "K0001"} << match << "FrmProd_match";
        QTest::addRow("customers") << QStringList{"find", "customer", "한빛"}
                                   << QStringLiteral("해당메뉴[거래처 추가/수정] 사용권한이 없습니다.") << "Cust_Save";
        QTest::addRow("products") << QStringList{"find", "product", "양파"}
                                  << QStringLiteral("해당메뉴[상품 추가/수정] 사용권한이 없습니다.") << "Prod_Save";
        QTest::addRow("sql") << QStringList{"sql", "UPDATE office SET compname = 'x' WHERE code = 1"}
                             << QStringLiteral("SQL 문장은 관리자(00)만 실행할 수 있습니다.") << QString();
        QTest::addRow("zip import") << QStringList{"zip", "import", home.path() + "/zip.txt"}
                                    << QStringLiteral("우편번호는 관리자(00)만 가져올 수 있습니다.") << QString();
    }
    void clerkWithoutTheRightIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refusal);
        QFETCH(QString, right);
        // The clerk's --user goes after the command's own arguments.
        const QStringList asClerk = args + QStringList{"--user", "CLERK"};
        const QString before = state();
        CliResult r = RunCli(home.path(), asClerk, "1234");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(state(), before);

        // The administrator-only commands have no right to grant.
        if (right.isEmpty()) return;
        QCOMPARE(RunCli(home.path(), {"rights", "grant", "--user", "ADMIN", "--to", "01", "--menu", right}).exitCode, 0);
        r = RunCli(home.path(), asClerk, "1234");
        // With the right granted the refusal text must be gone, whatever else the call does.
        QVERIFY2(!r.err.contains(refusal), qPrintable(r.err));
        // The undo of a run that does not exist fails for its own reason.
        if (args.at(1) != QLatin1String("undo")) QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Revoking keeps the granted right from reaching the following rows.
        QCOMPARE(RunCli(home.path(), {"rights", "revoke", "--user", "ADMIN", "--to", "01", "--menu", right}).exitCode, 0);
    }

    // The read-only sheet listing and a new database need nobody.
    void someCommandsNeedNoUser()
    {
        // Neither listing a sheet's names nor creating a database in another empty directory takes
        // a --user.
        QCOMPARE(RunCli(home.path(), {"sheet", "--list", examples + "/order_2026-12.xlsx"}).exitCode, 0);
        QTemporaryDir other;
        QCOMPARE(RunCli(other.path(), {"init"}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestCliRights)
#include "tst_cli_rights.moc"
