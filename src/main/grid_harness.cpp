// A window for looking at the grid framework on a large list: not a window
// of the system. It builds a list of 50,000 rows (or --rows N) in a
// temporary SQLite file, fills a SheetView from the query, and offers what
// the list windows offer: header sorting, the search box with its field
// list (Shift+F3), find in grid (Ctrl+F), export (F8), the grid popup
// (right button), and the layout file. --screenshot FILE saves the window
// as a picture and ends; --sort N, --find TEXT and --search WORD act first;
// --export writes the list as the export button does and prints the file.
#include "core/paths.h"
#include "core/prompter.h"
#include "grid/excel_export.h"
#include "grid/sheet.h"
#include "main/grid_harness_data.h"
#include "ui/app/gui_prompter.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/frm_find_fld_list.h"
#include "ui/grid/frm_find_in_spread.h"
#include "ui/grid/sheet_output.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Search bar, field-list button, grid and status line in one window. refresh runs the query and
// refills the sheet. main calls setSearch, refresh, sortBy and findText on it before the event
// loop starts.
class FrmGridHarness : public QWidget {
public:
    // The widgets and the grid's columns are built before the field list and the connections.
    // ReadFormIni comes after resize, so whatever it restores lands on top of the 1100x700
    // default.
    FrmGridHarness(Database& db, int rows) : db_(db), rows_(rows)
    {
        // Must be set before setParentName(objectName()) and ReadFormIni below, which both use it.
        setObjectName(QStringLiteral("FrmGridHarness"));
        setWindowTitle(QStringLiteral("그리드 시험 창 - %L1행").arg(rows));
        search_ = new QLineEdit(this);
        search_->setPlaceholderText(QStringLiteral("검색어 (Enter: 조회)"));
        auto* fields = new QPushButton(QStringLiteral("검색범위"), this);
        auto* query = new QPushButton(QStringLiteral("조회 F5"), this);
        auto* find = new QPushButton(QStringLiteral("찾기 ^F"), this);
        auto* excel = new QPushButton(QStringLiteral("엑셀 F8"), this);
        grid_ = new SheetView(this);
        grid_->setObjectName(QStringLiteral("spList"));
        status_ = new QLabel(this);

        auto* bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("검색:"), this));
        bar->addWidget(search_, 1);
        bar->addWidget(fields);
        bar->addWidget(query);
        bar->addWidget(find);
        bar->addWidget(excel);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(grid_, 1);
        layout->addWidget(status_);

        setUpGrid();
        fieldList_ = new FrmFindFldList(this);
        fieldList_->setParentName(objectName());
        // Each item pairs a caption with a column under alias i, the alias selectSql uses, so
        // GetSQL's text fits its WHERE.
        fieldList_->AddFItem(QStringLiteral("상품명"), QStringLiteral("i.pname"), QStringLiteral("*s*"));
        fieldList_->AddFItem(QStringLiteral("거래처"), QStringLiteral("i.supplier"), QStringLiteral("*s*"));
        fieldList_->AddFItem(QStringLiteral("전화번호"), QStringLiteral("i.telno"), QStringLiteral("*s"));
        fieldList_->AddFItem(QStringLiteral("코드"), QStringLiteral("i.code"), QStringLiteral("s*"));
        fieldList_->AddFItem(QStringLiteral("비고"), QStringLiteral("i.memo"), QStringLiteral("*s*"));
        // Items 0 and 1 are the defaults. ReadSetting runs after them, so what it reads can
        // replace that choice.
        fieldList_->SelDefFItem(0);
        fieldList_->SelDefFItem(1);
        fieldList_->ReadSetting();

        connect(search_, &QLineEdit::returnPressed, this, &FrmGridHarness::refresh);
        connect(query, &QPushButton::clicked, this, &FrmGridHarness::refresh);
        connect(fields, &QPushButton::clicked, fieldList_, &QWidget::show);
        connect(find, &QPushButton::clicked, this, &FrmGridHarness::openFind);
        connect(excel, &QPushButton::clicked, this, [this] { ExportToExcelFile(grid_); });
        connect(grid_, &SheetView::cellRightClicked, this, [this] { ShowSpreadPopup(this, grid_); });
        connect(grid_, &SheetView::columnWidthChanged, this, [this](int col) { SaveSpreadColWidth(this, grid_, col); });
        // lastSortMs_ is set only by sortBy, so a sort started from the header shows the time of
        // the last sortBy, or 0.
        connect(grid_, &SheetView::sorted, this, [this](int col, Qt::SortOrder) {
            status_->setText(QStringLiteral("%1 열로 정렬: %2 ms").arg(col).arg(lastSortMs_));
        });
        new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { refresh(); });
        new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this, [this] { fieldList_->show(); });
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] { openFind(); });
        new QShortcut(QKeySequence(Qt::Key_F8), this, [this] { ExportToExcelFile(grid_); });

        resize(1100, 700);
        ReadFormIni(this);
    }

    // With an empty word or no selected field, the condition stays empty and the whole table is
    // read. Query time and fill time are measured separately on one timer.
    void refresh()
    {
        const QString word = search_->text().trimmed();
        // The parentheses keep GetSQL's text a single term after WHERE.
        const QString cond = word.isEmpty() || fieldList_->SelCount() == 0 ? QString() : u'(' + fieldList_->GetSQL(word) + u')';
        QElapsedTimer t;
        t.start();
        RowSet rs;
        try {
            rs = db_.select(grid_harness::selectSql(cond));
        } catch (const DbError& e) {
            ShowQueryError(e);
            return;
        }
        // The timer is not restarted, so the fill time is the total minus this value.
        const qint64 queryMs = t.elapsed();
        Sheet* s = grid_->sheet();
        // Redraw is off only for the fill and turned back on before the status line is written.
        s->setRedraw(false);
        s->fillFromRowSet(rs);
        s->setRedraw(true);
        status_->setText(QStringLiteral("%L1행 (전체 %L2행) - 조회 %3 ms, 그리드 채우기 %4 ms%5")
                             .arg(rs.count())
                             .arg(rows_)
                             .arg(queryMs)
                             .arg(t.elapsed() - queryMs)
                             .arg(cond.isEmpty() ? QString() : QStringLiteral(" - 조건: ") + cond));
        // Before the window is shown, an empty result only updates the status line.
        if (rs.count() == 0 && isVisible()) MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    }

    // Times sortByHeader alone. The status is written again afterwards because a sorted signal
    // emitted during the sort would show the previous lastSortMs_.
    void sortBy(int col)
    {
        QElapsedTimer t;
        t.start();
        grid_->sortByHeader(col);
        lastSortMs_ = t.elapsed();
        status_->setText(QStringLiteral("%1 열로 정렬: %2 ms").arg(col).arg(lastSortMs_));
    }

    // Uses the find dialog without exec: it is set up on the grid, given the text, and findNext's
    // result is returned. The dialog is never shown.
    bool findText(const QString& text)
    {
        FrmFindInSpread find(this);
        find.SetFormInit(grid_);
        find.textBox()->setText(text);
        return find.findNext();
    }

    void setSearch(const QString& word) { search_->setText(word); }
    SheetView* grid() const { return grid_; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Saves what ReadFormIni restored in the constructor.
        SaveFormIni(this);
        QWidget::closeEvent(event);
    }

private:
    // Twelve columns under two header rows. Columns 7 to 9 share one top caption spanning three
    // columns; every other column's caption spans both rows.
    void setUpGrid()
    {
        Sheet* s = grid_->sheet();
        s->setMaxCols(12);
        CommonSpreadDesign(grid_, {});
        s->setHeaderRowCount(2);
        // Sheet columns are 1-based, so caption c - 1 belongs to column c.
        const QStringList captions = grid_harness::columnCaptions();
        for (int c = 1; c <= 12; ++c) {
            const bool money = c >= 7 && c <= 9;
            s->setHeaderText(c, money ? QStringLiteral("수량 및 금액") : captions[c - 1], 1);
            s->setHeaderText(c, captions[c - 1], 2);
            if (!money) s->addHeaderSpan(c, 1, 1, 2);
        }
        s->addHeaderSpan(7, 1, 3, 1);
        // Column 7 gets 1 where 8 and 9 get 0; quantities in the data can carry one decimal.
        s->setNumberCell(7, -1, 1, true);
        s->setNumberCell(8, -1, 0, true);
        s->setNumberCell(9, -1, 0, true, true);
        // Column 12 holds the 0 or 1 of used.
        s->setCellType(12, -1, CellType::CheckBox);
        s->setAlignment(1, -1, Qt::AlignCenter);
        s->setAlignment(10, -1, Qt::AlignCenter);
        // One width per column; the count must follow setMaxCols.
        const double widths[] = {9, 22, 8, 6, 16, 14, 9, 9, 12, 11, 16, 5};
        for (int c = 1; c <= 12; ++c) s->setColumnWidth(c, widths[c - 1]);
    }

    // Modal find, unlike findText.
    void openFind()
    {
        FrmFindInSpread find(this);
        find.SetFormInit(grid_);
        find.exec();
    }

    // The Database must outlive the window; in main it is declared first.
    Database& db_;
    // The row count made at start, shown as the total.
    int rows_;
    QLineEdit* search_;
    SheetView* grid_;
    QLabel* status_;
    FrmFindFldList* fieldList_;
    qint64 lastSortMs_ = 0;
};

} // namespace

// Parses the options, points the program folder at a temporary one unless TAMARACK_HOME is set,
// and builds the list database. It then shows the window and runs search, sort and find in that
// order. An export-only run ends without an event loop; a screenshot run ends from a timer.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamarack-grid-harness"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("그리드 시험 창"));
    parser.addHelpOption();
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("rows in the list"), QStringLiteral("N"),
                                     QStringLiteral("50000"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("save the window to FILE and end"),
                                     QStringLiteral("FILE"));
    const QCommandLineOption sortOpt(QStringLiteral("sort"), QStringLiteral("sort by column N first"), QStringLiteral("N"));
    const QCommandLineOption findOpt(QStringLiteral("find"), QStringLiteral("find TEXT in the grid first"),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption searchOpt(QStringLiteral("search"), QStringLiteral("search WORD in the default fields"),
                                       QStringLiteral("WORD"));
    const QCommandLineOption exportOpt(QStringLiteral("export"), QStringLiteral("export the list and print the file"));
    parser.addOptions({rowsOpt, shotOpt, sortOpt, findOpt, searchOpt, exportOpt});
    parser.process(app);
    // A non-numeric or negative --rows gives 1.
    const int rows = std::max(1, parser.value(rowsOpt).toInt());
    QTextStream err(stderr);

    // A program folder of its own unless one is given, so that the harness
    // never touches a clerk's settings or layout files.
    QTemporaryDir home;
    // harness.db always goes into the temporary folder, whatever TAMARACK_HOME is; the folder is
    // removed when home goes out of scope.
    if (qEnvironmentVariableIsEmpty("TAMARACK_HOME")) qputenv("TAMARACK_HOME", home.path().toUtf8());
    err << "program folder: " << ProgramFolder() << "\n";

    const bool shot = parser.isSet(shotOpt);
    GuiPrompter gui;
    ConsolePrompter console;
    // Screenshot and export runs take the console prompter instead of GUI dialogs.
    ScopedPrompter scope(shot || parser.isSet(exportOpt) ? static_cast<Prompter*>(&console) : &gui);

    Database db(QStringLiteral("grid-harness"));
    DbError error;
    if (!db.openSqliteFile(home.filePath(QStringLiteral("harness.db")), true, &error)) {
        err << "cannot create the list database: " << error.description << "\n";
        return 1;
    }
    QElapsedTimer t;
    t.start();
    try {
        grid_harness::createItems(db, rows);
    } catch (const DbError& e) {
        err << "cannot fill the list database: " << e.description << "\n";
        return 1;
    }
    err << rows << " rows made in " << t.elapsed() << " ms\n";

    FrmGridHarness window(db, rows);
    if (parser.isSet(searchOpt)) window.setSearch(parser.value(searchOpt));
    window.show();
    // refresh comes after show, so an empty search also brings up the float message.
    window.refresh();
    // The find runs on the sorted order, after the sort.
    if (parser.isSet(sortOpt)) window.sortBy(parser.value(sortOpt).toInt());
    if (parser.isSet(findOpt) && !window.findText(parser.value(findOpt)))
        err << "not found: " << parser.value(findOpt) << "\n";
    if (parser.isSet(exportOpt)) {
        QElapsedTimer e;
        e.start();
        // An empty path means the export failed.
        const QString path = ExportToExcelFile(*window.grid()->sheet());
        err << (path.isEmpty() ? QStringLiteral("export failed") : QStringLiteral("exported ") + path) << " in "
            << e.elapsed() << " ms\n";
        // Without --screenshot, the exit code reports the export.
        if (!shot) return path.isEmpty() ? 1 : 0;
    }
    if (shot) {
        // The 300 ms wait lets the event loop lay out and paint the window before grab; app.exit
        // then sets exec's return code.
        QTimer::singleShot(300, &window, [&] {
            const bool ok = window.grab().save(parser.value(shotOpt));
            err << (ok ? "saved " : "cannot save ") << parser.value(shotOpt) << "\n";
            app.exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
