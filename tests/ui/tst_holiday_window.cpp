// "휴일 관리" driven by the keys of the grid on a real database.
#include "core/text.h"
#include "grid/sheet.h"
#include "db/holiday_store.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/frm_holiday.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

class TestHolidayWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Types into a cell, as the clerk does, and leaves it.
    static void type(FrmHoliday& w, int col, int row, const QString& text)
    {
        Sheet* s = w.grid()->sheet();
        w.grid()->setCurrentIndex(s->index(row == 1 ? 1 : 0, col - 1));
        w.grid()->setCurrentIndex(s->index(row - 1, col - 1));
        auto* editor = qobject_cast<QLineEdit*>(w.grid()->indexWidget(s->index(row - 1, col - 1)));
        QVERIFY(editor);
        editor->setFocus();
        editor->selectAll();
        CommitText(text, editor);
        Q_EMIT w.grid()->itemDelegate()->commitData(editor);
    }
    static QStringList stored(const QString& from, const QString& to)
    {
        QStringList out;
        for (const Holiday& h : ListHolidays(MainDb(), from, to)) out << h.date + QLatin1Char(' ') + h.name;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(MainDb().exec("DELETE FROM holiday WHERE hdate < '2027-05-01'"));
    }
    void cleanup() { env.reset(); }

    void addRenameMoveAndDelete()
    {
        FrmHoliday w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("휴일 관리"));
        Sheet* s = w.grid()->sheet();
        const int entry = s->maxRows();
        QCOMPARE(s->text(1, 1), QStringLiteral("2027-05-01"));
        QCOMPARE(s->text(3, 1), QStringLiteral("토"));

        // The name first waits for its date; the date adds the holiday.
        type(w, 2, entry, QStringLiteral("창립기념일"));
        QVERIFY_DB(QCOMPARE(stored("2027-05-20", "2027-05-20"), QStringList{}));
        type(w, 1, entry, QStringLiteral("2027-05-20"));
        QVERIFY_DB(QCOMPARE(stored("2027-05-20", "2027-05-20"), QStringList{"2027-05-20 창립기념일"}));
        QCOMPARE(s->text(3, entry), QStringLiteral("목"));
        QCOMPARE(s->maxRows(), entry + 1);

        // Not a day, and a day that is a holiday already: refused, the cell as it was.
        env->prompter().clear();
        type(w, 1, entry, QStringLiteral("2027-05-32"));
        type(w, 1, entry, QStringLiteral("2027-05-05"));
        QCOMPARE(env->prompter().texts(), (QStringList{"일자를 YYYY-MM-DD 형식의 날짜로 입력하세요.",
                                                       "이미 등록된 휴일입니다.(2027-05-05)"}));
        QCOMPARE(s->text(1, entry), QStringLiteral("2027-05-20"));

        // Moved and renamed; with the lock on, No keeps the name.
        type(w, 1, entry, QStringLiteral("2027-05-21"));
        type(w, 2, entry, QStringLiteral("창립 기념일"));
        QVERIFY_DB(QCOMPARE(stored("2027-05-20", "2027-05-21"), QStringList{"2027-05-21 창립 기념일"}));
        w.lockBox()->setChecked(true);
        env->prompter().queue(Answer::No);
        type(w, 2, entry, QStringLiteral("휴무"));
        QCOMPARE(s->text(2, entry), QStringLiteral("창립 기념일"));
        QVERIFY_DB(QCOMPARE(stored("2027-05-21", "2027-05-21"), QStringList{"2027-05-21 창립 기념일"}));

        // F4 on the entry row has nothing to delete; on the holiday, Yes deletes it.
        env->prompter().clear();
        w.grid()->setActiveCell(1, s->maxRows());
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(env->prompter().texts(), QStringList{"먼저 그리드에서 삭제할 자료를 선택하세요."});
        env->prompter().queue(Answer::Yes);
        w.grid()->setActiveCell(1, entry);
        QTest::keyClick(&w, Qt::Key_F4);
        QVERIFY_DB(QCOMPARE(stored("2027-05-21", "2027-05-21"), QStringList{}));
        QCOMPARE(s->maxRows(), entry);
    }
};

QTEST_MAIN(TestHolidayWindow)
#include "tst_holiday_window.moc"
