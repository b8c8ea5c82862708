/*
 * Runs InitApp where no database exists, under three pairs of answers. When creation is accepted,
 * it checks the demo-data prompt and whether product rows were loaded. It then checks that the
 * login window takes the hint straight through to user 00. DestroyApp ends both paths.
 */
#include "support/test_env.h"

#include "db/startup.h"
#include "rules/login.h"
#include "ui/app/first_start.h"
#include "ui/app/frm_login.h"

#include <QLineEdit>
#include <QtTest>

// The first start on a new computer: the program asks whether to create
// the database and then whether to load the demo data; the login window
// that follows offers ADMIN with the empty-password hint.
class TestFirstStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStart_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("demo");
        QTest::newRow("create with demo data") << true << true;
        QTest::newRow("create empty") << true << false;
        QTest::newRow("refuse") << false << false;
    }
    void firstStart()
    {
        QFETCH(bool, create);
        QFETCH(bool, demo);
        TestEnv env(false);
        // Answers are queued in asking order, creation first. On refusal the second answer goes
        // unused.
        env.prompter().queue(create ? Answer::Yes : Answer::No);
        env.prompter().queue(demo ? Answer::Yes : Answer::No);
        const InitResult init = InitApp(true);
        QCOMPARE(init.ok, create);
        QCOMPARE(init.created, create);
        if (!create) {
            // Refusing leaves no SQLite file at the location InitApp reports.
            QVERIFY(!QFile::exists(init.location.sqliteFile()));
            DestroyApp();
            return;
        }
        QCOMPARE(OfferDemoData(), demo);
        const QList<Prompt>& asked = env.prompter().prompts();
        // Only the creation and demo-data questions were asked.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().text, QStringLiteral("새 데이터베이스에 예제 자료(거래처, 상품, 재고)를 넣으시겠습니까?\n\n"
                                                   "처음 사용해 보실 때만 선택하세요."));
        QCOMPARE(asked.last().defaultAnswer, Answer::No);
        QCOMPARE(CountRows(QStringLiteral("product_m")) > 0, demo);

        FrmLogin login;
        QCOMPARE(login.txtUser()->text(), QStringLiteral("ADMIN"));
        QCOMPARE(login.txtPass()->text(), QStringLiteral("엔터를 치세요"));
        // The password box holds only the hint, yet the login is accepted.
        login.login();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(LoginUser().userCode, QStringLiteral("00"));
        DestroyApp();
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_first_start.moc"
