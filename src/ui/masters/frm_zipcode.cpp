/*
 * Runs the zip code search window. The constructor builds the search box, the quick-search box,
 * the two buttons and a five-column grid, then opens ZipSearch on the given database. InitForm
 * runs the first search with the caller's word; later searches come from Enter or F5 through
 * searchTyped. The grid only mirrors search_'s rows: showRows redraws it after each search. Picks
 * from the button, Enter in the grid or a double click all go through pickActiveRow, which hands
 * the row to search_ and accepts only when search_ takes it.
 */
#include "ui/masters/frm_zipcode.h"

#include "core/prompter.h"
#include "ui/controls/form_style.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Both the main Return key and the keypad Enter key count as Enter.
bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}
} // namespace

frmZipcode::frmZipcode(QWidget* parent, const DbLocation& main)
    : QDialog(parent),
      txtInput_(new QLineEdit(this)),
      chkFastFind_(new QCheckBox(QStringLiteral("빠른검색"), this)),
      btnSel_(new QPushButton(QStringLiteral("선택 &S"), this)),
      btnClose_(new QPushButton(QStringLiteral("닫기 &C"), this)),
      spList_(new SheetView(this))
{
    setObjectName(QStringLiteral("frmZipcode"));
    setWindowTitle(QStringLiteral("우편번호 검색"));
    txtInput_->setObjectName(QStringLiteral("txtInput"));
    chkFastFind_->setObjectName(QStringLiteral("chkFastFind"));
    btnSel_->setObjectName(QStringLiteral("btnSel"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    spList_->setObjectName(QStringLiteral("spList"));
    // Enter belongs to the search box and the grid, never to a default button.
    btnSel_->setAutoDefault(false);
    btnClose_->setAutoDefault(false);

    auto* panel = new QLabel(QStringLiteral("읍/면/동"), this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(70);
    auto* hint = new QLabel(QStringLiteral("(읍/면/동을 입력하세요.)"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(panel);
    top->addWidget(txtInput_, 1);
    top->addWidget(chkFastFind_);
    top->addWidget(btnSel_);
    top->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(spList_, 1);
    layout->addWidget(hint);
    resize(560, 420);

    Sheet* sheet = spList_->sheet();
    sheet->setMaxCols(5);
    sheet->setHeaderTexts({QStringLiteral("우편번호"), QStringLiteral("시/도"), QStringLiteral("구/군"),
                           QStringLiteral("동/면"), QStringLiteral("번지")});
    // Sheet columns are numbered from 1, so column col takes widths[col - 1].
    const double widths[] = {9, 12, 12, 16, 16};
    for (int col = 1; col <= 5; ++col) sheet->setColumnWidth(col, widths[col - 1]);
    CommonSpreadDesign(spList_, {.sortable = false});
    DecorateForm(this, true);

    // The box starts from the stored setting; its clicked handler below stores a change only while
    // the window is shown.
    chkFastFind_->setChecked(ZipSearch::QuickSearchSetting());
    // The window starts with no pick, so Post() and Addr() report a row only after pickActiveRow
    // succeeds.
    search_.clearPick();

    txtInput_->installEventFilter(this);
    spList_->installEventFilter(this);
    connect(txtInput_, &QLineEdit::returnPressed, this, &frmZipcode::searchTyped);
    connect(btnSel_, &QPushButton::clicked, this, &frmZipcode::pickActiveRow);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(spList_, &SheetView::cellDoubleClicked, this, [this](int, int row) {
        // Only rows from 1 up hold data, so a double click anywhere else picks nothing.
        if (row >= 1) pickActiveRow();
    });
    connect(chkFastFind_, &QCheckBox::clicked, this, [this](bool on) {
        if (isVisible()) ZipSearch::SaveQuickSearchSetting(on);
    });

    // Opened last; a failure does not stop construction, and isReady() reports it afterwards.
    search_.open(main);
}

int frmZipcode::InitForm(const QString& word)
{
    // An empty word leaves the box as it is, but it is still passed on to search_.start.
    if (!word.isEmpty()) txtInput_->setText(word);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ZipSearch::Start start = search_.start(word, chkFastFind_->isChecked());
    QApplication::restoreOverrideCursor();
    showRows();
    // The Start value is returned as the 0, 1 or 2 that callers switch on.
    return int(start);
}

void frmZipcode::showRows()
{
    Sheet* sheet = spList_->sheet();
    // Emptied first, so a search with no rows leaves an empty grid and not the previous rows.
    sheet->setMaxRows(0);
    if (search_.rowCount() > 0) sheet->fillFromRowSet(search_.rows());
}

void frmZipcode::searchTyped()
{
    const QString word = txtInput_->text();
    // Unlike InitForm, a search typed by the clerk needs a word.
    if (word.isEmpty()) {
        InfoMsg(QStringLiteral("검색어를 입력하세요."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    search_.search(word, chkFastFind_->isChecked());
    QApplication::restoreOverrideCursor();
    showRows();
    // With rows, the first cell gets the focus so that Enter picks it at once; with none, the
    // clerk goes back to the box to try another word.
    if (search_.rowCount() > 0) {
        spList_->setActiveCell(1, 1);
        spList_->setFocus();
    } else {
        InfoMsg(u'\'' + word + QStringLiteral("' 를 찾을 수 없습니다."));
        txtInput_->setFocus();
    }
}

void frmZipcode::pickActiveRow()
{
    // The grid's 1-based active row becomes search_'s 0-based index; an empty grid gives -1.
    // search_.pick decides, and the window stays open when it refuses.
    const int row = spList_->sheet()->maxRows() > 0 ? spList_->activeRow() : 0;
    if (search_.pick(row - 1)) accept();
}

void frmZipcode::keyPressEvent(QKeyEvent* event)
{
    // F3 needs no modifier to go to the box, while F5 searches with any modifier held.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        txtInput_->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        searchTyped();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmZipcode::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the grid is consumed here, so the grid never handles it itself.
    if (watched == spList_ && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        pickActiveRow();
        return true;
    }
    if (watched == txtInput_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtInput_, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmZipcode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    // With rows already listed (InitForm's result 2), the grid takes the focus on its first cell;
    // otherwise the box does.
    if (spList_->sheet()->maxRows() > 0) {
        spList_->setActiveCell(1, 1);
        spList_->setFocus();
    } else {
        txtInput_->setFocus();
    }
}
