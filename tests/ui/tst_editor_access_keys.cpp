// The editors' side buttons under real keys: they stay out of the Tab order,
// so their access keys are how a clerk reaches them from the keyboard. A key
// two controls of a window shared would only move the focus, never click.
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "ui/masters/frm_cust_save.h"
#include "ui/masters/frm_luser_save.h"
#include "ui/masters/frm_office.h"
#include "ui/masters/frm_prod_save.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds the named editor without showing it. Any name other than the customer, user or office
// editors yields the product editor.
std::unique_ptr<QDialog> openEditor(const QString& name)
{
    // The office window is loaded with office 1 instead of going through SetFormMode.
    if (name == QLatin1String("FrmOffice")) {
        auto office = std::make_unique<FrmOffice>();
        office->load(1);
        return office;
    }
    std::unique_ptr<FrmEditBase> editor;
    // The user editor's filter stays empty.
    QString filter;   // as the lists pass it: the customer kind, the product class
    if (name == QLatin1String("FrmCust_save")) {
        editor = std::make_unique<FrmCust_save>();
        filter = QStringLiteral("1");
    } else if (name == QLatin1String("FrmLUser_save")) {
        editor = std::make_unique<FrmLUser_save>();
    } else {
        editor = std::make_unique<FrmProd_save>();
        // The filter is the class that init inserts at level 2, so the product editor opens on an
        // existing class.
        filter = QStringLiteral("01010001");
    }
    // Every record editor opens in Add mode with no record code.
    editor->SetFormMode(RecordEditor::Add, filter, QString());
    return editor;
}
} // namespace

class TestEditorAccessKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Seeds the top class '01' and its level 2 class '01010001', whose fullpath the product
        // editor's filter matches.
        QVERIFY_DB({
            MainDb().exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')");
            MainDb().exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
        });
        // Logs in as user 00 of office 1 before each row opens its editor.
        LoginUserInfo admin;
        admin.userCode = QStringLiteral("00");
        admin.officeCode = 1;
        SetLoginUser(admin);
    }
    void cleanup() { env.reset(); }

    void sideButtonsByAccessKey_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        // opensBox marks buttons whose click brings up a box; the box must be answered before the
        // click count is read.
        QTest::addColumn<bool>("opensBox");
        QTest::addRow("customer credit limit help") << "FrmCust_save" << int(Qt::Key_H) << "bntHelpmark0" << "?(&H)" << true;
        QTest::addRow("customer extra memo") << "FrmCust_save" << int(Qt::Key_M) << "btnMemo" << "▼(&M)" << false;
        QTest::addRow("user zip search") << "FrmLUser_save" << int(Qt::Key_Z) << "btnZipcode" << "검색(&Z)" << true;
        QTest::addRow("office zip search") << "FrmOffice" << int(Qt::Key_Z) << "btnZipcode" << "...(&Z)" << true;
        QTest::addRow("product name in Hangul") << "FrmProd_save" << int(Qt::Key_H) << "optIME0" << "한글(&H)" << false;
        QTest::addRow("product name in Latin") << "FrmProd_save" << int(Qt::Key_E) << "optIME1" << "영문(&E)" << false;
    }

    void sideButtonsByAccessKey()
    {
        QFETCH(QString, editor);
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(bool, opensBox);
        // Real message boxes are used, so a box a click opens comes up as its own window and is
        // answered by a real key.
        real_input::RealPrompter real;
        std::unique_ptr<QDialog> window = openEditor(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* target = window->findChild<QAbstractButton*>(button);
        QVERIFY(target);
        QCOMPARE(target->text(), caption);
        // Tab must not reach the button, which leaves Alt plus its key as the keyboard's only way
        // to it.
        QVERIFY(!(target->focusPolicy() & Qt::TabFocus));

        QSignalSpy clicked(target, &QAbstractButton::clicked);
        real_input::DialogAnswers answers;
        // The Escape answer is set up before Alt is pressed, because the box opens from within the
        // click.
        if (opensBox) answers.key(Qt::Key_Escape);
        real_input::Key(Qt::Key(key), Qt::AltModifier);
        if (opensBox) {
            QVERIFY(answers.waitAll());
            QCOMPARE(answers.texts().size(), 1);
        }
        // Exactly one click is expected: a key two controls shared would only move the focus and
        // leave the count at 0.
        QTRY_COMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestEditorAccessKeys)
#include "tst_editor_access_keys.moc"
