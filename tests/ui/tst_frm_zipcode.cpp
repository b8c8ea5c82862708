/*
 * Runs the zip-code search through RunZipSearch over a seeded zip database of four rows, and
 * checks what comes back in an editor's two fields. run starts each search from the sentinels
 * "(zip)" and "(addr)", so a test can tell whether the search wrote to them, and keeps
 * RunZipSearch's result as chosen. A word with one match fills the fields at once, and a word with
 * none gives a notice. Several matches or an empty word open frmZipcode, which each test drives
 * inside a DialogScript expectation by keys or clicks. The quick-search setting and a missing
 * database file are covered too.
 */
#include "core/settings.h"
#include "masters/zip_store.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/frm_zipcode.h"
#include "ui/masters/zip_search.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The zip search as a clerk drives it from an editor's zip button, by keys.
class TestFrmZipcode : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    ScriptedPrompter& prompter() { return env->prompter(); }

    // The editor's fields: untouched unless a zip code is chosen.
    struct Result {
        // Set only from RunZipSearch's return value.
        bool chosen = false;
        // Sentinels that must survive any search that picks nothing.
        QString zip = QStringLiteral("(zip)");
        QString addr = QStringLiteral("(addr)");
    };
    static Result run(const QString& word)
    {
        Result r;
        r.chosen = RunZipSearch(word, &r.zip, &r.addr);
        return r;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        QString message;
        // On failure, the import's own message is printed.
        QVERIFY2(ImportZipRows(env->location(),
                               {{"133110", "서울특별시", "성동구", "성수동1가", "1~699"},
                                {"133120", "서울특별시", "성동구", "성수동2가", "1~999"},
                                {"04780", "서울특별시", "성동구", "성수동1가", "1~699"},
                                {"143190", "서울특별시", "광진구", "자양동", "1~800"}},
                               &message),
                 qPrintable(message));
    }
    void cleanup() { env.reset(); }

    void oneRowFillsAtOnce()
    {
        DialogScript script;
        // The dashed word matches 133110 alone. The zip comes back dashed, and the address is the
        // three place names without the lot range.
        const Result r = run(QStringLiteral("133-110"));
        QVERIFY(r.chosen);
        QCOMPARE(r.zip, QStringLiteral("133-110"));
        QCOMPARE(r.addr, QStringLiteral("서울특별시 성동구 성수동1가"));
        QCOMPARE(script.unexpected(), QStringList());
        QVERIFY(prompter().prompts().isEmpty());
    }

    void nothingFoundLeavesTheFields()
    {
        DialogScript script;
        const Result r = run(QStringLiteral("없는동"));
        QVERIFY(!r.chosen);
        QCOMPARE(r.zip, QStringLiteral("(zip)"));
        QCOMPARE(r.addr, QStringLiteral("(addr)"));
        // The notice is the only prompt, and both fields keep their sentinels.
        QCOMPARE(prompter().texts(), QStringList{"해당 주소를 찾을 수 없습니다."});
        QCOMPARE(script.unexpected(), QStringList());
    }

    void severalRowsArePickedByEnter()
    {
        DialogScript script;
        script.expect<frmZipcode>(QStringLiteral("frmZipcode"), [](frmZipcode& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.windowTitle(), QStringLiteral("우편번호 검색"));
            // Three rows match. The list takes the focus, so Down moves from row 1 to row 2 and
            // Return picks that row.
            QCOMPARE(w.spList()->sheet()->maxRows(), 3);
            QCOMPARE(w.spList()->sheet()->headerText(1), QStringLiteral("우편번호"));
            QCOMPARE(w.spList()->sheet()->headerText(5), QStringLiteral("번지"));
            QCOMPARE(Focused(), static_cast<QWidget*>(w.spList()));
            PressKey(Qt::Key_Down);
            PressKey(Qt::Key_Return);
        });
        const Result r = run(QStringLiteral("성수"));
        QVERIFY(r.chosen);
        QCOMPARE(r.zip, QStringLiteral("133-110"));   // row 2 in zip code order: 04780, 133110, 133120
        QCOMPARE(r.addr, QStringLiteral("서울특별시 성동구 성수동1가"));
        QVERIFY(script.missing().isEmpty());
    }

    void emptyWordOpensAnEmptyListToSearchIn()
    {
        DialogScript script;
        script.expect<frmZipcode>(QStringLiteral("frmZipcode"), [this](frmZipcode& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            // An empty word opens the window with no rows and the focus in the input box.
            QCOMPARE(w.spList()->sheet()->maxRows(), 0);
            QCOMPARE(Focused(), static_cast<QWidget*>(w.txtInput()));
            PressKey(Qt::Key_Return);   // nothing typed
            QCOMPARE(prompter().texts(), QStringList{"검색어를 입력하세요."});
            CommitText(QStringLiteral("없는곳"));
            PressKey(Qt::Key_Return);
            QCOMPARE(prompter().texts().last(), QStringLiteral("'없는곳' 를 찾을 수 없습니다."));
            QCOMPARE(Focused(), static_cast<QWidget*>(w.txtInput()));
            // Selecting all first makes the next commit replace the failed word.
            w.txtInput()->selectAll();
            CommitText(QStringLiteral("자양"));
            PressKey(Qt::Key_F5);
            // F5 searches the new word and finds one row, and the focus moves to the list. F3
            // returns the focus to the input, yet btnSel still picks the listed row.
            QCOMPARE(w.spList()->sheet()->maxRows(), 1);
            QCOMPARE(Focused(), static_cast<QWidget*>(w.spList()));
            PressKey(Qt::Key_F3);
            QCOMPARE(Focused(), static_cast<QWidget*>(w.txtInput()));
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnSel")), Qt::LeftButton);
        });
        const Result r = run(QString());
        QVERIFY(r.chosen);
        QCOMPARE(r.zip, QStringLiteral("143-190"));
        QCOMPARE(r.addr, QStringLiteral("서울특별시 광진구 자양동"));
    }

    void closingWithoutAPickChangesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addRow("Esc") << true;
        QTest::addRow("닫기 button") << false;
    }
    void closingWithoutAPickChangesNothing()
    {
        QFETCH(bool, byEscape);
        DialogScript script;
        script.expect<frmZipcode>(QStringLiteral("frmZipcode"), [byEscape](frmZipcode& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            auto* close = w.findChild<QPushButton*>(QStringLiteral("btnClose"));
            QCOMPARE(close->text(), QStringLiteral("닫기 &C"));
            if (byEscape) PressKey(Qt::Key_Escape);
            else QTest::mouseClick(close, Qt::LeftButton);
            // The window is hidden as soon as either way is used, before run returns.
            QVERIFY(!w.isVisible());
        });
        const Result r = run(QStringLiteral("성수"));
        QVERIFY(!r.chosen);
        QCOMPARE(r.zip, QStringLiteral("(zip)"));
        QCOMPARE(r.addr, QStringLiteral("(addr)"));
        QVERIFY(prompter().prompts().isEmpty());
    }

    void selectWithoutARowKeepsTheWindowOpen()
    {
        DialogScript script;
        bool stayedOpen = false;
        script.expect<frmZipcode>(QStringLiteral("frmZipcode"), [&](frmZipcode& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnSel")), Qt::LeftButton);
            // Read inside the handler, while the window still exists.
            stayedOpen = w.isVisible();
        });
        QVERIFY(!run(QString()).chosen);
        QVERIFY(stayedOpen);
        // btnSel with no row gives this notice and nothing is chosen.
        QCOMPARE(prompter().texts(), QStringList{"리스트에서 선택하세요."});
    }

    void quickSearchBoxIsRemembered()
    {
        DialogScript script;
        script.expect<frmZipcode>(QStringLiteral("frmZipcode"), [](frmZipcode& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.chkFastFind()->text(), QStringLiteral("빠른검색"));
            // Ticked by default. Unticking it lets "수동", which sits inside the town names, match
            // all three rows.
            QVERIFY(w.chkFastFind()->isChecked());   // default "1"
            QTest::mouseClick(w.chkFastFind(), Qt::LeftButton);
            w.txtInput()->setFocus();
            CommitText(QStringLiteral("수동"));   // inside the town names: found only without quick search
            PressKey(Qt::Key_Return);
            QCOMPARE(w.spList()->sheet()->maxRows(), 3);
            PressKey(Qt::Key_Escape);
        });
        QVERIFY(!run(QString()).chosen);
        // After the window closes, the unticked box is stored under Config as "0".
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("빠른검색")), QStringLiteral("0"));
        QVERIFY(prompter().prompts().isEmpty());
    }

    void missingZipDatabaseEndsAsNotFound()
    {
        // With the zip database file removed, the search ends as not found, with a warning that
        // names the expected path.
        QVERIFY(QFile::remove(env->home() + QStringLiteral("/dbs/dbPost.db")));
        DialogScript script;
        const Result r = run(QStringLiteral("성수"));
        QVERIFY(!r.chosen);
        QCOMPARE(r.zip, QStringLiteral("(zip)"));
        QCOMPARE(prompter().texts(),
                 QStringList{QStringLiteral("우편번호 DB를 찾을 수 없습니다.\n") + env->home() + QStringLiteral("/dbs/dbPost.db")});
        QCOMPARE(prompter().prompts().first().kind, PromptKind::Warning);
        QCOMPARE(script.unexpected(), QStringList());
        // The search does not recreate the missing file.
        QVERIFY(!QFile::exists(env->home() + QStringLiteral("/dbs/dbPost.db")));
    }
};

QTEST_MAIN(TestFrmZipcode)
#include "tst_frm_zipcode.moc"
