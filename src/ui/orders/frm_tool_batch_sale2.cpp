/*
 * Imports a customer's orders from an Excel workbook: the chosen file is opened into file_, one
 * sheet at a time is copied into grid_ and shown in spList_, and an OrderImporter reads grid_ with
 * the customer, warehouse, month and row range from chosenParams. log, cellImported and progress
 * show what a pass reports, and keepScreenAlive lets events through during it so the stop button
 * works. importer_ points at the running importer only while importSheet runs; listUnmatched,
 * openRuns, makeTemplate, a second import and closing all refuse while it is set. The path field
 * is written to settings on each edit and read back when the window is built.
 */
#include "ui/orders/frm_tool_batch_sale2.h"

#include "core/field_format.h"
#include "core/paths.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "db/db_guard.h"
#include "orders/order_template.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "rules/choice_lists.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/modal.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"
#include "ui/orders/frm_import_runs.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/orders/frm_unmatched_list.h"
#include "ui/controls/window_registry.h"
#include "ui/orders/pass_input_gate.h"

#include <QApplication>
#include <new>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Settings section and key under which the last workbook path is kept.
const QString kSection = QStringLiteral("DataImp");
const QString kPathKey = QStringLiteral("ExcelFilePath");

// Sets the object name and returns the same pointer, so a widget can be named inside the member
// initializer list.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Named button with autoDefault off, so taking focus does not make it the default button.
QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Every widget is created in the initializer list, so the layout code below finds them all in
// place.
FrmTool_BatchSale2::FrmTool_BatchSale2(QWidget* parent)
    : QWidget(parent),
      fbCust_(named(new ucFindBox(this), "fbCust")),
      hcmbSHouse_(named(new HCCombo(this), "hcmbSHouse")),
      txtYYYYMM_(named(new QLineEdit(this), "txtYYYYMM")),
      chkGood_(named(new QCheckBox(QStringLiteral("우수"), this), "chkGood")),
      txtPathExcel_(named(new QLineEdit(this), "txtPathExcel")),
      btnGetXLSFile_(button(QStringLiteral("..."), "btnGetXLSFile", this)),
      cmbSheet_(named(new QComboBox(this), "cmbSheet")),
      txtStartRow_(named(new QLineEdit(QStringLiteral("1"), this), "txtStartRow")),
      txtEndRow_(named(new QLineEdit(this), "txtEndRow")),
      lblDataCnt_(named(new QLabel(QStringLiteral("0"), this), "lblDataCnt")),
      spList_(named(new SheetView(this), "spList")),
      txtLog_(named(new QPlainTextEdit(this), "txtLog")),
      progressBar1_(named(new QProgressBar(this), "ProgressBar1")),
      btnProdMatch_(button(QStringLiteral("상품매치"), "btnProdMatch", this)),
      btnUnmatched_(button(QStringLiteral("미등록 자료"), "btnUnmatched", this)),
      btnRuns_(button(QStringLiteral("가져오기 내역"), "btnRuns", this)),
      btnTemplate_(button(QStringLiteral("양식 만들기"), "btnTemplate", this)),
      btnImport_(button(QStringLiteral("가져오기"), "btnImport", this)),
      btnStop_(button(QStringLiteral("중지"), "btnStop", this)),
      btnClose_(button(QStringLiteral("닫기 &C"), "btnClose", this))
{
    setObjectName(QStringLiteral("FrmTool_BatchSale2"));
    setWindowTitle(QStringLiteral("엑셀자료 가져오기 - Norvale 전용"));

    auto* common = named(new QGroupBox(QStringLiteral("공통사항"), this), "fraCommon");
    auto* commonRow = new QHBoxLayout(common);
    commonRow->addWidget(new QLabel(QStringLiteral("매출처:"), common));
    commonRow->addWidget(fbCust_, 3);
    commonRow->addSpacing(12);
    commonRow->addWidget(new QLabel(QStringLiteral("창고:"), common));
    commonRow->addWidget(hcmbSHouse_, 2);
    commonRow->addSpacing(12);
    commonRow->addWidget(new QLabel(QStringLiteral("거래월:"), common));
    txtYYYYMM_->setMaximumWidth(90);
    commonRow->addWidget(txtYYYYMM_);
    commonRow->addSpacing(12);
    commonRow->addWidget(chkGood_);
    commonRow->addStretch(1);

    auto* fileFrame = named(new QGroupBox(QStringLiteral("엑셀 파일정보"), this), "fraFile");
    auto* fileGrid = new QGridLayout;
    fileGrid->addWidget(new QLabel(QStringLiteral("파일경로:"), fileFrame), 0, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(txtPathExcel_, 1);
    btnGetXLSFile_->setFixedWidth(32);
    pathRow->addWidget(btnGetXLSFile_);
    fileGrid->addLayout(pathRow, 0, 1);
    fileGrid->addWidget(new QLabel(QStringLiteral("작업시트명:"), fileFrame), 1, 0);
    auto* sheetRow = new QHBoxLayout;
    cmbSheet_->setMinimumWidth(180);
    sheetRow->addWidget(cmbSheet_);
    sheetRow->addSpacing(12);
    sheetRow->addWidget(new QLabel(QStringLiteral("작업범위:"), fileFrame));
    for (QLineEdit* e : {txtStartRow_, txtEndRow_}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(60);
    }
    sheetRow->addWidget(txtStartRow_);
    sheetRow->addWidget(new QLabel(QStringLiteral("행 ~"), fileFrame));
    sheetRow->addWidget(txtEndRow_);
    sheetRow->addWidget(new QLabel(QStringLiteral("행"), fileFrame));
    sheetRow->addSpacing(12);
    sheetRow->addWidget(new QLabel(QStringLiteral("자료수:"), fileFrame));
    lblDataCnt_->setMinimumWidth(50);
    lblDataCnt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sheetRow->addWidget(lblDataCnt_);
    sheetRow->addStretch(1);
    fileGrid->addLayout(sheetRow, 1, 1);
    auto* fileBox = new QVBoxLayout(fileFrame);
    fileBox->addLayout(fileGrid);
    for (const QString& note : {QStringLiteral("- 원본 엑셀파일의 1행에 헤더정보가 반드시 있어야 합니다."),
                                QStringLiteral("- 엑셀내에 사용하지 않는 빈 Sheet가 있을 경우 자동화 오류가 발생합니다."),
                                QStringLiteral("- 아래자료는 엑셀의 사본으로서 원본 엑셀파일에 전혀 영향을 미치지 않으며 저장이 되지 않습니다."),
                                QStringLiteral("- 가져오기가 성공한 경우 해당셀은 진하게 표시됩니다.")})
        fileBox->addWidget(new QLabel(note, fileFrame));
    fileBox->addWidget(spList_, 1);

    txtLog_->setReadOnly(true);
    txtLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog_->setMaximumHeight(130);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressBar1_, 1);
    for (QPushButton* b : {btnProdMatch_, btnUnmatched_, btnRuns_, btnTemplate_, btnImport_, btnStop_, btnClose_})
        buttons->addWidget(b);
    // Stop works only during a pass, and the unmatched list only after a pass whose check failed.
    btnStop_->setEnabled(false);
    btnUnmatched_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(common);
    layout->addWidget(fileFrame, 1);
    layout->addWidget(txtLog_);
    layout->addLayout(buttons);
    resize(1000, 680);

    // Sorting is off so grid rows stay in grid_ order, the order in which cellImported addresses
    // cells.
    CommonSpreadDesign(spList_, {.sortable = false, .rowMode = false});
    DecorateForm(this, true);

    fbCust_->setFindType(ucFindBox::Customer);
    fbCust_->setFilterVal(QStringLiteral("1"));
    fbCust_->setText(QString());
    // The month defaults to the one 20 days ahead: on the 15th that lands in the next month, while
    // on the 5th of a 31-day month it is the 25th and the month stays the same.
    txtYYYYMM_->setText(QDate::currentDate().addDays(20).toString(QStringLiteral("yyyy-MM")));
    hcmbSHouse_->Fill(FillWarehouses(false, 1, 0));

    connect(btnGetXLSFile_, &QPushButton::clicked, this, &FrmTool_BatchSale2::pickFile);
    connect(cmbSheet_, &QComboBox::activated, this, &FrmTool_BatchSale2::loadSheet);
    connect(txtPathExcel_, &QLineEdit::textChanged, this, &FrmTool_BatchSale2::pathEdited);
    connect(btnImport_, &QPushButton::clicked, this, &FrmTool_BatchSale2::importSheet);
    connect(btnStop_, &QPushButton::clicked, this, &FrmTool_BatchSale2::stopImport);
    connect(btnUnmatched_, &QPushButton::clicked, this, &FrmTool_BatchSale2::listUnmatched);
    connect(btnProdMatch_, &QPushButton::clicked, this, &FrmTool_BatchSale2::openProdMatch);
    connect(btnRuns_, &QPushButton::clicked, this, &FrmTool_BatchSale2::openRuns);
    connect(btnTemplate_, &QPushButton::clicked, this, &FrmTool_BatchSale2::makeTemplate);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);

    // The stored path is shown (and stored again) as the window opens; a
    // file that has gone since leaves the window empty without a word. The
    // file is read once the window is on screen, so that what the reader
    // has to say about it stands over the window it concerns.
    txtPathExcel_->setText(QDir::toNativeSeparators(Settings::get(kSection, kPathKey)));
    if (!txtPathExcel_->text().isEmpty())
        PlaceWhenShown(this, [this] {
            // The zero-delay timer lets the show handling finish before the workbook is read.
            QTimer::singleShot(0, this, [this] {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                loadFile();
                QApplication::restoreOverrideCursor();
            });
        });
}

FrmTool_BatchSale2::~FrmTool_BatchSale2() = default;

// Every edit of the path is stored, including the one made when the window is built and each one
// made by pickFile.
void FrmTool_BatchSale2::pathEdited(const QString& path)
{
    Settings::save(kSection, kPathKey, path);
}

void FrmTool_BatchSale2::pickFile()
{
    // The dialog starts in the program folder when the path field is empty, otherwise at the
    // current path.
    const QString chosen = CurrentPrompter().chooseOpenFile(
        QStringLiteral("엑셀파일 선택"),
        txtPathExcel_->text().isEmpty() ? ProgramFolder() : QDir::fromNativeSeparators(txtPathExcel_->text()),
        QStringLiteral("ExcelFiles (*.xls *.xlsx)"));
    // Cancelling leaves the path and the loaded workbook as they were.
    if (chosen.isEmpty()) return;
    txtPathExcel_->setText(QDir::toNativeSeparators(chosen));
    loadFile();
}

void FrmTool_BatchSale2::loadFile()
{
    const QString path = txtPathExcel_->text();
    // A path that is not an existing file changes nothing; the workbook and grid shown before
    // stay.
    if (!QFileInfo(path).isFile()) return;
    // The old workbook, sheet list and grid are cleared before the open, so a file that fails to
    // open leaves an empty window.
    file_.close();
    cmbSheet_->clear();
    grid_ = OrderGrid();
    showGrid();
    if (!file_.open(path)) return;
    cmbSheet_->addItems(file_.sheetNames());
    cmbSheet_->setCurrentIndex(0);
    // The first sheet is loaded at once, as if the clerk had picked it.
    loadSheet(0);
}

void FrmTool_BatchSale2::loadSheet(int index)
{
    // The count and grid are reset before the read so that a failed sheet leaves nothing of the
    // previous one.
    lblDataCnt_->setText(QStringLiteral("0"));
    grid_ = OrderGrid();
    showGrid();
    // index is negative when the sheet list is empty.
    if (!file_.isOpen() || index < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool loaded = false;
    try {
        loaded = file_.loadSheet(index, &grid_);
    } catch (const std::exception& e) {
        // What the reader did not expect (memory above all) is told in the
        // window's own words; the reader's known failures have their message.
        grid_ = OrderGrid();
        // Out-of-memory is reported as error 7 with a fixed text; any other exception as error 5
        // with its own what() text, and loaded stays false.
        const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        InfoMsg(QStringLiteral("Error ") + QString::number(memory ? 7 : 5) + QStringLiteral(" (")
                + (memory ? QStringLiteral("메모리가 부족합니다.") : QString::fromLocal8Bit(e.what()))
                + QStringLiteral(") , 엑셀파일내 빈 Sheet가 있을 경우 삭제해 주세요."));
    }
    // The cursor is restored on both paths, before the early return.
    QApplication::restoreOverrideCursor();
    if (!loaded) return;
    showGrid();
    lblDataCnt_->setText(FormatNumberText(QString::number(grid_.rowCount()), 0, true));
    // The good-grade box follows the sheet name each time a sheet is loaded; the clerk may change
    // it afterwards.
    chkGood_->setChecked(OrderSheetFile::isGoodGradeSheet(cmbSheet_->itemText(index)));
    // An earlier failed check belongs to the previous sheet, so its unmatched list is closed off.
    btnUnmatched_->setEnabled(false);
}

// Copies grid_ into the sheet with redraw off; setting zero rows first drops every old cell, and
// both grids count from 1.
void FrmTool_BatchSale2::showGrid()
{
    Sheet* sheet = spList_->sheet();
    sheet->setRedraw(false);
    sheet->setMaxRows(0);
    sheet->setMaxCols(grid_.columnCount());
    for (int c = 1; c <= grid_.columnCount(); ++c) sheet->setHeaderText(c, grid_.header(c));
    sheet->setMaxRows(grid_.rowCount());
    for (int r = 1; r <= grid_.rowCount(); ++r)
        for (int c = 1; c <= grid_.columnCount(); ++c) {
            const QString text = grid_.cell(c, r);
            // Empty cells are not written, so they stay blank in the freshly emptied sheet.
            if (!text.isEmpty()) sheet->setValue(c, r, text);
        }
    sheet->setRedraw(true);
}

// Gathers the raw field texts unchecked; the importer judges them and names a bad field through
// invalidField.
OrderImportParams FrmTool_BatchSale2::chosenParams() const
{
    OrderImportParams p;
    p.customer = fbCust_->code();
    p.customerDisplay = fbCust_->Text();
    // Warehouse 0 when nothing is selected in the combo.
    p.warehouse = hcmbSHouse_->ListIndex() >= 0 ? hcmbSHouse_->ItemData(hcmbSHouse_->ListIndex()) : 0;
    p.month = txtYYYYMM_->text();
    p.goodGrade = chkGood_->isChecked();
    p.startRow = txtStartRow_->text();
    p.endRow = txtEndRow_->text();
    p.sheetName = cmbSheet_->currentText();
    // Only the file name goes in, not its folder.
    p.fileName = QFileInfo(txtPathExcel_->text()).fileName();
    return p;
}

// Moves focus to the field a failed check named; None leaves focus where it is.
void FrmTool_BatchSale2::focusRefused(ImportField field)
{
    switch (field) {
    case ImportField::Customer: fbCust_->nameBox()->setFocus(); break;
    case ImportField::Month: txtYYYYMM_->setFocus(); break;
    case ImportField::StartRow: txtStartRow_->setFocus(); break;
    case ImportField::EndRow: txtEndRow_->setFocus(); break;
    case ImportField::None: break;
    }
}

void FrmTool_BatchSale2::importSheet()
{
    // keepScreenAlive lets clicks through during a pass, so a second import started from inside it
    // returns here.
    if (importer_) return;
    OrderImporter importer(MainDb(), grid_, *this);
    // importer lives on this stack frame; importer_ points at it only until run returns and is
    // cleared before the frame ends.
    importer_ = &importer;
    // The first log line of this pass clears the previous pass's log.
    clearLogOnNext_ = true;
    btnStop_->setEnabled(true);
    btnUnmatched_->setEnabled(false);
    // Started here so that the first throttle check in keepScreenAlive measures from the pass
    // start.
    sinceRepaint_.start();
    ImportOutcome outcome;
    {
        // Only "중지" takes input while the pass runs; closing the program
        // asks to stop first, so that no cell is left half-seen.
        PassInputGate gate(btnStop_, [this] {
            if (AskYesNo(QStringLiteral("가져오기 작업중입니다. 작업을 중지하시겠습니까?"), {}, false)) stopImport();
        });
        QApplication::setOverrideCursor(Qt::WaitCursor);
        outcome = importer.run(chosenParams());
        QApplication::restoreOverrideCursor();
    }
    importer_ = nullptr;
    btnStop_->setEnabled(false);
    // An invalid field gets focus; a failed check opens the way to the unmatched list.
    if (outcome == ImportOutcome::Invalid) focusRefused(importer.invalidField());
    if (outcome == ImportOutcome::CheckFailed) btnUnmatched_->setEnabled(true);
}

void FrmTool_BatchSale2::stopImport()
{
    // Only asks the running pass to stop; run sees the request on its own later, and with no pass
    // it does nothing.
    if (importer_) importer_->requestStop();
}

void FrmTool_BatchSale2::listUnmatched()
{
    if (importer_) return;
    std::optional<UnmatchedReport> report;
    {
        // A separate importer that is never stored in importer_; its scope ends before the list
        // window opens.
        OrderImporter importer(MainDb(), grid_, *this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        report = importer.findUnmatched(chosenParams());
        QApplication::restoreOverrideCursor();
        // No report means a field failed its check, and that field gets focus.
        if (!report) {
            focusRefused(importer.invalidField());
            return;
        }
    }
    if (report->isEmpty()) {
        InfoMsg(QStringLiteral("미등록 자료가 없습니다."));
        return;
    }
    FrmUnmatchedList list(*report, fbCust_->code(), this);
    RunModal(list);
}

void FrmTool_BatchSale2::openProdMatch()
{
    // Without the authority the match window is not opened.
    if (!PassAuthority(QStringLiteral("FrmProd_match"), QStringLiteral("외부상품매칭"), true)) return;
    ShowChildWindow(new FrmProd_match);
}

void FrmTool_BatchSale2::openRuns()
{
    if (importer_) return;
    // A run list needs a customer, so an empty code sends focus back to the customer box.
    if (fbCust_->code().trimmed().isEmpty()) {
        InfoMsg(QStringLiteral("거래처는 필수입니다."));
        fbCust_->nameBox()->setFocus();
        return;
    }
    FrmImportRuns runs(fbCust_->code(), fbCust_->Text(), this);
    RunModal(runs);
}

void FrmTool_BatchSale2::makeTemplate()
{
    if (importer_) return;
    const QString customer = fbCust_->code().trimmed();
    if (customer.isEmpty()) {
        InfoMsg(QStringLiteral("거래처는 필수입니다."));
        fbCust_->nameBox()->setFocus();
        return;
    }
    const QString month = txtYYYYMM_->text().trimmed();
    // The month must be yyyy-MM; adding -01 makes a full date, so a month 13 or a missing dash
    // fails here.
    if (!QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")).isValid()) {
        InfoMsg(QStringLiteral("거래월이 잘못입력되었습니다."));
        txtYYYYMM_->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OrderTemplate sheet;
    if (!GuardDb([&] { sheet = BuildOrderTemplate(MainDb(), customer, month, chkGood_->isChecked(), LoginUser().officeCode); },
                 [](const DbError& e) {
                     QApplication::restoreOverrideCursor();
                     ShowQueryError(e);
                 }))
        return;
    // No rows means the customer has no product matches to build the template from.
    if (sheet.rows.isEmpty()) {
        QApplication::restoreOverrideCursor();
        InfoMsg(QStringLiteral("상품매치가 없습니다. 먼저 상품매치를 등록하세요."));
        return;
    }
    // The file goes into the program's ExpExcel subfolder under a path chosen from the template's
    // sheet name.
    const QString path = FreeOrderTemplatePath(ProgramSubfolder(QStringLiteral("ExpExcel")), sheet.sheetName);
    QString error;
    const bool written = WriteOrderTemplate(sheet, path, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        WarnMsg(QStringLiteral("양식 파일을 만들 수 없습니다.\n") + error);
        return;
    }
    QString text = QStringLiteral("양식을 만들었습니다.(상품 ") + QString::number(sheet.rows.size()) + QStringLiteral("행)\n")
                   + QDir::toNativeSeparators(path);
    // Problems the builder found are added under the success message for the clerk to check before
    // sending.
    if (!sheet.problems.isEmpty())
        text += QStringLiteral("\n\n보내기 전에 확인하세요:\n") + sheet.problems.join(QLatin1Char('\n'));
    InfoMsg(text);
}

void FrmTool_BatchSale2::keepScreenAlive(bool now)
{
    // Painting after every cell would cost more than the cell; a few times
    // a second keeps the log and the progress current and "중지" answering.
    if (!now && sinceRepaint_.elapsed() < 80) return;
    sinceRepaint_.restart();
    // Handling events here is what lets the stop click, the log and the progress bar through while
    // run is busy.
    QApplication::processEvents();
}

void FrmTool_BatchSale2::log(const QString& line)
{
    // Clears the log once per pass, on its first line.
    if (clearLogOnNext_) {
        txtLog_->clear();
        clearLogOnNext_ = false;
    }
    txtLog_->appendPlainText(line);
    // Scrolls to the end so the newest line stays in view.
    txtLog_->verticalScrollBar()->setValue(txtLog_->verticalScrollBar()->maximum());
    if (importer_) keepScreenAlive(false);
}

void FrmTool_BatchSale2::cellImported(int column, int row)
{
    // The bold cell marks a successful import, as the note above the grid tells the clerk.
    spList_->sheet()->setBold(column, row, true);
    if (importer_) keepScreenAlive(false);
}

void FrmTool_BatchSale2::progress(int value, int maximum)
{
    // A maximum of at least 1 keeps a zero maximum from setting the bar to a 0-to-0 range;
    // progress(0, 0) gives a range of 1 and a value of 0.
    progressBar1_->setMaximum(std::max(maximum, 1));
    progressBar1_->setValue(std::min(value, std::max(maximum, 1)));
    // value 0 marks the start of a pass, so that call repaints at once instead of waiting out the
    // 80 ms.
    if (importer_) keepScreenAlive(value == 0);
}

void FrmTool_BatchSale2::closeEvent(QCloseEvent* event)
{
    // A running pass keeps the window open.
    if (importer_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
