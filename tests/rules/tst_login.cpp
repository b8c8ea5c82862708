/*
 * Tests the login and menu-permission rules against a database reset before every slot. init seeds
 * three users: KIM with a password, the hidden LEE, and ZERO with an empty password. Each slot
 * then drives CheckLogin, LogIn, GetLoginUserInfo, the LoginFlow window model or PassAuthority. It
 * checks the local_user rows, the userlog table, the Config settings and the prompts that the
 * TestEnv prompter recorded. LoginFlow slots call it in the window's order: open, focus and type
 * the id, leave the id box, focus and type the password, then login. MemoryKeyStore gives the flow
 * a working key store held in a hash.
 */
#include "support/test_env.h"

#include "core/desktop_key_store.h"
#include "core/password_hash.h"
#include "core/settings.h"
#include "core/text.h"
#include "orders/demo_data.h"
#include "rules/authority.h"
#include "rules/login.h"

#include <QtTest>

namespace {
// Runs SQL on the main database and discards whatever exec returns, so a failed setup step only
// shows up in later comparisons.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// The user's name is the Korean prefix plus the code, so code "01" gets a name ending in 01, which
// userInfo and grantAndRevoke compare against. The first arg call fills %1 to %4 with the four
// strings, and the next two calls fill the lowest remaining placeholders, %5 with office and then
// %6 with hidden.
void addUser(const QString& code, const QString& id, const QString& password, int office = 1, int hidden = 0)
{
    exec(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode, hidden) VALUES ('%1', '%2', '%3', '%4', %5, %6)")
             .arg(SqlText(code), SqlText(id), SqlText(password), QStringLiteral("사용자") + code)
             .arg(office)
             .arg(hidden));
}

// Reads from the Config section, where LoginFlow keeps the RecentID, SavePWD and passwd keys that
// the remembered-password tests check.
QString setting(const QString& key)
{
    return Settings::get(QStringLiteral("Config"), key);
}

void setSetting(const QString& key, const QString& value)
{
    Settings::save(QStringLiteral("Config"), key, value);
}

// With the default empty condition the tests use it as the total row count of userlog.
int logRows(const QString& where = {})
{
    return CountRows(QStringLiteral("userlog"), where);
}

// Makes a user current by code alone, with no password check and no log row, so PassAuthority sees
// exactly that code.
void loginAs(const QString& code)
{
    LoginUserInfo u;
    u.userCode = code;
    SetLoginUser(u);
}

// Returns the raw loginpwd text, so a test can tell whether the row still holds the plain password
// or has been rewritten as a hash.
QString storedPassword(const QString& code)
{
    return ExecScalar(QStringLiteral("SELECT loginpwd FROM local_user WHERE code = '") + code + QLatin1Char('\''));
}

// Rows whose password is neither empty nor a hash.
int plainPasswords()
{
    // Hashes are recognised by their argon2id prefix. For example 'Secret' counts, while '' and a
    // '$argon2id$...' value do not.
    return CountRows(QStringLiteral("local_user"), QStringLiteral("loginpwd <> '' AND loginpwd NOT LIKE '$argon2id$%'"));
}

// A key store that runs, kept in memory.
class MemoryKeyStore : public KeyStore {
public:
    // QHash::value yields an empty QString for a missing key, and that is wrapped as a present
    // optional, so an absent entry reads as an empty value rather than as no value.
    std::optional<QString> read(const QString& key) override { return entries.value(key); }
    // An empty value erases the entry, which is why unticking the save box leaves entries empty.
    // Every write reports success.
    bool write(const QString& key, const QString& value) override
    {
        if (value.isEmpty()) entries.remove(key);
        else entries.insert(key, value);
        return true;
    }
    // Public so the tests can inspect exactly what the flow stored.
    QHash<QString, QString> entries;
};

// The three key-store situations for rememberedPasswordPlace: no store pointer at all, the desktop
// store without a session bus, and the in-memory store.
enum class Store { None, DesktopWithoutSession, Running };

using Attempt = LoginFlow::Attempt;
} // namespace

// Every slot runs after init, so each starts from the same users, empty settings and no current
// user. env lives for the whole run.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    // The administrator row, code 00 with id ADMIN and an empty password, is not added here; the
    // slots find it after resetDatabase.
    void init()
    {
        env->resetDatabase();
        env->clearSettings();
        // Clears the user left current by the previous slot, so LoginUser() starts empty.
        SetLoginUser({});
        addUser(QStringLiteral("01"), QStringLiteral("KIM"), QStringLiteral("Secret"));
        addUser(QStringLiteral("02"), QStringLiteral("LEE"), QStringLiteral("pw"), 1, 1);
        addUser(QStringLiteral("0"), QStringLiteral("ZERO"), QString());
    }
    void cleanupTestCase() { env.reset(); }

    // The id matches in any case, and the password also matches regardless of case ("SECRET"
    // passes for "Secret"). An empty password fails for a user who has one. Hidden and unknown ids
    // fail, and the quote rows check that SQL text in either input matches nothing.
    void checkLogin_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::addRow("exact") << QStringLiteral("KIM") << QStringLiteral("Secret") << true;
        QTest::addRow("id in any case") << QStringLiteral("kIm") << QStringLiteral("Secret") << true;
        QTest::addRow("password case, as the database compares") << QStringLiteral("KIM") << QStringLiteral("SECRET") << true;
        QTest::addRow("wrong password") << QStringLiteral("KIM") << QStringLiteral("Secret1") << false;
        QTest::addRow("empty password of a user who has one") << QStringLiteral("KIM") << QString() << false;
        QTest::addRow("hidden user") << QStringLiteral("LEE") << QStringLiteral("pw") << false;
        QTest::addRow("unknown user") << QStringLiteral("PARK") << QString() << false;
        QTest::addRow("quote in the id") << QStringLiteral("KIM' --") << QString() << false;
        QTest::addRow("quote in the password") << QStringLiteral("KIM") << QStringLiteral("' OR '1'='1") << false;
    }
    // Each case is checked twice: first against plain-text rows, then after users 01 and 02 are
    // rewritten with hashes of their stored text.
    void checkLogin()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        QCOMPARE(CheckLogin(id, password), ok);
        // The same once the passwords are stored as hashes (of the least
        // cost: the check reads the limits from the hash).
        for (const QString& code : {QStringLiteral("01"), QStringLiteral("02")})
            MainDb().execPrepared(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE code = ?"),
                                  {*HashPassword(storedPassword(code), PasswordHashCost{1, 8192}), code});
        // User 0's empty password is not counted, so after the rewrite no plain row is left.
        QCOMPARE(plainPasswords(), 0);
        // The outcome must not change with hashes. That includes the upper-case "SECRET" row, so
        // the hashed check stays case-insensitive.
        QCOMPARE(CheckLogin(id, password), ok);
        // Neither check may show a box, whether it succeeds or fails.
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // A database written with plain passwords (an older program, a tool)
    // keeps logging in and ends with hashes; only a login changes a row.
    void plainPasswordIsHashedAtLogin_data()
    {
        // Three casings of the stored 'Secret'; each must log in and trigger the rewrite.
        QTest::addColumn<QString>("typed");
        QTest::addRow("as stored") << QStringLiteral("Secret");
        QTest::addRow("in upper case") << QStringLiteral("SECRET");
        QTest::addRow("in lower case") << QStringLiteral("secret");
    }
    void plainPasswordIsHashedAtLogin()
    {
        QFETCH(QString, typed);
        // A failed login must leave the plain row untouched.
        QVERIFY(!LogIn(QStringLiteral("KIM"), QStringLiteral("Secret1")));
        // CheckLogin on its own never writes, so the row below is still the plain text.
        QVERIFY(CheckLogin(QStringLiteral("KIM"), typed));
        QCOMPARE(storedPassword(QStringLiteral("01")), QStringLiteral("Secret"));

        // The successful login, with a lower-case id, is the step that replaces the plain text
        // with a hash.
        QVERIFY(LogIn(QStringLiteral("kim"), typed));
        const QString hash = storedPassword(QStringLiteral("01"));
        QVERIFY2(IsPasswordHash(hash), qPrintable(hash));
        QCOMPARE(LoginUser().userCode, QStringLiteral("01"));
        // Once hashed, any casing still passes, here "sEcReT".
        QVERIFY(LogIn(QStringLiteral("KIM"), QStringLiteral("sEcReT")));
        QVERIFY(!LogIn(QStringLiteral("KIM"), QStringLiteral("Secret1")));
        QVERIFY(!LogIn(QStringLiteral("KIM"), QString()));
        // One more success and two failures leave the hash byte for byte, so a login rewrites the
        // row only while it holds plain text.
        QCOMPARE(storedPassword(QStringLiteral("01")), hash);

        // The hidden user cannot log in, so it keeps its plain password;
        // the empty ones stay empty.
        QVERIFY(LogIn(QStringLiteral("ADMIN"), QString()));
        // ZERO's empty password lets it log in with an empty box.
        QVERIFY(LogIn(QStringLiteral("ZERO"), QString()));
        // ADMIN and ZERO stay empty after their logins, so an empty password is never hashed.
        QCOMPARE(CountRows(QStringLiteral("local_user"), QStringLiteral("loginpwd = ''")), 2);
        // The single plain row left is the hidden LEE's 'pw'.
        QCOMPARE(plainPasswords(), 1);
        QVERIFY(HasEmptyPassword(QStringLiteral("admin")));
        QVERIFY(!HasEmptyPassword(QStringLiteral("kim")));
        // The successful logins were KIM twice, ADMIN and ZERO. The administrator's login writes
        // no log row, which leaves three.
        QCOMPARE(logRows(QStringLiteral("bigo = '◈로그인'")), 3);
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    // Keeps only the administrator, loads the demo data (whose user 01 already holds a hash), and
    // checks that CLERK logs in with 1234 in any id case but not with 123 or an empty box.
    void demoClerkLogsInWith1234()
    {
        exec(QStringLiteral("DELETE FROM local_user WHERE code <> '00'"));
        QVERIFY_DB(LoadDemoData(MainDb()));
        QVERIFY(IsPasswordHash(storedPassword(QStringLiteral("01"))));
        QVERIFY(!LogIn(QStringLiteral("CLERK"), QStringLiteral("123")));
        QVERIFY(!LogIn(QStringLiteral("CLERK"), QString()));
        QVERIFY(LogIn(QStringLiteral("clerk"), QStringLiteral("1234")));
        QCOMPARE(LoginUser().userName, QStringLiteral("이수진"));
        QCOMPARE(plainPasswords(), 0);
    }

    // An empty password is reported for the administrator, for an unknown id and for the hidden
    // LEE. Only the visible KIM, who has a password, reports false. Ids are matched in any case.
    void emptyPassword()
    {
        QVERIFY(HasEmptyPassword(QStringLiteral("admin")));
        QVERIFY(HasEmptyPassword(QStringLiteral("nobody")));
        QVERIFY(!HasEmptyPassword(QStringLiteral("kim")));
        QVERIFY(HasEmptyPassword(QStringLiteral("lee")));   // hidden: as if missing
    }

    // Office 0 is read as office 1. An office code with no office row is kept, with an empty name.
    // buyPriceHide is set only for a non-administrator who holds the BUYPRICEHIDE right; the
    // administrator never hides, even when granted.
    void userInfo_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("office");
        QTest::addColumn<bool>("grantHide");
        QTest::addColumn<int>("expectedOffice");
        QTest::addColumn<QString>("officeName");
        QTest::addColumn<bool>("hide");
        QTest::addRow("user at the head office") << QStringLiteral("05") << 1 << false << 1 << QStringLiteral("본사") << false;
        QTest::addRow("user holding BuyPriceHide") << QStringLiteral("05") << 2 << true << 2 << QStringLiteral("지점") << true;
        QTest::addRow("office row missing: not the administrator") << QStringLiteral("05") << 7 << false << 7 << QString() << false;
        QTest::addRow("office 0 reads as 1") << QStringLiteral("05") << 0 << false << 1 << QStringLiteral("본사") << false;
        QTest::addRow("administrator never hides") << QStringLiteral("00") << 1 << true << 1 << QStringLiteral("본사") << false;
    }
    void userInfo()
    {
        QFETCH(QString, code);
        QFETCH(int, office);
        QFETCH(bool, grantHide);
        QFETCH(int, expectedOffice);
        QFETCH(QString, officeName);
        QFETCH(bool, hide);
        // Office 2 is added here. Office 1, expected by name in the rows, comes with the reset
        // database.
        exec(QStringLiteral("INSERT INTO office (code, compname) VALUES (2, '지점')"));
        // Code 00 is looked up through the seeded ADMIN row. Any other code is inserted as PARK
        // with an empty password and the row's office.
        const QString id = code == QLatin1String("00") ? QStringLiteral("ADMIN") : QStringLiteral("PARK");
        if (code != QLatin1String("00")) addUser(code, id, QString(), office);
        if (grantHide) {
            exec(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES ('BUYPRICEHIDE', '매입가 숨김(특정화면)')"));
            // Grants every app_menu row to the code; at this point the table holds only
            // BUYPRICEHIDE.
            exec(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) SELECT menuid, '%1' FROM app_menu").arg(code));
        }
        // Loads the user by id and makes them current, as LoginUser() shows below.
        QVERIFY(GetLoginUserInfo(id));
        const LoginUserInfo& u = LoginUser();
        QCOMPARE(u.loginId, id);
        QCOMPARE(u.userCode, code);
        QCOMPARE(u.userName, code == QLatin1String("00") ? QStringLiteral("관리자") : QStringLiteral("사용자") + code);
        QCOMPARE(u.officeCode, expectedOffice);
        QCOMPARE(u.officeName, officeName);
        QCOMPARE(u.buyPriceHide, hide);
        // The hiding check registers its name silently, also the first time.
        QVERIFY(env->prompter().prompts().isEmpty());
        // Loading the user's data writes no userlog row; only a login does.
        QCOMPARE(logRows(), 0);
        // With a grant the test inserted the row itself. Without one, a non-administrator's lookup
        // registers it (count 1), while the administrator's lookup does not reach the check (count
        // 0).
        QCOMPARE(CountRows(QStringLiteral("app_menu"), QStringLiteral("menuname = 'BUYPRICEHIDE'")),
                 code == QLatin1String("00") && !grantHide ? 0 : 1);
    }

    // A failed lookup leaves the current user empty, and an empty code is not taken for the
    // administrator.
    void unknownUserGetsNoData()
    {
        QVERIFY(!GetLoginUserInfo(QStringLiteral("NOBODY")));
        QCOMPARE(LoginUser().userCode, QString());
        QVERIFY(!LogIn(QStringLiteral("NOBODY"), QString()));
        QVERIFY(!IsAdminCode(LoginUser().userCode));
    }

    // A database that fails during the check is said to have failed, never
    // that the password was wrong, and costs the clerk no attempt.
    void databaseFailureIsNoWrongPassword()
    {
        // Renaming the table makes every query on local_user fail, as the database would during a
        // failure.
        QVERIFY_DB(MainDb().exec(QStringLiteral("ALTER TABLE local_user RENAME TO local_user_away")));
        LoginFlow flow;
        flow.open();
        // Drops whatever open may have shown, so only the prompts of the three attempts are
        // counted.
        env->prompter().clear();
        flow.userIdFocused();
        flow.setUserId(QStringLiteral("kim"));
        flow.userIdLeft();
        flow.passwordFocused();
        flow.setPassword(QStringLiteral("Secret"));
        // Three wrong passwords end in Locked (see attempts), but three database failures stay
        // Failed each time.
        for (int i = 0; i < 3; ++i) QCOMPARE(flow.login(), Attempt::Failed);
        // One box per attempt, and none may carry the user-name/password mismatch message.
        QCOMPARE(env->prompter().prompts().size(), 3);
        for (const Prompt& p : env->prompter().prompts())
            QVERIFY2(!p.text.contains(QStringLiteral("유저명과 암호가 일치하지 않습니다.")), qPrintable(p.text));
        QVERIFY_DB(MainDb().exec(QStringLiteral("ALTER TABLE local_user_away RENAME TO local_user")));
        // Once the table is back, the same flow logs in, so the failures used up none of the
        // clerk's attempts.
        QCOMPARE(flow.login(), Attempt::LoggedIn);
        QCOMPARE(LoginUser().userCode, QStringLiteral("01"));
    }

    // One login window, a scripted sequence of attempts: each step types an
    // id and a password ("-" keeps what the box holds) and presses 로그인.
    void attempts_data()
    {
        // Each step is "id|password". "-" for either part keeps the box as it is, and an empty
        // part after "|" types an empty password.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("user");
        // The mismatch message shown after each wrong attempt short of the limit.
        const QString failed = QStringLiteral("유저명과 암호가 일치하지 않습니다.\n\n"
                                              "존재하지 않는 유저명이거나,\n"
                                              "암호가 잘못 입력되었습니다.\n\n"
                                              "※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요.");
        // The message shown on the third failure, when the attempt returns Locked.
        const QString limit = QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다.");
        const int ok = int(Attempt::LoggedIn);
        const int no = int(Attempt::Failed);
        const int locked = int(Attempt::Locked);
        const int empty = int(Attempt::EmptyId);
        // open fills ADMIN and shows the hint in the password box. Pressing login with both kept
        // counts as an empty password, which logs in as 00 with no box.
        QTest::addRow("first start: ADMIN and Enter") << QStringList({"-|-"}) << QList<int>{ok} << QStringList() << QStringLiteral("00");
        QTest::addRow("wrong, then right") << QStringList({"kim|x", "kim|secret"}) << QList<int>{no, ok} << QStringList({failed})
                                           << QStringLiteral("01");
        QTest::addRow("third failure ends")
            << QStringList({"kim|a", "kim|b", "kim|c"}) << QList<int>{no, no, locked} << QStringList({failed, failed, limit})
            << QString();
        // An id of one space returns EmptyId and uses no attempt, so two failures still leave room
        // for the third try to succeed.
        QTest::addRow("an empty id is no attempt")
            << QStringList({" |x", "kim|a", "kim|b", "kim|Secret"}) << QList<int>{empty, no, no, ok}
            << QStringList({QStringLiteral("사용자 ID를 입력하세요."), failed, failed}) << QStringLiteral("01");
        QTest::addRow("hidden user cannot log in") << QStringList({"lee|pw"}) << QList<int>{no} << QStringList({failed}) << QString();
        // Code "0" logs in like anyone else, and its login is logged because only "00" is exempt.
        QTest::addRow("code 0 is an ordinary user") << QStringList({"zero|"}) << QList<int>{ok} << QStringList() << QStringLiteral("0");
    }
    void attempts()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, outcomes);
        QFETCH(QStringList, boxes);
        QFETCH(QString, user);
        LoginFlow flow;
        flow.open();
        // After open the id box holds ADMIN and the password box shows kEmptyPasswordHint, as the
        // first row relies on.
        QCOMPARE(flow.userId(), QStringLiteral("ADMIN"));
        QVERIFY(flow.passwordHintShown());
        QCOMPARE(flow.passwordText(), kEmptyPasswordHint);
        QList<int> got;
        for (const QString& step : steps) {
            // The text before the first '|' is the id. The second section runs to the end, so
            // "zero|" gives an empty password.
            const QString id = step.section(QLatin1Char('|'), 0, 0);
            const QString password = step.section(QLatin1Char('|'), 1);
            // Focus, type and leave are called in the window's order, since leaving the id box is
            // the step after typing it.
            if (id != QLatin1String("-")) {
                flow.userIdFocused();
                flow.setUserId(id);
                flow.userIdLeft();
            }
            if (password != QLatin1String("-")) {
                flow.passwordFocused();
                flow.setPassword(password);
            }
            // Outcomes are gathered as ints to compare with the data column's QList<int>.
            got << int(flow.login());
        }
        QCOMPARE(got, outcomes);
        QCOMPARE(env->prompter().texts(), boxes);
        QCOMPARE(flow.loggedIn(), !user.isEmpty());
        QCOMPARE(LoginUser().userCode, user);
        // The login is logged for everyone but the administrator.
        const bool logged = !user.isEmpty() && user != QLatin1String("00");
        // That login row is also the only userlog row, and it carries the user's code.
        QCOMPARE(logRows(QStringLiteral("bigo = '◈로그인'")), logged ? 1 : 0);
        QCOMPARE(logRows(), logged ? 1 : 0);
        if (logged) QCOMPARE(ExecScalar(QStringLiteral("SELECT ucode FROM userlog")), user);
    }

    // Typing into the id box upper-cases it ("k" becomes "K"), removes the hint and leaves the
    // password box empty.
    void typingAnIdHidesTheHint()
    {
        LoginFlow flow;
        flow.open();
        QVERIFY(flow.passwordHintShown());
        flow.userIdFocused();
        flow.setUserId(QStringLiteral("k"));
        QCOMPARE(flow.userId(), QStringLiteral("K"));
        QVERIFY(!flow.passwordHintShown());
        QCOMPARE(flow.passwordText(), QString());
        // Typing over the hint in the password box never shows a password in clear.
        flow.open();
        flow.setPassword(QStringLiteral("abc"));
        QVERIFY(!flow.passwordHintShown());
    }

    void rememberedIdAndPassword()
    {
        // A changed id is remembered, the password when the box is ticked.
        LoginFlow flow;
        flow.open();
        // Settings were cleared in init, so the save box starts unticked.
        QVERIFY(!flow.savePassword());
        flow.userIdFocused();
        flow.setUserId(QStringLiteral("kim"));
        flow.userIdLeft();
        // Ticking writes SavePWD at once, but passwd stays empty until a login succeeds with the
        // password typed afterwards.
        flow.setSavePassword(true);
        QCOMPARE(setting(QStringLiteral("SavePWD")), QStringLiteral("1"));
        QCOMPARE(setting(QStringLiteral("passwd")), QString());
        flow.passwordFocused();
        flow.setPassword(QStringLiteral("Secret"));
        QCOMPARE(flow.login(), Attempt::LoggedIn);
        // The id is remembered in its upper-case form.
        QCOMPARE(setting(QStringLiteral("RecentID")), QStringLiteral("KIM"));
        // The password is remembered as its Base64 text.
        QCOMPARE(Base64Decode(setting(QStringLiteral("passwd"))), QStringLiteral("Secret"));

        // The next start shows both; logging in without touching them
        // rewrites neither.
        setSetting(QStringLiteral("RecentID"), QStringLiteral("kim"));
        flow.open();
        // The remembered id comes back upper-cased, and the ticked box brings the password back in
        // place of the hint.
        QCOMPARE(flow.userId(), QStringLiteral("KIM"));
        QVERIFY(flow.savePassword());
        QVERIFY(!flow.passwordHintShown());
        QCOMPARE(flow.passwordText(), QStringLiteral("Secret"));
        setSetting(QStringLiteral("passwd"), Base64Encode(QStringLiteral("Secret")) + QStringLiteral("="));
        flow.userIdFocused();
        flow.userIdLeft();
        flow.passwordFocused();
        // Focusing and leaving the boxes without typing does not count as a change, so neither
        // setting is rewritten.
        QCOMPARE(flow.login(), Attempt::LoggedIn);
        QCOMPARE(setting(QStringLiteral("RecentID")), QStringLiteral("kim"));
        QCOMPARE(setting(QStringLiteral("passwd")), Base64Encode(QStringLiteral("Secret")) + QStringLiteral("="));

        // Unticking forgets the password at once.
        flow.open();
        // Unticking clears the stored password immediately, without waiting for a login.
        flow.setSavePassword(false);
        QCOMPARE(setting(QStringLiteral("SavePWD")), QStringLiteral("0"));
        QCOMPARE(setting(QStringLiteral("passwd")), QString());
        flow.open();
        QCOMPARE(flow.passwordText(), QString());
    }

    // The remembered password goes to the key store when one runs and to
    // the settings file otherwise, never to both; the save box's tip says
    // which. The desktop's own store finds no session bus under the tests.
    void rememberedPasswordPlace_data()
    {
        QTest::addColumn<Store>("store");
        QTest::addColumn<bool>("inKeyStore");
        QTest::addRow("no key store") << Store::None << false;
        QTest::addRow("desktop key store, no session") << Store::DesktopWithoutSession << false;
        QTest::addRow("key store running") << Store::Running << true;
    }
    // memory is passed only in the Running case. In the other two cases its entries must stay
    // empty.
    void rememberedPasswordPlace()
    {
        QFETCH(Store, store);
        QFETCH(bool, inKeyStore);
        // On Windows the desktop store answers without a session, so the no-session case cannot
        // happen there.
        if (store == Store::DesktopWithoutSession && QSysInfo::kernelType() == QLatin1String("winnt"))
            QSKIP("Windows' credential store needs no session and always answers (tst_key_store)");
        MemoryKeyStore memory;
        DesktopKeyStore desktop(QStringLiteral("Tamarack"));
        // A null pointer means no key store. Otherwise the pointer selects the in-memory or the
        // desktop store.
        KeyStore* keyStore = store == Store::None ? nullptr : store == Store::Running ? static_cast<KeyStore*>(&memory) : &desktop;
        setSetting(QStringLiteral("RecentID"), QStringLiteral("KIM"));
        LoginFlow flow(keyStore);
        flow.open();
#ifdef Q_OS_WIN
        const QString inStore = QStringLiteral("이 컴퓨터에 암호를 기억합니다.\n암호는 Windows 자격 증명 관리자에 보관됩니다.");
#else
        const QString inStore = QStringLiteral("이 컴퓨터에 암호를 기억합니다.\n암호는 바탕화면의 키 저장소에 보관됩니다.");
#endif
        // The tip depends on whether the store actually answers, not on whether one was passed:
        // the desktop store without a session gets the same tip as no store.
        QCOMPARE(flow.savePasswordTip(), inKeyStore ? inStore
                                                    : QStringLiteral("이 컴퓨터에 암호를 기억합니다.\n키 저장소가 없어 암호는 이 컴퓨터의 설정 파일(본인만 읽을 수 있는 파일)에만 보관됩니다."));
        flow.setSavePassword(true);
        flow.passwordFocused();
        flow.setPassword(QStringLiteral("Secret"));
        QCOMPARE(flow.login(), Attempt::LoggedIn);
        QCOMPARE(setting(QStringLiteral("SavePWD")), QStringLiteral("1"));
        // With a running store the settings keep no password. Otherwise they hold the encoded text
        // compared here.
        QCOMPARE(setting(QStringLiteral("passwd")), inKeyStore ? QString() : QStringLiteral("U2VjcmV0"));
        QCOMPARE(memory.entries.values(), inKeyStore ? QStringList({"Secret"}) : QStringList());

        // A second flow on the same store reads the password back from wherever the first one put
        // it.
        LoginFlow next(keyStore);
        next.open();
        QCOMPARE(next.passwordText(), QStringLiteral("Secret"));
        QCOMPARE(next.login(), Attempt::LoggedIn);
        next.open();
        // Unticking clears both places, as the empty settings value and the empty entries show.
        next.setSavePassword(false);
        QCOMPARE(setting(QStringLiteral("passwd")), QString());
        QVERIFY(memory.entries.isEmpty());
        next.open();
        QCOMPARE(next.passwordText(), QString());
    }

    // A password an older program remembered in the settings file moves
    // into the key store once one runs.
    void rememberedPasswordMovesIntoKeyStore()
    {
        setSetting(QStringLiteral("RecentID"), QStringLiteral("KIM"));
        setSetting(QStringLiteral("SavePWD"), QStringLiteral("1"));
        // The password is present only in the settings file, in the encoded form checked above.
        setSetting(QStringLiteral("passwd"), QStringLiteral("U2VjcmV0"));
        MemoryKeyStore memory;
        LoginFlow flow(&memory);
        flow.open();
        // open reads the settings copy into the box, deletes it from the settings and writes it
        // into the store, as the next three checks show.
        QCOMPARE(flow.passwordText(), QStringLiteral("Secret"));
        QCOMPARE(setting(QStringLiteral("passwd")), QString());
        QCOMPARE(memory.entries.values(), QStringList({"Secret"}));
        QCOMPARE(flow.login(), Attempt::LoggedIn);
    }

    // Ticking after typing is enough for the next open to show the Hangul password, with no login
    // in between, so the non-ASCII text survives the round trip.
    void hangulPasswordIsRemembered()
    {
        exec(QStringLiteral("UPDATE local_user SET loginpwd = '비밀번호' WHERE code = '01'"));
        setSetting(QStringLiteral("RecentID"), QStringLiteral("KIM"));
        LoginFlow flow;
        flow.open();
        flow.setPassword(QStringLiteral("비밀번호"));
        flow.setSavePassword(true);
        flow.open();
        QCOMPARE(flow.passwordText(), QStringLiteral("비밀번호"));
        QCOMPARE(flow.login(), Attempt::LoggedIn);
    }

    // With no queued answer the question is accepted and quit returns true. A queued No makes it
    // return false.
    void quitAsks()
    {
        LoginFlow flow;
        flow.open();
        QVERIFY(flow.quit());
        env->prompter().queue(Answer::No);
        QVERIFY(!flow.quit());
        // Both calls recorded a prompt; the first is checked for its text, kind and Yes default.
        const Prompt& p = env->prompter().prompts()[0];
        QCOMPARE(p.text, QStringLiteral("프로그램을 종료하시겠습니까?"));
        QCOMPARE(p.kind, PromptKind::Question);
        QCOMPARE(p.defaultAnswer, Answer::Yes);
        QCOMPARE(flow.caption(), QStringLiteral("Tamarack 로그인"));
    }

    // ------------------------------------------------------ menu authority

    void authority_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("tell");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("logs");
        const QString refusal = QStringLiteral("해당메뉴[외부상품매칭] 사용권한이 없습니다.");
        QTest::addRow("00, first time") << "00" << false << false << true << true << QString() << 0;
        QTest::addRow("00, silent") << "00" << true << false << false << true << QString() << 0;
        QTest::addRow("first time always tells") << "01" << false << false << false << false << refusal << 0;
        QTest::addRow("refused, telling") << "01" << true << false << true << false << refusal << 0;
        QTest::addRow("refused, silent") << "01" << true << false << false << false << QString() << 0;
        QTest::addRow("allowed, logged") << "01" << true << true << true << true << QString() << 1;
        QTest::addRow("allowed, silent") << "01" << true << true << false << true << QString() << 0;
        QTest::addRow("code 0 is no administrator") << "0" << true << false << true << false << refusal << 0;
        QTest::addRow("code AB is no administrator") << "AB" << true << false << true << false << refusal << 0;
    }
    void authority()
    {
        QFETCH(QString, user);
        QFETCH(bool, registered);
        QFETCH(bool, granted);
        QFETCH(bool, tell);
        QFETCH(bool, allowed);
        QFETCH(QString, box);
        QFETCH(int, logs);
        // The menu is stored upper-case while PassAuthority is called with "FrmProd_match", so the
        // lookup is case-insensitive.
        if (registered) exec(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES ('FRMPROD_MATCH', '옛 이름')"));
        // app_menu holds at most this one row, so "every menu" means FRMPROD_MATCH.
        if (granted) exec(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) SELECT menuid, '%1' FROM app_menu").arg(user));
        loginAs(user);
        QCOMPARE(PassAuthority(QStringLiteral("FrmProd_match"), QStringLiteral("외부상품매칭"), tell), allowed);
        QCOMPARE(env->prompter().texts(), box.isEmpty() ? QStringList() : QStringList({box}));
        // The only log row possible names the menu's description and the user's code.
        QCOMPARE(logRows(QStringLiteral("bigo = '외부상품매칭' AND ucode = '") + user + QLatin1Char('\'')), logs);
        QCOMPARE(logRows(), logs);
        // Every case ends with exactly one app_menu row, stored under the upper-case name and
        // holding the description passed to the call. This replaces the different description
        // inserted above and registers the menu where it was missing.
        const RowSet rs = MainDb().select(QStringLiteral("SELECT menuname, bigo FROM app_menu"));
        QCOMPARE(rs.count(), 1);
        QCOMPARE(rs.text(0), QStringLiteral("FRMPROD_MATCH"));
        QCOMPARE(rs.text(1), QStringLiteral("외부상품매칭"));
    }

    // A use that is allowed stays allowed when its log row cannot be
    // written; the failed write says so in its own box.
    void allowedUseSurvivesAFailedLogWrite()
    {
        exec(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES ('FRMPROD_MATCH', '외부상품매칭')"));
        exec(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) SELECT menuid, '01' FROM app_menu"));
        // Renaming userlog makes the log write fail while the permission tables still answer.
        exec(QStringLiteral("ALTER TABLE userlog RENAME TO userlog_gone"));
        loginAs(QStringLiteral("01"));
        QVERIFY(PassAuthority(QStringLiteral("FrmProd_match"), QStringLiteral("외부상품매칭"), true));
        QCOMPARE(env->prompter().texts().size(), 1);
        // The only box is the failed write's error, which starts with its error number.
        QVERIFY(env->prompter().texts().first().startsWith(QStringLiteral("Error 3011: ")));
        bool logged = true;
        QVERIFY(LogIn(QStringLiteral("kim"), QStringLiteral("Secret"), &logged));
        // The third argument reports that this login's log row could not be written, while the
        // login itself still succeeds.
        QVERIFY(!logged);
    }

    void authorityNamesWithQuotes()
    {
        loginAs(QStringLiteral("01"));
        // A name and a description containing quotes are registered under "FRM'X", and the
        // description appears unchanged in the refusal box.
        QVERIFY(!PassAuthority(QStringLiteral("Frm'X"), QStringLiteral("it's"), false));
        QCOMPARE(env->prompter().texts(), QStringList({"해당메뉴[it's] 사용권한이 없습니다."}));
        QCOMPARE(ExecScalar(QStringLiteral("SELECT bigo FROM app_menu WHERE menuname = 'FRM''X'")), QStringLiteral("it's"));
        // The silent variant refuses an unregistered menu without adding a box.
        QVERIFY(!PassAuthoritySilently(QStringLiteral("Other"), QStringLiteral("x")));
        QCOMPARE(env->prompter().prompts().size(), 1);
        // With priv_menu gone the check fails and shows an error box naming PassAuthority.
        exec(QStringLiteral("DROP TABLE priv_menu"));
        QVERIFY(!PassAuthority(QStringLiteral("Frm'X"), QStringLiteral("it's"), false));
        QVERIFY(env->prompter().texts().last().endsWith(QStringLiteral("in procedure PassAuthority of Module modMain_SQL")));
    }

    // RegisterMenu reports added only the first time; the same name in another case adds nothing.
    // Granting twice and revoking twice each succeed once.
    void grantAndRevoke()
    {
        Database& db = MainDb();
        // ListMenuRights gives one row per menu and right: CUST_SAVE, with no user, comes first,
        // then PROD_SAVE for user 01. It can be filtered by user code or by a menu name in any
        // case.
        QVERIFY_DB({
            const MenuEntry e = RegisterMenu(db, QStringLiteral("Prod_Save"), QStringLiteral("상품 추가/수정"));
            QVERIFY(e.added);
            QVERIFY(!RegisterMenu(db, QStringLiteral("PROD_SAVE"), QStringLiteral("상품 추가/수정")).added);
            QVERIFY(GrantMenuRight(db, e.menuId, QStringLiteral("01")));
            QVERIFY(!GrantMenuRight(db, e.menuId, QStringLiteral("01")));
            RegisterMenu(db, QStringLiteral("Cust_Save"), QStringLiteral("거래처 추가/수정"));
            QList<MenuRight> all = ListMenuRights(db);
            QCOMPARE(all.size(), 2);
            QCOMPARE(all[0].menuName, QStringLiteral("CUST_SAVE"));
            QCOMPARE(all[0].userCode, QString());
            QCOMPARE(all[1].userName, QStringLiteral("사용자01"));
            QCOMPARE(ListMenuRights(db, QStringLiteral("01")).size(), 1);
            QCOMPARE(ListMenuRights(db, {}, QStringLiteral("cust_save")).size(), 1);
            loginAs(QStringLiteral("01"));
            QVERIFY(PassAuthority(QStringLiteral("Prod_Save"), QStringLiteral("상품 추가/수정")));
            QVERIFY(RevokeMenuRight(db, e.menuId, QStringLiteral("01")));
            QVERIFY(!RevokeMenuRight(db, e.menuId, QStringLiteral("01")));
            QVERIFY(!PassAuthority(QStringLiteral("Prod_Save"), QStringLiteral("상품 추가/수정"), false));
        });
    }
};

// Runs the slots without a GUI application; LoginFlow is driven purely through its methods.
QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
