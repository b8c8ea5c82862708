// The code-table editor driven by keys on a real database.
#include "core/text.h"
#include "grid/sheet.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/grid/frm_comm_spr_edit.h"
#include "ui/grid/sheet_view.h"

#include <QCheckBox>
#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QtTest>

class TestCodeTableEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Types a name into the name cell of a row, as the clerk does.
    static void typeName(frmCommSprEdit& w, int row, const QString& name)
    {
        Sheet* s = w.grid()->sheet();
        // The editor opens when the cell becomes current.
        w.grid()->setCurrentIndex(s->index(row == 1 ? 1 : 0, 0));
        w.grid()->setCurrentIndex(s->index(row - 1, 0));
        auto* editor = qobject_cast<QLineEdit*>(w.grid()->indexWidget(s->index(row - 1, 0)));
        QVERIFY(editor);
        editor->setFocus();
        editor->selectAll();
        CommitText(name, editor);
        // What the delegate does when the clerk leaves the cell.
        Q_EMIT w.grid()->itemDelegate()->commitData(editor);
    }
    QString names()
    {
        return MainDb().select(QStringLiteral("SELECT name FROM custgroup WHERE code > 1 ORDER BY code")).count() == 0
                   ? QString()
                   : NullToEmpty(MainDb().scalar(QStringLiteral("SELECT name FROM custgroup WHERE code = 2")));
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void addRenameWithLockAndDelete()
    {
        frmCommSprEdit w;
        w.SetFormMode(CustomerGroupTable());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("거래처 그룹/지역 관리"));
        Sheet* s = w.grid()->sheet();
        QCOMPARE(s->maxRows(), 1);   // only the entry row

        typeName(w, 1, QStringLiteral("학교급식"));
        QTRY_COMPARE(s->text(2, 1), QStringLiteral("2"));
        QCOMPARE(s->maxRows(), 2);   // a new entry row follows
        QCOMPARE(names(), QStringLiteral("학교급식"));

        // With the lock on, No keeps the old name in the cell and the table.
        w.lockBox()->setChecked(true);
        env->prompter().queue(Answer::No);
        typeName(w, 1, QStringLiteral("유치원"));
        QTRY_COMPARE(s->text(1, 1), QStringLiteral("학교급식"));
        QCOMPARE(names(), QStringLiteral("학교급식"));
        const Prompt& asked = env->prompter().prompts().last();
        QCOMPARE(asked.kind, PromptKind::Question);
        QCOMPARE(asked.text, QStringLiteral("정말 수정하시겠습니까?\n이전 데이터: 학교급식"));

        // The entry row has nothing to delete; a group in use is kept.
        env->prompter().clear();
        w.grid()->setActiveCell(1, 2);
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(env->prompter().texts(), QStringList{"먼저 그리드에서 삭제할 자료를 선택하세요."});
        MainDb().exec(QStringLiteral("INSERT INTO customer (code, ocode, part, gcode) VALUES ('K1', 1, 1, 2)"));
        env->prompter().clear();
        env->prompter().queue(Answer::Yes);
        w.grid()->setActiveCell(1, 1);
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(env->prompter().texts().last(),
                 QStringLiteral("해당 데이터가 「거래처관리」에서 사용중이기 때문에 삭제할 수 없습니다."));
        QCOMPARE(names(), QStringLiteral("학교급식"));

        MainDb().exec(QStringLiteral("DELETE FROM customer WHERE code = 'K1'"));
        env->prompter().queue(Answer::Yes);
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(names(), QString());
        QCOMPARE(s->maxRows(), 1);
    }
};

QTEST_MAIN(TestCodeTableEditor)
#include "tst_code_table_editor.moc"
