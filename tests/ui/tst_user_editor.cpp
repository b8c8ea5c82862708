// The user editor driven by keys on a real database: registering from a
// lookup, the password that opens empty and is stored hashed, and what a
// clerk may and may not change.
#include "core/password_hash.h"
#include "grid/sheet.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_text.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_luser_save.h"
#include "ui/masters/frm_luser_sel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Runs a statement on the main database and ignores its result. Here it is used only inside init's
// QVERIFY_DB block.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// Reads one column of one local_user row, chosen by code, as text. The code and the column are
// pasted straight into the SQL, so callers pass only the fixed values of these tests.
QString stored(const QString& code, const QString& column)
{
    return MainDb().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM local_user WHERE code = '") + code
                           + QLatin1Char('\''))
        .toString();
}

// Makes the given code the logged-in user at the given office, with no password check. The editor
// decides which fields are enabled from this user.
void logInAs(const QString& code, int office = 1)
{
    LoginUserInfo user;
    user.userCode = code;
    user.officeCode = office;
    SetLoginUser(user);
}

// Gives keyboard focus to the widget behind an HCText, so the TypeText and PressKey calls that
// follow reach that field.
void focusField(HCText* field)
{
    field->hWnd()->setFocus();
}
} // namespace

class TestUserEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Hash of KIM's password 1111. Later tests compare against it to prove that a save left the
    // stored password untouched.
    QString kimHash;

    ScriptedPrompter& prompter() { return env->prompter(); }
    QStringList messages() { return prompter().texts(); }

private Q_SLOTS:
    // Each test seeds office 2 and two users: 01 KIM with a hashed password and 02 LEE with an
    // empty one. It then logs in as 00, whom these tests treat as the administrator.
    void init()
    {
        env = std::make_unique<TestEnv>();
        kimHash = *HashPassword(QStringLiteral("1111"));
        QVERIFY_DB({
            exec("INSERT INTO office (code, compname) VALUES (2, '지점')");
            MainDb().execPrepared(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode, telno) "
                                                 "VALUES ('01', 'KIM', ?, '김철수', 1, '02-111-2222')"),
                                  {kimHash});
            exec("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('02', 'LEE', '', '이영희', 1)");
        });
        logInAs(QStringLiteral("00"));
        RegisterFindWindows();
    }
    void cleanup()
    {
        FindWindows().clear();
        env.reset();
    }

    // A person in charge that is not registered: the lookup offers the
    // editor, the typed word is the name, and the lookup receives the new
    // user's code and login id.
    void registerFromLookup()
    {
        // The queued Yes answers the lookup's offer to register the unknown name. The DialogScript
        // then runs the lambda when FrmLUser_save opens.
        prompter().queue(Answer::Yes);
        DialogScript script;
        script.expect<FrmLUser_save>(QStringLiteral("FrmLUser_save"), [](FrmLUser_save& ed) {
            QCOMPARE(ed.windowTitle(), QStringLiteral("사용자 - 『신규입력』"));
            QCOMPARE(ed.nameField()->Text(), QStringLiteral("박민수"));
            QVERIFY(ed.codeField()->Locked());   // automatic code
            QCOMPARE(ed.passwordField()->Text(), QString());
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            focusField(ed.loginIdField());
            TypeText(QStringLiteral("park"));
            PressKey(Qt::Key_Return);
            // Return in the login id field moves focus to the password field. F2 then saves the
            // record.
            QCOMPARE(Focused(), ed.passwordField()->hWnd());
            TypeText(QStringLiteral("pw12"));
            PressKey(Qt::Key_F2);
        });
        QString code;
        // FindUser returns the new user's login id and writes the user's code through the pointer.
        const QString name = FindUser(QStringLiteral("박민수"), &code, {}, true);
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(script.missing(), QStringList());
        // 03 is the next code after the three existing users: 00 and the two seeded in init.
        QCOMPARE(code, QStringLiteral("03"));
        // The login id typed as park comes back as PARK, and the password typed as pw12 verifies
        // as PW12. The editor upper-cases both before saving.
        QCOMPARE(name, QStringLiteral("PARK"));
        QCOMPARE(stored("03", "name"), QStringLiteral("박민수"));
        const QString hash = stored("03", "loginpwd");
        QVERIFY(IsPasswordHash(hash));
        QVERIFY(VerifyPassword(QStringLiteral("PW12"), hash));
        QVERIFY(messages().contains(QStringLiteral("자료가 저장되었습니다.")));
    }

    // From the user list: "계속 등록하기" keeps the editor open for the next
    // user, and every saved user is written into the list's grid.
    void addTwoFromTheList()
    {
        FrmLUser_sel list;
        // Three records are loaded: 00 plus the two users seeded in init.
        QCOMPARE(list.FindRecords(QString()), 3);
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        DialogScript script;
        script.expect<FrmLUser_save>(QStringLiteral("FrmLUser_save"), [this](FrmLUser_save& ed) {
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            QVERIFY(ed.continueAddBox()->isVisible());
            ed.continueAddBox()->setChecked(true);
            // With continueAddBox checked, each F2 saves the user, keeps the editor visible and
            // clears the login id for the next entry.
            for (const char* id : {"PARK", "CHOI"}) {
                focusField(ed.loginIdField());
                TypeText(QLatin1String(id));
                focusField(ed.nameField());
                CommitText(QStringLiteral("신입"));
                PressKey(Qt::Key_F2);
                QVERIFY(ed.isVisible());
                QCOMPARE(ed.loginIdField()->Text(), QString());
            }
            QCOMPARE(messages().count(QStringLiteral("자료가 저장되었습니다.")), 2);
            // Rejecting the dialog ends the script, so addRecord returns to the test.
            ed.reject();
        });
        list.addRecord();
        QCOMPARE(script.unexpected(), QStringList());
        Sheet* sheet = list.grid()->sheet();
        // The grid holds the three loaded rows plus the two added ones, and the last added row is
        // active. Cells are addressed column first: column 1 holds the code, column 2 the name.
        QCOMPARE(sheet->maxRows(), 5);
        QCOMPARE(sheet->text(1, 4), QStringLiteral("03"));
        QCOMPARE(sheet->text(1, 5), QStringLiteral("04"));
        QCOMPARE(sheet->text(2, 5), QStringLiteral("신입"));
        QCOMPARE(list.grid()->activeRow(), 5);
    }

    // Which fields each user may change, for the record opened.
    void fieldsByRights_data()
    {
        // The details column says whether login id, name, office, phone, zip, address, memo and
        // the zip button are enabled. Only the administrator editing another user gets them. The
        // password column is true for the administrator and for a user's own record.
        QTest::addColumn<QString>("acting");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("password");
        QTest::addRow("administrator, a clerk") << "00" << "01" << true << true;
        QTest::addRow("administrator, own record") << "00" << "00" << false << true;
        QTest::addRow("clerk, own record") << "01" << "01" << false << true;
        QTest::addRow("clerk, another clerk") << "01" << "02" << false << false;
        QTest::addRow("clerk, the administrator") << "01" << "00" << false << false;
    }
    void fieldsByRights()
    {
        QFETCH(QString, acting);
        QFETCH(QString, opened);
        QFETCH(bool, details);
        QFETCH(bool, password);
        logInAs(acting);
        FrmLUser_save ed;
        // Edit mode loads the record by the code given. In every row the code is locked and the
        // auto-code box disabled.
        ed.SetFormMode(RecordEditor::Edit, {}, opened);
        QCOMPARE(ed.windowTitle(), QStringLiteral("사용자 - 『수정』"));
        QCOMPARE(ed.codeField()->Text(), opened);
        QVERIFY(ed.codeField()->Locked());
        QVERIFY(!ed.autoCodeBox()->isEnabled());
        const QList<QWidget*> detailFields = {ed.loginIdField(), ed.nameField(), ed.officeList(), ed.telField(),
                                              ed.zipField(), ed.addr1Field(), ed.memoField(), ed.zipButton()};
        for (QWidget* w : detailFields)
            QCOMPARE(w->isEnabled(), details);
        QCOMPARE(ed.passwordField()->isEnabled(), password);
        // The database holds a hash: the field never shows it.
        QCOMPARE(ed.passwordField()->Text(), QString());
    }

    // A clerk cannot change another user's password, whatever reaches the
    // field; the administrator can, and an untouched field keeps the hash.
    void passwordChanges()
    {
        // Clerk 02 edits clerk 01's record. setText reaches the disabled password field directly,
        // and the save must still refuse it and keep the window open.
        logInAs(QStringLiteral("02"));
        {
            FrmLUser_save ed;
            ed.SetFormMode(RecordEditor::Edit, {}, QStringLiteral("01"));
            ed.show();
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            ed.passwordField()->setText(QStringLiteral("HACKED"));
            PressKey(Qt::Key_F2);
            QVERIFY(ed.isVisible());
        }
        QCOMPARE(messages(), QStringList{QStringLiteral("관리자만 다른 사용자를 추가하거나 수정할 수 있습니다.")});
        // The refusal wrote nothing: KIM's stored hash is the one made in init.
        QCOMPARE(stored("01", "loginpwd"), kimHash);

        // A clerk's own password, by keys; the rest stays as it was.
        prompter().clear();
        {
            FrmLUser_save ed;
            ed.SetFormMode(RecordEditor::Edit, {}, QStringLiteral("02"));
            ed.show();
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            // On a clerk's own record the editor opens with focus on the password field, the only
            // field the clerk may change.
            QCOMPARE(Focused(), ed.passwordField()->hWnd());
            TypeText(QStringLiteral("mine"));
            PressKey(Qt::Key_F2);
            // A successful save closes the editor.
            QVERIFY(!ed.isVisible());
        }
        // The password typed as mine verifies as MINE, so it was upper-cased. The name in the same
        // record is unchanged.
        QVERIFY(VerifyPassword(QStringLiteral("MINE"), stored("02", "loginpwd")));
        QCOMPARE(stored("02", "name"), QStringLiteral("이영희"));

        logInAs(QStringLiteral("00"));
        prompter().clear();
        {
            FrmLUser_save ed;
            ed.SetFormMode(RecordEditor::Edit, {}, QStringLiteral("01"));
            ed.show();
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            focusField(ed.nameField());
            ed.nameField()->setText(QStringLiteral("김영수"));
            // FindCODE gives the list index of office code 2, the office inserted in init.
            ed.officeList()->setListIndex(ed.officeList()->FindCODE(QStringLiteral("2")));
            PressKey(Qt::Key_F2);
            QVERIFY(!ed.isVisible());
        }
        QCOMPARE(stored("01", "name"), QStringLiteral("김영수"));
        QCOMPARE(stored("01", "ocode"), QStringLiteral("2"));
        // The password field was left empty, so the stored hash is still KIM's original.
        QCOMPARE(stored("01", "loginpwd"), kimHash);
        // Another user's office: no notice about the logged-in user's.
        QCOMPARE(messages(), QStringList{QStringLiteral("자료가 저장되었습니다.")});
        {
            FrmLUser_save ed;
            ed.SetFormMode(RecordEditor::Edit, {}, QStringLiteral("01"));
            ed.show();
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            focusField(ed.passwordField());
            TypeText(QStringLiteral("2222"));
            PressKey(Qt::Key_F2);
        }
        // Digits are not changed by the upper-casing, so 2222 verifies exactly as typed.
        QVERIFY(VerifyPassword(QStringLiteral("2222"), stored("01", "loginpwd")));
    }

    // The refusals of a save keep the window and the fields for another try.
    void refusalsKeepTheFields()
    {
        // Clerk 01 saves an empty Add form, and the login id is the first field refused.
        logInAs(QStringLiteral("01"));
        {
            FrmLUser_save ed;
            ed.SetFormMode(RecordEditor::Add, {}, QString());
            ed.show();
            QVERIFY(QTest::qWaitForWindowActive(&ed));
            PressKey(Qt::Key_F2);
            QVERIFY(ed.isVisible());
        }
        QCOMPARE(messages(), QStringList{QStringLiteral("[아이디]은(는) 필수 입력 사항입니다.")});

        logInAs(QStringLiteral("00"));
        prompter().clear();
        FrmLUser_save ed;
        // In Add mode the third argument fills the name field, the same way the lookup passed 박민수
        // in registerFromLookup.
        ed.SetFormMode(RecordEditor::Add, {}, QStringLiteral("최수진"));
        ed.show();
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        focusField(ed.loginIdField());
        TypeText(QStringLiteral("kim"));
        PressKey(Qt::Key_F2);
        // The login id kim is upper-cased to KIM, which matches the seeded user. The save is
        // refused with focus back on the login id, and the typed name is kept.
        QCOMPARE(messages(), QStringList{QStringLiteral("『KIM』는 이미 존재하는 아이디입니다.")});
        QVERIFY(ed.isVisible());
        QCOMPARE(Focused(), ed.loginIdField()->hWnd());
        QCOMPARE(ed.nameField()->Text(), QStringLiteral("최수진"));

        // A code typed by hand: a short one is completed when left, one that
        // exists is refused there.
        prompter().clear();
        // Clicking the auto-code box hands the code field over to manual entry and focuses it.
        ed.autoCodeBox()->click();
        QCOMPARE(Focused(), ed.codeField()->hWnd());
        TypeText(QStringLiteral("1"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(ed.codeField()->Text(), QStringLiteral("11"));
        focusField(ed.codeField());
        ed.codeField()->setText(QString());
        TypeText(QStringLiteral("02"));
        PressKey(Qt::Key_Tab);
        // Code 02 already exists, so it is refused as soon as the field is left, and focus stays
        // in the code field.
        QCOMPARE(messages(), QStringList{QStringLiteral("『02』는 이미 존재하는 코드입니다.")});
        QCOMPARE(Focused(), ed.codeField()->hWnd());
    }

    // In Edit mode a key typed into the locked code field is answered with a message, and the
    // field's text stays 01.
    void codeCannotChangeInEditMode()
    {
        FrmLUser_save ed;
        ed.SetFormMode(RecordEditor::Edit, {}, QStringLiteral("01"));
        ed.show();
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        focusField(ed.codeField());
        TypeText(QStringLiteral("9"));
        QCOMPARE(messages(), QStringList{QStringLiteral("코드는 수정할 수 없습니다.")});
        QCOMPARE(ed.codeField()->Text(), QStringLiteral("01"));
    }
};

QTEST_MAIN(TestUserEditor)
#include "tst_user_editor.moc"
