/*
 * Checks the program's help and its usage errors, neither of which needs a database. Every help
 * form must exit 0, leave stderr empty, start stdout with the command's usage line and carry the
 * exit-code legend. The forms are --help, -h and help for the whole program, and a command's own
 * --help or help followed by the command. Every wrong call must exit 2 with empty stdout and
 * exactly two stderr lines: the problem, then a pointer to the nearest command's help. Both tests
 * share one temporary home, which help must leave empty, and the data functions supply the cases
 * row by row.
 */
#include "support/test_env.h"

#include <QDir>
#include <QtTest>

// The command line explains itself: help on stdout (so that it pipes into a
// pager) with exit 0, a wrong call as one line naming the problem and a hint
// to the command's help.
class TestCliHelp : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void helpGoesToStdout_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usageLine");
        // When examples is true the help must also hold an example section; false only skips that
        // check, as for the group commands match, notes and find.
        QTest::addColumn<bool>("examples");
        // The general usage line is shared by the three ways of asking for the whole program's
        // help.
        const QString program = QStringLiteral("사용법: tamarack-cli 명령 [옵션]");
        QTest::addRow("--help") << QStringList{"--help"} << program << true;
        QTest::addRow("-h") << QStringList{"-h"} << program << true;
        QTest::addRow("help") << QStringList{"help"} << program << true;
        QTest::addRow("init") << QStringList{"init", "--help"} << "사용법: tamarack-cli init [--db 위치] [--demo]" << true;
        QTest::addRow("sql") << QStringList{"sql", "--help"} << "사용법: tamarack-cli sql --user 관리자아이디 [--db 위치] \"문장\""
                             << true;
        const QString import = QStringLiteral("사용법: tamarack-cli import --user 아이디 --customer 거래처코드 "
                                              "--warehouse 창고코드 --month YYYY-MM [옵션] 파일");
        QTest::addRow("import") << QStringList{"import", "--help"} << import << true;
        // Adding --check does not change import's usage line.
        QTest::addRow("import --check") << QStringList{"import", "--check", "--help"} << import << true;
        // -h at the end of a half-typed import, with required options still missing, shows help
        // and exits 0 rather than reporting the missing options.
        QTest::addRow("import, half typed")
            << QStringList{"import", "--user", "ADMIN", "--month", "2026-12", "-h"} << import << true;
        QTest::addRow("import runs") << QStringList{"import", "runs", "--help"}
                                     << "사용법: tamarack-cli import runs --user 아이디 [--customer 거래처코드] [--month YYYY-MM] [--db 위치]"
                                     << true;
        QTest::addRow("import undo") << QStringList{"import", "undo", "--help"}
                                     << "사용법: tamarack-cli import undo 번호 --user 아이디 [--yes] [--db 위치]" << true;
        // The match group's help lists its sub-commands and is not required to carry examples.
        QTest::addRow("match") << QStringList{"match", "--help"} << "사용법: tamarack-cli match list|add|suggest [옵션]"
                               << false;
        QTest::addRow("match list") << QStringList{"match", "list", "--help"}
                                    << "사용법: tamarack-cli match list --user 아이디 --customer 거래처코드 [--db 위치]" << true;
        QTest::addRow("match add") << QStringList{"match", "add", "-h"}
                                   << "사용법: tamarack-cli match add --user 아이디 --customer 거래처코드 --name 상품명 --product "
                                      "상품코드 [--spec 규격] [--unit 단위] [--extcode 외부코드] [--db 위치]"
                                   << true;
        // help followed by a command path gives the same usage line as that command's own -h.
        QTest::addRow("match suggest") << QStringList{"help", "match", "suggest"}
                                       << "사용법: tamarack-cli match suggest --user 아이디 --customer 거래처코드 [--sheet 시트이름] "
                                          "[--db 위치] 파일"
                                       << true;
        QTest::addRow("whoami") << QStringList{"whoami", "--help"} << "사용법: tamarack-cli whoami --user 아이디 [--db 위치]"
                                << true;
        const QString rights = QStringLiteral("사용법: tamarack-cli rights list|grant|revoke --user 관리자아이디 "
                                              "[--to 사용자코드] [--menu 메뉴이름] [--db 위치]");
        QTest::addRow("rights") << QStringList{"rights", "--help"} << rights << true;
        // rights has one usage line for all its sub-commands, so grant shows the same help as
        // rights.
        QTest::addRow("rights grant") << QStringList{"rights", "grant", "--help"} << rights << true;
        QTest::addRow("sheet") << QStringList{"sheet", "--help"} << "사용법: tamarack-cli sheet 파일 [--list | --sheet 시트이름]"
                               << true;
        QTest::addRow("notes") << QStringList{"notes", "--help"} << "사용법: tamarack-cli notes list|print [옵션]" << false;
        QTest::addRow("notes list") << QStringList{"notes", "list", "--help"}
                                    << "사용법: tamarack-cli notes list --user 아이디 --from YYYY-MM-DD --to YYYY-MM-DD "
                                       "[--customer 거래처코드] [--db 위치]"
                                    << true;
        QTest::addRow("notes print") << QStringList{"notes", "print", "--help"}
                                     << "사용법: tamarack-cli notes print --user 아이디 (--date 일자 | --from 일자 --to 일자) "
                                        "[--customer 거래처코드] [--grade 우수|일반] (--pdf 파일.pdf | --xlsx 파일.xlsx) "
                                        "[--db 위치]"
                                     << true;
        QTest::addRow("buylist") << QStringList{"buylist", "--help"}
                                 << "사용법: tamarack-cli buylist --user 아이디 --date YYYY-MM-DD [--save [--replace]] "
                                    "[--pdf 파일.pdf] [--db 위치]"
                                 << true;
        QTest::addRow("zip import") << QStringList{"zip", "import", "--help"} << "사용법: tamarack-cli zip import --user 관리자아이디 [--db 위치] 파일"
                                    << true;
        // Like match and notes, the find group's help is not required to carry examples.
        QTest::addRow("find") << QStringList{"find", "--help"}
                              << "사용법: tamarack-cli find customer|product|user|zip [옵션]" << false;
        QTest::addRow("find customer") << QStringList{"find", "customer", "--help"}
                                       << "사용법: tamarack-cli find customer --user 아이디 [검색어] [--filter 구분[,거래형태[,사무소]]] "
                                          "[--order code|name] [--db 위치]"
                                       << true;
        QTest::addRow("find product") << QStringList{"find", "product", "--help"}
                                      << "사용법: tamarack-cli find product --user 아이디 [검색어] [--order code|name] [--db 위치]"
                                      << true;
        QTest::addRow("find user") << QStringList{"find", "user", "--help"}
                                   << "사용법: tamarack-cli find user --user 아이디 [검색어] [--db 위치]" << true;
        QTest::addRow("find zip") << QStringList{"find", "zip", "--help"} << "사용법: tamarack-cli find zip [검색어] [--db 위치]"
                                  << true;
    }
    // Help needs no database and changes nothing: the program folder stays empty.
    void helpGoesToStdout()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usageLine);
        QFETCH(bool, examples);
        const CliResult r = RunCli(home.path(), args);
        QCOMPARE(r.exitCode, 0);
        // Help writes nothing to stderr.
        QCOMPARE(r.err, QString());
        // Only the first line of stdout is compared with the usage line; the rest of the text is
        // checked by contains.
        QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0), usageLine);
        QVERIFY2(r.out.contains(QStringLiteral("종료 코드: 0 성공, 1 실패, 2 잘못된 사용법\n")), qPrintable(r.out));
        // The example section must start on its own line, with an indented command line right
        // after its heading.
        if (examples) QVERIFY2(r.out.contains(QStringLiteral("\n예:\n  tamarack-cli ")), qPrintable(r.out));
        // The shared home must still be empty after every row, so no help form may create a
        // database, settings or folders.
        QVERIFY(QDir(home.path()).isEmpty());
    }

    void wrongCallIsOneLineAndTheHint_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        // With no arguments the hint points at the whole program's help.
        QTest::addRow("no command") << QStringList{} << "tamarack-cli: 명령이 없습니다.\n자세한 사용법: tamarack-cli --help\n";
        QTest::addRow("unknown command") << QStringList{"frobnicate"}
                                         << "tamarack-cli: 알 수 없는 명령입니다: frobnicate\n"
                                            "자세한 사용법: tamarack-cli --help\n";
        // --help after an unknown command is still an error with exit 2, not help.
        QTest::addRow("help of an unknown command") << QStringList{"frobnicate", "--help"}
                                                    << "tamarack-cli: 알 수 없는 명령입니다: frobnicate\n"
                                                       "자세한 사용법: tamarack-cli --help\n";
        // A missing required option is named, and the hint points at import's own help.
        QTest::addRow("import without --month")
            << QStringList{"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse", "1", "order.xlsx"}
            << "tamarack-cli: --month 옵션이 필요합니다.\n자세한 사용법: tamarack-cli import --help\n";
        // --month as the last word has no value to take, which gives a different message from an
        // option that is absent.
        QTest::addRow("option without its value") << QStringList{"import", "--user", "ADMIN", "--month"}
                                                  << "tamarack-cli: --month 옵션에 값이 필요합니다.\n"
                                                     "자세한 사용법: tamarack-cli import --help\n";
        // --rows 5:2 starts above its end and is refused as a usage error, with the given range
        // echoed back.
        QTest::addRow("import rows") << QStringList{"import", "--user", "ADMIN", "--customer", "K0001", "--warehouse",
                                                    "1", "--month", "2026-12", "--rows", "5:2", "order.xlsx"}
                                     << "tamarack-cli: --rows의 시작은 1 이상, 끝 이하여야 합니다: 5:2\n"
                                        "자세한 사용법: tamarack-cli import --help\n";
        // Errors in a sub-command point at that sub-command's own help, here import undo.
        QTest::addRow("undo without a number") << QStringList{"import", "undo", "--user", "ADMIN"}
                                               << "tamarack-cli: 취소할 가져오기 번호가 필요합니다.\n"
                                                  "자세한 사용법: tamarack-cli import undo --help\n";
        // A word where the run number belongs is refused, and the word is echoed back.
        QTest::addRow("undo of a word") << QStringList{"import", "undo", "x", "--user", "ADMIN"}
                                        << "tamarack-cli: 가져오기 번호는 import runs의 번호입니다: x\n"
                                           "자세한 사용법: tamarack-cli import undo --help\n";
        // A month must have the YYYY-MM form, so 12 alone is refused.
        QTest::addRow("runs of a bad month") << QStringList{"import", "runs", "--user", "ADMIN", "--month", "12"}
                                             << "tamarack-cli: --month는 YYYY-MM 입니다: 12\n"
                                                "자세한 사용법: tamarack-cli import runs --help\n";
        // An unknown option is named even when the rest of the call is complete.
        QTest::addRow("unknown option of a sub-command")
            << QStringList{"match", "suggest", "--user", "ADMIN", "--customer", "K0001", "--frob", "x", "order.xlsx"}
            << "tamarack-cli: 알 수 없는 옵션입니다: --frob\n자세한 사용법: tamarack-cli match suggest --help\n";
        // An unknown sub-command of a group points back at the group's help.
        QTest::addRow("unknown sub-command") << QStringList{"rights", "lend", "--user", "ADMIN"}
                                             << "tamarack-cli: 알 수 없는 하위 명령입니다: lend\n"
                                                "자세한 사용법: tamarack-cli rights --help\n";
        QTest::addRow("unknown kind to find") << QStringList{"find", "supplier", "x"}
                                              << "tamarack-cli: 무엇을 찾을지 customer, product, user, zip 중 하나로 "
                                                 "쓰세요.\n자세한 사용법: tamarack-cli find --help\n";
        QTest::addRow("notes without --user") << QStringList{"notes", "list", "--from", "2026-12-01", "--to", "2026-12-05"}
                                              << "tamarack-cli: --user 옵션이 필요합니다.\n"
                                                 "자세한 사용법: tamarack-cli notes list --help\n";
        // 2026-02-30 fits the YYYY-MM-DD shape but is not a real day, so the date check goes
        // beyond the format.
        QTest::addRow("a day that does not exist")
            << QStringList{"notes", "print", "--user", "ADMIN", "--date", "2026-02-30", "--pdf", "x.pdf"}
            << "tamarack-cli: --date의 날짜가 잘못되었습니다 (YYYY-MM-DD): 2026-02-30\n"
               "자세한 사용법: tamarack-cli notes print --help\n";
        // sql takes exactly one statement; a second positional word is named as extra.
        QTest::addRow("a word too many") << QStringList{"sql", "--user", "ADMIN", "SELECT 1", "SELECT 2"}
                                         << "tamarack-cli: 필요 없는 인자입니다: SELECT 2\n"
                                            "자세한 사용법: tamarack-cli sql --help\n";
        // --replace without --save is refused, even though each option is valid for buylist on its
        // own.
        QTest::addRow("options that go together") << QStringList{"buylist", "--user", "ADMIN", "--date", "2026-12-02",
                                                                 "--replace"}
                                                  << "tamarack-cli: --replace는 --save와 함께 씁니다.\n"
                                                     "자세한 사용법: tamarack-cli buylist --help\n";
    }
    void wrongCallIsOneLineAndTheHint()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        const CliResult r = RunCli(home.path(), args);
        QCOMPARE(r.exitCode, 2);
        // err is compared whole, so stderr must hold exactly these two lines and nothing more.
        QCOMPARE(r.err, err);
        // Nothing goes to stdout on a usage error.
        QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliHelp)
#include "tst_cli_help.moc"
