// The grid framework on the harness's list of 50,000 rows by 12 columns
// (or the row count given as the first argument), each figure the median
// of several runs:
//   - the query alone (every row fetched into a RowSet) against the query
//     plus filling a shown SheetView and painting it once: goal <= 2x;
//   - scrolling through the whole list, time per painted frame;
//   - sorting by a number and by a text column, finding a missing text;
//   - writing the sheet as .xlsx against libxlsxwriter writing the same
//     cells and formats directly: goal <= 1.5x;
//   - printing the whole list into a PDF.
#include "grid/find_in_sheet.h"
#include "grid/grid_printer.h"
#include "grid/sheet.h"
#include "grid/workbook_writer.h"
#include "main/grid_harness_data.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <xlsxwriter.h>

namespace {
QTextStream out(stdout);

// Takes the vector by value so sorting leaves the caller's order alone, and returns the upper
// middle element for an even count. For example, four values give index 2, the third smallest.
// Every caller here passes at least three values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall-clock time of one call, from the timer's nanoseconds divided by 1e6, so fractions of a
// millisecond survive.
double timeMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// Twelve columns with two header rows. Columns 7 to 9 share one first-row caption, which
// addHeaderSpan joins, and they get the number formats that writeDirect mirrors as its three
// patterns. Column 12 shows check boxes.
void setUpGrid(SheetView& view)
{
    Sheet* s = view.sheet();
    s->setMaxCols(12);
    CommonSpreadDesign(&view, true, true, true, true, true);
    s->setHeaderRowCount(2);
    for (int c = 1; c <= 12; ++c) {
        s->setHeaderText(c, c >= 7 && c <= 9 ? QStringLiteral("수량 및 금액") : grid_harness::columnCaptions()[c - 1], 1);
        s->setHeaderText(c, grid_harness::columnCaptions()[c - 1], 2);
    }
    s->addHeaderSpan(7, 1, 3, 1);
    s->setNumberCell(7, -1, 1, true);
    s->setNumberCell(8, -1, 0, true);
    s->setNumberCell(9, -1, 0, true, true);
    s->setCellType(12, -1, CellType::CheckBox);
}

// The same workbook written straight through libxlsxwriter from cells
// prepared beforehand: the floor for WorkbookWriter.
struct DirectCell {
    // Chooses whether value or text is written. Text is already UTF-8, so no conversion falls
    // inside the timed writer.
    bool number = false;
    double value = 0;
    QByteArray text;
};

// Only the library calls are timed; the cells are prepared by the caller. Data starts at
// zero-based row 3, below a first row holding one space and the two header rows.
double writeDirect(const std::vector<DirectCell>& cells, int rows, int cols, const QStringList& header1,
                   const QStringList& header2, const QString& path)
{
    return timeMs([&] {
        lxw_workbook* wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_format* head = workbook_add_format(wb);
        format_set_bold(head);
        format_set_align(head, LXW_ALIGN_CENTER);
        format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* plain = workbook_add_format(wb);
        format_set_align(plain, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* num[3];
        const char* patterns[3] = {"#,##0.0", "#,##0", "#,##0;[Red]-#,##0"};
        for (int i = 0; i < 3; ++i) {
            num[i] = workbook_add_format(wb);
            format_set_num_format(num[i], patterns[i]);
            format_set_align(num[i], LXW_ALIGN_VERTICAL_CENTER);
        }
        for (int c = 0; c < cols; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 9, nullptr);
        worksheet_write_string(ws, 0, 0, " ", nullptr);
        for (int c = 0; c < cols; ++c) {
            worksheet_write_string(ws, 1, lxw_col_t(c), header1[c].toUtf8().constData(), head);
            worksheet_write_string(ws, 2, lxw_col_t(c), header2[c].toUtf8().constData(), head);
        }
        // Zero-based columns 6 to 8 are the sheet's columns 7 to 9, the span that setUpGrid gives
        // one caption.
        worksheet_merge_range(ws, 1, 6, 1, 8, header1[6].toUtf8().constData(), head);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Cells are stored row-major. For example, with 12 columns, row 2 and column 5 sit
                // at index 29.
                const DirectCell& cell = cells[size_t(r) * cols + c];
                // Columns 6, 7 and 8 take num[0], num[1] and num[2] in turn; every other column
                // gets the plain format.
                lxw_format* f = c >= 6 && c <= 8 ? num[c - 6] : plain;
                // Empty text cells are skipped, so no blank strings are written.
                if (cell.number) worksheet_write_number(ws, lxw_row_t(r + 3), lxw_col_t(c), cell.value, f);
                else if (!cell.text.isEmpty())
                    worksheet_write_string(ws, lxw_row_t(r + 3), lxw_col_t(c), cell.text.constData(), f);
            }
        workbook_close(wb);
    });
}
} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform when there is no display, so the benchmark also runs
    // headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for a non-numeric argument, which the floor of 100 raises to 100 rows.
    const int rows = argc > 1 ? std::max(100, atoi(argv[1])) : 50000;
    QTemporaryDir dir;
    // Keeps the program's home files inside the temporary directory, which is removed on exit.
    qputenv("TAMARACK_HOME", dir.path().toUtf8());

    Database db(QStringLiteral("bench-grid"));
    DbError error;
    if (!db.openSqliteFile(dir.filePath(QStringLiteral("bench.db")), true, &error)) {
        out << "cannot create the database: " << error.description << "\n";
        return 1;
    }
    grid_harness::createItems(db, rows);
    const QString sql = grid_harness::selectSql();
    db.select(sql);   // warm the page cache and the statement cache

    out << "rows " << rows << " x 12 columns\n";
    std::vector<double> query, fill, both;
    SheetView view;
    setUpGrid(view);
    view.resize(1100, 700);
    view.show();
    QApplication::processEvents();
    // Each of the five runs times the query alone. It then empties the sheet and lets pending
    // events run, so every fill starts from an empty, already-painted view.
    for (int i = 0; i < 5; ++i) {
        query.push_back(timeMs([&] { RowSet rs = db.select(sql); }));
        view.sheet()->setMaxRows(0);
        QApplication::processEvents();
        RowSet rs;
        double q = 0, f = 0;
        // total spans both inner timers, so it is about q plus f. Here q only feeds total; the
        // query figure comes from the separate run above.
        const double total = timeMs([&] {
            q = timeMs([&] { rs = db.select(sql); });
            f = timeMs([&] {
                // Redrawing is off while rows are added, so the one repaint below is the only
                // paint timed.
                view.sheet()->setRedraw(false);
                view.sheet()->fillFromRowSet(rs);
                view.sheet()->setRedraw(true);
                view.viewport()->repaint();
            });
        });
        fill.push_back(f);
        both.push_back(total);
    }
    // For example, a 40 ms query and 70 ms for query, fill and paint give a ratio of 1.75, inside
    // the goal of 2.
    const double q = median(query), b = median(both);
    out << QStringLiteral("query alone            %1 ms\n").arg(q, 8, 'f', 1);
    out << QStringLiteral("query + fill + paint   %1 ms  (fill and first paint %2 ms)  ratio %3  goal <= 2\n")
               .arg(b, 8, 'f', 1)
               .arg(median(fill), 0, 'f', 1)
               .arg(b / q, 0, 'f', 2);

    // Scrolling: one painted frame per step of a third of a page.
    QScrollBar* bar = view.verticalScrollBar();
    std::vector<double> frames;
    // A third of a page per frame, at least 1. For example, a page step of 30 gives steps of 10,
    // from 0 up to the last multiple not above the maximum.
    const int step = std::max(1, bar->pageStep() / 3);
    for (int v = 0; v <= bar->maximum(); v += step) {
        frames.push_back(timeMs([&] {
            bar->setValue(v);
            view.viewport()->repaint();
        }));
    }
    double sum = 0;
    for (double f : frames) sum += f;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    // The 95% figure indexes the sorted frames at size*95/100. For example, 200 frames use index
    // 190.
    out << QStringLiteral("scroll frames          %1  mean %2 ms  95% %3 ms  max %4 ms\n")
               .arg(frames.size())
               .arg(sum / double(frames.size()), 0, 'f', 2)
               .arg(sorted[sorted.size() * 95 / 100], 0, 'f', 2)
               .arg(sorted.back(), 0, 'f', 2);

    // Back at the top, so each timed repaint after a sort draws the first page.
    bar->setValue(0);
    const double sortNumber = timeMs([&] {
        view.sortByHeader(9);
        view.viewport()->repaint();
    });
    const double sortText = timeMs([&] {
        view.sortByHeader(2);
        view.viewport()->repaint();
    });
    const double rowHeight = timeMs([&] {
        view.sheet()->setRowHeight(-1, 20);
        view.viewport()->repaint();
    });
    const double find = timeMs([&] {
        // Times the search for a text reported as not found, starting at column 1 and row 1.
        FindInSheet(*view.sheet(), 1, 1, QStringLiteral("없는 글자"), FindDirection::AlongRows, false);
    });
    out << QStringLiteral("sort by amount         %1 ms\nsort by name           %2 ms\nfind, not found        %3 ms\n"
                          "row height of all     %4 ms\n")
               .arg(sortNumber, 8, 'f', 1)
               .arg(sortText, 8, 'f', 1)
               .arg(find, 8, 'f', 1)
               .arg(rowHeight, 8, 'f', 1);

    // Export against the same cells written directly.
    const Sheet& sheet = *view.sheet();
    // The cells are read after the sorts and the row-height change, so both writers export the
    // same order. Double values become numbers and every other value becomes text.
    std::vector<DirectCell> cells(size_t(rows) * 12);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 12; ++c) {
            // value takes the column first, then the row, both counted from 1.
            const QVariant v = sheet.value(c, r);
            DirectCell& d = cells[size_t(r - 1) * 12 + size_t(c - 1)];
            if (v.typeId() == QMetaType::Double) {
                d.number = true;
                d.value = v.toDouble();
            } else {
                d.text = v.toString().toUtf8();
            }
        }
    QStringList h1, h2;
    for (int c = 1; c <= 12; ++c) {
        h1 << sheet.headerText(c, 1);
        h2 << sheet.headerText(c, 2);
    }
    std::vector<double> ours, direct;
    // Three alternating runs; each side overwrites its own file every time.
    for (int i = 0; i < 3; ++i) {
        ours.push_back(timeMs([&] {
            WorkbookWriter w(dir.filePath(QStringLiteral("ours.xlsx")));
            if (!w.write(sheet, QStringLiteral("Sheet1"))) out << "export failed: " << w.errorText() << "\n";
        }));
        direct.push_back(writeDirect(cells, rows, 12, h1, h2, dir.filePath(QStringLiteral("direct.xlsx"))));
    }
    const double o = median(ours), d = median(direct);
    out << QStringLiteral("xlsx direct            %1 ms\nxlsx WorkbookWriter    %2 ms  ratio %3  goal <= 1.5\n")
               .arg(d, 8, 'f', 1)
               .arg(o, 8, 'f', 1)
               .arg(o / d, 0, 'f', 2);

    // Printing the whole list.
    GridPrintSettings settings = GridPrintSettings::fromValues(QStringLiteral("bench"), QStringLiteral("상품 목록"),
                                                               QStringLiteral("본사"), QString(), 1, 0.5, 0.5, 0.5, 0.5,
                                                               false);
    int pages = 0;
    const double print = timeMs([&] {
        QPdfWriter writer(dir.filePath(QStringLiteral("list.pdf")));
        // 300 dots per inch for the PDF pages.
        writer.setResolution(300);
        GridPrinter printer(sheet, settings);
        printer.print(writer);
        pages = printer.pageCount();
    });
    // The per-page figure divides by at least 1, so a print with no pages does not divide by zero.
    out << QStringLiteral("print to PDF           %1 ms  (%2 pages, %3 ms a page)\n")
               .arg(print, 8, 'f', 1)
               .arg(pages)
               .arg(print / std::max(1, pages), 0, 'f', 2);
    return 0;
}
