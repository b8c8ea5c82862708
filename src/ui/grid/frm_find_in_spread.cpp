/*
 * Provides a find dialog over one SheetView. Its text, direction and whole-match choice are copied
 * into a function-local static whenever a search runs, the dialog finishes or it is destroyed, and
 * each new dialog's constructor reads them back. findNext passes the grid's active cell and the
 * column range from SetFormInit to FindInSheet, and shows a hit with showCellAtTop.
 */
#include "ui/grid/frm_find_in_spread.h"

#include "core/prompter.h"
#include "ui/grid/sheet_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Kept while the program runs.
struct FindSettings {
    QString text;
    // The direction box's index, 0 or 1 in the order its two items are added, passed through
    // FindDirection.
    int direction = 0;
    bool whole = false;
};
FindSettings& settings()
{
    static FindSettings s;
    return s;
}
} // namespace

FrmFindInSpread::FrmFindInSpread(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindInSpread"));
    setWindowTitle(QStringLiteral("찾기"));
    text_ = new QLineEdit(this);
    direction_ = new QComboBox(this);
    direction_->addItems({QStringLiteral("행(가로방향)"), QStringLiteral("열(세로방향)")});
    whole_ = new QCheckBox(QStringLiteral("완전일치(&A)"), this);
    auto* next = new QPushButton(QStringLiteral("다음 찾기(&N)"), this);
    auto* close = new QPushButton(QStringLiteral("닫기(&C)"), this);
    next->setDefault(true);

    auto* form = new QFormLayout;
    auto* textLabel = new QLabel(QStringLiteral("찾을 내용(&F):"), this);
    textLabel->setBuddy(text_);
    auto* dirLabel = new QLabel(QStringLiteral("검색 방향(&D):"), this);
    dirLabel->setBuddy(direction_);
    form->addRow(textLabel, text_);
    form->addRow(dirLabel, direction_);
    form->addRow(QString(), whole_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(next);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    const FindSettings& s = settings();
    text_->setText(s.text);
    direction_->setCurrentIndex(s.direction);
    whole_->setChecked(s.whole);
    text_->installEventFilter(this);

    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

FrmFindInSpread::~FrmFindInSpread()
{
    remember();
}

void FrmFindInSpread::SetFormInit(SheetView* grid)
{
    grid_ = grid;
    firstCol_ = 1;
    // lastCol_ is -1 only with no grid, and findNext then returns before using it. grid_ is a
    // QPointer, so a grid deleted later also makes findNext return false.
    lastCol_ = grid ? grid->sheet()->maxCols() : -1;
}

bool FrmFindInSpread::findNext()
{
    // The choices are stored before the checks, so even a search with empty text keeps what was
    // typed.
    remember();
    if (!grid_ || text_->text().isEmpty()) return false;
    const auto found = FindInSheet(*grid_->sheet(), grid_->activeCol(), grid_->activeRow(), text_->text(),
                                   FindDirection(direction_->currentIndex()), whole_->isChecked(), firstCol_, lastCol_);
    if (!found) {
        InfoMsg(QStringLiteral("일치하는 데이터가 없습니다."), QStringLiteral("검색실패"));
        return false;
    }
    grid_->showCellAtTop(found->col, found->row);
    return true;
}

bool FrmFindInSpread::eventFilter(QObject* watched, QEvent* event)
{
    // Selection is deferred until the focus event has been handled, so the whole text ends up
    // selected after any cursor placement by the focusing click.
    if (watched == text_ && event->type() == QEvent::FocusIn) QTimer::singleShot(0, text_, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void FrmFindInSpread::done(int result)
{
    // Covers accept and reject alike, including the close button, before the dialog hides.
    remember();
    QDialog::done(result);
}

void FrmFindInSpread::remember()
{
    FindSettings& s = settings();
    s.text = text_->text();
    s.direction = direction_->currentIndex();
    s.whole = whole_->isChecked();
}
