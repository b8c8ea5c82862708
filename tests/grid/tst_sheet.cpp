/*
 * Exercises Sheet, the grid model, both through its own 1-based (col, row) calls and through the
 * 0-based model index it also serves, where index(r, c) is row r+1, column c+1. Cases cover typed
 * number cells and refused edits, column-wide styles given with row -1, row insertion and
 * deletion, formulas in A1 and R1C1 form with recalculation and error values, block copies,
 * sorting, batched change signals, spans and header rows, filling from a query, and out-of-range
 * calls. Two helpers fill and read one column as a list of texts.
 */
#include "db/database.h"
#include "grid/sheet.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QtTest>

// Sets a column of values given as texts ("" empty, "#n" a number cell value).
static void fillColumn(Sheet& s, int col, const QStringList& values)
{
    // Rows only grow here; a shorter list leaves the sheet's extra rows as they were.
    s.setMaxRows(std::max(s.maxRows(), int(values.size())));
    for (int i = 0; i < values.size(); ++i) {
        const QString& v = values[i];
        // A value starting with # is set as a number, so "#10" becomes a number cell while "10"
        // stays text. This is what the sort cases compare.
        if (v.startsWith(u'#')) s.setNumber(col, i + 1, v.mid(1).toDouble());
        else s.setText(col, i + 1, v);
    }
}

static QStringList columnTexts(const Sheet& s, int col)
{
    QStringList out;
    for (int r = 1; r <= s.maxRows(); ++r) out << s.text(col, r);
    return out;
}

class TestSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberCells_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("number");
        QTest::addRow("separators read") << 0 << "1,234,567" << "1234567" << "1,234,567" << 1234567.0;
        QTest::addRow("decimals shown") << 2 << "-1234.5" << "-1234.5" << "-1,234.50" << -1234.5;
        QTest::addRow("zero shown") << 0 << "0" << "0" << "0" << 0.0;
        QTest::addRow("not a number kept as text") << 0 << "12kg" << "12kg" << "12kg" << 12.0;
        QTest::addRow("empty") << 1 << "" << "" << "" << 0.0;
    }
    void numberCells()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(double, number);
        Sheet s;
        s.setMaxCols(2);
        s.setMaxRows(1);
        // Row -1 applies the number format to the whole column. text() keeps the value as typed
        // without separators, while displayText adds separators and the column's decimals.
        // number() reads leading digits, so 12kg stays text yet gives 12. An empty cell reads 0
        // and shows nothing.
        s.setNumberCell(1, -1, decimals, true, true);
        s.setText(1, 1, typed);
        QCOMPARE(s.text(1, 1), text);
        QCOMPARE(s.displayText(1, 1), shown);
        QCOMPARE(s.number(1, 1), number);
        // Number cells align right, even when their text is not a number.
        QCOMPARE(s.alignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
    }

    void editsRespectTypeLockAndBounds()
    {
        Sheet s;
        s.setMaxCols(4);
        s.setMaxRows(2);
        s.setNumberCell(1, -1, 1, false, false, -99.9, 99.9);
        s.setCellType(2, -1, CellType::CheckBox);
        s.setCellType(3, -1, CellType::StaticText);
        s.setLocked(4, 2, true);

        QVERIFY(s.setData(s.index(0, 0), QStringLiteral("12.5")));
        QCOMPARE(s.number(1, 1), 12.5);
        // A refused edit returns false and keeps the last accepted value: 12.5 survives both 100,
        // which is past the 99.9 bound, and abc.
        QVERIFY(!s.setData(s.index(0, 0), QStringLiteral("100")));   // out of bounds: refused, kept
        QVERIFY(!s.setData(s.index(0, 0), QStringLiteral("abc")));
        QCOMPARE(s.number(1, 1), 12.5);

        QVERIFY(s.flags(s.index(0, 1)) & Qt::ItemIsUserCheckable);
        // Checking one box stores "1", other rows of the checkbox column read "0", and the cell
        // shows no text beside the box.
        QVERIFY(s.setData(s.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(s.text(2, 1), QStringLiteral("1"));
        QCOMPARE(s.text(2, 2), QStringLiteral("0"));
        QCOMPARE(s.displayText(2, 1), QString());

        QVERIFY(!(s.flags(s.index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(!s.setData(s.index(0, 2), QStringLiteral("x")));
        QVERIFY(s.flags(s.index(0, 3)) & Qt::ItemIsEditable);
        // Locking only (4,2) leaves the rest of column 4 editable; index(1,3) is that same cell in
        // model coordinates.
        QVERIFY(!(s.flags(s.index(1, 3)) & Qt::ItemIsEditable));
        QVERIFY(!s.setData(s.index(1, 3), QStringLiteral("x")));
    }

    void columnStylesReachNewRows()
    {
        Sheet s;
        s.setMaxCols(3);
        s.setMaxRows(2);
        s.setNumberCell(2, -1, 2);
        s.setLocked(3, -1, true);
        s.setBackColor(1, 2, Qt::red);
        s.insertRows(2, 1);   // the coloured row moves down; the new row takes the column styles
        QCOMPARE(s.maxRows(), 3);
        QCOMPARE(s.cellType(2, 2), CellType::Number);
        QVERIFY(s.isLocked(3, 2));
        QVERIFY(!s.backColor(1, 2).isValid());
        QCOMPARE(s.backColor(1, 3), QColor(Qt::red));
        // Growing the sheet with setMaxRows also gives the new rows the column's Number type.
        s.setMaxRows(5);
        QCOMPARE(s.cellType(2, 5), CellType::Number);

        // -1 for both column and row unlocks every cell, and that sheet-wide setting also covers a
        // column inserted afterwards.
        s.setLocked(-1, -1, false);
        for (int c = 1; c <= 3; ++c) QVERIFY(!s.isLocked(c, 4));
        s.insertCols(4, 1);
        QVERIFY(!s.isLocked(4, 1));
    }

    // Of 10 rows, the 7 filled ones count as data. Deleting row 3 removes a sheet row, so the rows
    // below move up and maxRows drops to 9. Setting maxRows to dataRowCount then drops the
    // trailing empty rows.
    void dataRowCountAndDelete()
    {
        Sheet s;
        s.setMaxCols(2);
        s.setMaxRows(10);
        for (int r = 1; r <= 7; ++r) s.setText(1, r, QString::number(r));
        QCOMPARE(s.dataRowCount(), 7);
        s.deleteRows(3, 1);
        QCOMPARE(s.maxRows(), 9);
        QCOMPARE(s.dataRowCount(), 6);
        QCOMPARE(s.text(1, 3), QStringLiteral("4"));
        s.setMaxRows(s.dataRowCount());
        QCOMPARE(s.maxRows(), 6);
    }

    // Columns B and C hold 2r and 2r+1 for rows 1 to 3 (B1=2, C1=3, B2=4, and so on), D1 holds the
    // text 1,500, and D2 holds a text that is not a number. Each formula goes into E1, and
    // formula() returns A1 form, so R1C1 input comes back converted: RC2 in row 1 is $B1, with the
    // column absolute and the row relative. For example, (B1+C1)*2-B2/2 = 5*2-4/2 = 8, and
    // SUM(B1:C3) = 27.
    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("a1");
        QTest::addRow("A1 product") << "=B1*C1" << 6.0 << "B1*C1";
        QTest::addRow("R1C1 relative product") << "RC2*RC3" << 6.0 << "$B1*$C1";
        QTest::addRow("SUM over a range") << "SUM(B1:C3)" << 2.0 + 3 + 4 + 5 + 6 + 7 << "SUM(B1:C3)";
        QTest::addRow("SUM R1C1 absolute") << "SUM(R1C2:R3C2)" << 12.0 << "SUM($B$1:$B$3)";
        QTest::addRow("arithmetic and precedence") << "(B1+C1)*2-B2/2" << 8.0 << "(B1+C1)*2-B2/2";
        // A text that reads as a number takes part with its value (1,500 gives 2*1500 = 3000),
        // while one that does not counts as 0.
        QTest::addRow("text reading as number") << "B1*D1" << 2.0 * 1500 << "B1*D1";
        QTest::addRow("text not a number counts 0") << "SUM(B1,D2)" << 2.0 << "SUM(B1,D2)";
    }
    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(double, value);
        QFETCH(QString, a1);
        Sheet s;
        s.setMaxCols(5);
        s.setMaxRows(3);
        for (int r = 1; r <= 3; ++r) {
            s.setNumber(2, r, 2 * r);
            s.setNumber(3, r, 2 * r + 1);
        }
        s.setText(4, 1, QStringLiteral("1,500"));
        s.setText(4, 2, QStringLiteral("없음"));
        QString error;
        // setFormula reports parse failures through the optional error string, which is printed
        // here if a case fails.
        QVERIFY2(s.setFormula(5, 1, formula, &error), qPrintable(error));
        QCOMPARE(s.number(5, 1), value);
        QCOMPARE(s.formula(5, 1), a1);
    }

    void formulaFollowsChangesAndReportsErrors()
    {
        Sheet s;
        s.setMaxCols(3);
        s.setMaxRows(4);
        s.setNumberCell(3, -1, 0);
        s.setNumber(1, 1, 2);
        s.setNumber(2, 1, 1500);
        QVERIFY(s.setFormula(3, 1, QStringLiteral("A1*B1")));
        QVERIFY(s.setFormula(3, 4, QStringLiteral("SUM(C1:C3)")));
        QCOMPARE(s.displayText(3, 4), QStringLiteral("3,000"));
        // C is a 0-decimal number column, so C4's total of 3000 shows with separators. Changing A1
        // to 3 recalculates C1 to 4500 and, through it, C4.
        s.setNumber(1, 1, 3);
        QCOMPARE(s.number(3, 4), 4500.0);

        // Inserting a row inside the range widens it; references move with their rows.
        s.insertRows(2, 1);
        QCOMPARE(s.formula(3, 1), QStringLiteral("A1*B1"));
        QCOMPARE(s.formula(3, 5), QStringLiteral("SUM(C1:C4)"));
        s.setNumber(3, 2, 500);
        // The inserted C2 lies inside C1:C4, so its 500 joins the total: 4500 + 500.
        QCOMPARE(s.number(3, 5), 5000.0);

        // Deleting a referenced row breaks the product, never crashes.
        s.deleteRows(1, 1);
        // Row 1 held C1's product itself, so the product goes with the row. The total, now in C4,
        // sums what is left, which is only the 500 that moved up to C1, and reports no error.
        QCOMPARE(s.formulaError(3, 4), FormulaError::None);
        QCOMPARE(s.number(3, 4), 500.0);
        QVERIFY(s.setFormula(1, 1, QStringLiteral("C1/B1")));
        // B1 is empty, so C1/B1 divides by zero and the cell shows #DIV/0! instead of a number.
        QCOMPARE(s.displayText(1, 1), QStringLiteral("#DIV/0!"));
        QVERIFY(s.setFormula(2, 2, QStringLiteral("A1*C2")));
        s.deleteRows(1, 1);
        // A1 is deleted along with row 1 while B2 still refers to it; B2 moves up to B1 and shows
        // #REF!.
        QCOMPARE(s.displayText(2, 1), QStringLiteral("#REF!"));

        // A cycle is an error in every cell of it.
        QVERIFY(s.setFormula(1, 2, QStringLiteral("B2+1")));
        QVERIFY(s.setFormula(2, 2, QStringLiteral("A2*2")));
        QCOMPARE(s.formulaError(1, 2), FormulaError::Cycle);
        QCOMPARE(s.displayText(2, 2), QStringLiteral("#CIRC!"));

        QString error;
        // AVERAGE is refused with a non-empty error text, and so is an expression ending in an
        // operator.
        QVERIFY(!s.setFormula(1, 1, QStringLiteral("AVERAGE(A1:A2)"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!s.setFormula(1, 1, QStringLiteral("A1*"), &error));
    }

    // R[-1]C+RC[-1] is the cell above plus the cell to the left, so B(r) = B(r-1) + 1 and B(50000)
    // = 50000. Evaluation has to follow a chain of dependencies 50,000 cells deep. Redraw stays
    // off while filling.
    void longFormulaChainEvaluates()
    {
        // A running total down 50,000 rows: each formula refers to the one above.
        Sheet s;
        s.setMaxCols(2);
        const int n = 50000;
        s.setMaxRows(n);
        s.setRedraw(false);
        for (int r = 1; r <= n; ++r) s.setNumber(1, r, 1);
        QVERIFY(s.setFormula(2, 1, QStringLiteral("A1")));
        for (int r = 2; r <= n; ++r) QVERIFY(s.setFormula(2, r, QStringLiteral("R[-1]C+RC[-1]")));
        s.setRedraw(true);
        QCOMPARE(s.number(2, n), double(n));
    }

    // The template has A1 as a caption spanned over three columns with height 30, row 2 with 2 ×
    // 700 and C2 = 1400, and row 3 as a hidden running total. Copying to row 4 carries texts,
    // heights, spans and the hidden state. Relative references shift by 3 while $ parts stay, so
    // with A5 = 3, C5 is 2100 and C6 = 1400 + 1400 + empty C4 + 2100 = 4900.
    void copyRowsMovesRelativeReferences()
    {
        // The delivery note's template: rows 1-3, copied below as a block.
        Sheet s;
        s.setMaxCols(3);
        s.setMaxRows(3);
        s.setText(1, 1, QStringLiteral("납품서"));
        s.addSpan(1, 1, 3, 1);
        s.setRowHeight(1, 30);
        s.setNumber(1, 2, 2);
        s.setNumber(2, 2, 700);
        QVERIFY(s.setFormula(3, 2, QStringLiteral("RC1*RC2")));
        QVERIFY(s.setFormula(3, 3, QStringLiteral("SUM($C$2:C2)")));
        s.setRowHidden(3, true);
        s.setMaxRows(6);
        s.copyRows(1, 3, 4);
        QCOMPARE(s.text(1, 4), QStringLiteral("납품서"));
        QCOMPARE(s.rowHeight(4), 30.0);
        QVERIFY(s.isRowHidden(6));
        QVERIFY(s.spanAt(3, 4).has_value());
        QCOMPARE(s.formula(3, 5), QStringLiteral("$A5*$B5"));
        QCOMPARE(s.formula(3, 6), QStringLiteral("SUM($C$2:C5)"));
        s.setNumber(1, 5, 3);
        QCOMPARE(s.number(3, 5), 2100.0);
        QCOMPARE(s.number(3, 6), 1400.0 + 1400.0 + 2100.0);   // C2, the template's own sum C3, C5
    }

    // Number cells and texts that read as numbers (1,000) sort by value and come before other
    // texts. Texts compare without case, and equal keys keep their order, so A stays before a.
    // Empty cells go last in both directions, so descending reverses everything except the
    // empties.
    void sortNumbersAsNumbers_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("number cells") << QStringList{"#10", "#9", "#100", "#-1"} << true
                                      << QStringList{"-1", "9", "10", "100"};
        QTest::addRow("numeric texts") << QStringList{"10", "9", "1,000", "100"} << true
                                       << QStringList{"9", "10", "100", "1,000"};
        QTest::addRow("texts ignore case") << QStringList{"b", "A", "가", "a"} << true
                                           << QStringList{"A", "a", "b", "가"};
        QTest::addRow("numbers before texts, empty last") << QStringList{"x", "", "#2", "#1"} << true
                                                          << QStringList{"1", "2", "x", ""};
        QTest::addRow("descending, empty still last") << QStringList{"#2", "", "#10", "텍스트"} << false
                                                      << QStringList{"텍스트", "10", "2", ""};
    }
    void sortNumbersAsNumbers()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        Sheet s;
        s.setMaxCols(2);
        fillColumn(s, 1, values);
        for (int r = 1; r <= values.size(); ++r) s.setText(2, r, QString::number(r));   // every row is a data row
        s.sortRows(1, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        QCOMPARE(columnTexts(s, 1), expected);
    }

    void sortKeepsRowsTogether()
    {
        Sheet s;
        s.setMaxCols(3);
        fillColumn(s, 1, {"#3", "#1", "#2", "#1"});
        fillColumn(s, 2, {"셋", "하나a", "둘", "하나b"});
        s.setMaxRows(5);   // an empty row at the end stays there
        for (int r = 1; r <= 4; ++r) QVERIFY(s.setFormula(3, r, QStringLiteral("RC1*10")));
        s.setRowHidden(1, true);
        s.setRowHeight(3, 25);
        QPersistentModelIndex tracked = s.index(1, 1);   // "하나a"
        // Sorting on column 1 moves whole rows, so names and formulas stay together. The R1C1
        // formulas still read their own row afterwards, giving 10, 10, 20, 30. The hidden row was
        // the one holding 3, which ends up at row 4.
        s.sortRows(1, Qt::AscendingOrder);
        QCOMPARE(columnTexts(s, 2), (QStringList{"하나a", "하나b", "둘", "셋", ""}));   // stable
        QCOMPARE(columnTexts(s, 3), (QStringList{"10", "10", "20", "30", ""}));
        QVERIFY(s.isRowHidden(4));
        QCOMPARE(s.rowHeight(3), 25.0);
        // The persistent index on 하나a, model row 1, follows the sort to model row 0.
        QCOMPARE(tracked.row(), 0);
        // sort() is the model's entry point and takes a 0-based column, so 0 means sheet column 1.
        s.sort(0, Qt::DescendingOrder);
        QCOMPARE(s.text(2, 1), QStringLiteral("셋"));
    }

    // While redraw is off, edits emit no dataChanged at all. Turning it back on emits one signal
    // for the whole batch, and after that each edit emits its own again.
    void redrawOffAnnouncesOnce()
    {
        Sheet s;
        s.setMaxCols(3);
        s.setMaxRows(100);
        QSignalSpy changed(&s, &Sheet::dataChanged);
        s.setRedraw(false);
        for (int r = 1; r <= 100; ++r) s.setText(1, r, QStringLiteral("x"));
        QCOMPARE(changed.count(), 0);
        s.setRedraw(true);
        QCOMPARE(changed.count(), 1);
        s.setText(2, 2, QStringLiteral("y"));
        QCOMPARE(changed.count(), 2);
    }

    void spansAndHeaders()
    {
        Sheet s;
        s.setMaxCols(4);
        s.setMaxRows(4);
        // Header rows sit above data row 1. setHeaderTexts fills header row 1, and
        // setHeaderText(col, text, row) fills one cell. addHeaderSpan(2,1,2,1) joins columns 2 and
        // 3 of header row 1, so column 3 reports the span that starts at column 2. text(col, 0)
        // reads header row 1.
        s.setHeaderRowCount(2);
        s.setHeaderTexts({QStringLiteral("품명"), QStringLiteral("금액")}, 1);
        s.setHeaderText(2, QStringLiteral("공급가"), 2);
        s.addHeaderSpan(2, 1, 2, 1);
        QCOMPARE(s.headerText(2, 2), QStringLiteral("공급가"));
        QCOMPARE(s.headerSpanAt(3, 1)->col, 2);
        QCOMPARE(s.text(1, 0), QStringLiteral("품명"));
        s.addSpan(1, 2, 2, 2);
        s.addSpan(2, 3, 2, 1);   // overlaps: replaces the first
        QCOMPARE(s.spans().size(), 1);
        // Inserting two rows at the top moves the span from row 3 to row 5; after row 5 is
        // deleted, no span covers (2,5).
        s.insertRows(1, 2);
        QCOMPARE(s.spanAt(2, 5)->row, 5);
        s.deleteRows(5, 1);
        QVERIFY(!s.spanAt(2, 5).has_value());
    }

    // fillFromRowSet(rs, 2) writes the first result column into sheet column 2 and sizes the rows
    // to the result: 2 rows instead of 7, with the 5 columns kept. Values keep their types: qty
    // lands as a double, so sorting column 3 ascending puts 3 before 10 and 배추 first. The NULL
    // memo leaves an empty cell.
    void fillFromQueryKeepsTypes()
    {
        TestEnv env;
        MainDb().exec(QStringLiteral("CREATE TABLE t (name TEXT, qty INTEGER, price REAL, memo TEXT)"));
        MainDb().exec(QStringLiteral("INSERT INTO t VALUES ('배추', 3, 1200.5, NULL), ('무', 10, 800, 'x')"));
        RowSet rs;
        QCOMPARE(OpenQuery(rs, QStringLiteral("SELECT name, qty, price, memo FROM t ORDER BY qty DESC")), 2);
        Sheet s;
        s.setMaxCols(5);
        s.setMaxRows(7);
        s.fillFromRowSet(rs, 2);
        QCOMPARE(s.maxRows(), 2);
        QCOMPARE(s.maxCols(), 5);
        QCOMPARE(s.text(2, 1), QStringLiteral("무"));
        QCOMPARE(s.value(3, 1).typeId(), int(QMetaType::Double));
        QCOMPARE(s.number(4, 2), 1200.5);
        QVERIFY(s.isEmpty(5, 2));
        s.sortRows(3, Qt::AscendingOrder);
        QCOMPARE(s.text(2, 1), QStringLiteral("배추"));
    }

    // Addresses outside the grid, column 0, and row ranges past the end are all ignored. Nothing
    // is written, no row is lost, and index(5,5) is invalid, so data() gives an invalid QVariant.
    void badAddressesAreHarmless()
    {
        Sheet s;
        s.setMaxCols(2);
        s.setMaxRows(2);
        s.setText(5, 5, QStringLiteral("x"));
        s.setNumber(0, 1, 1);
        s.setLocked(9, 9, true);
        s.deleteRows(7, 3);
        s.copyRows(1, 5, 2);
        s.sortRows(9, Qt::AscendingOrder);
        QCOMPARE(s.text(9, 9), QString());
        QVERIFY(!s.data(s.index(5, 5)).isValid());
        QCOMPARE(s.maxRows(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
