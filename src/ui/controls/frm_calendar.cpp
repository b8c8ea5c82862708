#include "ui/controls/frm_calendar.h"

#include "core/dates.h"
#include "ui/controls/modal.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

FrmCalendar::FrmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), calendar_(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("날짜 선택"));
    calendar_->setObjectName(QStringLiteral("calendar"));
    // Month and weekday names in Korean, whatever the desktop's language.
    calendar_->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(calendar_, &QCalendarWidget::clicked, this, &FrmCalendar::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &FrmCalendar::pick);
    calendar_->setFocus();
}

void FrmCalendar::setText(const QString& text)
{
    const QDate date = ParseDateText(text);
    if (!date.isValid()) return;
    text_ = DateText(date);
    calendar_->setSelectedDate(date);
    calendar_->setCurrentPage(date.year(), date.month());
}

void FrmCalendar::pick(const QDate& date)
{
    if (!date.isValid()) return;
    text_ = DateText(date);
    accept();
}

int FrmCalendar::Exec()
{
    return RunModal(*this);
}
