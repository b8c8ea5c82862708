/*
 * Tests LayoutIni, which keeps a form's window position and its grids' column widths, row height
 * and font size in an INI file under FormIni in the program folder and applies them back to a
 * Sheet. Every test gets a fresh TestEnv, so files and recorded prompts never carry over. Values
 * are written either through LayoutIni's own save methods or straight into the file with IniFile,
 * which shows how odd stored text is treated when read back.
 */
#include "core/ini_file.h"
#include "core/paths.h"
#include "grid/layout_ini.h"
#include "grid/sheet.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TestLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Sheets are parented to a local QObject and deleted with it at the end of the test.
    static Sheet* sheetOf(int cols, QObject* parent)
    {
        auto* s = new Sheet(parent);
        s->setMaxCols(cols);
        s->setMaxRows(3);
        return s;
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(false); }
    void cleanup() { env.reset(); }

    void positionRules()
    {
        const LayoutIni ini(QStringLiteral("FrmRPT_todaybuy"));
        // No file yet, so readPosition gives no values.
        QVERIFY(!ini.exists());
        QVERIFY(!ini.readPosition(false).left.has_value());

        QVERIFY(ini.savePosition(LayoutIni::Normal, 1200, 300, 10575, 8895));
        // The file is named after the form, under the program folder's FormIni.
        QCOMPARE(ini.path(), ProgramFolder() + QStringLiteral("/FormIni/FrmRPT_todaybuy.ini"));
        LayoutIni::Position p = ini.readPosition(false);
        // Left, top, width and height come back as saved; the Normal state is stored as 0.
        QCOMPARE(*p.left, 1200.0);
        QCOMPARE(*p.height, 8895.0);
        QCOMPARE(*p.state, 0);

        // Maximised: only the state; the last normal place stays.
        QVERIFY(ini.savePosition(LayoutIni::Maximized, 0, 0, 1, 1));
        p = ini.readPosition(false);
        QCOMPARE(*p.state, 2);
        // The maximised save wrote only the state, so the width saved in normal state is still
        // 10575.
        QCOMPARE(*p.width, 10575.0);
        // Minimised: nothing at all.
        QVERIFY(ini.savePosition(LayoutIni::Minimized, 5, 5, 5, 5));
        // The minimised save wrote nothing, so the state is still the 2 from the maximised save.
        QCOMPARE(*ini.readPosition(false).state, 2);

        // Position only: no size, no state.
        p = ini.readPosition(true);
        // With true only left and top are read, even though the file holds all five values.
        QVERIFY(p.left && p.top && !p.width && !p.height && !p.state);
    }

    void oddStoredValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<double>("value");
        // Left 0 or below keeps the designed place, while a width of 0 is applied and a negative
        // one refused.
        QTest::addRow("left 0 keeps designed edge") << "Left" << "0" << false << 0.0;
        QTest::addRow("left negative") << "Left" << "-300" << false << 0.0;
        QTest::addRow("width 0 applied") << "Width" << "0" << true << 0.0;
        QTest::addRow("width negative refused") << "Width" << "-5" << false << 0.0;
        QTest::addRow("not a number") << "Top" << "12abc" << false << 0.0;
        QTest::addRow("blanks trimmed") << "Top" << "  450  " << true << 450.0;
        // Only the first nine characters are read: 123456789012 gives 123456789.
        QTest::addRow("only 9 characters read") << "Height" << "123456789012" << true << 123456789.0;
        // A window state of 7 is refused as out of range; 1 is accepted.
        QTest::addRow("state out of range") << "WindowState" << "7" << false << 0.0;
        QTest::addRow("state 1") << "WindowState" << "1" << true << 1.0;
    }
    void oddStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, applied);
        QFETCH(double, value);
        const LayoutIni ini(QStringLiteral("FrmX"));
        // Written straight into the FormPosition section, so the text is stored as given rather
        // than as a save method would format it.
        QVERIFY(IniFile(ini.path()).write(QStringLiteral("FormPosition"), key, stored));
        const LayoutIni::Position p = ini.readPosition(false);
        std::optional<double> got;
        if (key == QLatin1String("Left")) got = p.left;
        if (key == QLatin1String("Top")) got = p.top;
        if (key == QLatin1String("Width")) got = p.width;
        if (key == QLatin1String("Height")) got = p.height;
        if (key == QLatin1String("WindowState") && p.state) got = *p.state;
        QCOMPARE(got.has_value(), applied);
        if (applied) QCOMPARE(*got, value);
    }

    void gridLayoutWrittenAndRestored()
    {
        QObject owner;
        // The second argument is appended to the file name: FrmProd_sel plus 1 gives
        // FrmProd_sel1.ini.
        const LayoutIni ini(QStringLiteral("FrmProd_sel"), QStringLiteral("1"));
        QCOMPARE(QFileInfo(ini.path()).fileName(), QStringLiteral("FrmProd_sel1.ini"));
        QVERIFY(ini.saveColumnWidth(QStringLiteral("spList"), 2, 21.5));
        QVERIFY(ini.saveGeneral(QStringLiteral("spList"), QStringLiteral("RowHeight"), QStringLiteral("18")));
        QVERIFY(ini.saveGeneral(QStringLiteral("spList"), QStringLiteral("FontSize"), QStringLiteral("12")));
        // A different grid's section, which must not reach spList.
        QVERIFY(ini.saveColumnWidth(QStringLiteral("spOther"), 2, 3));

        Sheet* s = sheetOf(4, &owner);
        ini.restoreSheet(*s, QStringLiteral("spList"));
        QCOMPARE(s->columnWidth(2), 21.5);
        // Row height 18 makes the header row 20, two more.
        QCOMPARE(s->rowHeight(2), 18.0);
        QCOMPARE(s->headerRowHeight(), 20.0);
        QCOMPARE(s->fontSize(1, 1), 12.0);
        // FontSize changes the cells' font only; the header font stays at 10 points.
        QCOMPARE(s->headerFont().pointSizeF(), 10.0);

        // The other mode's file and a grid of two columns are left alone.
        Sheet* other = sheetOf(4, &owner);
        // The file without the 1 holds no such values, so the design's widths stay.
        LayoutIni(QStringLiteral("FrmProd_sel")).restoreSheet(*other, QStringLiteral("spList"));
        QCOMPARE(other->columnWidth(2), Sheet().columnWidth(2));
        Sheet* small = sheetOf(2, &owner);
        // A saved layout is not applied to a grid with only two columns, neither its widths nor
        // its row height.
        ini.restoreSheet(*small, QStringLiteral("spList"));
        QCOMPARE(small->columnWidth(2), Sheet().columnWidth(2));
        QCOMPARE(small->rowHeight(1), Sheet().defaultRowHeight());
    }

    void rowHeightAndFontRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("rows");
        QTest::addColumn<double>("header");
        // The header row is always two more than the row height; 0, non-numbers and 99999 keep the
        // design's 15 and 17.
        QTest::addRow("18 gives header 20") << "18" << 18.0 << 20.0;
        QTest::addRow("17 gives header 19") << "17" << 17.0 << 19.0;
        QTest::addRow("0 keeps the design") << "0" << 15.0 << 17.0;
        QTest::addRow("not a number keeps the design") << "abc" << 15.0 << 17.0;
        QTest::addRow("absurd height ignored") << "99999" << 15.0 << 17.0;
    }
    void rowHeightAndFontRules()
    {
        QFETCH(QString, stored);
        QFETCH(double, rows);
        QFETCH(double, header);
        QObject owner;
        const LayoutIni ini(QStringLiteral("FrmY"));
        QVERIFY(ini.saveGeneral(QStringLiteral("spList"), QStringLiteral("RowHeight"), stored));
        Sheet* s = sheetOf(3, &owner);
        ini.restoreSheet(*s, QStringLiteral("spList"));
        QCOMPARE(s->rowHeight(1), rows);
        QCOMPARE(s->headerRowHeight(), header);
    }

    void deleteAndReportFailures()
    {
        const LayoutIni ini(QStringLiteral("FrmCust_sel"));
        QVERIFY(ini.savePosition(LayoutIni::Normal, 1, 2, 3, 4));
        QVERIFY(LayoutIni::remove(QStringLiteral("FrmCust_sel")));
        QVERIFY(!ini.exists());
        // Removing a file that is absent still succeeds and shows no message.
        QVERIFY(LayoutIni::remove(QStringLiteral("FrmCust_sel")));   // absent: nothing to do
        QVERIFY(env->prompter().prompts().isEmpty());

        // A general setting that cannot be written: the standard error box, no crash.
        QDir().mkpath(FormIniPath(QStringLiteral("FrmZ")));   // a folder where the file should be
        QVERIFY(!LayoutIni(QStringLiteral("FrmZ")).saveGeneral(QStringLiteral("spList"), QStringLiteral("FontSize"),
                                                               QStringLiteral("9")));
        // The failure shows exactly one message, ending with the procedure and module names.
        QCOMPARE(env->prompter().prompts().size(), 1);
        QVERIFY(env->prompter().prompts().first().text.endsWith(
            QStringLiteral("in procedure SaveSpreadIni_Gn of Module modFormIni")));
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
