/*
 * Sets a date range through a dialog with two date fields, a grid of quick-period buttons that
 * fill both fields and confirm at once, and arrow buttons that shift the range and keep the dialog
 * open. Button index i is the period index that QuickPeriod and periodCaption use, and it also
 * names the button cmdTerm{i}; the kRows table lays those indices out as grid rows. Every period
 * is counted from today_, which is fixed at construction, and OK becomes true only when confirm
 * finds two real dates.
 */
#include "ui/controls/frm_easy_date.h"

#include "core/dates.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/modal.h"
#include "ui/controls/hc_date.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Order matters: the position of a caption is the period index passed to QuickPeriod, so both must
// list the periods in the same order.
const char* const kCaptions[kQuickPeriodCount] = {
    "그제",     "어제",     "오늘   日", "내일",      "지지난주",  "지난주",    "이번주   ",
    "다음주",   "지지난달", "지난달",    "이번달 月", "다음달",    "지지난해",  "지난해",
    "올해   年", "다음해",   "1분기",     "2분기",     "3분기",     "4분기",     "전반기",
    "후반기",   "최근1개월", "최근2개월", "최근3개월", "최근6개월", "최근1년",
};

struct Row {
    const char* label;
    int firstButton;
    int buttonCount;
    // Pair k is arrow buttons 2k (back) and 2k+1 (forward), placed in grid columns 6 and 7.
    int arrowPair;   // -1: no arrows
};

// The rows take button indices 0–26 in order without gaps (4+4+4+4+4+2+5 = 27), and arrow pairs
// 0–5, that is arrow buttons 0–11.
const Row kRows[] = {
    {"일", 0, 4, 0},   {"주", 4, 4, 1},   {"월", 8, 4, 2},    {"년", 12, 4, 3},
    {"분기", 16, 4, 4}, {"반기", 20, 2, 5}, {"최근", 22, 5, -1},
};

void setBold(QPushButton* b)
{
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
}

void setFace(QPushButton* b, const QColor& c)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
}

} // namespace

QString FrmEasyDate::periodCaption(int index)
{
    if (index < 0 || index >= kQuickPeriodCount) return {};
    return QString::fromUtf8(kCaptions[index]);
}

FrmEasyDate::FrmEasyDate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      from_(new HCDateAdv(this)),
      to_(new HCDateAdv(this)),
      today_(QDate::currentDate())
{
    setObjectName(QStringLiteral("FrmEasyDate"));
    setWindowTitle(QStringLiteral("기간 간편설정"));
    from_->setObjectName(QStringLiteral("dtFrom"));
    to_->setObjectName(QStringLiteral("dtTo"));

    auto* ok = new QPushButton(QStringLiteral("확인(&O)"), this);
    auto* close = new QPushButton(QStringLiteral("닫기(&C)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(ok, &QPushButton::clicked, this, &FrmEasyDate::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(from_);
    auto* tilde = new QLabel(QStringLiteral("~"), this);
    tilde->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    top->addWidget(tilde);
    top->addWidget(to_);
    top->addStretch(1);
    top->addSpacing(8);
    top->addWidget(ok);
    top->addWidget(close);

    for (int i = 0; i < kQuickPeriodCount; ++i) {
        auto* b = new QPushButton(periodCaption(i), this);
        b->setObjectName(QStringLiteral("cmdTerm%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { choosePeriod(i); });
        periodButtons_ << b;
    }
    for (int i = 0; i < kPeriodShiftCount; ++i) {
        // Even indices step back and odd ones step forward; the index is passed to ShiftPeriod
        // unchanged.
        auto* b = new QPushButton(i % 2 == 0 ? QStringLiteral("◀") : QStringLiteral("▶"), this);
        b->setObjectName(QStringLiteral("cmdMove%1").arg(i));
        b->setAutoDefault(false);
        b->setFixedWidth(28);
        b->setToolTip(i % 2 == 0 ? QStringLiteral("이전") : QStringLiteral("다음"));
        connect(b, &QPushButton::clicked, this, [this, i] { shiftPeriod(i); });
        arrowButtons_ << b;
    }

    setFace(periodButtons_[2], QColor(0, 255, 0));
    setFace(periodButtons_[10], QColor(255, 255, 0));
    setFace(periodButtons_[14], QColor(0, 255, 255));
    // Bold marks the periods holding today: the current quarter is button 16 + (month − 1) / 3,
    // e.g. August gives 16 + 2 = 18, and the half is button 20 through June and 21 after.
    for (int i : {2, 6, 10, 14, 16 + (today_.month() - 1) / 3, today_.month() <= 6 ? 20 : 21})
        setBold(periodButtons_[i]);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (const Row& r : kRows) {
        auto* label = new QLabel(QString::fromUtf8(r.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        for (int k = 0; k < r.buttonCount; ++k) grid->addWidget(periodButtons_[r.firstButton + k], row, 1 + k);
        if (r.arrowPair >= 0) {
            grid->addWidget(arrowButtons_[2 * r.arrowPair], row, 6);
            grid->addWidget(arrowButtons_[2 * r.arrowPair + 1], row, 7);
        }
        ++row;
    }
    grid->setColumnMinimumWidth(0, 30);
    // Columns 1–5 hold the period buttons and share the spare width equally; the arrow columns
    // keep their fixed 28 pixels.
    for (int c = 1; c <= 5; ++c) grid->setColumnStretch(c, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    from_->setFocus();
}

QString FrmEasyDate::Text1() const
{
    return from_->Text();
}

QString FrmEasyDate::Text2() const
{
    return to_->Text();
}

void FrmEasyDate::setText1(const QString& text)
{
    if (IsDateText(text)) from_->setText(text);
}

void FrmEasyDate::setText2(const QString& text)
{
    if (IsDateText(text)) to_->setText(text);
}

QPushButton* FrmEasyDate::periodButton(int index) const
{
    // QList::value gives nullptr for an index out of range.
    return periodButtons_.value(index);
}

QPushButton* FrmEasyDate::arrowButton(int index) const
{
    return arrowButtons_.value(index);
}

void FrmEasyDate::choosePeriod(int index)
{
    // Counted from the opening day rather than the clock, so a dialog left open past midnight
    // still uses its first day.
    const Period p = QuickPeriod(index, today_);
    from_->setText(DateText(p.from));
    to_->setText(DateText(p.to));
    // Goes through confirm, so the dialog closes only if both texts are dates.
    confirm();
}

void FrmEasyDate::shiftPeriod(int arrow)
{
    // Shifts the range currently in the fields; when ShiftPeriod gives no period, both fields are
    // left as they are.
    const std::optional<Period> p =
        ShiftPeriod(arrow, {ParseDateText(from_->Text()), ParseDateText(to_->Text())});
    if (!p) return;
    from_->setText(DateText(p->from));
    to_->setText(DateText(p->to));
}

void FrmEasyDate::confirm()
{
    // A field still holding no real day goes back to the clerk (the field
    // itself says why when it loses the focus).
    for (HCDateAdv* field : {from_, to_}) {
        if (!IsDateText(field->Text())) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Set only here; closing with the close button or Escape rejects and leaves OK false.
    ok_ = true;
    accept();
}

int FrmEasyDate::Exec()
{
    return RunModal(*this);
}
