// "가져오기 내역" as the clerk reads it.
#include "grid/sheet.h"
#include "support/test_env.h"
#include "ui/grid/sheet_view.h"
#include "ui/orders/frm_import_runs.h"

#include <QHeaderView>
#include <QtTest>

class TestImportRunsWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // An undone run's state, with the moment it was undone, shows whole.
    void stateShowsWhole()
    {
        // The row goes in before the window is built so the list has it when it opens; with
        // endstate 1 and an undoneat time set, the state column is expected to read 취소됨 followed
        // by that time, all on one line.
        QVERIFY_DB(MainDb().exec(
            "INSERT INTO importrun (ocode, ccode, yyyymm, grade, scode, sheetname, filename, fingerprint, ucode, "
            "startedat, endedat, cells, endstate, setmode, undoneat, undoneby) VALUES (1, 'K1', '202612', '', 1, "
            "'12월', 'order.xlsx', '', '00', '2026-12-13 14:20:00', '2026-12-13 14:21:10', 160, 1, 0, "
            "'2026-12-13 14:23:05', '00')"));
        FrmImportRuns runs(QStringLiteral("K1"), QStringLiteral("한빛초"));
        runs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&runs));
        const Sheet* s = runs.spList()->sheet();
        QCOMPARE(s->text(11, 1), QStringLiteral("취소됨 2026-12-13 14:23:05"));
        // Sheet column 11 is paired with view column 10, the sheet counting from one and the view
        // from zero; the width must exceed the text's pixel advance in the view's own font, or the
        // state would be cut off.
        const int needed = runs.spList()->fontMetrics().horizontalAdvance(s->text(11, 1));
        QVERIFY2(runs.spList()->columnWidth(10) > needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(runs.spList()->columnWidth(10)).arg(needed)));
    }
};

QTEST_MAIN(TestImportRunsWindow)
#include "tst_import_runs_window.moc"
