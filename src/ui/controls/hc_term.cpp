/*
 * Pairs a from and a to date field, each with day-step and calendar buttons, around a button that
 * opens the quick-period dialog. F4 or Alt+Down in either field opens that dialog instead of the
 * field's calendar, while each field's calendar button still opens its own calendar. Key events
 * from both fields are raised again as this control's own. ThisMonth, ThisYear and ToDay fill both
 * fields at once.
 */
#include "ui/controls/hc_term.h"

#include "core/dates.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/frm_easy_date.h"
#include "ui/controls/hc_date.h"

#include <QHBoxLayout>
#include <QPushButton>

HCTerm::HCTerm(QWidget* parent)
    : QWidget(parent),
      from_(new HCDateAdv(this)),
      button_(new QPushButton(QStringLiteral("▼"), this)),
      to_(new HCDateAdv(this))
{
    from_->setObjectName(QStringLiteral("dtFrom"));
    to_->setObjectName(QStringLiteral("dtTo"));
    from_->setText(QString());
    // Both start empty although HCDateAdv starts on today; because the inner field may not stay
    // empty, entering one fills in today.
    to_->setText(QString());
    button_->setObjectName(QStringLiteral("cmdEasyDate"));
    button_->setToolTip(QStringLiteral("기간 간편설정 (F4)"));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setFixedWidth(20);
    // The button is as tall as a date field so the row lines up.
    button_->setFixedHeight(from_->sizeHint().height());
    QPalette face = button_->palette();
    face.setColor(QPalette::Button, QColor(192, 255, 192));
    button_->setPalette(face);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(from_);
    layout->addWidget(button_);
    layout->addWidget(to_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes to the from field.
    setFocusProxy(from_);

    connect(button_, &QPushButton::clicked, this, &HCTerm::ShowEasyDate);
    for (HCDateAdv* field : {from_, to_}) {
        // Undoes the exact connection HCDateHost made, so F4 opens the period dialog and not the
        // calendar.
        disconnect(field->field(), &HCDat1::DropDown, field, &HCDateAdv::ShowCalendar);
        connect(field->field(), &HCDat1::DropDown, this, &HCTerm::ShowEasyDate);
        connect(field, &HCDateAdv::KeyDown, this, &HCTerm::KeyDown);
        connect(field, &HCDateAdv::KeyPress, this, &HCTerm::KeyPress);
        connect(field, &HCDateAdv::KeyUp, this, &HCTerm::KeyUp);
    }
}

QString HCTerm::Text1() const { return from_->Text(); }
void HCTerm::setText1(const QString& text) { from_->setText(text); }
QString HCTerm::Text2() const { return to_->Text(); }
void HCTerm::setText2(const QString& text) { to_->setText(text); }
bool HCTerm::FocusEffect() const { return from_->FocusEffect(); }
QColor HCTerm::FocusEffectParam() const { return from_->FocusEffectParam(); }

void HCTerm::setFocusEffect(bool on)
{
    from_->setFocusEffect(on);
    to_->setFocusEffect(on);
}

void HCTerm::setFocusEffectParam(const QColor& c)
{
    from_->setFocusEffectParam(c);
    to_->setFocusEffectParam(c);
}

void HCTerm::ThisMonth()
{
    const QDate today = QDate::currentDate();
    // From the first of the month to today; on the 15th that is the 1st to the 15th.
    from_->setText(DateText(FirstOfMonth(today)));
    to_->setText(DateText(today));
}

void HCTerm::ToDay()
{
    from_->ToDay();
    to_->ToDay();
}

void HCTerm::ThisYear()
{
    const QDate today = QDate::currentDate();
    from_->setText(DateText(QDate(today.year(), 1, 1)));
    to_->setText(DateText(today));
}

void HCTerm::ShowEasyDate()
{
    FrmEasyDate dialog(window());
    dialog.setText1(from_->Text());
    dialog.setText2(to_->Text());
    const int horizontal = showPos_ == ShowRightAligned ? PlaceRightAligned
                           : showPos_ == ShowCentred    ? PlaceCentredH
                                                        : PlaceLeftAligned;
    // Unless showPos_ asks for right-aligned or centred, the dialog's left edge lines up with the
    // control.
    PlaceWhenShown(&dialog, [&] { PlaceFormAt(&dialog, this, horizontal, PlaceTopAligned); });
    dialog.Exec();
    // Only a confirmed dialog changes the dates; a cancelled one leaves both as they were.
    if (dialog.OK()) {
        from_->setText(dialog.Text1());
        to_->setText(dialog.Text2());
    }
    // The focus always returns to the from field, confirmed or not.
    from_->setFocus(Qt::OtherFocusReason);
}
