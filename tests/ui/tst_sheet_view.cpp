/*
 * Tests the spreadsheet grid view and the free helper functions that style it, edit it, delete
 * rows, run its popup menu, save and restore window layout, and search it. Tests build a SheetView
 * directly, or inside Window so that layout files are keyed by a window name, and a scripted
 * prompter holds the answers and typed texts queued before each call. Sheet calls take 1-based
 * column then row, while view and model indexes are 0-based row then column. For example, sheet
 * column 2, row 1 is s->index(0, 1) and header section 1. init creates a fresh TestEnv before
 * every test and cleanup releases it afterwards.
 */
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/settings.h"
#include "grid/layout_ini.h"
#include "support/test_env.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/frm_find_fld_list.h"
#include "ui/grid/frm_find_in_spread.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Records, at the moment of each question, the colours of one cell.
class CellWatchingPrompter : public ScriptedPrompter {
public:
    // Holds a const reference to the sheet, so the sheet must outlive this prompter; col and row
    // are 1-based sheet coordinates.
    CellWatchingPrompter(const Sheet& sheet, int col, int row) : sheet_(sheet), col_(col), row_(row) {}
    // Reads the colours before delegating, so they show the cell while the question is open; the
    // answer still comes from the queued script.
    Answer ask(const Prompt& prompt) override
    {
        seenBack = sheet_.backColor(col_, row_);
        seenFore = sheet_.foreColor(col_, row_);
        return ScriptedPrompter::ask(prompt);
    }
    // Colours seen at the most recent question; they stay default-constructed until ask runs.
    QColor seenBack, seenFore;

private:
    const Sheet& sheet_;
    int col_, row_;
};

// A window as the list windows build it: named, with a named grid.
struct Window {
    // The grid is parented to widget and deleted with it; its name spList matches the ini sections
    // spList_General and spList_ColsWidth read back in the tests.
    QWidget widget;
    SheetView* grid;
    explicit Window(const QString& name, int cols)
    {
        widget.setObjectName(name);
        grid = new SheetView(&widget);
        grid->setObjectName(QStringLiteral("spList"));
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(grid);
        grid->sheet()->setMaxCols(cols);
        grid->sheet()->setMaxRows(5);
    }
};

// Sizes the sheet to the value count and writes "r<n>" beside each number, so a sort can be
// traced: in {10, 9, 100, -5}, 100 is third and carries "r3".
void fillNumbers(Sheet& s, int col, const QList<double>& values)
{
    s.setMaxRows(int(values.size()));
    // Row -1 covers the whole column, as setLocked(3, -1, true) also shows later; a numeric cell
    // type is what makes header sorts compare values.
    s.setNumberCell(col, -1, 0);
    for (int i = 0; i < values.size(); ++i) {
        s.setNumber(col, i + 1, values[i]);
        s.setText(col + 1, i + 1, QStringLiteral("r%1").arg(i + 1));
    }
}
} // namespace

class TestSheetView : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(false); }
    void cleanup() { env.reset(); }

    void viewFollowsTheSheet()
    {
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(4);
        s->setMaxRows(50);
        s->setHeaderRowCount(2);
        s->setColumnWidth(2, 20);
        s->setColumnHidden(3, true);
        s->setRowHidden(4, true);
        // Row -1 sets the height of every row; row 2 then gets its own 30, so view row 0 has 18
        // and view row 1 has 30.
        s->setRowHeight(-1, 18);
        s->setRowHeight(2, 30);
        s->addSpan(1, 5, 2, 2);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.horizontalHeader()->sectionSize(1), ColumnWidthToPixels(20));
        QVERIFY(view.isColumnHidden(2));
        QVERIFY(view.isRowHidden(3));
        QCOMPARE(view.rowHeight(0), RowHeightToPixels(18));
        QCOMPARE(view.rowHeight(1), RowHeightToPixels(30));
        QCOMPARE(view.rowSpan(4, 0), 2);
        QCOMPARE(view.columnSpan(4, 0), 2);
        // Two header rows stack, so the header is twice one header row's pixel height.
        QCOMPARE(view.horizontalHeader()->height(), 2 * RowHeightToPixels(s->headerRowHeight()));

        // The clerk widens a column: the sheet learns it and the window hears of it.
        QSignalSpy widened(&view, &SheetView::columnWidthChanged);
        // Section 0 is sheet column 1; the signal carries that 1-based column, and the sheet
        // stores the width in its own units (15), not pixels.
        view.horizontalHeader()->resizeSection(0, ColumnWidthToPixels(15));
        QCOMPARE(widened.count(), 1);
        QCOMPARE(widened.first().first().toInt(), 1);
        QCOMPARE(s->columnWidth(1), 15.0);
        // Programmatic changes are not the clerk's.
        s->setColumnWidth(4, 12);
        QCOMPARE(widened.count(), 1);
        QCOMPARE(view.horizontalHeader()->sectionSize(3), ColumnWidthToPixels(12));
        s->setRowHidden(4, false);
        QVERIFY(!view.isRowHidden(3));
    }

    void headerClickSortsNumbersAsNumbers()
    {
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(2);
        // Numbers sort as -5, 9, 10, 100; sorted as text they would end with "9", so "100" in the
        // last row proves a numeric sort.
        fillNumbers(*s, 1, {10, 9, 100, -5});
        view.setSortable(true);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHeaderView* header = view.horizontalHeader();
        // Five pixels into the first section at half the header height, a point inside column 1's
        // header.
        const QPoint onFirst(header->sectionViewportPosition(0) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirst);
        QCOMPARE(s->text(1, 1), QStringLiteral("-5"));
        QCOMPARE(s->text(1, 4), QStringLiteral("100"));
        QCOMPARE(s->text(2, 4), QStringLiteral("r3"));
        // A second click on the same column flips the order to descending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirst);
        QCOMPARE(view.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(s->text(1, 1), QStringLiteral("100"));

        // With sorting off, a click leaves the descending order from before, so 100 stays first.
        view.setSortable(false);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirst);
        QCOMPARE(s->text(1, 1), QStringLiteral("100"));
    }

    void editingReportsThePreviousText()
    {
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(3);
        s->setMaxRows(3);
        s->setNumberCell(2, -1, 0, false, false, 0, 99999);
        s->setNumber(2, 1, 100);
        s->setLocked(3, -1, true);
        s->setCellType(1, 3, CellType::CheckBox);
        // readOnly false leaves cells editable, and clearRows false keeps the three rows; with
        // defaults the design clears the sheet to zero rows.
        CommonSpreadDesign(&view, {.readOnly = false, .clearRows = false, .sortable = false, .rowMode = false, .oddEven = false});
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy edited(&view, &SheetView::cellEdited);

        // Making the cell current opens its editor at once, so indexWidget returns a line edit
        // without a key press.
        view.setCurrentIndex(s->index(0, 1));
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(s->index(0, 1)));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("100"));
        QTest::keyClicks(editor, QStringLiteral("1234"));   // the selected text is replaced
        QCOMPARE(editor->text(), QStringLiteral("1234"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(s->number(2, 1), 1234.0);   // the delegate commits from the event loop
        QCOMPARE(edited.count(), 1);
        // cellEdited carries the column, the row and the text from before the edit.
        QCOMPARE(edited.first(), (QList<QVariant>{2, 1, QStringLiteral("100")}));

        // A locked cell opens no editor.
        view.setCurrentIndex(s->index(1, 2));
        QVERIFY(!view.indexWidget(s->index(1, 2)));

        // A check box toggles with Space.
        view.setCurrentIndex(s->index(2, 0));
        QTest::keyClick(&view, Qt::Key_Space);
        QVERIFY(s->isChecked(1, 3));
        // Space ticks the box, and the previous text reported is "0".
        QCOMPARE(edited.last(), (QList<QVariant>{1, 3, QStringLiteral("0")}));
    }

    void reallyEditConfirms_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("kept");
        QTest::addRow("answered No: the previous value comes back") << false << "이전값";
        QTest::addRow("answered Yes: the change stays") << true << "새값";
    }
    void reallyEditConfirms()
    {
        QFETCH(bool, yes);
        QFETCH(QString, kept);
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(2);
        s->setMaxRows(3);
        s->setBackColor(1, 2, QColor(1, 2, 3));
        // The new value is already in the cell; ReallyEdit gets only the previous text to restore.
        s->setText(1, 2, QStringLiteral("새값"));   // the clerk has already typed it
        CellWatchingPrompter prompter(*s, 1, 2);
        ScopedPrompter scope(&prompter);
        prompter.queue(yes ? Answer::Yes : Answer::No);
        // The return value mirrors the answer; on No the previous text is written back.
        QCOMPARE(ReallyEdit(&view, QStringLiteral("이전값"), 1, 2, true), yes);
        QCOMPARE(s->text(1, 2), kept);
        // While asking, the cell is painted blue on yellow text; afterwards its own background
        // returns and the foreground is left unset again.
        QCOMPARE(prompter.seenBack, QColor(0, 80, 250));
        QCOMPARE(prompter.seenFore, QColor(255, 255, 128));
        QCOMPARE(s->backColor(1, 2), QColor(1, 2, 3));
        QVERIFY(!s->foreColor(1, 2).isValid());
        QCOMPARE(prompter.prompts().first().text, QStringLiteral("정말 수정하시겠습니까?\n이전 데이터: 이전값"));
        QCOMPARE(prompter.prompts().first().defaultAnswer, Answer::Yes);
        // The edited row is made active whether the answer is Yes or No.
        QCOMPARE(view.activeRow(), 2);
    }

    void commonDesignSetsUpAList()
    {
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(3);
        s->setMaxRows(4);
        // Empty options give the list defaults: rows cleared, corner "No", sortable, whole-row
        // yellow selection, alternating colours.
        CommonSpreadDesign(&view, {});
        QCOMPARE(s->maxRows(), 0);
        QCOMPARE(view.cornerText(), QStringLiteral("No"));
        QVERIFY(view.isSortable());
        QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view.selectionBackColor(), QColor(254, 254, 186));
        QVERIFY(view.alternatingRowColors());
        // Locking applies to rows added after the design too, not only to rows present when it
        // ran.
        s->setMaxRows(2);   // rows filled later are locked too
        QVERIFY(s->isLocked(2, 2));
        QVERIFY(!(s->flags(s->index(1, 1)) & Qt::ItemIsEditable));

        SheetView picker;
        picker.sheet()->setMaxCols(3);
        // Column 1 stays editable, while column 2 is locked, as the checks below show.
        SelectSpreadDesign(&picker, 1, false, false);
        picker.sheet()->setMaxRows(2);
        QVERIFY(!picker.sheet()->isLocked(1, 2));
        QVERIFY(picker.sheet()->isLocked(2, 2));
        QCOMPARE(picker.selectionBackColor(), QColor(0, 80, 250));
        QCOMPARE(picker.selectionMode(), QAbstractItemView::ExtendedSelection);

        // Locking a column also greys its cells.
        LockSpreadColumn(&picker, 1);
        QVERIFY(picker.sheet()->isLocked(1, 1));
        QCOMPARE(picker.sheet()->backColor(1, 2), QColor(225, 225, 225));
    }

    void deleteSpreadRow()
    {
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(2);
        s->setMaxRows(10);
        for (int r = 1; r <= 7; ++r) s->setText(1, r, QString::number(r));
        view.setActiveCell(1, 3);
        // With row 3 active, the sheet goes from 10 rows to 6, the text "4" moves up into row 3,
        // and a floating notice is recorded.
        DeleteSpreadRow(&view, -2, true, true);
        QCOMPARE(s->maxRows(), 6);
        QCOMPARE(s->text(1, 3), QStringLiteral("4"));
        QCOMPARE(env->prompter().prompts().last().kind, PromptKind::Float);
        QCOMPARE(env->prompter().prompts().last().text, QStringLiteral("자료를 삭제하였습니다."));
        // This call keeps six rows but leaves one data row fewer and adds no prompt.
        DeleteSpreadRow(&view, 1, false, false);
        QCOMPARE(s->maxRows(), 6);
        QCOMPARE(s->dataRowCount(), 5);
        QCOMPARE(env->prompter().prompts().size(), 1);
    }

    void popupMenuItems()
    {
        QWidget owner;
        // A trailing "-" adds a separator; action data numbers the commands 1, 2 and 3, and the
        // close item carries 0.
        std::unique_ptr<QMenu> menu(BuildPopupMenu(&owner, SpreadPopupItems() + QStringList{QStringLiteral("-")}));
        QStringList shown;
        QList<int> numbers;
        for (QAction* a : menu->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (!a->isSeparator()) numbers << a->data().toInt();
        }
        QCOMPARE(shown, (QStringList{"그리드 【줄높이】변경", "【글자크기】       변경", "-", "폼 및 그리드 설정【초기화】", "-",
                                     "메    뉴      닫    기", "-"}));
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 0}));
    }

    void popupRowHeight()
    {
        Window w(QStringLiteral("FrmCust_sel"), 4);
        Sheet* s = w.grid->sheet();
        auto& p = env->prompter();
        // 7 and 101 are each refused and asked again; 18 is taken, giving rows of 18 and a header
        // of 20.
        p.queueText(QStringLiteral("7"));
        p.queueText(QStringLiteral("101"));
        p.queueText(QStringLiteral("18"));
        RunSpreadPopupCommand(&w.widget, w.grid, 1);
        QCOMPARE(p.prompts().size(), 3);   // asked again twice
        QCOMPARE(p.prompts().first().caption, QStringLiteral("그리드의 줄높이 변경"));
        QCOMPARE(s->rowHeight(3), 18.0);
        QCOMPARE(s->headerRowHeight(), 20.0);
        const LayoutIni ini(QStringLiteral("FrmCust_sel"));
        QCOMPARE(ini.readValue(QStringLiteral("spList_General"), QStringLiteral("RowHeight")), QStringLiteral("18"));

        // The same height again: nothing changes, nothing is stored.
        QFile::remove(ini.path());
        p.queueText(QStringLiteral("18"));
        RunSpreadPopupCommand(&w.widget, w.grid, 1);
        QVERIFY(!ini.exists());
        // Cancel: nothing.
        RunSpreadPopupCommand(&w.widget, w.grid, 1);
        QVERIFY(!ini.exists());
        // 17: rows 17, header 19; with the suffix of a mode the file is the mode's.
        p.queueText(QStringLiteral("17"));
        // With 17 the header becomes 19, again two more; the suffix "2" writes a separate layout
        // file for that mode.
        RunSpreadPopupCommand(&w.widget, w.grid, 1, QStringLiteral("2"));
        QCOMPARE(s->headerRowHeight(), 19.0);
        QVERIFY(LayoutIni(QStringLiteral("FrmCust_sel"), QStringLiteral("2")).exists());
    }

    void popupFontSizeAndReset()
    {
        Window w(QStringLiteral("FrmProd_sel"), 4);
        Sheet* s = w.grid->sheet();
        auto& p = env->prompter();
        // 21 is refused and asked again; 0 is stored in the file but leaves the open grid at font
        // size 9.
        p.queueText(QStringLiteral("21"));
        p.queueText(QStringLiteral("0"));
        RunSpreadPopupCommand(&w.widget, w.grid, 2);
        QCOMPARE(s->fontSize(1, 1), 9.0);                    // 0: the open grid stays
        const LayoutIni ini(QStringLiteral("FrmProd_sel"));
        QCOMPARE(ini.readValue(QStringLiteral("spList_General"), QStringLiteral("FontSize")), QStringLiteral("0"));
        p.queueText(QStringLiteral("12"));
        RunSpreadPopupCommand(&w.widget, w.grid, 2);
        QCOMPARE(s->fontSize(2, 3), 12.0);
        QCOMPARE(w.grid->font().pointSizeF(), 12.0);   // cells in the sheet's font are drawn in the view's
        QCOMPARE(s->headerFont().pointSizeF(), 10.0);

        p.clear();
        // Answering No to the reset question keeps the layout file, and the question defaults to
        // Yes; Yes deletes it and shows the completion message.
        p.queue(Answer::No);
        RunSpreadPopupCommand(&w.widget, w.grid, 3);
        QVERIFY(ini.exists());
        QCOMPARE(p.prompts().first().defaultAnswer, Answer::Yes);
        p.queue(Answer::Yes);
        RunSpreadPopupCommand(&w.widget, w.grid, 3);
        QVERIFY(!ini.exists());
        QCOMPARE(p.prompts().last().text,
                 QStringLiteral("초기화를 완료하였습니다.\n\n현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
    }

    void windowLayoutRoundTrip()
    {
        {
            Window w(QStringLiteral("FrmRPT_nappum2"), 4);
            w.widget.setGeometry(100, 80, 640, 480);
            w.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
            // Section 2 is sheet column 3, saved under spList_ColsWidth key "3" with the width 25.
            w.grid->horizontalHeader()->resizeSection(2, ColumnWidthToPixels(25));
            SaveSpreadColWidth(&w.widget, w.grid, 3);
            w.widget.resize(700, 500);
            SaveFormIni(&w.widget);
            const LayoutIni ini(QStringLiteral("FrmRPT_nappum2"));
            // A width of 700 is stored as 10500, fifteen units per pixel.
            QCOMPARE(ini.readValue(QStringLiteral("FormPosition"), QStringLiteral("Width")), QStringLiteral("10500"));
            QCOMPARE(ini.readValue(QStringLiteral("spList_ColsWidth"), QStringLiteral("3")), QStringLiteral("25"));
            // A maximised window saves state 2 but keeps the last normal width, so a restore can
            // return to 700 by 500.
            w.widget.showMaximized();
            QTRY_VERIFY(w.widget.isMaximized());
            SaveFormIni(&w.widget);
            QCOMPARE(ini.readValue(QStringLiteral("FormPosition"), QStringLiteral("WindowState")), QStringLiteral("2"));
            QCOMPARE(ini.readValue(QStringLiteral("FormPosition"), QStringLiteral("Width")), QStringLiteral("10500"));
        }
        Window again(QStringLiteral("FrmRPT_nappum2"), 4);
        // The state is overwritten with 0 before reading, so ReadFormIni restores the saved normal
        // size rather than maximising.
        IniFile(LayoutIni(QStringLiteral("FrmRPT_nappum2")).path())
            .write(QStringLiteral("FormPosition"), QStringLiteral("WindowState"), QStringLiteral("0"));
        ReadFormIni(&again.widget);
        QCOMPARE(again.widget.size(), QSize(700, 500));
        QCOMPARE(again.grid->sheet()->columnWidth(3), 25.0);
        QCOMPARE(again.grid->horizontalHeader()->sectionSize(2), ColumnWidthToPixels(25));

        // Hidden windows and a minimised one save nothing.
        Window hidden(QStringLiteral("FrmHidden"), 4);
        SaveFormIni(&hidden.widget);
        SaveSpreadColWidth(&hidden.widget, hidden.grid, 1);
        QVERIFY(!LayoutIni(QStringLiteral("FrmHidden")).exists());
    }

    void searchFieldListWindow()
    {
        FrmFindFldList list;
        list.setParentName(QStringLiteral("FrmCust_sel"));
        // Each field has a caption, one or more comma-separated columns and a default operator.
        list.AddFItem(QStringLiteral("거래처명"), QStringLiteral("c.compname"), QStringLiteral("*s*"));
        list.AddFItem(QStringLiteral("전화"), QStringLiteral("c.telno1,c.hpno"), QStringLiteral("*s"));
        list.SelDefFItem(0);
        list.ReadSetting();
        QCOMPARE(list.fieldList()->count(), 2);
        QCOMPARE(list.fieldList()->item(0)->checkState(), Qt::Checked);
        QVERIFY(!list.allBox()->isChecked());

        // Ticking an item saves its state in Config under the parent name plus index, and the all
        // box follows once every item is ticked.
        list.fieldList()->item(1)->setCheckState(Qt::Checked);   // the clerk ticks it
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("FrmCust_sel_1")), QStringLiteral("1"));
        QVERIFY(list.allBox()->isChecked());
        list.selectField(1);
        QCOMPARE(list.operatorBox()->currentText(), QStringLiteral("*s : 검색어로 끝남"));
        // Index 3 in the operator box is "=", saved for item 1 under the key with suffix _OP.
        list.chooseOperator(3);
        QCOMPARE(Settings::get(QStringLiteral("Config"), QStringLiteral("FrmCust_sel_1_OP")), QStringLiteral("="));
        list.selectField(0);
        QCOMPARE(list.operatorBox()->currentText(), QStringLiteral("*s*: 검색어를 포함"));
        // The contains field becomes a LIKE with % on both sides; the "=" phone field is formatted
        // as 010-1234-5678 and its two columns are ORed in parentheses, and the two fields are
        // joined with OR.
        QCOMPARE(list.GetSQL(QStringLiteral("01012345678")),
                 QStringLiteral("c.compname LIKE '%01012345678%' OR (c.telno1 = '010-1234-5678' OR c.hpno = '010-1234-5678')"));
        // Clicking the all box unticks every field, and with none ticked GetSQL returns an empty
        // string.
        list.allBox()->click();
        QCOMPARE(list.SelCount(), 0);
        QCOMPARE(list.GetSQL(QStringLiteral("x")), QString());
        list.show();
        list.close();
        QVERIFY(list.isHidden());
        QCOMPARE(list.SelCount(), 0);   // closing only hides
    }

    void findInGrid()
    {
        SheetView view;
        Sheet* s = view.sheet();
        s->setMaxCols(3);
        // Two hundred rows put the match far outside the view, so finding it must scroll.
        s->setMaxRows(200);
        for (int r = 1; r <= 200; ++r) s->setText(2, r, QStringLiteral("품목%1").arg(r));
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setActiveCell(1, 1);
        {
            FrmFindInSpread find;
            find.SetFormInit(&view);
            find.textBox()->setText(QStringLiteral("품목150"));
            find.wholeMatchBox()->setChecked(true);
            QVERIFY(find.findNext());
            QCOMPARE(view.activeRow(), 150);
            QCOMPARE(view.activeCol(), 2);
            // rowAt(0) is 0-based, so 149 means sheet row 150 is at the top.
            QCOMPARE(view.rowAt(0), 149);   // its row is the top row
            QVERIFY(!find.findNext());      // only the active cell matches
            QCOMPARE(env->prompter().prompts().last().text, QStringLiteral("일치하는 데이터가 없습니다."));
            QCOMPARE(env->prompter().prompts().last().caption, QStringLiteral("검색실패"));
            // The direction is changed before closing, so the next window shows that the choice is
            // kept even when the dialog is rejected.
            find.directionBox()->setCurrentIndex(1);
            find.reject();
        }
        FrmFindInSpread again;   // the last choices come back
        QCOMPARE(again.textBox()->text(), QStringLiteral("품목150"));
        QCOMPARE(again.directionBox()->currentIndex(), 1);
        QVERIFY(again.wholeMatchBox()->isChecked());
    }
};

QTEST_MAIN(TestSheetView)
#include "tst_sheet_view.moc"
