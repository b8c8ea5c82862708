/*
 * Lists delivery notes for a period, optionally for one customer, lets the clerk mark rows, and
 * prints or exports the marked ones. listNotes fills the visible list. Marks sit in the Mark
 * column as "1" and are toggled by clicks, double-clicks, block selection, Space or Enter, and the
 * select-all box. Printing and export both go through buildNotes, which builds the marked notes
 * onto the sheet spPrintForm_, laid out by SetupNoteTemplate when the window is built. An
 * application-wide event filter gives the window's function keys priority over its controls.
 */
#include "ui/orders/frm_rpt_nappum2.h"

#include "core/prompter.h"
#include "db/database.h"
#include "grid/grid_printer.h"
#include "grid/layout_ini.h"
#include "grid/sheet.h"
#include "orders/delivery_note.h"
#include "rules/login_user.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_term.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_output.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmRPT_nappum2::FrmRPT_nappum2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmRPT_nappum2"));
    setWindowTitle(QStringLiteral("납품서(Norvale 전용)"));

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setFrameShadow(QFrame::Raised);
    auto* custLabel = new QLabel(QStringLiteral("거래처:"), top);
    fbCust_ = new ucFindBox(top);
    fbCust_->setObjectName(QStringLiteral("fbCust"));
    fbCust_->setMinimumWidth(200);
    auto* periodLabel = new QLabel(QStringLiteral("기간:"), top);
    hmDate_ = new HCTerm(top);
    hmDate_->setObjectName(QStringLiteral("hmDate"));
    chkAllSel_ = new QCheckBox(QStringLiteral("전체선택(&A)"), top);
    chkAllSel_->setObjectName(QStringLiteral("chkAllSel"));
    btnQuery_ = new QPushButton(QStringLiteral("조회 F5"), top);
    btnQuery_->setObjectName(QStringLiteral("btnQuery"));
    btnPrint_ = new QPushButton(QStringLiteral("인쇄 &P"), top);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnExcel_ = new QPushButton(QStringLiteral("엑셀 F8"), top);
    btnExcel_->setObjectName(QStringLiteral("btnExcel"));
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C"), top);
    btnClose_->setObjectName(QStringLiteral("btnClose"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(custLabel);
    filters->addWidget(fbCust_, 1);
    filters->addSpacing(8);
    filters->addWidget(periodLabel);
    filters->addWidget(hmDate_);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAllSel_);
    buttons->addStretch();
    for (QPushButton* b : {btnQuery_, btnPrint_, btnExcel_, btnClose_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 4);
    topLayout->addLayout(filters);
    topLayout->addLayout(buttons);

    spList_ = new SheetView(this);
    spList_->setObjectName(QStringLiteral("spList"));
    // A bare Sheet that is never added to a layout; it only holds the form that is printed or
    // exported.
    spPrintForm_ = new Sheet(this);
    spPrintForm_->setObjectName(QStringLiteral("spPrintForm"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(top);
    layout->addWidget(spList_, 1);

    DecorateForm(this, true);

    hmDate_->ToDay();
    fbCust_->setText(QString());
    fbCust_->setFindType(ucFindBox::Customer);
    fbCust_->setFilterVal(QStringLiteral("1"));
    setUpList();
    GuardHandler(QStringLiteral("Form_Load"), this, [this] {
        // The print template is laid out once, here, for the issuing company of the login user's
        // office.
        SetupNoteTemplate(*spPrintForm_, IssuingCompanyOf(MainDb(), LoginUser().officeCode));
    });

    connect(fbCust_, &ucFindBox::AfterFind, this, [this](bool found) {
        // Finding a customer empties the list, so rows listed before the change cannot be printed
        // by mistake.
        if (found) clearList();
    });
    connect(chkAllSel_, &QCheckBox::toggled, this, &FrmRPT_nappum2::markAll);
    connect(btnQuery_, &QPushButton::clicked, this, &FrmRPT_nappum2::listNotes);
    connect(btnPrint_, &QPushButton::clicked, this, &FrmRPT_nappum2::printNotes);
    connect(btnExcel_, &QPushButton::clicked, this, &FrmRPT_nappum2::exportNotes);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(spList_, &SheetView::cellClicked, this, [this](int col, int row) {
        // A single click toggles only in the Mark column; elsewhere a click just moves the cursor,
        // and a double-click toggles.
        if (col == NoteListCol::Mark) toggleMark(row);
    });
    connect(spList_, &SheetView::cellDoubleClicked, this, [this](int col, int row) {
        if (col != NoteListCol::Mark) toggleMark(row);
    });
    connect(spList_, &SheetView::blockSelected, this, [this](int, int row, int, int row2) {
        // Each row in the block is toggled, so rows that were already marked become unmarked.
        for (int r = row; r <= row2; ++r) toggleMark(r);
    });
    connect(spList_, &SheetView::cellRightClicked, this, [this] { ShowSpreadPopup(this, spList_); });
    connect(spList_, &SheetView::columnWidthChanged, this, [this](int col) { SaveSpreadColWidth(this, spList_, col); });

    // The window sees its keys before its controls do, editors included.
    qApp->installEventFilter(this);
}

FrmRPT_nappum2::~FrmRPT_nappum2()
{
    qApp->removeEventFilter(this);
}

void FrmRPT_nappum2::setUpList()
{
    Sheet* sheet = spList_->sheet();
    SetupNoteList(*sheet);
    SelectSpreadDesign(spList_, NoteListCol::Mark, false, false);
    const double widths[] = {3, 11, 24, 7, 6, 13, 10};
    // Seven widths, one per list column, read at c - 1.
    for (int c = NoteListCol::Mark; c <= NoteListCol::Columns; ++c) sheet->setColumnWidth(c, widths[c - 1]);
    sheet->setAlignment(NoteListCol::Mark, -1, Qt::AlignCenter);
    sheet->setAlignment(NoteListCol::Grade, -1, Qt::AlignCenter);
}

void FrmRPT_nappum2::clearList()
{
    Sheet* sheet = spList_->sheet();
    sheet->setMaxRows(0);
    // The Mark header text goes back to "0" together with the rows.
    sheet->setHeaderText(NoteListCol::Mark, QStringLiteral("0"));
    // Unchecks the box without emitting toggled, so markAll does not run.
    const QSignalBlocker quiet(chkAllSel_);
    chkAllSel_->setChecked(false);
}

void FrmRPT_nappum2::listNotes()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clearList();
    Sheet* sheet = spList_->sheet();
    GuardHandler(QStringLiteral("btnQuery_Click"), this, [&] {
        FillNoteList(*sheet, ListDeliveryNotes(MainDb(), LoginUser().officeCode, hmDate_->Text1(), hmDate_->Text2(),
                                               fbCust_->code()));
    });
    const int rows = sheet->maxRows();
    if (rows == 0 && isVisible()) MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    // The cursor goes to the Customer column of the last row.
    if (rows > 0) spList_->setActiveCell(NoteListCol::Customer, rows);
    if (spList_->isVisible()) spList_->setFocus();
    // clearList left the box unchecked, so checking it emits toggled and markAll(true) marks every
    // listed row. A new query therefore starts with all rows marked.
    chkAllSel_->setChecked(true);
    // The viewport is repainted so the marks just set show at once.
    spList_->viewport()->update();
    QApplication::restoreOverrideCursor();
}

void FrmRPT_nappum2::markAll(bool marked)
{
    Sheet* sheet = spList_->sheet();
    for (int r = 1; r <= sheet->maxRows(); ++r) SetNoteMarked(*sheet, r, marked);
}

void FrmRPT_nappum2::toggleMark(int row)
{
    Sheet* sheet = spList_->sheet();
    if (row < 1 || row > sheet->maxRows()) return;
    // Any text other than "1" counts as unmarked, so toggling such a row marks it.
    SetNoteMarked(*sheet, row, sheet->text(NoteListCol::Mark, row) != QLatin1String("1"));
}

bool FrmRPT_nappum2::buildNotes()
{
    // Only the marked rows are built. With none, a message appears, the method returns false, and
    // the print form stays as it was.
    const QList<DeliveryNoteRow> notes = MarkedNotes(*spList_->sheet());
    if (notes.isEmpty()) {
        InfoMsg(QStringLiteral("발행할 자료가 없습니다."));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // built is false when the build fails, and printNotes and exportNotes then do nothing further.
    const bool built = GuardHandler(QStringLiteral("MakePrintForm"), this, [&] {
        BuildDeliveryNotes(MainDb(), *spPrintForm_, LoginUser().officeCode, notes);
    });
    QApplication::restoreOverrideCursor();
    return built;
}

void FrmRPT_nappum2::printNotes()
{
    if (buildNotes()) PrintSheet(this, *spPrintForm_, DeliveryNotePrintSettings());
}

QString FrmRPT_nappum2::exportNotes()
{
    if (!buildNotes()) return {};
    // Returns what ExportToExcelFile returns, or an empty text when nothing was built; the button
    // and F8 discard the value.
    return ExportToExcelFile(*spPrintForm_, QStringLiteral("Sheet1"), this);
}

bool FrmRPT_nappum2::eventFilter(QObject* watched, QEvent* event)
{
    const QKeyEvent* key = PreviewedKey(this, watched, event);
    // A null key means PreviewedKey passed nothing on for this window, and the event goes to the
    // base filter unchanged.
    if (!key) return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_F3:
        // F3 moves the focus to the first date of the period.
        hmDate_->fromField()->setFocus();
        return true;
    case Qt::Key_F5:
        listNotes();
        return true;
    case Qt::Key_F7:
        printNotes();
        return true;
    case Qt::Key_F8:
        exportNotes();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space or Enter toggles the active row when the grid itself is watched and the active
        // column is not Mark. Otherwise the key goes on unchanged.
        if (watched == spList_ && spList_->activeCol() != NoteListCol::Mark && spList_->activeRow() > 0) {
            toggleMark(spList_->activeRow());
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmRPT_nappum2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The default size is given in twips and converted to pixels.
    place_.open(this, QSize(TwipsToPixels(10575), TwipsToPixels(8895)));
}

void FrmRPT_nappum2::closeEvent(QCloseEvent* event)
{
    // Hands the window to place_ on closing, as the counterpart of the open in showEvent.
    place_.close(this);
    QWidget::closeEvent(event);
}
