/*
 * Drives the delivery-note report window against a seeded database. init writes an office, two
 * customers and three order-book entries on one day, logs a clerk in, and opens the window with
 * its period fixed to that day. Each test then lists the notes, through F5 or listNotes, and
 * checks the mark column, the header count, the row colours, the customer filter, the print
 * preview's PDF and the workbook export. The helpers marks and pdfPages turn the grid's first
 * column and a written PDF into plain values that can be compared. cleanup destroys the window
 * before the environment.
 */
#include "support/real_input.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "orders/order_fixture.h"

#include "grid/sheet.h"
#include "orders/delivery_note.h"
#include "workbook/workbook_reader.h"
#include "rules/login_user.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_term.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/orders/frm_rpt_nappum2.h"

#include <QCheckBox>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The one delivery day every entry is booked on and the period is set to, so a listing returns
// exactly these three notes.
const QString kDay = QStringLiteral("2026-12-02");
// Background expected on marked rows; unmarked rows are compared against white instead.
const QColor kMarked(254, 254, 186);

// The marks of the list, one character per row: "1" marked, "." not.
QString marks(const Sheet& list)
{
    // Builds one character per row over rows 1..maxRows. Only a cell holding exactly "1" counts as
    // marked, so an empty cell reads '.', all three marked read "111", and an empty list reads "".
    QString out;
    for (int r = 1; r <= list.maxRows(); ++r) out += list.text(1, r) == QLatin1String("1") ? u'1' : u'.';
    return out;
}

// Counts page objects by matching "/Type /Page" not followed by "s", which skips the /Pages tree
// node. A file that cannot be opened gives -1, so a missing PDF fails the comparison instead of
// reading as zero pages.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Reading as Latin-1 keeps every byte of the binary file as one character, so the pattern
    // search runs over the whole file.
    return int(QString::fromLatin1(f.readAll()).count(page));
}
} // namespace

// The delivery-note window over a real database: listing, the marks and
// their count in every gesture, and the marked notes going to paper and to
// a workbook.
class TestFrmRptNappum2 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FrmRPT_nappum2> w;

    // Converts the 1-based column and row used throughout to the model's 0-based index, then takes
    // the centre of that cell in viewport coordinates, where mouse events are sent.
    Sheet& list() { return *w->list()->sheet(); }
    QPoint cellCentre(int col, int row) { return w->list()->visualRect(list().index(row - 1, col - 1)).center(); }

private Q_SLOTS:
    // Runs once before the first init, for the whole run.
    void initTestCase() { RegisterFindWindows(); }
    void init()
    {
        // A fresh environment per test, so rows written in one test never reach the next.
        env = std::make_unique<TestEnv>();
        QVERIFY_DB(MainDb().exec("UPDATE office SET compsn = '123-45-67890', compname = '타마락식품', ceoname = '김대표', "
                                 "addr1 = '서울시 중구', telno1 = '', fax = '' WHERE code = 1"));
        QVERIFY_DB(MainDb().exec("INSERT INTO customer (code, ocode, part, compname, compalias) "
                                 "VALUES ('K1', 1, 1, '한빛초등학교', '한빛초')"));
        QVERIFY_DB(MainDb().exec("INSERT INTO customer (code, ocode, part, compname, compalias) "
                                 "VALUES ('K2', 1, 1, '가람유치원', '가람')"));
        // The listing shows this entry on row 2 with amount 2 × 1000 + 1.5 × 300 = 2450, which
        // column 6 is checked against.
        QVERIFY_DB(AddOrderBookEntry(MainDb(), 1, 1, "K1", "우수", kDay, {{2, 1000}, {1.5, 300}}));
        QVERIFY_DB(AddOrderBookEntry(MainDb(), 1, 1, "K1", "일반", kDay, {{1, 500}}));
        // K2's entry has an empty kind and one line, 3 × 100. It is listed first, on row 1.
        QVERIFY_DB(AddOrderBookEntry(MainDb(), 1, 1, "K2", "", kDay, {{3, 100}}));
        LoginUserInfo user;
        user.loginId = QStringLiteral("CLERK");
        user.userCode = QStringLiteral("07");
        user.officeCode = 1;
        user.officeName = QStringLiteral("본사");
        SetLoginUser(user);

        // The period is overwritten after the window is shown, replacing its default of today.
        w = std::make_unique<FrmRPT_nappum2>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->period()->setText1(kDay);
        w->period()->setText2(kDay);
    }
    void cleanup()
    {
        w.reset();
        env.reset();
    }

    // The window opens on today; listing marks every row, the header counts
    // them and the rows take the selection colour; unticking clears it all.
    void listsAndMarksEveryNote()
    {
        // A second window, never given a period, shows the defaults: both ends of the period are
        // today's date.
        FrmRPT_nappum2 fresh;
        QCOMPARE(fresh.period()->Text1(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(fresh.period()->Text2(), fresh.period()->Text1());
        QCOMPARE(fresh.list()->sheet()->headerText(2), QStringLiteral("납품일자"));

        QTest::keyClick(w->list(), Qt::Key_F5);
        QCOMPARE(list().maxRows(), 3);
        QCOMPARE(list().text(3, 1), QStringLiteral("가람유치원"));
        QCOMPARE(list().text(4, 2), QStringLiteral("우수"));
        QCOMPARE(list().text(4, 3), QStringLiteral("일반"));
        QCOMPARE(list().number(6, 2), 2450.0);
        QCOMPARE(list().text(7, 3), QStringLiteral("K1"));
        QCOMPARE(marks(list()), QStringLiteral("111"));
        QCOMPARE(list().headerText(1), QStringLiteral("3"));
        QVERIFY(w->allMarked()->isChecked());
        QCOMPARE(list().backColor(7, 2), kMarked);
        // After a listing the active cell is column 3 of the last row.
        QCOMPARE(w->list()->activeRow(), 3);
        QCOMPARE(w->list()->activeCol(), 3);

        // The box is ticked after a listing, so this click clears every mark and the count drops
        // to 0. The second click marks all three again.
        w->allMarked()->click();
        QCOMPARE(marks(list()), QStringLiteral("..."));
        QCOMPARE(list().headerText(1), QStringLiteral("0"));
        QCOMPARE(list().backColor(2, 1), QColor(Qt::white));
        w->allMarked()->click();
        QCOMPARE(list().headerText(1), QStringLiteral("3"));
    }

    // Each gesture is "verb [mark|name] row [row]" and starts from "111". A click toggles only on
    // the mark column. A double click, Space or Enter on the name toggles. Space on the mark
    // column leaves the marks unchanged. A drag over rows 1..3 clears them all.
    void eachGestureTogglesMarks_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("expected");
        QTest::newRow("click on the mark") << "click mark 2" << "1.1";
        QTest::newRow("click elsewhere") << "click name 2" << "111";
        QTest::newRow("double click elsewhere") << "double name 2" << "1.1";
        QTest::newRow("space") << "space 3" << "11.";
        QTest::newRow("enter") << "enter 1" << ".11";
        QTest::newRow("space on the mark column") << "space mark 1" << "111";
        QTest::newRow("block drag") << "drag 1 3" << "...";
    }
    void eachGestureTogglesMarks()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, expected);
        w->listNotes();
        QCOMPARE(marks(list()), QStringLiteral("111"));
        // Mouse events go to the viewport, where the cells are painted, not to the view itself.
        QWidget* cells = w->list()->viewport();
        const QStringList g = gesture.split(u' ');
        if (g[0] == "click") {
            // "mark" aims at column 1; any other word aims at column 3.
            QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(g[1] == "mark" ? 1 : 3, g[2].toInt()));
        } else if (g[0] == "double") {
            // The system's double click: a click, then the second press as a double click.
            QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(3, g[2].toInt()));
            QTest::mouseDClick(cells, Qt::LeftButton, {}, cellCentre(3, g[2].toInt()));
        } else if (g[0] == "drag") {
            // A block from column 3 of the first row to column 4 of the last row.
            QTest::mousePress(cells, Qt::LeftButton, {}, cellCentre(3, g[1].toInt()));
            QTest::mouseMove(cells, cellCentre(4, g[2].toInt()));
            QTest::mouseRelease(cells, Qt::LeftButton, {}, cellCentre(4, g[2].toInt()));
        } else {
            const bool onMark = g[1] == "mark";
            // Keys act on the active cell, so it is placed on column 1 or 3 of the row named by
            // the last word.
            w->list()->setActiveCell(onMark ? 1 : 3, g.last().toInt());
            QTest::keyClick(w->list(), g[0] == "space" ? Qt::Key_Space : Qt::Key_Return);
        }
        QCOMPARE(marks(list()), expected);
        // The header shows the number of '1's, for example "1.1" gives "2".
        QCOMPARE(list().headerText(1), QString::number(expected.count(u'1')));
        // Column 5 is checked on every row, so the colour follows each mark across the row.
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(list().backColor(5, r), expected[r - 1] == u'1' ? kMarked : QColor(Qt::white));
    }

    // A customer found in the box empties the list; the next listing holds
    // only that customer's notes.
    void choosingACustomerEmptiesTheList()
    {
        w->listNotes();
        QCOMPARE(list().maxRows(), 3);
        w->customerBox()->setText(QStringLiteral("가람유치원"));
        QCOMPARE(list().maxRows(), 3);   // typing alone keeps the list
        // Only ProcFind resolves the typed name to the code K2. That resolution empties the list,
        // sets the count to 0 and unticks the box.
        w->customerBox()->ProcFind();
        QCOMPARE(w->customerBox()->code(), QStringLiteral("K2"));
        QCOMPARE(list().maxRows(), 0);
        QCOMPARE(list().headerText(1), QStringLiteral("0"));
        QVERIFY(!w->allMarked()->isChecked());
        w->listNotes();
        // The next listing holds only K2's single note.
        QCOMPARE(list().maxRows(), 1);
        QCOMPARE(list().text(7, 1), QStringLiteral("K2"));
    }

    // Nothing marked: the clerk is told, and neither the preview nor the
    // export question opens.
    void nothingMarkedIssuesNothing()
    {
        w->listNotes();
        w->allMarked()->click();
        // The script has no expectations, so any dialog that opens is reported as unexpected.
        DialogScript script;
        QTest::keyClick(w->list(), Qt::Key_F7);
        QTest::keyClick(w->list(), Qt::Key_F8);
        QCOMPARE(script.unexpected(), QStringList());
        // F7 and F8 each give the no-data notice once, hence two identical texts.
        QCOMPARE(env->prompter().texts(),
                 (QStringList{QStringLiteral("발행할 자료가 없습니다."), QStringLiteral("발행할 자료가 없습니다.")}));
    }

    // Three marked notes go through the print preview's PDF output as
    // three pages; unmarking one leaves two.
    void printsMarkedNotesThroughThePreview()
    {
        QTemporaryDir dir;
        auto printToPdf = [&](const QString& name) {
            const QString path = dir.filePath(name);
            // While the preview runs modally, the hook switches the printer to PDF at the given
            // path, prints through the preview widget and accepts.
            ScopedModalHook hook(PlayDialog<QPrintPreviewDialog>([path](QPrintPreviewDialog& preview) {
                preview.printer()->setOutputFormat(QPrinter::PdfFormat);
                preview.printer()->setOutputFileName(path);
                preview.findChild<QPrintPreviewWidget*>()->print();
                preview.accept();
            }));
            QTest::keyClick(w->list(), Qt::Key_F7);
            return path;
        };
        w->listNotes();
        QCOMPARE(pdfPages(printToPdf("three.pdf")), 3);
        // Unmarking row 2 leaves two marked notes, so the second PDF has two pages.
        w->toggleMark(2);
        QCOMPARE(pdfPages(printToPdf("two.pdf")), 2);
        QCOMPARE(w->printSheet().text(2, NoteSheetRow(1, 5)), QStringLiteral("한빛초등학교  귀하"));
        QCOMPARE(w->printSheet().text(2, NoteSheetRow(1, 8)), QStringLiteral("(■일반 □우수)"));
    }

    // F7's preview offers its PDF under the window's caption, the name the
    // clerk knows it by.
    void printOffersThePdfUnderTheCaption()
    {
        w->listNotes();
        QString offered;
        // Only the document name is recorded, and the preview is rejected, so nothing is printed.
        ScopedModalHook hook(PlayDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            offered = preview.printer()->docName();
            preview.reject();
        }));
        // real_input sends the key through the system, so the window must be active and the grid
        // focused for F7 to reach it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->list()->setFocus();
        real_input::Key(Qt::Key_F7);
        QCOMPARE(offered, QStringLiteral("납품서(Norvale 전용)"));
    }

    // The export writes the print sheet: one title per marked note, and the
    // template's, which goes along hidden as it is on the sheet.
    void exportsThePrintSheet()
    {
        w->listNotes();
        // Answers the export question with Yes.
        env->prompter().queue(Answer::Yes);
        const QString path = w->exportNotes();
        QVERIFY(QFile::exists(path));
        WorkbookReader reader;
        QVERIFY(reader.open(path).readable());
        SheetCells cells;
        QVERIFY(reader.loadSheet(QStringLiteral("Sheet1"), &cells));
        int titles = 0;
        // Every cell of the sheet is scanned for the title text.
        for (int r = 1; r <= cells.lastRow(); ++r)
            for (int c = 1; c <= cells.lastColumn(); ++c)
                if (cells.text(c, r) == QStringLiteral("납          품          서")) ++titles;
        // One title from the template plus one for each of the three marked notes.
        QCOMPARE(titles, 1 + 3);
    }

    // F3 puts the focus on the period, whatever control held it.
    void f3FocusesThePeriod()
    {
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->list()->setFocus();
        QTest::keyClick(w->list(), Qt::Key_F3);
        // The focus lands on a child inside the period control, hence isAncestorOf rather than an
        // equality check.
        QVERIFY(w->period()->isAncestorOf(QApplication::focusWidget()));
    }
};

// Builds the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(TestFrmRptNappum2)
#include "tst_frm_rpt_nappum2.moc"
