/*
 * Checks login, the login log, password storage and menu rights through the command-line tool on
 * one home that initTestCase sets up once. That setup adds a second office and two users through
 * the sql helper: KIM with a plain-text password and LEE hidden with an empty one. The slots share
 * that database and run in order, so later ones see what earlier ones left: KIM's password is
 * hashed by logins before passwordsEndAsHashes, and rights finds a menu name registered by the
 * import run earlier. demoClerk alone uses a separate home.
 */
#include "support/test_env.h"

#include <QtTest>

class TestCliUser : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    // Runs as ADMIN with no password and returns only standard output: a header line, then
    // tab-separated rows, each ending in a newline.
    QString sql(const QString& statement)
    {
        return RunCli(home.path(), {"sql", "--user", "ADMIN", statement}).out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(RunCli(home.path(), {"init"}).exitCode, 0);
        sql(QStringLiteral("INSERT INTO office (code, compname) VALUES (2, '지점')"));
        // KIM belongs to the new office 2 and has the plain password pw.
        sql(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('01', 'KIM', 'pw', '김철수', 2)"));
        // LEE is hidden and has an empty password.
        sql(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode, hidden) VALUES ('02', 'LEE', '', '이영희', 1, 1)"));
    }

    void whoamiForTheReservedAdministrator()
    {
        const CliResult r = RunCli(home.path(), {"whoami", "--user", "ADMIN"});
        QCOMPARE(r.exitCode, 0);
        // The reserved administrator has code 00 in office 1 and logs in here with no password
        // given.
        QCOMPARE(r.out, QStringLiteral("login_id\tADMIN\nuser_code\t00\nuser_name\t관리자\noffice_code\t1\n"
                                       "office_name\t본사\nbuy_price_hide\t0\n"));
        QCOMPARE(r.err, QString());
    }

    void loginFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("exitCode");
        // Every refused login exits 1 with the same message; LEE is refused though its empty
        // password matches, since it is hidden, and a call without --user is a usage error, exit
        // 2.
        QTest::addRow("wrong password") << QStringList({"whoami", "--user", "KIM"}) << QByteArray("nope") << 1;
        QTest::addRow("unset password") << QStringList({"whoami", "--user", "KIM"}) << QByteArray() << 1;
        QTest::addRow("hidden user") << QStringList({"whoami", "--user", "LEE"}) << QByteArray("") << 1;
        QTest::addRow("unknown user") << QStringList({"whoami", "--user", "PARK"}) << QByteArray("") << 1;
        QTest::addRow("no user given") << QStringList({"whoami"}) << QByteArray() << 2;
    }
    void loginFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, password);
        QFETCH(int, exitCode);
        const CliResult r = RunCli(home.path(), args, password);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, QString());
        if (exitCode == 1) QVERIFY2(r.err.startsWith(QStringLiteral("유저명과 암호가 일치하지 않습니다.\n")), qPrintable(r.err));
    }

    void userLoginIsLogged()
    {
        sql(QStringLiteral("DELETE FROM userlog"));
        // Both the login id and the password are given in another case than stored, and the login
        // still succeeds.
        const CliResult r = RunCli(home.path(), {"whoami", "--user", "kim"}, "PW");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("login_id\tKIM\nuser_code\t01\nuser_name\t김철수\noffice_code\t2\noffice_name\t지점\n")));
        // The log was emptied first, so exactly one row remains: the user's code and the login
        // marker.
        QCOMPARE(sql(QStringLiteral("SELECT ucode, bigo FROM userlog")), QStringLiteral("ucode\tbigo\n01\t◈로그인\n"));
    }

    // A login whose log row cannot be written does not report success.
    void whoamiFailsWhenTheLoginCannotBeLogged()
    {
        // The trigger makes every insert into userlog abort; it is dropped right after the call so
        // later slots can log in again.
        sql(QStringLiteral("CREATE TRIGGER nolog BEFORE INSERT ON userlog BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        const CliResult r = RunCli(home.path(), {"whoami", "--user", "KIM"}, "pw");
        sql(QStringLiteral("DROP TRIGGER nolog"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("disk is full")), qPrintable(r.err));
    }

    // What a clerk typed reaches messages with its control characters made
    // visible, never as escape sequences for the terminal.
    void controlCharactersAreShownNotSent()
    {
        // ESC and BEL inside the user name, with a sequence that would clear a terminal.
        const CliResult r = RunCli(home.path(), {"whoami", "--user", "KIM\x1b[2J\x07"}, "pw");
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.contains(QChar(0x1b)));
        QVERIFY(!r.err.contains(QChar(0x07)));
        const CliResult imp = RunCli(home.path(), {"import", "--user", "ADMIN", "--customer", "K\x1b]0;x\x07", "--warehouse", "1",
                                                   "--month", "2026-12", "--check", QStringLiteral(TAMARACK_TEST_DATA "/../../examples/order_2026-12.xlsx")});
        QCOMPARE(imp.exitCode, 1);
        // Control characters come out in caret notation, ESC as ^[ and BEL as ^G.
        QVERIFY2(imp.err.contains(QStringLiteral("등록되지 않은 매출처입니다.(K^[]0;x^G)")), qPrintable(imp.err));
    }

    // Passwords written in plain text (here by `sql`) end as hashes once
    // their users log in; no output shows a password.
    void passwordsEndAsHashes()
    {
        // Pw logs in against the stored pw, and that login rewrites the plain value as an argon2id
        // hash.
        const CliResult r = RunCli(home.path(), {"whoami", "--user", "KIM"}, "Pw");
        QCOMPARE(r.exitCode, 0);
        const QStringList rows = sql(QStringLiteral("SELECT loginid, loginpwd FROM local_user ORDER BY code")).split(u'\n');
        // Five pieces: the header, three users and the empty piece after the last newline.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], QStringLiteral("loginid\tloginpwd"));
        // ADMIN and LEE still hold empty passwords; LEE, being hidden, never logged in to have one
        // hashed.
        QCOMPARE(rows[1], QStringLiteral("ADMIN\t"));
        QVERIFY2(rows[2].startsWith(QStringLiteral("KIM\t$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(rows[2]));
        QCOMPARE(rows[3], QStringLiteral("LEE\t"));
        // The hash accepts the password in another case, as the plain value did, and still refuses
        // a different one.
        QCOMPARE(RunCli(home.path(), {"whoami", "--user", "KIM"}, "pw").exitCode, 0);
        QCOMPARE(RunCli(home.path(), {"whoami", "--user", "KIM"}, "pw2").exitCode, 1);
    }

    void demoClerk()
    {
        // A separate home, so the demo data stays out of the shared one.
        QTemporaryDir demo;
        QCOMPARE(RunCli(demo.path(), {"init", "--demo"}).exitCode, 0);
        const QString rows = RunCli(demo.path(), {"sql", "--user", "ADMIN", "SELECT loginid, loginpwd FROM local_user WHERE code = '01'"}).out;
        QVERIFY2(rows.startsWith(QStringLiteral("loginid\tloginpwd\nCLERK\t$argon2id$")), qPrintable(rows));
        // The demo clerk's password is stored only as a hash, never as the digits used to log in.
        QVERIFY(!rows.contains(QStringLiteral("1234")));
        const CliResult r = RunCli(demo.path(), {"whoami", "--user", "clerk"}, "1234");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("user_code\t01\nuser_name\t이수진\n")));
        QCOMPARE(RunCli(demo.path(), {"whoami", "--user", "CLERK"}, "12345").exitCode, 1);
    }

    void rights()
    {
        // The menu name is given in mixed case and echoed in upper case with the user code.
        CliResult r = RunCli(home.path(), {"rights", "grant", "--user", "ADMIN", "--to", "01", "--menu", "BuyPriceHide"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("granted\tBUYPRICEHIDE\t01\n"));
        // The grant shows in KIM's whoami as buy_price_hide 1.
        QVERIFY(RunCli(home.path(), {"whoami", "--user", "KIM"}, "pw").out.contains(QStringLiteral("buy_price_hide\t1\n")));
        r = RunCli(home.path(), {"rights", "list", "--user", "ADMIN", "--to", "01"});
        QCOMPARE(r.out, QStringLiteral("BUYPRICEHIDE\t매입가 숨김(특정화면)\t01\t김철수\n"));

        // A name with a quote is refused as unknown; user 09 does not exist and is refused as
        // well.
        r = RunCli(home.path(), {"rights", "grant", "--user", "ADMIN", "--to", "01", "--menu", "Frm'X"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("알 수 없는 메뉴 이름입니다")));
        r = RunCli(home.path(), {"rights", "grant", "--user", "ADMIN", "--to", "09", "--menu", "Prod_Save"});
        QCOMPARE(r.exitCode, 1);
        // KIM may log in but not manage rights, which only the administrator may.
        r = RunCli(home.path(), {"rights", "list", "--user", "KIM"}, "pw");
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("관리자(00)만")));
        // A missing --menu and an unknown subcommand are usage errors, exit 2.
        QCOMPARE(RunCli(home.path(), {"rights", "grant", "--user", "ADMIN", "--to", "01"}).exitCode, 2);
        QCOMPARE(RunCli(home.path(), {"rights", "lend", "--user", "ADMIN"}).exitCode, 2);

        // Revoke matches the name without regard to case.
        r = RunCli(home.path(), {"rights", "revoke", "--user", "ADMIN", "--to", "01", "--menu", "buypricehide"});
        QCOMPARE(r.out, QStringLiteral("revoked\tBUYPRICEHIDE\t01\n"));
        // The name stays registered, as does the import's, asked for by the
        // administrator's import above.
        QCOMPARE(sql(QStringLiteral("SELECT menuname FROM app_menu ORDER BY menuname")),
                 QStringLiteral("menuname\nBUYPRICEHIDE\nFRMTOOL_BATCHSALE2\n"));
        // Revoking removed the only grant, leaving priv_menu empty.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM priv_menu")), QStringLiteral("COUNT(*)\n0\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliUser)
#include "tst_cli_user.moc"
