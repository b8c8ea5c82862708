// The user editor's save on the real engine: codes, password hashes, and
// what each user may change.
#include "core/password_hash.h"
#include "masters/user_store.h"
#include "support/test_env.h"

#include <QtTest>

using namespace user_store;

namespace {
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// Reads one column of the local_user row with that code straight from the table, so a test sees
// what was written, such as the hash, rather than what LoadUser returns. Code and column go into
// the SQL as they are.
QString stored(const QString& code, const QString& column)
{
    return MainDb().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM local_user WHERE code = '") + code
                           + QLatin1Char('\''))
        .toString();
}

// Sets code, login id and name only, and every other field keeps UserRecord's defaults. The tests
// pass an empty code together with autoCode so that the store picks the code.
UserRecord record(const QString& code, const QString& loginId, const QString& name)
{
    UserRecord r;
    r.code = code;
    r.loginId = loginId;
    r.name = name;
    return r;
}

// The brace list fills SaveUser's request as record, adding, autoCode and acting user. The acting
// user is whose rights are checked, and may differ from the record saved.
UserSaveResult save(const UserRecord& rec, bool adding, const QString& actingUser, bool autoCode = false)
{
    return SaveUser(MainDb(), {rec, adding, autoCode, actingUser});
}
} // namespace

// Each test gets a fresh environment from init, and cleanup drops it, so inserted rows never reach
// the next test. That fresh database already holds the administrator, code 00 with login id ADMIN:
// after one inserted clerk the table counts two rows.
class TestUserStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // Only all-digit tails count, the series starts at 1 after the prefix,
    // a full prefix is its own code, and a full series gives nothing.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("next");
        // Only the administrator's 00 exists, so the next code, two characters wide, is 01.
        QTest::addRow("after the administrator") << QStringList{} << "" << "01";
        QTest::addRow("highest plus one") << QStringList{"01", "05"} << "" << "06";
        // Of the codes starting with 1, only 1A exists, and its tail A is not all digits, so none
        // counts and the series starts at 11.
        QTest::addRow("a letter tail does not count") << QStringList{"05", "0X", "1A"} << "1" << "11";
        // The lower-case a still matches the stored A3: its tail 3 gives 4, placed after the
        // prefix as typed.
        QTest::addRow("lower-case prefix finds its codes") << QStringList{"A3"} << "a" << "a4";
        // A prefix as long as a code comes back as it is, although 05 is already in the table.
        QTest::addRow("full prefix") << QStringList{"05"} << "05" << "05";
        // 99 plus one needs three characters, so the result is empty.
        QTest::addRow("series full") << QStringList{"99"} << "" << "";
        // After prefix 7 the tail 9 would become 10, which does not fit, so the result is empty.
        QTest::addRow("prefix series full") << QStringList{"79"} << "7" << "";
    }
    // Fixture login ids are built from the codes, such as ID05, so they never clash. Nothing is
    // saved; only the proposed code is compared.
    void nextCode()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, prefix);
        QFETCH(QString, next);
        QVERIFY_DB({
            for (const QString& code : existing)
                exec(QStringLiteral("INSERT INTO local_user (code, loginid, name, ocode) VALUES ('%1', 'ID%1', '사용자', 1)").arg(code));
            QCOMPARE(NextUserCode(MainDb(), prefix), next);
        });
    }

    // The password field shows nothing: a typed password is stored as its
    // hash, an untouched one leaves the stored hash as it was.
    void passwordsAreHashed()
    {
        // Trace: the automatic code is 01, because only 00 exists. The hash of abc1 verifies
        // against ABC1, so letter case does not matter to the check. Saving with an empty
        // newPassword, as LoadUser gives it, keeps loginpwd unchanged. XYZ9 then replaces the
        // hash, and ABC1 stops verifying. The second added user gets code 02 and an empty
        // loginpwd.
        QVERIFY_DB({
            UserRecord kim = record({}, QStringLiteral("KIM"), QStringLiteral("김철수"));
            kim.newPassword = QStringLiteral("abc1");
            kim.telNo = QStringLiteral("02-123-4567");
            const UserSaveResult added = save(kim, true, QStringLiteral("00"), true);
            QCOMPARE(int(added.outcome), int(UserSaveOutcome::Saved));
            QCOMPARE(added.code, QStringLiteral("01"));
            const QString hash = stored("01", "loginpwd");
            QVERIFY(IsPasswordHash(hash));
            QVERIFY(VerifyPassword(QStringLiteral("ABC1"), hash));

            const std::optional<UserRecord> loaded = LoadUser(MainDb(), QStringLiteral("01"));
            QVERIFY(loaded.has_value());
            QCOMPARE(loaded->telNo, QStringLiteral("02-123-4567"));
            QVERIFY(loaded->newPassword.isEmpty());

            UserRecord renamed = *loaded;
            renamed.name = QStringLiteral("김영수");
            QCOMPARE(int(save(renamed, false, QStringLiteral("00")).outcome), int(UserSaveOutcome::Saved));
            QCOMPARE(stored("01", "name"), QStringLiteral("김영수"));
            QCOMPARE(stored("01", "loginpwd"), hash);

            renamed.newPassword = QStringLiteral("XYZ9");
            QCOMPARE(int(save(renamed, false, QStringLiteral("00")).outcome), int(UserSaveOutcome::Saved));
            QVERIFY(VerifyPassword(QStringLiteral("XYZ9"), stored("01", "loginpwd")));
            QVERIFY(!VerifyPassword(QStringLiteral("ABC1"), stored("01", "loginpwd")));

            // A new user without a password gets the empty one, as the login expects.
            QCOMPARE(int(save(record({}, QStringLiteral("LEE"), QStringLiteral("이영희")), true, QStringLiteral("00"), true).outcome),
                     int(UserSaveOutcome::Saved));
            QCOMPARE(stored("02", "loginpwd"), QString());
        });
    }

    // What each acting user may write; a refused save writes nothing.
    void rights_data()
    {
        QTest::addColumn<QString>("acting");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("nameChanged");
        QTest::addColumn<bool>("passwordChanged");
        QTest::addRow("administrator edits a clerk") << "00" << "01" << int(UserSaveOutcome::Saved) << true << true;
        // On one's own record, the administrator's included, only the new password is written;
        // name and login id stay.
        QTest::addRow("administrator's own record: password only") << "00" << "00" << int(UserSaveOutcome::Saved) << false << true;
        QTest::addRow("clerk's own record: password only") << "01" << "01" << int(UserSaveOutcome::Saved) << false << true;
        QTest::addRow("clerk edits another clerk") << "01" << "02" << int(UserSaveOutcome::NotAllowed) << false << false;
        QTest::addRow("clerk edits the administrator") << "01" << "00" << int(UserSaveOutcome::NotAllowed) << false << false;
    }
    // Clerks 01 and 02 start with an empty loginpwd. One edit changes name, login id, office and
    // password together, so each row shows which of them the rights let through. nameChanged
    // governs the login id check too.
    void rights()
    {
        QFETCH(QString, acting);
        QFETCH(QString, target);
        QFETCH(int, outcome);
        QFETCH(bool, nameChanged);
        QFETCH(bool, passwordChanged);
        QVERIFY_DB({
            exec("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('01', 'KIM', '', '김철수', 1)");
            exec("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('02', 'LEE', '', '이영희', 1)");
            const QString nameBefore = stored(target, "name");
            const QString loginBefore = stored(target, "loginid");
            UserRecord rec = *LoadUser(MainDb(), target);
            rec.name = QStringLiteral("바뀐이름");
            rec.loginId = QStringLiteral("NEWID");
            rec.office = 2;
            rec.newPassword = QStringLiteral("SECRET");
            QCOMPARE(int(save(rec, false, acting).outcome), outcome);
            QCOMPARE(stored(target, "name") != nameBefore, nameChanged);
            QCOMPARE(stored(target, "loginid") != loginBefore, nameChanged);
            QCOMPARE(VerifyPassword(QStringLiteral("SECRET"), stored(target, "loginpwd")), passwordChanged);
        });
    }

    // The first add is refused because its acting user, 01, is no administrator, not because of
    // its data. The closing count of 2, the administrator and clerk 01, shows that no refused save
    // and no NotWritten update of 07 added a row.
    void refusals()
    {
        QVERIFY_DB({
            exec("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('01', 'KIM', '', '김철수', 1)");
            // Only the administrator adds users.
            QCOMPARE(int(save(record("05", "PARK", "박"), true, "01").outcome), int(UserSaveOutcome::NotAllowed));
            // The login id of another user, in any letter case.
            QCOMPARE(int(save(record("05", "kim", "박"), true, "00").outcome), int(UserSaveOutcome::LoginIdTaken));
            UserRecord admin = *LoadUser(MainDb(), "00");
            admin.loginId = QStringLiteral("KIM");
            admin.newPassword = QStringLiteral("NEW");
            // The administrator's own login id does not change, so it is no clash.
            QCOMPARE(int(save(admin, false, "00").outcome), int(UserSaveOutcome::Saved));
            QCOMPARE(stored("00", "loginid"), QStringLiteral("ADMIN"));
            // A code typed by hand that exists.
            QCOMPARE(int(save(record("01", "PARK", "박"), true, "00").outcome), int(UserSaveOutcome::CodeTaken));
            // A user deleted meanwhile.
            QCOMPARE(int(save(record("07", "CHOI", "최"), false, "00").outcome), int(UserSaveOutcome::NotWritten));
            QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM local_user").toInt(), 2);
        });
    }

    // Two computers adding users at the same moment: each save computes its
    // code inside its own transaction, so both succeed with distinct codes.
    void concurrentAddsTakeDistinctCodes()
    {
        const DbLocation location = env->location();
        constexpr int kEach = 4;
        QStringList codes[2];
        QString errors[2];
        // Failures go into errors[who] rather than QtTest checks, because a QVERIFY inside the
        // lambda would only return from the lambda. The arrays are checked after RunSideBySide
        // returns.
        auto worker = [&](int who) {
            Database db(QStringLiteral("adder-%1").arg(who));
            DbError e;
            if (!db.open(location, &e)) {
                errors[who] = e.description;
                return;
            }
            try {
                for (int i = 0; i < kEach; ++i) {
                    // Login ids U0X0 to U1X3 differ between the workers, so only the choice of
                    // code can collide.
                    UserRecord rec = record({}, QStringLiteral("U%1X%2").arg(who).arg(i), QStringLiteral("동시"));
                    const UserSaveResult r = SaveUser(db, {rec, true, true, QStringLiteral("00")});
                    // A refused outcome is noted and the loop goes on, so every save is tried and
                    // its code, even an empty one, is listed.
                    if (r.outcome != UserSaveOutcome::Saved) errors[who] += QStringLiteral(" outcome %1").arg(int(r.outcome));
                    codes[who] << r.code;
                }
            } catch (const DbError& err) {
                errors[who] = err.description;
            }
            db.close();
        };
        RunSideBySide(worker);
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QStringList all = codes[0] + codes[1];
        // A code handed out twice, or two empty codes from failed saves, would leave fewer than
        // eight.
        all.removeDuplicates();
        QCOMPARE(all.size(), 2 * kEach);
        QCOMPARE(MainDb().scalar("SELECT COUNT(*) FROM local_user").toInt(), 2 * kEach + 1);
    }
};

QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_user_store.moc"
